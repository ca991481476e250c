// The clipboard is never changed by a paste or its undo.
#include "document/APasteCommand.h"

#include "framework/TClipboard.h"
#include "framework/TCommandIds.h"

APasteCommand::APasteCommand(EEditorSelectionPtr selection)
    : AEDeleteFirst(QStringLiteral("Paste"), selection)
{}

void APasteCommand::redo()
{
    doDeletion();
    TClipping copy = TClipboard::getInstance()->copyClipping();
    pasted_ = copy.isEmpty() ? EEditorSelectionPtr() : kept_->paste(copy);
    setSelection(pasted_ ? pasted_->postPasteForm() : kept_);
}

void APasteCommand::undo()
{
    if (pasted_) {
        ECutResult gone = pasted_->cut();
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
