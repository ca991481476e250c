// The holder base: stamping label values into equations after a solve, and
// re-parsing a label so that value equations follow it.
#include "drawing/model/DConstraintHolder.h"

#include "drawing/model/DBaseLabel.h"
#include "drawing/model/DDrawingGraphics.h"
#include "drawing/model/DVertex.h"
#include "mathmodel/MathEvaluateException.h"
#include "mathmodel/MathEvaluator.h"

// Supplies the behaviour constraint holders share: passing label values to the equations,
// re-parsing the label, and drawing and hitting a ring around a vertex.
DConstraintHolder::~DConstraintHolder() = default;

void DConstraintHolder::stampValues()
{
    // Only the first equation is stamped here, and an empty pair is skipped.
    const DConstraintPtr p = getConstraintPtr(0);
    if (p.getConstraint())
        p.stampValue();
}

void DConstraintHolder::updateLabel()
{
    DBaseLabel* label = getLabel();
    if (!label)
        return;
    label->makeMathEvaluator();
    for (unsigned i = 0; i < getConstraintCount(); ++i) {
        const DConstraintPtr p = getConstraintPtr(i);
        if (!p.getLabelEvaluator())
            return;
        // The tree is built only for the side effect on the equation's fixed flags. The caller
        // owns it, so it is deleted at once.
        delete p.getMathEvaluator();
    }
}

DConstraintHolder* DConstraintHolder::ringHit(DVertex* at, const DPoint& p, const DDrawingGraphics& g)
{
    const double s = g.getScale();
    const double r = DDrawingGraphics::kDCircleRadius * s;
    const double d = at->getPoint().distance(p);
    const double tolerance = DDrawingGraphics::kDClickTolerance * s;
    // The tolerance is halved inside the ring, leaving more room for the vertex. With r = 10 and
    // tolerance 4, distances strictly between 8 and 14 hit.
    const bool hit = d > r ? d - r < tolerance : r - d < tolerance / 2;
    return hit ? this : nullptr;
}

void DConstraintHolder::drawRing(DVertex* at, DDrawingGraphics& g)
{
    if (!visible_)
        return;
    g.setConstraintDrawingColor(selected_);
    g.drawCircle(at->getPoint(), DDrawingGraphics::kDCircleRadius * g.getScale());
}
