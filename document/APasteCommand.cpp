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
    pasted = copy.isEmpty() ? EEditorSelectionPtr() : kept->paste(copy);
    setSelection(pasted ? pasted->postPasteForm() : kept);
}

void APasteCommand::undo()
{
    if (pasted) {
        ECutResult gone = pasted->cut();
        if (gone.second)
            kept = gone.second;
    }
    pasted.reset();
    undoDeletion();
    setSelection(kept);
}

int APasteCommand::id() const
{
    return UndoId::Paste;
}
