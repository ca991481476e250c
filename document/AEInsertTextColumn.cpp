// Every column gets an equal share after the insert; undo does not give back
// unequal shares the columns had before, as a paste of columns does not either.
#include "document/AEInsertTextColumn.h"

#include "document/EDocSection.h"
#include "document/EParagraph.h"
#include "document/ETextColumnInsertion.h"
#include "document/ETextColumnRange.h"
#include "document/ETextFlow.h"
#include "framework/TCommandIds.h"

// Inserts a text column into a section at the index of a column caret or at the start of a column
// range. The column, with one empty paragraph, is made on the first redo and reused by later ones.
// inserted_ turns a repeated redo or undo into a no-op and tells the destructor whether to free
// the column.
AEInsertTextColumn::AEInsertTextColumn(boost::shared_ptr<ETextColumnInsertion> caret)
    : AEDeleteFirst(QStringLiteral("New Column"), caret), section_(caret->getSection()),
      position_(caret->getIndex())
{}

AEInsertTextColumn::AEInsertTextColumn(boost::shared_ptr<ETextColumnRange> range)
    : AEDeleteFirst(QStringLiteral("New Column"), range), section_(range->getSection()),
      position_(range->getStart())
{}

AEInsertTextColumn::~AEInsertTextColumn()
{
    if (column_ && !inserted_)
        column_->free();
}

void AEInsertTextColumn::redo()
{
    if (inserted_)
        return;
    if (!column_) {
        column_ = new ETextFlow(nullptr, 100.0f);
        column_->appendElement(new EParagraph(EParFormat::kDisplayed));
    }
    doDeletion();
    section_->insertElement(position_, column_);
    section_->rescaleColumns();
    section_->markChanged(true);
    inserted_ = true;
    auto* first = static_cast<EParagraph*>(column_->getElement(0));
    setSelection(first->positionToInsertion(0));
}

void AEInsertTextColumn::undo()
{
    if (!inserted_)
        return;
    // Looked up by identity, so the column is found even if its index is no longer position_.
    ETextFlow* out = section_->removeElement(section_->indexOf(column_));
    if (out) {
        // The column lives on in the command, so it must not keep a link to the section or a
        // layout made there.
        out->setParent(nullptr);
        out->invalidateLayout();
    }
    section_->markChanged(true);
    inserted_ = false;
    undoDeletion();
    setSelection(kept_);
}

int AEInsertTextColumn::id() const
{
    return UndoId::InsertTextColumn;
}
