// Every column gets an equal share after the insert; undo does not give back
// unequal shares the columns had before, as a paste of columns does not either.
#include "document/AEInsertTextColumn.h"

#include "document/EDocSection.h"
#include "document/EParagraph.h"
#include "document/ETextColumnInsertion.h"
#include "document/ETextColumnRange.h"
#include "document/ETextFlow.h"
#include "framework/TCommandIds.h"

AEInsertTextColumn::AEInsertTextColumn(boost::shared_ptr<ETextColumnInsertion> caret)
    : AEDeleteFirst(QStringLiteral("New Column"), caret), section(caret->getSection()),
      position(caret->getIndex())
{}

AEInsertTextColumn::AEInsertTextColumn(boost::shared_ptr<ETextColumnRange> range)
    : AEDeleteFirst(QStringLiteral("New Column"), range), section(range->getSection()),
      position(range->getStart())
{}

AEInsertTextColumn::~AEInsertTextColumn()
{
    if (column && !inserted)
        column->free();
}

void AEInsertTextColumn::redo()
{
    if (inserted)
        return;
    if (!column) {
        column = new ETextFlow(nullptr, 100.0f);
        column->appendElement(new EParagraph(EParFormat::kDisplayed));
    }
    doDeletion();
    section->insertElement(position, column);
    section->rescaleColumns();
    section->markChanged(true);
    inserted = true;
    auto* first = static_cast<EParagraph*>(column->getElement(0));
    setSelection(first->positionToInsertion(0));
}

void AEInsertTextColumn::undo()
{
    if (!inserted)
        return;
    ETextFlow* out = section->removeElement(section->indexOf(column));
    if (out) {
        out->setParent(nullptr);
        out->invalidateLayout();
    }
    section->markChanged(true);
    inserted = false;
    undoDeletion();
    setSelection(kept);
}

int AEInsertTextColumn::id() const
{
    return UndoId::InsertTextColumn;
}
