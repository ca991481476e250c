// The drawing's answers to "what is under this point": the order in which
// a press asks labels, holders and shapes, and the point queries the
// trackers and tools build on. Hits themselves are the elements' own tests.
#include "drawing/editor/DDrawingEnvironment.h"

#include "drawing/model/DBaseLabel.h"
#include "drawing/model/DCircle.h"
#include "drawing/model/DConstraintHolder.h"
#include "drawing/model/DShape.h"
#include "drawing/model/DShapeSet.h"
#include "drawing/model/DVertex.h"
#include "mathmodel/DVariable.h"

DClick DDrawingEnvironment::classifyClick(const QPoint& point)
{
    const DPoint m = graphics_.logicalToModel(point);
    // Gathered now rather than cached, so a label that left the drawing is
    // never asked.
    for (DBaseLabel* label : gatherAllLabels())
        if (label->ownsPoint(m))
            return label->classifyClick(point);
    for (DConstraintHolder* holder : *constraints_) {
        if (!holder->isVisible())
            continue;
        if (DDrawingElement* hit = holder->ownsPoint(m, graphics_))
            return hit->isShape() ? DClick::shape(hit) : DClick::constraint(hit);
    }
    for (int i = 0; i < shapes_->getCount(); ++i)
        if (DDrawingElement* hit = shapes_->getItem(i)->ownsPoint(m, graphics_))
            return DClick::shape(hit);
    return DClick::nothing();
}

DVertex* DDrawingEnvironment::getVertexUnder(const DPoint& m)
{
    for (int i = 0; i < shapes_->getCount(); ++i) {
        DDrawingElement* hit = shapes_->getItem(i)->ownsPoint(m, graphics_);
        if (hit && hit->isShape() && static_cast<DShape*>(hit)->isVertex())
            return static_cast<DVertex*>(hit);
    }
    return nullptr;
}

DSet<DShape*>* DDrawingEnvironment::getShapesUnder(const DPoint& m)
{
    auto* found = new DSet<DShape*>();
    for (int i = 0; i < shapes_->getCount(); ++i) {
        DDrawingElement* hit = shapes_->getItem(i)->ownsPoint(m, graphics_);
        // A shape's hit is itself or one of its parts, all shapes.
        if (hit && hit->isShape())
            found->append(static_cast<DShape*>(hit));
    }
    return found;
}

DCircle* DDrawingEnvironment::getCircleUnder(const DPoint& m)
{
    for (int i = 0; i < shapes_->getCount(); ++i) {
        DDrawingElement* hit = shapes_->getItem(i)->containsPoint(m, graphics_);
        if (hit && hit->isShape() && static_cast<DShape*>(hit)->isCircle())
            return static_cast<DCircle*>(hit);
    }
    return nullptr;
}

DCircle* DDrawingEnvironment::getStateUnder(const DPoint& m)
{
    // Front to back: the first state whose disc holds the point, unless a
    // shape in front of it is hit there first. What lies behind a state is
    // covered by its fill (a transition starts at the centre of its state and
    // lies behind it), so the press is the state's.
    const double tolerance = DDrawingGraphics::kDClickTolerance * graphics_.getScale();
    for (int i = shapes_->getCount() - 1; i >= 0; --i) {
        DShape* shape = shapes_->getItem(i);
        if (shape->isCircle() && shape->isVisible() && shape->getDrawingProperties().hasFill()) {
            auto* circle = static_cast<DCircle*>(shape);
            if (circle->getCentre()->getPoint().distance(m) <= circle->getRadius()->getValue() + tolerance)
                return circle;
        }
        if (shape->ownsPoint(m, graphics_))
            return nullptr;
    }
    return nullptr;
}

DSet<DVertex*>* DDrawingEnvironment::getAllCircleCenters() const
{
    auto* centres = new DSet<DVertex*>();
    for (int i = 0; i < shapes_->getCount(); ++i) {
        DShape* shape = shapes_->getItem(i);
        if (shape->isCircle())
            centres->append(static_cast<DCircle*>(shape)->getCentre());
    }
    return centres;
}
