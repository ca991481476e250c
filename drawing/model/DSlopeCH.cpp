// Horizontal and vertical holders: an equality of the two y (or x)
// coordinates, the double-dash mark and the two-vertex record.
#include "drawing/model/DSlopeCH.h"

#include "drawing/model/DDrawingGraphics.h"
#include "drawing/model/DFieldConstraint.h"
#include "drawing/model/DGeometricConstraint.h"
#include "drawing/model/DRecordCodes.h"
#include "drawing/model/DShapeMap.h"
#include "drawing/model/DVertex.h"
#include "drawing/model/DrawingInStream.h"
#include "drawing/model/DrawingOutStream.h"
#include "mathmodel/DVariable.h"

// Ties two vertices by an equation on their direction and draws two short dashes beside the
// midpoint as its mark. The base class does the record, the hit test, the drawing and the
// selection rules, while each concrete class supplies its type code, its copy and makeConstraint.
// That method reads the vertices, so it has to run after they are set, whether by a constructor or
// by a record. The fixed-slope kind also owns two variables holding the direction.
void DSlopeCH::writeTo(DrawingOutStream* out) const
{
    DDrawingElement::writeTo(out);
    out->writeShape(p_);
    out->writeShape(q_);
}

void DSlopeCH::readFrom(DrawingInStream* in)
{
    DDrawingElement::readFrom(in);
    p_ = in->readVertex();
    q_ = in->readVertex();
    // Reaches the concrete class's equation, which dereferences both vertices, so it comes after
    // both reads.
    makeConstraint();
}

DDrawingElement* DSlopeCH::ownsPoint(const DPoint& p, const DDrawingGraphics& g)
{
    const DPoint P = p_->getPoint(), Q = q_->getPoint();
    const double length = P.distance(Q);
    // Coinciding ends give no direction to divide by; written negated, the test also rejects a
    // length that is not a number.
    if (!(length > 0.0))
        return nullptr;
    const double s = g.getScale();
    const double tolerance = DDrawingGraphics::kDClickTolerance * s;
    const DPoint m = (P + Q) / 2.0;
    const DPoint d = (Q - P) / length;
    const DPoint n(d.y, -d.x);
    // The dashes run parallel to the segment, one on each side. For P (0, 0), Q (10, 0) and
    // tolerance t they are centred at (5, -t) and (5, t) and reach from x = 5 - 2t to 5 + 2t, the
    // same geometry that draw uses.
    for (double side : {1.0, -1.0}) {
        const DPoint c = m + n * (side * tolerance);
        if (distanceFromLine(c + d * (2 * tolerance), c - d * (2 * tolerance), p) < tolerance)
            return this;
    }
    return nullptr;
}

void DSlopeCH::draw(DDrawingGraphics& g)
{
    if (!visible_)
        return;
    g.setConstraintDrawingColor(selected_);
    const DPoint P = p_->getPoint(), Q = q_->getPoint();
    const double length = P.distance(Q);
    if (!(length > 0.0))
        return;
    const double s = g.getScale();
    const DPoint m = (P + Q) / 2.0;
    const DPoint d = (Q - P) / length;
    const DPoint n(d.y, -d.x);
    for (double side : {1.0, -1.0}) {
        const DPoint c = m + n * (side * DDrawingGraphics::kDClickTolerance * s);
        g.drawLine(c + d * (2 * DDrawingGraphics::kDClickTolerance * s),
                   c - d * (2 * DDrawingGraphics::kDClickTolerance * s));
    }
}

bool DSlopeCH::canBeCloned(DShapeMap* map) const
{
    return map->mapShape(p_) && map->mapShape(q_);
}

int DSlopeCH::canBeRemoved() const
{
    const bool p = p_->isInSelection(), q = q_->isInSelection();
    // With both ends selected the answer is kLeaveAll, with one of them kTakeOut, and with neither
    // kKeep.
    return p && q ? kLeaveAll : (p || q ? kTakeOut : kKeep);
}

bool DSlopeCH::isInRectangle(const DPoint& topLeft, const DPoint& bottomRight) const
{
    return p_->liesInRectangle(topLeft, bottomRight) && q_->liesInRectangle(topLeft, bottomRight);
}

bool DSlopeCH::attachedTo(DShape* shape) const
{
    // Vertices are compared through their top-level shape, so a vertex owned by a composite
    // matches the composite and not itself.
    return shape == p_->getTopLevel() || shape == q_->getTopLevel();
}

DHorizontalCH::DHorizontalCH(DVertex* p, DVertex* q, bool visible) : DSlopeCH(p, q, visible)
{
    // Called here and not in the base constructor, where a virtual call would not reach this
    // class's override.
    makeConstraint();
}

TTypeDescriptor DHorizontalCH::getDClass() const
{
    return kCodehorC;
}

DConstraintHolder* DHorizontalCH::clone(DShapeMap* map) const
{
    // Needs canBeCloned to hold first: mapShape gives null for a vertex that was not copied, and
    // the constructor dereferences both.
    return new DHorizontalCH(static_cast<DVertex*>(map->mapShape(p_)),
                             static_cast<DVertex*>(map->mapShape(q_)), visible_);
}

void DHorizontalCH::makeConstraint()
{
    constraint_ = std::make_unique<DEqualityConstraint>(p_->getY(), q_->getY());
}

DVerticalCH::DVerticalCH(DVertex* p, DVertex* q, bool visible) : DSlopeCH(p, q, visible)
{
    makeConstraint();
}

TTypeDescriptor DVerticalCH::getDClass() const
{
    return kCodevrtC;
}

DConstraintHolder* DVerticalCH::clone(DShapeMap* map) const
{
    return new DVerticalCH(static_cast<DVertex*>(map->mapShape(p_)), static_cast<DVertex*>(map->mapShape(q_)),
                           visible_);
}

void DVerticalCH::makeConstraint()
{
    constraint_ = std::make_unique<DEqualityConstraint>(p_->getX(), q_->getX());
}

// Takes the present direction as the one to keep: p (1, 2) and q (4, 6) give dx 3 and dy 4. The
// variables start free and makeConstraint fixes them.
DFixSlopeCH::DFixSlopeCH(DVertex* p, DVertex* q)
    : DSlopeCH(p, q, true), dx_(new DVariable(q->getTheXValue() - p->getTheXValue(), false)),
      dy_(new DVariable(q->getTheYValue() - p->getTheYValue(), false))
{
    makeConstraint();
}

DFixSlopeCH::DFixSlopeCH(DVertex* p, DVertex* q, DVariable* dx, DVariable* dy, bool visible)
    : DSlopeCH(p, q, visible), dx_(dx), dy_(dy)
{
    makeConstraint();
}

DFixSlopeCH::~DFixSlopeCH()
{
    // The equation was built on dx_ and dy_, so it goes before they are deleted.
    constraint_.reset();
    delete dx_;
    delete dy_;
}

// Once the pointers are null, the deletes in the destructor do nothing, and the variables survive
// this holder.
void DFixSlopeCH::forgetOwnedParts()
{
    dx_ = nullptr;
    dy_ = nullptr;
}

TTypeDescriptor DFixSlopeCH::getDClass() const
{
    return kCodeslpC;
}

void DFixSlopeCH::writeTo(DrawingOutStream* out) const
{
    DSlopeCH::writeTo(out);
    out->writeVariable(dx_);
    out->writeVariable(dy_);
}

void DFixSlopeCH::readFrom(DrawingInStream* in)
{
    // Skips DSlopeCH::readFrom, which would call makeConstraint while dx_ and dy_ are still null.
    // The reads follow the order of writeTo.
    DDrawingElement::readFrom(in);
    p_ = in->readVertex();
    q_ = in->readVertex();
    dx_ = in->readVariable();
    in->claimVariable(dx_);
    dy_ = in->readVariable();
    in->claimVariable(dy_);
    makeConstraint();
}

DConstraintHolder* DFixSlopeCH::clone(DShapeMap* map) const
{
    return new DFixSlopeCH(static_cast<DVertex*>(map->mapShape(p_)), static_cast<DVertex*>(map->mapShape(q_)),
                           map->cloneVariable(dx_), map->cloneVariable(dy_), visible_);
}

void DFixSlopeCH::makeConstraint()
{
    // Fixed variables are not taken up as unknowns by the static model, so a solve moves the
    // vertices and leaves the direction alone.
    dx_->setFixed(true);
    dy_->setFixed(true);
    constraint_ = std::make_unique<DSlopeConstraint>(p_, q_, dx_, dy_);
}
