// Blocks find their flow through the container stored as their parent; the
// flow answers getTextFlow with itself.
#include "document/EDocBlock.h"

#include "document/EContainer.h"

ETextFlow* EDocBlock::getFlow() const
{
    return parent_ ? parent_->getTextFlow() : nullptr;
}
