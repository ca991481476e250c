// Deletion and its undo. A caret that cannot extend backwards deletes nothing;
// the empty clipping then makes the undo a no-op.
#include "document/AEDeleteFirst.h"

#include "framework/TClipData.h"
#include "framework/TCommandIds.h"

AEDeleteFirst::AEDeleteFirst(const QString& text, EEditorSelectionPtr selection)
    : TTarvolinCommand(text, selection), kept_(selection)
{}

void AEDeleteFirst::doDeletion()
{
    if (!kept_->isExtended())
        return;
    ECutResult result = kept_->cut();
    clipping_ = result.first;
    if (!clipping_.isEmpty() && clipping_.peek()->getSize() == 0)
        clipping_.release();
    if (result.second)
        kept_ = result.second;
}

void AEDeleteFirst::undoDeletion()
{
    if (clipping_.isEmpty())
        return;
    EEditorSelectionPtr restored = kept_->paste(clipping_);
    if (restored)
        kept_ = restored;
    clipping_.release();
}

AEDelete::AEDelete(EEditorSelectionPtr selection) : AEDeleteFirst(QStringLiteral("Delete"), selection) {}

void AEDelete::redo()
{
    // Only the first run widens a caret to what Backspace takes. Afterwards
    // the kept selection is what Undo put back, or, where the first run took
    // nothing (an empty range), the caret it left: a later Redo widening that
    // caret would delete what the first run kept.
    if (!ran_ && !kept_->isExtended())
        kept_ = kept_->extendLeft();
    ran_ = true;
    doDeletion();
    setSelection(kept_);
}

void AEDelete::undo()
{
    undoDeletion();
    setSelection(kept_);
}

int AEDelete::id() const
{
    return UndoId::Delete;
}
