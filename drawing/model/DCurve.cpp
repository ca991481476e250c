// Bezier sides: the weight tables, the chords, the handles and the record.
#include "drawing/model/DCurve.h"

#include "drawing/model/DBaseLabel.h"
#include "drawing/model/DDrawingGraphics.h"
#include "drawing/model/DIncidenceHolders.h"
#include "drawing/model/DRecordCodes.h"
#include "drawing/model/DShapeMap.h"
#include "drawing/model/DVertex.h"
#include "drawing/model/DVertexModel.h"
#include "drawing/model/DrawingInStream.h"
#include "drawing/model/DrawingOutStream.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"
#include "mathmodel/DSet.h"

// Models a polygon side as a cubic Bezier curve over two end vertices and two control vertices.
// The curve is treated as kSteps straight chords whose points come from pointAt, and drawing and
// hit testing walk the same chords, so a press matches what is seen. The weights lie in static
// tables shared by all curves, so initDCurve has to run before any point is computed. Whether a
// parent is set decides if the curve draws its own ends, arrow heads and handles.
double DCurve::sT1[DCurve::kSteps + 1];
// Two tables suffice for the four Bezier weights, because those of the second control point and
// the end are these two read backwards.
double DCurve::sT2[DCurve::kSteps + 1];

void DCurve::initDCurve()
{
    for (int k = 0; k <= kSteps; ++k) {
        // The cast prevents integer division, which would make t zero for every k below kSteps.
        const double t = double(k) / kSteps;
        sT1[k] = (1 - t) * (1 - t) * (1 - t);
        sT2[k] = 3 * t * (1 - t) * (1 - t);
    }
    // Exact ends, so the curve starts and ends on its vertices.
    sT1[0] = 1;
    sT1[kSteps] = 0;
    sT2[0] = 0;
    sT2[kSteps] = 0;
}

DCurve::DCurve(DVertex* start, DVertex* end, DVertex* control1, DVertex* control2, DShape* parent)
    : DPolySide(start, end, parent), control1_(control1), control2_(control2)
{
    // Attachments are taken in either case, but inside a composite the control vertices' parent is
    // left as the caller set it.
    control1_->attachToClient();
    control2_->attachToClient();
    if (!parent) {
        control1_->setParent(this);
        control2_->setParent(this);
    }
}

DCurve::~DCurve()
{
    release(control1_);
    release(control2_);
}

void DCurve::forgetOwnedParts()
{
    DPolySide::forgetOwnedParts();
    // Dropped without detaching, so the vertices' attachment counts do not change.
    control1_ = nullptr;
    control2_ = nullptr;
}

TTypeDescriptor DCurve::getDClass() const
{
    return kCodeBCrv;
}

DVertex* DCurve::getControlPoint(int i) const
{
    switch (i) {
    case 0: return start_;
    case 1: return control1_;
    case 2: return control2_;
    default: return end_;
    }
}

DPoint DCurve::pointAt(int k) const
{
    // The mirrored indices supply the weights for 1 - t. At t = 0.5 the four weights are 0.125,
    // 0.375, 0.375 and 0.125, which add up to 1. k must lie between 0 and kSteps.
    return start_->getPoint() * sT1[k] + control1_->getPoint() * sT2[k]
           + control2_->getPoint() * sT2[kSteps - k] + end_->getPoint() * sT1[kSteps - k];
}

void DCurve::writeTo(DrawingOutStream* out) const
{
    // The base class's fields come first in the record, then both controls and the handle flag;
    // readFrom relies on this order.
    DPolySide::writeTo(out);
    out->writeShape(control1_);
    out->writeShape(control2_);
    out->getStream()->writeBoolean(showHandles_);
}

void DCurve::readFrom(DrawingInStream* in)
{
    DPolySide::readFrom(in);
    control1_ = in->readVertex();
    // A vertex that already has a parent keeps it; the curve adopts only one without.
    if (!control1_->getParent())
        control1_->setParent(this);
    control2_ = in->readVertex();
    if (!control2_->getParent())
        control2_->setParent(this);
    control1_->attachToClient();
    control2_->attachToClient();
    showHandles_ = in->readBoolean();
}

DDrawingElement* DCurve::ownsPoint(const DPoint& p, const DDrawingGraphics& g)
{
    // Vertices are tested before the chords, so an end or control point lying on the curve can
    // still be picked.
    for (DVertex* v : {start_, end_, control1_, control2_})
        if (DDrawingElement* hit = v->ownsPoint(p, g))
            return hit;
    const double tolerance = DDrawingGraphics::kDClickTolerance * g.getScale();
    // Chord k runs from point k to point k + 1, so the loop ends before kSteps; one more step
    // would read past the tables.
    for (int k = 0; k < kSteps; ++k)
        if (p.nearLine(pointAt(k), pointAt(k + 1), tolerance))
            return this;
    return nullptr;
}

void DCurve::select()
{
    selected_ = true;
    for (DVertex* v : {start_, end_, control1_, control2_})
        v->select();
}

void DCurve::deselect()
{
    selected_ = false;
    for (DVertex* v : {start_, end_, control1_, control2_})
        v->deselect();
}

void DCurve::draw(DDrawingGraphics& g)
{
    if (!visible_)
        return;
    // Handles go underneath the curve, and the dashing is reset after them so that their lines do
    // not disturb the curve's pattern. A side with a parent skips the reset, so its pattern is not
    // restarted here.
    if (!parent_) {
        drawHandles(g);
        g.resetDashing(line_);
    }
    const bool selected = isInSelection();
    if (selected)
        g.pushSelectLevel();
    for (int k = 0; k < kSteps; ++k)
        g.drawLine(pointAt(k), pointAt(k + 1), line_, false);
    if (!parent_) {
        drawLeftArrowHead(g);
        drawRightArrowHead(g);
        start_->draw(g);
        end_->draw(g);
    }
    if (selected)
        g.popSelectLevel();
}

void DCurve::drawLeftArrowHead(DDrawingGraphics& g)
{
    // A Bezier curve leaves its start towards the first control point, so that point gives the
    // head's direction. The right head uses the end and the second control point in the same way.
    if (line_.hasLeftHead())
        drawArrowHead(start_->getPoint(), control1_->getPoint(), g);
}

void DCurve::drawRightArrowHead(DDrawingGraphics& g)
{
    if (line_.hasRightHead())
        drawArrowHead(end_->getPoint(), control2_->getPoint(), g);
}

void DCurve::drawHandles(DDrawingGraphics& g)
{
    if (!showHandles_)
        return;
    g.setConstraintDrawingColor(isInSelection());
    // The connecting line is tied to the control's visibility, so no line leads to a hidden
    // handle.
    if (control1_->isVisible())
        g.drawLine(start_->getPoint(), control1_->getPoint());
    if (control2_->isVisible())
        g.drawLine(end_->getPoint(), control2_->getPoint());
    control1_->draw(g);
    control2_->draw(g);
}

DShape* DCurve::clone(DShapeMap* map)
{
    auto* start = static_cast<DVertex*>(map->cloneShape(start_));
    auto* end = static_cast<DVertex*>(map->cloneShape(end_));
    auto* c1 = static_cast<DVertex*>(map->cloneShape(control1_));
    auto* c2 = static_cast<DVertex*>(map->cloneShape(control2_));
    // The copy gets no parent even if this curve has one, so it becomes the parent of its cloned
    // controls. Line, label, visibility and handle flag are not constructor arguments and are
    // copied one by one below.
    auto* copy = new DCurve(start, end, c1, c2, nullptr);
    copy->showHandles_ = showHandles_;
    copy->line_ = line_;
    copy->label_ = label_ ? label_->clone(map) : nullptr;
    copy->visible_ = visible_;
    map->addShapePair(this, copy);
    return copy;
}

void DCurve::registerIn(DDrawingEnvironment* drawing)
{
    for (DVertex* v : {start_, end_, control1_, control2_})
        v->registerIn(drawing);
    if (label_)
        label_->registerIn(drawing);
}

void DCurve::makeAttachment(const DPoint& p, DVertexModel* model)
{
    auto* grab = new DVertex(p.x, p.y);
    model->addVertex(grab, true, true, true);
    model->addConstraint(new DOnCurveCH(this, grab));
}

void DCurve::setParent(DShape* parent)
{
    // On leaving a composite the curve takes over the vertices that have a single attachment. A
    // vertex with more attachments is shared and keeps its parent.
    parent_ = parent;
    if (!parent)
        for (DVertex* v : {start_, end_, control1_, control2_})
            if (v->getAttachmentCount() == 1)
                v->setParent(this);
}

void DCurve::disownStrangers(DShape* owner)
{
    // Control vertices stay the curve's own inside a composite.
    for (DVertex** v : {&start_, &end_, &control1_, &control2_}) {
        // The loop holds addresses of the members, so a stranger is nulled in the curve itself. It
        // is detached but not deleted here, and the null test allows for vertices already dropped.
        if (*v && (*v)->getParent() != owner && (*v)->getParent() != this) {
            (*v)->detachFromClient();
            *v = nullptr;
        }
    }
}

void DCurve::reclaimStrangers()
{
    // Members may be null after disownStrangers, hence the test.
    for (DVertex* v : {start_, end_, control1_, control2_})
        if (v && v->getParent() != this)
            v->setParent(this);
}

bool DCurve::liesInRectangle(const DPoint& topLeft, const DPoint& bottomRight) const
{
    // Testing four points is enough, because a Bezier curve stays within the convex hull of its
    // control points. It is also strict: a curve that fits is refused when one of its handles lies
    // outside.
    for (DVertex* v : {start_, end_, control1_, control2_})
        if (!v->liesInRectangle(topLeft, bottomRight))
            return false;
    return true;
}

DSet<DShape*>* DCurve::isInRectangle(const DPoint& topLeft, const DPoint& bottomRight)
{
    auto* set = new DSet<DShape*>();
    if (liesInRectangle(topLeft, bottomRight)) {
        set->append(this);
        return set;
    }
    // When the whole curve does not fit, the vertices that do are offered singly.
    for (DVertex* v : {start_, end_, control1_, control2_})
        if (v->liesInRectangle(topLeft, bottomRight))
            set->append(v);
    return set;
}

DSet<DVertex*>* DCurve::getVertices()
{
    auto* set = new DSet<DVertex*>();
    for (DVertex* v : {start_, end_, control1_, control2_})
        set->append(v);
    return set;
}

void DCurve::getPerimeterPoints(DSet<DPoint>* points)
{
    // The last point already gathered decides the direction: if it is exactly this curve's start,
    // the walk goes forwards, otherwise backwards, also for an empty set. The count is tested
    // first so that the index cannot fall below zero.
    const bool fromStart = points->getCount() > 0 && (*points)[points->getCount() - 1] == start_->getPoint();
    if (fromStart) {
        // The joining vertex is left out as it is already in the set. With four steps, forwards
        // would add points 1, 2, 3 and the end, backwards 3, 2, 1 and the start.
        for (int k = 1; k < kSteps; ++k)
            points->append(pointAt(k));
        points->append(end_->getPoint());
    } else {
        for (int k = kSteps - 1; k >= 1; --k)
            points->append(pointAt(k));
        points->append(start_->getPoint());
    }
}

DSet<DVariable*>* DCurve::getVariables()
{
    auto* set = new DSet<DVariable*>();
    // The order is start, end, then the controls, with x before y for each. The entries are the
    // vertices' live variables.
    for (DVertex* v : {start_, end_, control1_, control2_}) {
        set->append(v->getX());
        set->append(v->getY());
    }
    return set;
}
