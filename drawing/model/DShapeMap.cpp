// Look-ups of the copy map: holders ask oldest first, clones newest first;
// a shape recorded twice with the same copy answers alike either way.
#include "drawing/model/DShapeMap.h"

#include "drawing/model/DShape.h"
#include "framework/TResolver.h"
#include "mathmodel/DVariable.h"

// Keeps old and new pointers in parallel vectors, shapes apart from variables, so index i of one
// matches index i of the other. A clone request searches the pairs and makes a copy only on a
// miss, which is how a part shared by several holders gets a single copy. A new variable copy is
// also announced to the resolver when there is one.
void DShapeMap::addShapePair(DShape* old, DShape* copy)
{
    oldShapes_.push_back(old);
    newShapes_.push_back(copy);
}

void DShapeMap::addVariablePair(DVariable* old, DVariable* copy)
{
    oldVariables_.push_back(old);
    newVariables_.push_back(copy);
    if (resolver_)
        resolver_->publisherChanged(old, copy);
}

DShape* DShapeMap::mapShape(DShape* old) const
{
    for (size_t i = 0; i < oldShapes_.size(); ++i)
        if (oldShapes_[i] == old)
            return newShapes_[i];
    return nullptr;
}

DShape* DShapeMap::cloneShape(DShape* old)
{
    for (size_t i = oldShapes_.size(); i-- > 0;)
        if (oldShapes_[i] == old)
            return newShapes_[i];
    // The shape gets this map and may record pairs of its own before its own pair is added below.
    DShape* copy = old->clone(this);
    addShapePair(old, copy);
    return copy;
}

DVariable* DShapeMap::cloneVariable(DVariable* old)
{
    if (!old)
        return nullptr;
    for (size_t i = oldVariables_.size(); i-- > 0;)
        if (oldVariables_[i] == old)
            return newVariables_[i];
    auto* copy = new DVariable(old->getValue(), old->isFixed());
    addVariablePair(old, copy);
    return copy;
}
