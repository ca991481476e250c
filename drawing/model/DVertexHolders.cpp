// Fixed, attached and ray holders: their equations, marks and records.
#include "drawing/model/DVertexHolders.h"

#include "document/ECompList.h"
#include "drawing/editor/DVarDisplay.h"
#include "drawing/model/DDrawingGraphics.h"
#include "drawing/model/DFieldConstraint.h"
#include "drawing/model/DGeometricConstraint.h"
#include "drawing/model/DRecordCodes.h"
#include "drawing/model/DShapeMap.h"
#include "drawing/model/DVertex.h"
#include "drawing/model/DrawingInStream.h"
#include "drawing/model/DrawingOutStream.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"
#include "mathmodel/DVariable.h"

#include <cmath>

namespace {
// Streams before this version end the fixed vertex after its reference.
constexpr int kFixedLabelVersion = 2201;
} // namespace

// Ties vertices down with pairs of equations, one for x and one for y: to their present values, to
// another vertex, or to a ray. In each holder constraint_ is the x equation, answered for index 0,
// and a second member holds the y equation. The vertices are referenced, not owned, and the
// equations are made from them, so the vertex pointers must be set first. The fixed holder also
// switches its vertex's fixed flags and may carry a coordinate label, whose evaluators then
// accompany the equations.
DFixedVertexCH::DFixedVertexCH() = default;

DFixedVertexCH::DFixedVertexCH(DVertex* vertex, bool visible) : vertex_(vertex)
{
    vertex_->fix();
    build();
    visible_ = visible;
}

DFixedVertexCH::DFixedVertexCH(DVertex* vertex, bool visible, DVertexLabel* label)
    : vertex_(vertex), label_(label)
{
    build();
    visible_ = visible;
    // A labelled vertex keeps the flags it came with; reclaimVertices makes the same distinction.
    if (!label_)
        vertex_->fix();
}

DFixedVertexCH::~DFixedVertexCH()
{
    label_.reset();
    vertical_.reset();
    constraint_.reset();
}

void DFixedVertexCH::forgetOwnedParts()
{
    // Only the vertex reference and the label are let go; both equations stay owned and are freed
    // with the holder.
    vertex_ = nullptr;
    // The reader that made the label frees it after damage.
    (void)label_.release();
}

void DFixedVertexCH::build()
{
    // The equations are bound to the variables the vertex has now, so vertex_ must be set and
    // already have its x and y. That is why the constructors and both readers call build after
    // setting the vertex.
    constraint_ = std::make_unique<DValueConstraint>(vertex_->getX());
    vertical_ = std::make_unique<DValueConstraint>(vertex_->getY());
}

TTypeDescriptor DFixedVertexCH::getDClass() const
{
    return kCodeFxdC;
}

void DFixedVertexCH::writeTo(DrawingOutStream* out) const
{
    // The order matches readFrom: base part, vertex, label flag, then the label body if the flag
    // is true.
    DDrawingElement::writeTo(out);
    out->writeShape(vertex_);
    out->getStream()->writeBoolean(label_ != nullptr);
    if (label_)
        label_->writeTo(out);
}

void DFixedVertexCH::readFrom(DrawingInStream* in)
{
    DDrawingElement::readFrom(in);
    vertex_ = in->readVertex();
    vertex_->fix();
    build();
    // The version is tested first so that an older stream is not asked for the flag; reading it
    // there would consume data that belongs to the next item.
    if (in->getStream()->getVersion() >= kFixedLabelVersion && in->getStream()->readBoolean()) {
        // The vertex stays fixed until the drawing's labels are resolved.
        label_ = std::make_unique<DVertexLabel>();
        in->noteLabel(label_.get());
        // Must come before the label is read: its readFrom ends by making evaluators, which look
        // up the drawing through the parent set here.
        label_->registerIn(in->getDrawing());
        label_->readFrom(in);
    }
}

void DFixedVertexCH::readFromLegacy(DrawingInStream* in)
{
    // The vertex reference alone; the vertex is not fixed here.
    DDrawingElement::readFrom(in);
    vertex_ = in->readVertex();
    build();
}

DDrawingElement* DFixedVertexCH::ownsPoint(const DPoint& p, const DDrawingGraphics& g)
{
    // The vertex wins over its cross, so a click on the dot picks the vertex and not the holder.
    if (DDrawingElement* hit = vertex_->ownsPoint(p, g))
        return hit;
    const double s = g.getScale();
    const DPoint v = vertex_->getPoint();
    // Two tests make the cross shape. With a scaled tolerance of 2, the click must lie within 6 of
    // the vertex and less than 2 from one of its axes: an offset of (5, 1) hits, while (4, 3) is
    // near enough at distance 5 but misses both arms.
    if (v.distance(p) > 3 * DDrawingGraphics::kDClickTolerance * s)
        return nullptr;
    const double tolerance = DDrawingGraphics::kDClickTolerance * s;
    return std::fabs(v.x - p.x) < tolerance || std::fabs(v.y - p.y) < tolerance ? this : nullptr;
}

void DFixedVertexCH::draw(DDrawingGraphics& g)
{
    if (!visible_)
        return;
    g.setConstraintDrawingColor(selected_);
    // The arms are drawn two tolerances long while ownsPoint accepts three, so a click just past a
    // tip still hits.
    const double arm = 2 * DDrawingGraphics::kDClickTolerance * g.getScale();
    const DPoint v = vertex_->getPoint();
    g.drawLine(DPoint(v.x, v.y - arm), DPoint(v.x, v.y + arm));
    g.drawLine(DPoint(v.x - arm, v.y), DPoint(v.x + arm, v.y));
}

bool DFixedVertexCH::canBeCloned(DShapeMap* map) const
{
    // clone depends on this test: it passes the mapped vertex on unchecked, and the constructor
    // uses it at once.
    return map->mapShape(vertex_) != nullptr;
}

int DFixedVertexCH::canBeRemoved() const
{
    return vertex_->isInSelection() ? kLeaveAll : kKeep;
}

DConstraintHolder* DFixedVertexCH::clone(DShapeMap* map) const
{
    return new DFixedVertexCH(static_cast<DVertex*>(map->mapShape(vertex_)), visible_,
                              label_ ? label_->clone(map) : nullptr);
}

void DFixedVertexCH::registerIn(DDrawingEnvironment* drawing)
{
    if (label_)
        label_->registerIn(drawing);
}

DBaseLabel* DFixedVertexCH::generateLabel(DDrawingEnvironment* drawing)
{
    // Each list starts with a display of the vertex's own variable, so neither is empty when
    // makeMathEvaluator runs; empty lists would leave the label invalid.
    auto* x = new ECompList();
    x->appendElement(new DVarDisplay(vertex_->getX()));
    auto* y = new ECompList();
    y->appendElement(new DVarDisplay(vertex_->getY()));
    label_ = std::make_unique<DVertexLabel>(x, y);
    label_->makeMathEvaluator();
    label_->registerIn(drawing);
    return label_.get();
}

DBaseLabel* DFixedVertexCH::getLabel() const
{
    return label_.get();
}

void DFixedVertexCH::removeLabel()
{
    (void)label_.release();
    vertex_->fix();
}

void DFixedVertexCH::restoreLabel(DBaseLabel* label)
{
    // Takes ownership back, the counterpart of the release in removeLabel. The fixed flags are
    // left as they are.
    label_.reset(static_cast<DVertexLabel*>(label));
}

DPoint DFixedVertexCH::getAttachPoint(const DDrawingGraphics&) const
{
    return vertex_->getPoint();
}

void DFixedVertexCH::recenterLabel(const DDrawingGraphics& g)
{
    if (!label_)
        return;
    const double offset = DDrawingGraphics::kDDistanceOffset * g.getScale();
    // Equal positive offsets put the label to the upper right, as model y grows upwards.
    label_->setCenter(vertex_->getPoint() + DPoint(offset, offset));
    label_->setAttachPoint(getAttachPoint(g));
}

void DFixedVertexCH::releaseVertices()
{
    vertex_->free();
}

void DFixedVertexCH::reclaimVertices()
{
    // releaseVertices frees both coordinates whether or not there is a label, but only a vertex
    // without one is fixed again here.
    if (!label_)
        vertex_->fix();
}

bool DFixedVertexCH::isInRectangle(const DPoint& topLeft, const DPoint& bottomRight) const
{
    return vertex_->liesInRectangle(topLeft, bottomRight);
}

DConstraintPtr DFixedVertexCH::getConstraintPtr(unsigned i) const
{
    // An invalid label counts as no label: the equations are then handed out without evaluators.
    const bool driven = label_ && label_->isValid();
    if (i == 0)
        return DConstraintPtr(constraint_.get(), driven ? label_->getHorizontalMathEvaluator() : nullptr);
    return DConstraintPtr(vertical_.get(), driven ? label_->getVerticalMathEvaluator() : nullptr);
}

void DFixedVertexCH::stampValues()
{
    getConstraintPtr(0).stampValue();
    getConstraintPtr(1).stampValue();
}

bool DFixedVertexCH::attachedTo(DShape* shape) const
{
    // Compares with the vertex itself, not with its top-level shape as the other two holders do,
    // so a shape that merely contains the vertex answers false.
    return shape == vertex_;
}

DAttachedVertexCH::DAttachedVertexCH(DVertex* a, DVertex* b, bool visible) : a_(a), b_(b)
{
    build();
    visible_ = visible;
}

DAttachedVertexCH::~DAttachedVertexCH() = default;

void DAttachedVertexCH::build()
{
    // One equality for each coordinate, and both are needed: (1, 2) and (1, 5) satisfy the first
    // but not the second.
    constraint_ = std::make_unique<DEqualityConstraint>(a_->getX(), b_->getX());
    yEquation_ = std::make_unique<DEqualityConstraint>(a_->getY(), b_->getY());
}

TTypeDescriptor DAttachedVertexCH::getDClass() const
{
    return kCodeAttC;
}

void DAttachedVertexCH::writeTo(DrawingOutStream* out) const
{
    DDrawingElement::writeTo(out);
    out->writeShape(a_);
    out->writeShape(b_);
}

void DAttachedVertexCH::readFrom(DrawingInStream* in)
{
    DDrawingElement::readFrom(in);
    a_ = in->readVertex();
    b_ = in->readVertex();
    build();
}

DDrawingElement* DAttachedVertexCH::ownsPoint(const DPoint& p, const DDrawingGraphics& g)
{
    // The ring sits on a_ alone; drawing, the rectangle test and spansSinglePoint go by a_ too.
    return ringHit(a_, p, g);
}

void DAttachedVertexCH::draw(DDrawingGraphics& g)
{
    drawRing(a_, g);
}

bool DAttachedVertexCH::canBeCloned(DShapeMap* map) const
{
    // Both ends need a copy, because the constructor called by clone reads the variables of each.
    return map->mapShape(a_) && map->mapShape(b_);
}

int DAttachedVertexCH::canBeRemoved() const
{
    const bool a = a_->isInSelection(), b = b_->isInSelection();
    // With one end selected the answer differs from both other cases; the fixed holder, having a
    // single vertex, has no such middle case.
    return a && b ? kLeaveAll : (a || b ? kTakeOut : kKeep);
}

DConstraintHolder* DAttachedVertexCH::clone(DShapeMap* map) const
{
    return new DAttachedVertexCH(static_cast<DVertex*>(map->mapShape(a_)),
                                 static_cast<DVertex*>(map->mapShape(b_)), visible_);
}

bool DAttachedVertexCH::spansSinglePoint(const DPoint& p, const DDrawingGraphics& g)
{
    return a_->ownsPoint(p, g) != nullptr;
}

bool DAttachedVertexCH::isInRectangle(const DPoint& topLeft, const DPoint& bottomRight) const
{
    return a_->liesInRectangle(topLeft, bottomRight);
}

DShape* DAttachedVertexCH::getFirstShape() const
{
    return a_;
}
DShape* DAttachedVertexCH::getSecondShape() const
{
    return b_;
}

DConstraintPtr DAttachedVertexCH::getConstraintPtr(unsigned i) const
{
    return DConstraintPtr(i == 0 ? constraint_.get() : yEquation_.get(), nullptr);
}

bool DAttachedVertexCH::attachedTo(DShape* shape) const
{
    // Ends are compared by their top-level shapes, so pass a top-level shape: a vertex that
    // belongs to a larger shape does not match by itself.
    return shape == a_->getTopLevel() || shape == b_->getTopLevel();
}

DRayCH::DRayCH(DVertex* a, DVertex* b, DVertex* p) : a_(a), b_(b), p_(p)
{
    // The equations take the grab point in second place, whereas this constructor takes it last.
    constraint_ = std::make_unique<DRayXConstraint>(a, p, b);
    yEquation_ = std::make_unique<DRayYConstraint>(a, p, b);
    visible_ = false;
}

DRayCH::~DRayCH() = default;

TTypeDescriptor DRayCH::getDClass() const
{
    return kCodeRayC;
}

void DRayCH::writeTo(DrawingOutStream* out) const
{
    DDrawingElement::writeTo(out);
    out->writeShape(a_);
    out->writeShape(b_);
    out->writeShape(p_);
}

DConstraintPtr DRayCH::getConstraintPtr(unsigned i) const
{
    return DConstraintPtr(i == 0 ? constraint_.get() : yEquation_.get(), nullptr);
}

bool DRayCH::attachedTo(DShape* shape) const
{
    return shape == a_->getTopLevel() || shape == b_->getTopLevel() || shape == p_->getTopLevel();
}
