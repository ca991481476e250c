// The block insert and its undo. After the insert the caret stands between
// blocks just below the new one, where the user goes on.
#include "features/AEInsertBlock.h"

#include "document/EContainer.h"
#include "document/EDocBlock.h"
#include "document/ETextFlow.h"
#include "document/ETextFlowInsertion.h"

// Takes over the block. The position is worked out once, so undo and redo use the same index.
// Without a container flow_ is null, and redo() then does nothing.
AEInsertBlock::AEInsertBlock(const QString& text, int undoId, EEditorSelectionPtr s, EDocBlock* block)
    : TTarvolinCommand(text, s), undoId_(undoId), selection_(s), block_(block)
{
    EContainer* c = s->getContainer();
    flow_ = c ? c->getTextFlow() : nullptr;
    position_ = s->getNextPositionInFlow();
}

AEInsertBlock::~AEInsertBlock()
{
    // Non-null only if the insert never ran or was undone; otherwise the flow has the block.
    if (block_)
        block_->free();
}

bool AEInsertBlock::canInsertAt(const EEditorSelection& s)
{
    EContainer* c = s.getContainer();
    ETextFlow* flow = c ? c->getTextFlow() : nullptr;
    const int position = s.getNextPositionInFlow();
    // A position equal to the count is valid: with 3 blocks, 0 to 3 are accepted, and 3 appends.
    return flow && position >= 0 && position <= flow->getCount();
}

void AEInsertBlock::redo()
{
    if (!block_ || !flow_)
        return;
    // Kept because block_ is cleared before the caret hook needs the block.
    EDocBlock* inserted = block_;
    flow_->insertElement(position_, block_);
    flow_->markChanged(true);
    block_ = nullptr;
    setSelection(caretAfterInsert(flow_, position_, inserted));
}

boost::shared_ptr<ESelection> AEInsertBlock::caretAfterInsert(ETextFlow* flow, int position, EDocBlock*)
{
    // A block inserted at 2 puts the caret at 3.
    return boost::shared_ptr<ESelection>(new ETextFlowInsertion(flow, position + 1));
}

void AEInsertBlock::undo()
{
    if (block_ || !flow_)
        return;
    block_ = flow_->removeElement(position_);
    flow_->markChanged(true);
    setSelection(selection_);
}
