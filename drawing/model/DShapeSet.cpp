// Order changes and gatherings of shape lists.
#include "drawing/model/DShapeSet.h"

#include "drawing/model/DShape.h"

// Reorders the list by shifting the items in between by one slot, and gathers results over its
// shapes in list order. moveToFront ends at index 0 and moveToBack at the last index; a shape that
// is absent or already there changes nothing.
void DShapeSet::moveToFront(DShape* s)
{
    const int i = list_->indexOf(s);
    if (i <= 0)
        return;
    // Runs downwards so that each item is copied before its slot is overwritten: moving c in a, b,
    // c gives c, a, b.
    for (int j = i; j >= 1; --j)
        list_->setItem(j, (*list_)[j - 1]);
    list_->setItem(0, s);
}

void DShapeSet::moveToBack(DShape* s)
{
    const int i = list_->indexOf(s);
    const int c = list_->getCount();
    if (i < 0 || i >= c - 1)
        return;
    for (int j = i; j <= c - 2; ++j)
        list_->setItem(j, (*list_)[j + 1]);
    list_->setItem(c - 1, s);
}

DSet<DVertex*>* DShapeSet::getVerticesDeep() const
{
    auto* set = new DSet<DVertex*>();
    for (DShape* s : *list_)
        set->absorbSet(s->getVertices());
    return set;
}

DSet<DVariable*>* DShapeSet::getAllVariables() const
{
    auto* set = new DSet<DVariable*>();
    for (DShape* s : *list_)
        set->absorbSet(s->getVariables());
    return set;
}

DSet<DSegment*>* DShapeSet::getAllSegments() const
{
    auto* set = new DSet<DSegment*>();
    // The base shape returns null here, so shapes without segments are skipped.
    for (DShape* s : *list_)
        if (DSet<DSegment*>* segments = s->getSegments())
            set->absorbSet(segments);
    return set;
}

bool DShapeSet::ownsPoint(const DPoint& p, const DDrawingGraphics& g) const
{
    for (DShape* s : *list_)
        if (s->ownsPoint(p, g))
            return true;
    return false;
}
