// The clipboard is never changed by a paste or its undo. Only the first run
// copies the clipboard: the steps done after a paste keep carets and ranges
// in the paragraphs and structures it brought (and the view's selection may
// lie in them after a click), so Undo must not free them and Redo must bring
// back the same objects, not new copies.
#include "document/APasteCommand.h"

#include "framework/TClipboard.h"
#include "framework/TCommandIds.h"

APasteCommand::APasteCommand(EEditorSelectionPtr selection)
    : AEDeleteFirst(QStringLiteral("Paste"), selection)
{}

void APasteCommand::redo()
{
    doDeletion();
    TClipping content = ran_ ? taken_ : TClipboard::getInstance()->copyClipping();
    taken_ = TClipping();
    ran_ = true;
    pasted_ = content.isEmpty() ? EEditorSelectionPtr() : kept_->paste(content);
    setSelection(pasted_ ? pasted_->postPasteForm() : kept_);
}

void APasteCommand::undo()
{
    if (pasted_) {
        ECutResult gone = pasted_->cut();
        taken_ = gone.first;
        if (gone.second)
            kept_ = gone.second;
    }
    pasted_.reset();
    undoDeletion();
    setSelection(kept_);
}

int APasteCommand::id() const
{
    return UndoId::Paste;
}
