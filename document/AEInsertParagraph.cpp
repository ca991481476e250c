// The paragraph is made on the first run and kept while it is out of the flow.
#include "document/AEInsertParagraph.h"

#include "document/EParagraph.h"
#include "document/ETextFlow.h"
#include "document/ETextFlowInsertion.h"
#include "document/ETextFlowRange.h"
#include "framework/TCommandIds.h"

AEInsertParagraph::AEInsertParagraph(boost::shared_ptr<ETextFlowInsertion> caret, EParFormat::ParKind k)
    : AEDeleteFirst(QStringLiteral("Typing"), caret), kind(k), flow(caret->getFlow()),
      position(caret->getIndex())
{}

AEInsertParagraph::AEInsertParagraph(boost::shared_ptr<ETextFlowRange> range, EParFormat::ParKind k)
    : AEDeleteFirst(QStringLiteral("Typing"), range), kind(k), flow(range->getFlow()),
      position(range->getFirst())
{}

AEInsertParagraph::~AEInsertParagraph()
{
    if (!inserted)
        delete paragraph;
}

void AEInsertParagraph::redo()
{
    if (!paragraph)
        paragraph = new EParagraph(kind);
    doDeletion();
    flow->insertElement(position, paragraph);
    paragraph->markChanged(true);
    inserted = true;
    setSelection(paragraph->positionToInsertion(0));
}

void AEInsertParagraph::undo()
{
    flow->removeElement(position);
    flow->markChanged(true);
    inserted = false;
    undoDeletion();
    setSelection(kept);
}

int AEInsertParagraph::id() const
{
    return UndoId::InsertParagraph;
}
