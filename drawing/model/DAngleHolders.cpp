// Angle, parallel and right-angle holders: equations, marks and records.
#include "drawing/model/DAngleHolders.h"

#include "document/ECompList.h"
#include "drawing/editor/DVarDisplay.h"
#include "drawing/model/DBaseLabel.h"
#include "drawing/model/DDrawingGraphics.h"
#include "drawing/model/DGeometricConstraint.h"
#include "drawing/model/DRecordCodes.h"
#include "drawing/model/DShapeMap.h"
#include "drawing/model/DVertex.h"
#include "drawing/model/DrawingInStream.h"
#include "drawing/model/DrawingOutStream.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"
#include "mathmodel/DVariable.h"

#include <algorithm>
#include <cmath>

namespace {
// Implements three constraint holders that tie vertices together by an angle, by parallel segments
// or by a right angle. Each one builds its constraint from its vertices, either in a constructor
// or at the end of reading them from a record, so readFrom has to follow the order of writeTo.
// Marks and click tolerances are multiplied by the same graphics scale, which keeps the hit areas
// in step with the drawing. The angle holder also manages a variable and an optional label, whose
// evaluator travels with the constraint.
DPoint unit(const DPoint& v)
{
    // A vector (3, 4) has length 5 and becomes (0.6, 0.8). A zero vector yields the default point,
    // which avoids a division by zero when two vertices coincide.
    const double length = DPoint().distance(v);
    return length > 0.0 ? v / length : DPoint();
}
// The sign tells on which side of a the vector b lies: (1, 0) with (0, 1) gives 1, and swapping
// them gives -1. Parallel vectors give 0.
double cross(const DPoint& a, const DPoint& b)
{
    return a.x * b.y - a.y * b.x;
}
// Sorts a removal by how many of the vertices are selected: with three vertices, none gives kKeep,
// one or two give kTakeOut, and all three give kLeaveAll.
int removalOf(std::initializer_list<DVertex*> vertices)
{
    const auto selected =
        std::count_if(vertices.begin(), vertices.end(), [](DVertex* v) { return v->isInSelection(); });
    return selected == 0 ? DConstraintHolder::kKeep
                         : (selected == long(vertices.size()) ? DConstraintHolder::kLeaveAll
                                                              : DConstraintHolder::kTakeOut);
}
// Compares top-level shapes, so a vertex inside a larger shape counts as attached to that shape.
bool anyTopLevel(std::initializer_list<DVertex*> vertices, DShape* shape)
{
    return std::any_of(vertices.begin(), vertices.end(),
                       [shape](DVertex* v) { return v->getTopLevel() == shape; });
}
} // namespace

double DAngleCH::measure(const DPoint& a, const DPoint& apex, const DPoint& c)
{
    // These are squared lengths. For a = (1, 0), apex = (0, 0) and c = (0, 1) they are 1, 1 and 2,
    // so the cosine is 0 / 2 and the angle pi/2.
    const double ab = a.distance2(apex), cb = c.distance2(apex), ac = a.distance2(c);
    const double denominator = 2 * std::sqrt(ab * cb);
    // The negated test catches NaN as well as zero; a side without length gives the angle 0.
    if (!(denominator > 0.0))
        return 0.0;
    // Rounding can push the quotient just past 1 or -1, where acos would return NaN.
    return std::acos(std::max(-1.0, std::min(1.0, (ab + cb - ac) / denominator)));
}

DAngleCH::DAngleCH(DVertex* a, DVertex* apex, DVertex* c)
    : a_(a), apex_(apex), c_(c),
      angle_(new DVariable(measure(a->getPoint(), apex->getPoint(), c->getPoint()), true))
{
    constraint_ = std::make_unique<DAngleConstraint>(a_, apex_, c_, angle_);
}

DAngleCH::DAngleCH(DVertex* a, DVertex* apex, DVertex* c, DVariable* angle, bool visible,
                   DConstraintLabel* label)
    : a_(a), apex_(apex), c_(c), angle_(angle), label_(label)
{
    constraint_ = std::make_unique<DAngleConstraint>(a_, apex_, c_, angle_);
    // With no label to drive it, the angle must hold its value. With a label, the variable's fixed
    // flag stays as the caller set it.
    if (!label)
        angle_->setFixed(true);
    visible_ = visible;
}

DAngleCH::~DAngleCH()
{
    // The constraint was built on angle_, so it goes before the variable does; left to the base
    // class, it would outlive it.
    constraint_.reset();
    delete angle_;
    delete label_;
}

// Lets go of both parts without deleting them, so the destructor leaves them to whoever else holds
// them.
void DAngleCH::forgetOwnedParts()
{
    angle_ = nullptr;
    label_ = nullptr;
}

TTypeDescriptor DAngleCH::getDClass() const
{
    return kCodeAngC;
}

void DAngleCH::writeTo(DrawingOutStream* out) const
{
    DDrawingElement::writeTo(out);
    out->writeShape(a_);
    out->writeShape(apex_);
    out->writeShape(c_);
    out->writeVariable(angle_);
    // Tells readFrom whether a label record follows.
    out->getStream()->writeBoolean(label_ != nullptr);
    if (label_)
        label_->writeTo(out);
}

void DAngleCH::readFrom(DrawingInStream* in)
{
    DDrawingElement::readFrom(in);
    a_ = in->readVertex();
    apex_ = in->readVertex();
    c_ = in->readVertex();
    angle_ = in->readVariable();
    in->claimVariable(angle_);
    // The default constructor makes no constraint, so it is built here, once the vertices and the
    // variable are known.
    constraint_ = std::make_unique<DAngleConstraint>(a_, apex_, c_, angle_);
    if (in->readBoolean()) {
        label_ = new DConstraintLabel();
        in->noteLabel(label_);
        label_->registerIn(in->getDrawing());
        label_->readFrom(in);
    }
}

DDrawingElement* DAngleCH::ownsPoint(const DPoint& p, const DDrawingGraphics& g)
{
    const double s = g.getScale();
    const DPoint q = p - apex_->getPoint();
    // The point must lie within the click tolerance of the arc's radius, inside or outside it,
    // before the sides are looked at.
    if (std::fabs(DPoint().distance(q) - DDrawingGraphics::kDAngleRadius * s)
        > DDrawingGraphics::kDClickTolerance * s)
        return nullptr;
    const double k1 = cross(a_->getPoint() - apex_->getPoint(), q);
    const double k2 = cross(c_->getPoint() - apex_->getPoint(), q);
    return k1 * k2 < 0 ? this : nullptr;
}

void DAngleCH::draw(DDrawingGraphics& g)
{
    if (!visible_)
        return;
    g.setConstraintDrawingColor(selected_);
    const double r = DDrawingGraphics::kDAngleRadius * g.getScale();
    const DPoint apex = apex_->getPoint();
    // The arc's ends lie on the two sides at distance r from the apex, however long the sides are.
    g.drawArc(apex, r, apex + unit(a_->getPoint() - apex) * r, apex + unit(c_->getPoint() - apex) * r);
}

DBaseLabel* DAngleCH::getLabel() const
{
    return label_;
}

DBaseLabel* DAngleCH::generateLabel(DDrawingEnvironment* drawing)
{
    // The new label's math is the variable itself, shown by a display.
    auto* list = new ECompList();
    list->appendElement(new DVarDisplay(angle_));
    // Overwrites label_ without deleting an earlier label, so call this only while canMakeLabel is
    // true.
    label_ = new DConstraintLabel(list);
    label_->makeMathEvaluator();
    label_->registerIn(drawing);
    return label_;
}

// The label is released, not deleted, so the caller can hand it back through restoreLabel. The
// angle is fixed because no label drives it any more.
void DAngleCH::removeLabel()
{
    label_ = nullptr;
    angle_->setFixed(true);
}

void DAngleCH::restoreLabel(DBaseLabel* label)
{
    // The cast is unchecked; the argument must be a DConstraintLabel or null.
    label_ = static_cast<DConstraintLabel*>(label);
}

DPoint DAngleCH::getAttachPoint(const DDrawingGraphics& g) const
{
    const double r = DDrawingGraphics::kDAngleRadius * g.getScale();
    const DPoint apex = apex_->getPoint();
    // Two vectors of equal length average to one along the bisector. With sides along (1, 0) and
    // (0, 1) and r = 10, m is (5, 5) and the result lies about (7.07, 7.07) from the apex. Exactly
    // opposite sides cancel out and give the apex itself.
    const DPoint m = (unit(a_->getPoint() - apex) * r + unit(c_->getPoint() - apex) * r) / 2.0;
    return apex + unit(m) * r;
}

void DAngleCH::recenterLabel(const DDrawingGraphics& g)
{
    if (!label_)
        return;
    const DPoint apex = apex_->getPoint();
    const DPoint b = (unit(a_->getPoint() - apex) + unit(c_->getPoint() - apex)) / 2.0;
    label_->setCenter(apex + unit(b) * (DDrawingGraphics::kDAngleRadius * g.getScale()));
    label_->setAttachPoint(getAttachPoint(g));
}

bool DAngleCH::canBeCloned(DShapeMap* map) const
{
    return map->mapShape(a_) && map->mapShape(apex_) && map->mapShape(c_);
}

int DAngleCH::canBeRemoved() const
{
    return removalOf({a_, apex_, c_});
}

// Needs a map for which canBeCloned is true, since the mapped vertices are used unchecked. The
// copy gets its own variable and label because each holder deletes its own.
DConstraintHolder* DAngleCH::clone(DShapeMap* map) const
{
    return new DAngleCH(static_cast<DVertex*>(map->mapShape(a_)), static_cast<DVertex*>(map->mapShape(apex_)),
                        static_cast<DVertex*>(map->mapShape(c_)), map->cloneVariable(angle_), visible_,
                        label_ ? label_->clone(map) : nullptr);
}

void DAngleCH::registerIn(DDrawingEnvironment* drawing)
{
    angle_->registerIn(drawing);
    if (label_)
        label_->registerIn(drawing);
}

bool DAngleCH::isInRectangle(const DPoint& topLeft, const DPoint& bottomRight) const
{
    return a_->liesInRectangle(topLeft, bottomRight) && apex_->liesInRectangle(topLeft, bottomRight)
           && c_->liesInRectangle(topLeft, bottomRight);
}

DConstraintPtr DAngleCH::getConstraintPtr(unsigned) const
{
    // The index is ignored, as there is one constraint. The evaluator is null without a label.
    return DConstraintPtr(constraint_.get(), label_ ? label_->getValidEvaluator() : nullptr);
}

bool DAngleCH::attachedTo(DShape* shape) const
{
    return anyTopLevel({a_, apex_, c_}, shape);
}

DParallelCH::DParallelCH(DVertex* a1, DVertex* b1, DVertex* a2, DVertex* b2, bool visible)
    : v_{a1, b1, a2, b2}
{
    visible_ = visible;
    build();
}

// Shared by the constructor and readFrom; it needs all four vertices to be set.
void DParallelCH::build()
{
    constraint_ = std::make_unique<DParallelConstraint>(v_[0], v_[1], v_[2], v_[3]);
}

TTypeDescriptor DParallelCH::getDClass() const
{
    return kCodeParC;
}

void DParallelCH::writeTo(DrawingOutStream* out) const
{
    DDrawingElement::writeTo(out);
    for (DVertex* v : v_)
        out->writeShape(v);
}

void DParallelCH::readFrom(DrawingInStream* in)
{
    DDrawingElement::readFrom(in);
    // The reference to the pointer lets the loop fill the array itself.
    for (DVertex*& v : v_)
        v = in->readVertex();
    build();
}

DDrawingElement* DParallelCH::ownsPoint(const DPoint& p, const DDrawingGraphics& g)
{
    // The target is the connector between the midpoints, not the segments: (0, 0)-(4, 0) and (0,
    // 2)-(4, 2) give the midpoints (2, 0) and (2, 2).
    const DPoint m1 = (v_[0]->getPoint() + v_[1]->getPoint()) / 2.0;
    const DPoint m2 = (v_[2]->getPoint() + v_[3]->getPoint()) / 2.0;
    return distanceFromLine(m1, m2, p) < DDrawingGraphics::kDClickTolerance * g.getScale() ? this : nullptr;
}

void DParallelCH::draw(DDrawingGraphics& g)
{
    if (!visible_)
        return;
    g.setConstraintDrawingColor(selected_);
    const double s = g.getScale();
    const DPoint m1 = (v_[0]->getPoint() + v_[1]->getPoint()) / 2.0;
    const DPoint m2 = (v_[2]->getPoint() + v_[3]->getPoint()) / 2.0;
    g.drawLine(m1, m2);
    const DPoint c = (m1 + m2) / 2.0;
    const double dx = DDrawingGraphics::kDParallelXSpacing * s, dy = DDrawingGraphics::kDParallelYHeight * s;
    // The two bars stay parallel to the y axis, whatever the direction of the connector.
    g.drawLine(DPoint(c.x - dx, c.y - dy), DPoint(c.x - dx, c.y + dy));
    g.drawLine(DPoint(c.x + dx, c.y - dy), DPoint(c.x + dx, c.y + dy));
}

bool DParallelCH::canBeCloned(DShapeMap* map) const
{
    return std::all_of(std::begin(v_), std::end(v_), [map](DVertex* v) { return map->mapShape(v); });
}

int DParallelCH::canBeRemoved() const
{
    return removalOf({v_[0], v_[1], v_[2], v_[3]});
}

DConstraintHolder* DParallelCH::clone(DShapeMap* map) const
{
    const auto copy = [map](DVertex* v) { return static_cast<DVertex*>(map->mapShape(v)); };
    return new DParallelCH(copy(v_[0]), copy(v_[1]), copy(v_[2]), copy(v_[3]), visible_);
}

bool DParallelCH::isInRectangle(const DPoint& topLeft, const DPoint& bottomRight) const
{
    return std::all_of(std::begin(v_), std::end(v_),
                       [&](DVertex* v) { return v->liesInRectangle(topLeft, bottomRight); });
}

bool DParallelCH::attachedTo(DShape* shape) const
{
    return anyTopLevel({v_[0], v_[1], v_[2], v_[3]}, shape);
}

DPerpendicularCH::DPerpendicularCH(DVertex* a, DVertex* corner, DVertex* b, bool visible)
    : a_(a), corner_(corner), b_(b)
{
    visible_ = visible;
    build();
}

void DPerpendicularCH::build()
{
    constraint_ = std::make_unique<DRightAngleConstraint>(a_, corner_, b_);
}

TTypeDescriptor DPerpendicularCH::getDClass() const
{
    return kCodePerC;
}

void DPerpendicularCH::writeTo(DrawingOutStream* out) const
{
    DDrawingElement::writeTo(out);
    out->writeShape(a_);
    out->writeShape(corner_);
    out->writeShape(b_);
}

void DPerpendicularCH::readFrom(DrawingInStream* in)
{
    DDrawingElement::readFrom(in);
    a_ = in->readVertex();
    corner_ = in->readVertex();
    b_ = in->readVertex();
    build();
}

// Gives offsets from the corner, not positions. With sides along (1, 0) and (0, 1) and a side of
// 5, u is (5, 0) and w is (0, 5), so the square's far corner is at u + w = (5, 5).
void DPerpendicularCH::corners(const DDrawingGraphics& g, DPoint& u, DPoint& w) const
{
    const double side = DDrawingGraphics::kDRightAngleSide * g.getScale();
    u = unit(a_->getPoint() - corner_->getPoint()) * side;
    w = unit(b_->getPoint() - corner_->getPoint()) * side;
}

DDrawingElement* DPerpendicularCH::ownsPoint(const DPoint& p, const DDrawingGraphics& g)
{
    DPoint u, w;
    corners(g, u, w);
    const DPoint c = corner_->getPoint();
    const double tolerance = DDrawingGraphics::kDClickTolerance * g.getScale();
    // Tests the same two edges that draw paints; the square's other two lie along the sides
    // themselves.
    return distanceFromLine(c + u, c + u + w, p) < tolerance
                   || distanceFromLine(c + w, c + u + w, p) < tolerance
               ? this
               : nullptr;
}

void DPerpendicularCH::draw(DDrawingGraphics& g)
{
    if (!visible_)
        return;
    g.setConstraintDrawingColor(selected_);
    DPoint u, w;
    corners(g, u, w);
    const DPoint c = corner_->getPoint();
    g.drawLine(c + u, c + u + w);
    g.drawLine(c + w, c + u + w);
}

bool DPerpendicularCH::canBeCloned(DShapeMap* map) const
{
    return map->mapShape(a_) && map->mapShape(corner_) && map->mapShape(b_);
}

int DPerpendicularCH::canBeRemoved() const
{
    return removalOf({a_, corner_, b_});
}

DConstraintHolder* DPerpendicularCH::clone(DShapeMap* map) const
{
    return new DPerpendicularCH(static_cast<DVertex*>(map->mapShape(a_)),
                                static_cast<DVertex*>(map->mapShape(corner_)),
                                static_cast<DVertex*>(map->mapShape(b_)), visible_);
}

bool DPerpendicularCH::isInRectangle(const DPoint& topLeft, const DPoint& bottomRight) const
{
    // The corner alone decides here, while the angle and parallel holders need every vertex
    // inside.
    return corner_->liesInRectangle(topLeft, bottomRight);
}

bool DPerpendicularCH::attachedTo(DShape* shape) const
{
    return anyTopLevel({a_, corner_, b_}, shape);
}
