// A range is replaced in two steps whose order keeps the structure from ever
// being empty: the new item goes in after the range first, then the range is
// cut. Undo pastes the cut items back before the new item and only then
// removes it, so a grid whose every row was selected keeps a row throughout.
#include "math/AEInsertItem.h"

#include "framework/TCommandIds.h"
#include "math/EItemInsertion.h"
#include "math/EItemRange.h"

AEInsertItem::AEInsertItem(QString const& text, int id, EEditorSelectionPtr selection, bool after)
    : AEDeleteFirst(text, selection), undoId_(id), caretAfterNew_(after)
{}

void AEInsertItem::redo()
{
    inserted_.reset();
    if (auto* range = dynamic_cast<EItemRange*>(kept_.get())) {
        const int first = range->getFirst();
        EEditorSelectionPtr after = range->caretAt(range->getLast());
        auto* caret = dynamic_cast<EItemInsertion*>(after.get());
        if (!caret)
            return;
        caret->insertItem();
        doDeletion();
        if (auto* left = dynamic_cast<EItemInsertion*>(kept_.get()))
            inserted_ = left->rangeOver(first, first + 1);
    } else if (auto* caret = dynamic_cast<EItemInsertion*>(kept_.get())) {
        inserted_ = caret->insertItem();
    }
    if (!inserted_) {
        setSelection(kept_);
        return;
    }
    setSelection(caretAfterNew_ ? inserted_->postPasteForm() : kept_->postPasteForm());
}

void AEInsertItem::undo()
{
    auto* item = dynamic_cast<EItemRange*>(inserted_.get());
    if (!item)
        return;
    const int at = item->getFirst();
    if (!clipping_.isEmpty()) {
        EEditorSelectionPtr caret = item->caretAt(at);
        EEditorSelectionPtr restored = caret->paste(clipping_);
        clipping_.release();
        auto* back = dynamic_cast<EItemRange*>(restored.get());
        const int k = back ? back->getLast() - back->getFirst() : 0;
        EEditorSelectionPtr fresh = item->rangeOver(at + k, at + k + 1);
        static_cast<EItemRange*>(fresh.get())->removeItems();
        kept_ = restored ? restored : caret;
    } else {
        kept_ = item->removeItems();
    }
    inserted_.reset();
    setSelection(kept_);
}

AEInsertRow::AEInsertRow(EEditorSelectionPtr s)
    : AEInsertItem(QStringLiteral("Insert Row"), UndoId::InsertRow, s, true)
{}

AEInsertColumn::AEInsertColumn(EEditorSelectionPtr s)
    : AEInsertItem(QStringLiteral("Insert Column"), UndoId::InsertColumn, s, true)
{}

AEInsertDelta::AEInsertDelta(EEditorSelectionPtr s)
    : AEInsertItem(QStringLiteral("Insert Derivative"), UndoId::InsertDelta, s, false)
{}
