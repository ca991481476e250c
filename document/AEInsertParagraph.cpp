// The paragraph is made on the first run and kept while it is out of the flow.
#include "document/AEInsertParagraph.h"

#include "document/EParagraph.h"
#include "document/ETextFlow.h"
#include "document/ETextFlowInsertion.h"
#include "document/ETextFlowRange.h"
#include "framework/TCommandIds.h"

// Puts an empty paragraph into a flow at an index fixed at construction. Redo cuts selected blocks
// before inserting; undo removes the paragraph before pasting them back, which keeps that index
// valid. The destructor deletes the paragraph only while it is out of the flow.
AEInsertParagraph::AEInsertParagraph(boost::shared_ptr<ETextFlowInsertion> caret, EParFormat::ParKind k)
    : AEDeleteFirst(QStringLiteral("Typing"), caret), kind_(k), flow_(caret->getFlow()),
      position_(caret->getIndex())
{}

AEInsertParagraph::AEInsertParagraph(boost::shared_ptr<ETextFlowRange> range, EParFormat::ParKind k)
    : AEDeleteFirst(QStringLiteral("Typing"), range), kind_(k), flow_(range->getFlow()),
      position_(range->getFirst())
{}

AEInsertParagraph::~AEInsertParagraph()
{
    if (!inserted_)
        delete paragraph_;
}

void AEInsertParagraph::redo()
{
    if (!paragraph_)
        paragraph_ = new EParagraph(kind_);
    // With blocks 2 and 3 selected, position_ is 2: after the cut the old block 4 stands there,
    // and the paragraph goes in before it.
    doDeletion();
    flow_->insertElement(position_, paragraph_);
    paragraph_->markChanged(true);
    inserted_ = true;
    setSelection(paragraph_->positionToInsertion(0));
}

void AEInsertParagraph::undo()
{
    flow_->removeElement(position_);
    flow_->markChanged(true);
    inserted_ = false;
    undoDeletion();
    setSelection(kept_);
}

int AEInsertParagraph::id() const
{
    return UndoId::InsertParagraph;
}
