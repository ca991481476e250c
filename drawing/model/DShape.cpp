// Defaults of the shape base: empty gatherings and the left-of test that
// composites use to order the sides at a vertex.
#include "drawing/model/DShape.h"

#include "drawing/model/DPileElement.h"
#include "drawing/model/DVertex.h"
#include "mathmodel/DSet.h"

bool DShape::isInSelection() const
{
    return selected_ || (parent_ && parent_->isInSelection());
}

DSet<DShape*>* DShape::isInRectangle(const DPoint&, const DPoint&)
{
    return new DSet<DShape*>();
}

DSet<DVertex*>* DShape::getVertices()
{
    return new DSet<DVertex*>();
}

DSet<DVariable*>* DShape::getVariables()
{
    return new DSet<DVariable*>();
}

bool DShape::onTheLeft(DVertex* a, DVertex* b, DVertex* c)
{
    const DPoint A = a->getPoint(), B = b->getPoint(), C = c->getPoint();
    if (A.x > B.x && !(A.x > C.x))
        return true;
    if (A.x > C.x && !(A.x > B.x))
        return false;
    return (B.x - A.x) * (C.y - A.y) > (B.y - A.y) * (C.x - A.x);
}

DPileElement* DShape::makePileElement()
{
    return new DPileElement(nullptr, this, nullptr);
}
