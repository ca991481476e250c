// Deletion and its undo. A caret that cannot extend backwards deletes nothing;
// the empty clipping then makes the undo a no-op.
#include "document/AEDeleteFirst.h"

#include "framework/TClipData.h"
#include "framework/TCommandIds.h"

AEDeleteFirst::AEDeleteFirst(const QString& text, EEditorSelectionPtr selection)
    : TTarvolinCommand(text, selection), kept(selection)
{}

void AEDeleteFirst::doDeletion()
{
    if (!kept->isExtended())
        return;
    ECutResult result = kept->cut();
    clipping = result.first;
    if (!clipping.isEmpty() && clipping.peek()->getSize() == 0)
        clipping.release();
    if (result.second)
        kept = result.second;
}

void AEDeleteFirst::undoDeletion()
{
    if (clipping.isEmpty())
        return;
    EEditorSelectionPtr restored = kept->paste(clipping);
    if (restored)
        kept = restored;
    clipping.release();
}

AEDelete::AEDelete(EEditorSelectionPtr selection) : AEDeleteFirst(QStringLiteral("Delete"), selection) {}

void AEDelete::redo()
{
    if (!kept->isExtended())
        kept = kept->extendLeft();
    doDeletion();
    setSelection(kept);
}

void AEDelete::undo()
{
    undoDeletion();
    setSelection(kept);
}

int AEDelete::id() const
{
    return UndoId::Delete;
}
