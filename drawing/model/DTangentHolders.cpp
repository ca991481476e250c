// Tangent holders: the shared on-line, slope and unit-direction equations,
// each kind's own equations, copies and records.
#include "drawing/model/DTangentHolders.h"

#include "document/ECompList.h"
#include "drawing/editor/DVarDisplay.h"
#include "drawing/model/DAngleHolders.h"
#include "drawing/model/DBaseLabel.h"
#include "drawing/model/DCircle.h"
#include "drawing/model/DCurve.h"
#include "drawing/model/DDrawingGraphics.h"
#include "drawing/model/DFieldConstraint.h"
#include "drawing/model/DGeometricConstraint.h"
#include "drawing/model/DPlot.h"
#include "drawing/model/DRecordCodes.h"
#include "drawing/model/DSegment.h"
#include "drawing/model/DShapeMap.h"
#include "drawing/model/DVertex.h"
#include "drawing/model/DrawingInStream.h"
#include "drawing/model/DrawingOutStream.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"
#include "mathmodel/DVariable.h"

#include <cmath>

// Holds a segment tangent to a circle, a curve or a plot at a touch vertex, and a curve to the
// shape of an arc about a centre. The tangent base owns a direction (dx_, dy_), started here from
// the segment's ends, and builds three shared equations; each kind then adds its own through
// buildOwnEquations. The equations point at vertices and variables, so they are built once all
// fields are set and released before the variables are deleted. The arc holder stands apart, with
// its own radius, angle and optional label.
DTangentCH::DTangentCH(DSegment* segment, DVertex* touch)
    : touch_(touch), segment_(segment),
      dx_(new DVariable(segment->getEnd()->getTheXValue() - segment->getStart()->getTheXValue(), false)),
      dy_(new DVariable(segment->getEnd()->getTheYValue() - segment->getStart()->getTheYValue(), false))
{}

DTangentCH::DTangentCH(DSegment* segment, DVertex* touch, DVariable* dx, DVariable* dy, bool visible)
    : touch_(touch), segment_(segment), dx_(dx), dy_(dy)
{
    visible_ = visible;
}

DTangentCH::~DTangentCH()
{
    // The equations refer to dx_ and dy_, so all of them are released before the variables.
    own_.clear();
    slope_.reset();
    direction_.reset();
    constraint_.reset();
    delete dx_;
    delete dy_;
}

// Nulling the pointers turns the destructor's deletes into no-ops, so the variables outlive the
// holder.
void DTangentCH::forgetOwnedParts()
{
    dx_ = nullptr;
    dy_ = nullptr;
}

// Must be called by the concrete class after its own fields are set: it ends in a virtual call
// that reads them, and from this base's constructor that call would not reach the override.
void DTangentCH::buildEquations()
{
    DVertex* a = segment_->getStart();
    DVertex* b = segment_->getEnd();
    constraint_ = std::make_unique<DOnSegmentConstraint>(a, touch_, b);
    slope_ = std::make_unique<DSlopeConstraint>(a, b, dx_, dy_);
    direction_ = std::make_unique<DDirectionConstraint>(dx_, dy_);
    // Emptied first so that building again does not pile up a second set behind the first, which
    // would shift the indexes of getConstraintPtr.
    own_.clear();
    buildOwnEquations();
}

void DTangentCH::writeTo(DrawingOutStream* out) const
{
    DDrawingElement::writeTo(out);
    out->writeVariable(dx_);
    out->writeVariable(dy_);
    out->writeShape(segment_);
    out->writeShape(touch_);
}

// Stops short of building the equations, because the concrete class still has fields of its own to
// read and calls buildEquations after them.
void DTangentCH::readFrom(DrawingInStream* in)
{
    DDrawingElement::readFrom(in);
    dx_ = in->readVariable();
    in->claimVariable(dx_);
    dy_ = in->readVariable();
    in->claimVariable(dy_);
    segment_ = in->readSegment();
    touch_ = in->readVertex();
}

DDrawingElement* DTangentCH::ownsPoint(const DPoint& p, const DDrawingGraphics& g)
{
    return ringHit(touch_, p, g);
}

void DTangentCH::draw(DDrawingGraphics& g)
{
    drawRing(touch_, g);
}

int DTangentCH::canBeRemoved() const
{
    // Counts the selected ones among touched shape, segment and touch vertex. None gives kKeep,
    // all three kLeaveAll, and one or two kTakeOut. For a circle the touched shape is its centre
    // vertex.
    const int c =
        int(touchedShape()->isInSelection()) + int(segment_->isInSelection()) + int(touch_->isInSelection());
    return c == 0 ? kKeep : (c == 3 ? kLeaveAll : kTakeOut);
}

bool DTangentCH::isInRectangle(const DPoint& topLeft, const DPoint& bottomRight) const
{
    return touch_->liesInRectangle(topLeft, bottomRight);
}

DShape* DTangentCH::getFirstShape() const
{
    return segment_;
}
DShape* DTangentCH::getSecondShape() const
{
    return touch_;
}

// Indexes 0 to 2 are the shared equations and those from 3 on the kind's own. An index past the
// end gives the last one: with two own equations, 3 gives the first, and 4 or 9 the second. Before
// any own equation exists the pointer wraps null.
DConstraintPtr DTangentCH::getConstraintPtr(unsigned i) const
{
    DConstraint* c = nullptr;
    if (i == 0)
        c = constraint_.get();
    else if (i == 1)
        c = slope_.get();
    else if (i == 2)
        c = direction_.get();
    else if (!own_.empty())
        c = own_[std::min<size_t>(i - 3, own_.size() - 1)].get();
    return DConstraintPtr(c, nullptr);
}

bool DTangentCH::attachedTo(DShape* shape) const
{
    DShape* touched = touchedShape();
    // A plot is matched as itself, other touched shapes by their top-level shape; for a circle
    // that leads from the centre vertex to its parent.
    return shape == (touched->isPlot() ? touched : touched->getTopLevel()) || shape == segment_->getTopLevel()
           || shape == touch_->getTopLevel();
}

// Keeps the circle's centre and radius and not the circle itself; the circle is found again
// through the centre's parent.
DCircleTangentCH::DCircleTangentCH(DSegment* segment, DVertex* touch, DCircle* circle)
    : DTangentCH(segment, touch), centre_(circle->getCentre()), radius_(circle->getRadius())
{
    buildEquations();
}

TTypeDescriptor DCircleTangentCH::getDClass() const
{
    return kCodecrtC;
}

// Puts the touch vertex at radius distance from the centre, then ties the direction to the radius
// drawn to it.
void DCircleTangentCH::buildOwnEquations()
{
    own_.push_back(std::make_unique<DDistanceConstraint>(centre_, touch_, radius_));
    own_.push_back(std::make_unique<DTangentCircleConstraint>(centre_, touch_, dx_, dy_));
}

void DCircleTangentCH::writeTo(DrawingOutStream* out) const
{
    DTangentCH::writeTo(out);
    out->writeShape(centre_);
    out->writeVariable(radius_);
}

void DCircleTangentCH::readFrom(DrawingInStream* in)
{
    DTangentCH::readFrom(in);
    centre_ = in->readVertex();
    radius_ = in->readVariable();
    // The radius is not claimed as dx_ and dy_ are, since it is the circle's variable; the centre
    // and radius are handed to the stream as a pair instead.
    in->noteCircle(centre_, radius_);
    buildEquations();
}

bool DCircleTangentCH::canBeCloned(DShapeMap* map) const
{
    // The radius needs no test: cloneVariable returns the recorded copy or makes one, while a
    // missing shape would come back as null.
    return map->mapShape(centre_) && map->mapShape(segment_) && map->mapShape(touch_);
}

DConstraintHolder* DCircleTangentCH::clone(DShapeMap* map) const
{
    // Starts empty because the public constructor would create a fresh direction, whereas the copy
    // takes over the mapped one. The equations come last, as they dereference the copied shapes.
    auto* copy = new DCircleTangentCH();
    copy->segment_ = static_cast<DSegment*>(map->mapShape(segment_));
    copy->touch_ = static_cast<DVertex*>(map->mapShape(touch_));
    copy->dx_ = map->cloneVariable(dx_);
    copy->dy_ = map->cloneVariable(dy_);
    copy->centre_ = static_cast<DVertex*>(map->mapShape(centre_));
    // If the circle's radius has already been copied through this map, the same copy comes back,
    // so circle and holder go on sharing one variable.
    copy->radius_ = map->cloneVariable(radius_);
    copy->visible_ = visible_;
    copy->buildEquations();
    return copy;
}

DShape* DCircleTangentCH::getThirdShape() const
{
    return centre_->getParent();
}
DShape* DCircleTangentCH::touchedShape() const
{
    return centre_;
}

// Adds an unknown t_, the curve parameter of the touch point, which starts at 0.5 and is left free
// for the solver to move.
DCurveTangentCH::DCurveTangentCH(DSegment* segment, DVertex* touch, DCurve* curve)
    : DTangentCH(segment, touch), curve_(curve), t_(new DVariable(0.5, false))
{
    buildEquations();
}

DCurveTangentCH::~DCurveTangentCH()
{
    // The base destructor runs only after this one, so the equations that use t_ have to go here,
    // before t_ is deleted.
    own_.clear();
    delete t_;
}

void DCurveTangentCH::forgetOwnedParts()
{
    DTangentCH::forgetOwnedParts();
    t_ = nullptr;
}

TTypeDescriptor DCurveTangentCH::getDClass() const
{
    return kCodecutC;
}

// The x and the y equation share t_, so both coordinates of the touch vertex belong to the same
// point of the curve. The third equation ties the direction to the curve at that same parameter.
void DCurveTangentCH::buildOwnEquations()
{
    DVertex* c[4] = {curve_->getControlPoint(0), curve_->getControlPoint(1), curve_->getControlPoint(2),
                     curve_->getControlPoint(3)};
    own_.push_back(std::make_unique<DCubicInterpolationConstraint>(touch_->getX(), c[0]->getX(), c[1]->getX(),
                                                                   c[2]->getX(), c[3]->getX(), t_));
    own_.push_back(std::make_unique<DCubicInterpolationConstraint>(touch_->getY(), c[0]->getY(), c[1]->getY(),
                                                                   c[2]->getY(), c[3]->getY(), t_));
    own_.push_back(std::make_unique<DTangentCurveConstraint>(curve_, t_, dx_, dy_));
}

void DCurveTangentCH::writeTo(DrawingOutStream* out) const
{
    DTangentCH::writeTo(out);
    out->writeShape(curve_);
    out->writeVariable(t_);
}

void DCurveTangentCH::readFrom(DrawingInStream* in)
{
    DTangentCH::readFrom(in);
    curve_ = in->readCurve();
    t_ = in->readVariable();
    // Claimed like dx_ and dy_, because this holder deletes t_ itself.
    in->claimVariable(t_);
    buildEquations();
}

bool DCurveTangentCH::canBeCloned(DShapeMap* map) const
{
    return map->mapShape(curve_) && map->mapShape(segment_) && map->mapShape(touch_);
}

DConstraintHolder* DCurveTangentCH::clone(DShapeMap* map) const
{
    auto* copy = new DCurveTangentCH();
    copy->segment_ = static_cast<DSegment*>(map->mapShape(segment_));
    copy->touch_ = static_cast<DVertex*>(map->mapShape(touch_));
    copy->dx_ = map->cloneVariable(dx_);
    copy->dy_ = map->cloneVariable(dy_);
    copy->curve_ = static_cast<DCurve*>(map->mapShape(curve_));
    // The parameter keeps its present value in the copy, so the copy does not start again from
    // 0.5.
    copy->t_ = map->cloneVariable(t_);
    copy->visible_ = visible_;
    copy->buildEquations();
    return copy;
}

DShape* DCurveTangentCH::getThirdShape() const
{
    return curve_;
}
DShape* DCurveTangentCH::touchedShape() const
{
    return curve_;
}

DPlotTangentCH::DPlotTangentCH(DSegment* segment, DVertex* touch, DPlot* plot)
    : DTangentCH(segment, touch), plot_(plot)
{
    buildEquations();
}

TTypeDescriptor DPlotTangentCH::getDClass() const
{
    return kCodepltC;
}

// No extra parameter is needed here: both equations take the touch vertex itself as the place on
// the plot.
void DPlotTangentCH::buildOwnEquations()
{
    own_.push_back(std::make_unique<DOnPlotConstraint>(plot_, touch_));
    own_.push_back(std::make_unique<DTangentPlotConstraint>(plot_, touch_, dx_, dy_));
}

void DPlotTangentCH::writeTo(DrawingOutStream* out) const
{
    DTangentCH::writeTo(out);
    out->writeShape(plot_);
}

void DPlotTangentCH::readFrom(DrawingInStream* in)
{
    DTangentCH::readFrom(in);
    plot_ = in->readPlot();
    // Built only now, since the plot equations need plot_ as well as the fields read by the base.
    buildEquations();
}

bool DPlotTangentCH::canBeCloned(DShapeMap* map) const
{
    return map->mapShape(plot_) && map->mapShape(segment_) && map->mapShape(touch_);
}

DConstraintHolder* DPlotTangentCH::clone(DShapeMap* map) const
{
    auto* copy = new DPlotTangentCH();
    copy->segment_ = static_cast<DSegment*>(map->mapShape(segment_));
    copy->touch_ = static_cast<DVertex*>(map->mapShape(touch_));
    copy->dx_ = map->cloneVariable(dx_);
    copy->dy_ = map->cloneVariable(dy_);
    copy->plot_ = static_cast<DPlot*>(map->mapShape(plot_));
    copy->visible_ = visible_;
    copy->buildEquations();
    return copy;
}

DShape* DPlotTangentCH::getThirdShape() const
{
    return plot_;
}
DShape* DPlotTangentCH::touchedShape() const
{
    return plot_;
}

DArcCH::DArcCH(DCurve* curve, DVertex* centre) : curve_(curve), centre_(centre)
{
    const DPoint c = centre->getPoint(), p0 = curve->getControlPoint(0)->getPoint(),
                 p3 = curve->getControlPoint(3)->getPoint();
    // Starts from the mean of the two end distances, so ends at 4 and 6 from the centre give 5.
    // Both variables are free, which leaves the solver room to even out the ends.
    radius_ = new DVariable((p3.distance(c) + p0.distance(c)) * 0.5, false);
    angle_ = new DVariable(DAngleCH::measure(p0, c, p3), false);
    buildEquations();
}

// Takes over the variables and the label, which the destructor deletes; the label may be null.
DArcCH::DArcCH(DCurve* curve, DVertex* centre, DVariable* angle, DVariable* radius, bool visible,
               DConstraintLabel* label)
    : curve_(curve), centre_(centre), angle_(angle), radius_(radius), label_(label)
{
    visible_ = visible;
    buildEquations();
}

DArcCH::~DArcCH()
{
    // The equations use radius_ and angle_ and are released before them.
    more_.clear();
    constraint_.reset();
    delete radius_;
    delete angle_;
    delete label_;
}

// Covers the label as well as the two variables, so the destructor then has nothing of these left
// to delete.
void DArcCH::forgetOwnedParts()
{
    radius_ = nullptr;
    angle_ = nullptr;
    label_ = nullptr;
}

void DArcCH::buildEquations()
{
    DVertex *p0 = curve_->getControlPoint(0), *p1 = curve_->getControlPoint(1),
            *p2 = curve_->getControlPoint(2), *p3 = curve_->getControlPoint(3);
    constraint_ = std::make_unique<DArcConstraint>(curve_, centre_, radius_);
    more_.clear();
    // The inner control points are held so that the curve leaves each end at a right angle to the
    // radius there, as an arc does.
    more_.push_back(std::make_unique<DRightAngleConstraint>(centre_, p0, p1));
    more_.push_back(std::make_unique<DRightAngleConstraint>(centre_, p3, p2));
    more_.push_back(std::make_unique<DDistanceConstraint>(centre_, p0, radius_));
    more_.push_back(std::make_unique<DDistanceConstraint>(centre_, p3, radius_));
    // Has to stay the fifth in this list: getConstraintPtr picks it by position to pair it with
    // the label.
    more_.push_back(std::make_unique<DAngleConstraint>(p0, centre_, p3, angle_));
}

TTypeDescriptor DArcCH::getDClass() const
{
    return kCodeArcC;
}

void DArcCH::writeTo(DrawingOutStream* out) const
{
    DDrawingElement::writeTo(out);
    out->writeShape(curve_);
    out->writeShape(centre_);
    out->writeVariable(angle_);
    out->writeVariable(radius_);
    // The flag tells readFrom whether a label record follows.
    out->getStream()->writeBoolean(label_ != nullptr);
    if (label_)
        label_->writeTo(out);
}

void DArcCH::readFrom(DrawingInStream* in)
{
    DDrawingElement::readFrom(in);
    curve_ = in->readCurve();
    centre_ = in->readVertex();
    angle_ = in->readVariable();
    in->claimVariable(angle_);
    radius_ = in->readVariable();
    in->claimVariable(radius_);
    // Needs the curve, the centre and both variables, but not the label, which is read afterwards.
    buildEquations();
    if (in->readBoolean()) {
        label_ = new DConstraintLabel();
        in->noteLabel(label_);
        label_->readFrom(in);
    }
}

namespace {
// Positive when b lies counter-clockwise of a with the y axis pointing up: (1, 0) and (0, 1) give
// 1, and swapped they give -1.
double cross(const DPoint& a, const DPoint& b)
{
    return a.x * b.y - a.y * b.x;
}
} // namespace

DDrawingElement* DArcCH::ownsPoint(const DPoint& p, const DDrawingGraphics& g)
{
    const double s = g.getScale();
    const DPoint c = centre_->getPoint();
    const DPoint d = p - c;
    // Only a thin ring about the centre counts, as wide as the click tolerance on each side of the
    // angle radius, both scaled to the view.
    if (std::fabs(DPoint().distance(d) - DDrawingGraphics::kDAngleRadius * s)
        > DDrawingGraphics::kDClickTolerance * s)
        return nullptr;
    const DPoint r3 = curve_->getControlPoint(3)->getPoint() - c,
                 r0 = curve_->getControlPoint(0)->getPoint() - c;
    // The point must also lie in the wedge that runs counter-clockwise from the last control point
    // to the first. With r3 (1, 0) and r0 (0, 1), d (1, 1) gives 1 and -1 and hits, while d (1,
    // -1) gives -1 at the first test and misses.
    return cross(r3, d) > 0 && cross(r0, d) < 0 ? this : nullptr;
}

void DArcCH::draw(DDrawingGraphics& g)
{
    if (!visible_)
        return;
    g.setConstraintDrawingColor(selected_);
    g.drawLine(centre_->getPoint(), curve_->getControlPoint(0)->getPoint());
    g.drawLine(centre_->getPoint(), curve_->getControlPoint(3)->getPoint());
}

// The label displays angle_ itself, so it follows the solved value. The holder keeps the label and
// also returns it to the caller.
DBaseLabel* DArcCH::generateLabel(DDrawingEnvironment* drawing)
{
    auto* list = new ECompList();
    list->appendElement(new DVarDisplay(angle_));
    label_ = new DConstraintLabel(list);
    label_->makeMathEvaluator();
    label_->registerIn(drawing);
    return label_;
}

DBaseLabel* DArcCH::getLabel() const
{
    return label_;
}

// Lets go of the label without deleting it, so a caller that means to pass it to restoreLabel must
// already hold it. Fixing both variables keeps the arc at its present radius and angle.
void DArcCH::removeLabel()
{
    label_ = nullptr;
    radius_->setFixed(true);
    angle_->setFixed(true);
}

void DArcCH::restoreLabel(DBaseLabel* label)
{
    label_ = static_cast<DConstraintLabel*>(label);
}

void DArcCH::recenterLabel(const DDrawingGraphics& g)
{
    if (!label_)
        return;
    const DPoint c = centre_->getPoint();
    const DPoint a = curve_->getControlPoint(0)->getPoint() - c,
                 b = curve_->getControlPoint(3)->getPoint() - c;
    const double la = DPoint().distance(a), lb = DPoint().distance(b);
    // An end lying on the centre has no direction, so the label stays where it is.
    if (!(la > 0.0) || !(lb > 0.0))
        return;
    // Averages unit vectors so that the longer arm does not pull the label to its side: arms (4,
    // 0) and (0, 2) give (0.5, 0.5), the bisector.
    const DPoint m = (b / lb + a / la) * 0.5;
    const double lm = DPoint().distance(m);
    // Arms pointing in opposite directions cancel to zero and give no bisector, so the label is
    // not moved.
    if (lm > 0.0)
        label_->setCenter(c + m * (DDrawingGraphics::kDAngleRadius * g.getScale() / lm));
}

bool DArcCH::canBeCloned(DShapeMap* map) const
{
    return map->mapShape(centre_) && map->mapShape(curve_);
}

int DArcCH::canBeRemoved() const
{
    if (centre_->isInSelection() && curve_->isInSelection())
        return kLeaveAll;
    if (centre_->isInSelection() || curve_->isInSelection())
        return kTakeOut;
    // A control vertex can be selected without its curve, and any of the four is enough to take
    // the holder out.
    for (int i = 0; i < 4; ++i)
        if (curve_->getControlPoint(i)->isInSelection())
            return kTakeOut;
    return kKeep;
}

DConstraintHolder* DArcCH::clone(DShapeMap* map) const
{
    // Relies on canBeCloned, because the constructor builds the equations and dereferences the
    // curve and the centre.
    return new DArcCH(static_cast<DCurve*>(map->mapShape(curve_)),
                      static_cast<DVertex*>(map->mapShape(centre_)), map->cloneVariable(angle_),
                      map->cloneVariable(radius_), visible_, label_ ? label_->clone(map) : nullptr);
}

void DArcCH::registerIn(DDrawingEnvironment* drawing)
{
    angle_->registerIn(drawing);
    radius_->registerIn(drawing);
    if (label_)
        label_->registerIn(drawing);
}

bool DArcCH::isInRectangle(const DPoint& topLeft, const DPoint& bottomRight) const
{
    // Tests the two ends and the centre; the inner control points may lie outside the rectangle.
    return curve_->getControlPoint(0)->liesInRectangle(topLeft, bottomRight)
           && centre_->liesInRectangle(topLeft, bottomRight)
           && curve_->getControlPoint(3)->liesInRectangle(topLeft, bottomRight);
}

// Index 0 is the arc equation, 1 to 4 are the right angles and end distances, and 5 or above is
// the angle equation. Only the last is paired with the label's evaluator, or with null when there
// is no label.
DConstraintPtr DArcCH::getConstraintPtr(unsigned i) const
{
    if (i == 0)
        return DConstraintPtr(constraint_.get(), nullptr);
    if (i < 5)
        return DConstraintPtr(more_[i - 1].get(), nullptr);
    return DConstraintPtr(more_[4].get(), label_ ? label_->getValidEvaluator() : nullptr);
}

void DArcCH::stampValues()
{
    // Index 5 is the angle equation, the one the label's value belongs to.
    getConstraintPtr(5).stampValue();
}

bool DArcCH::attachedTo(DShape* shape) const
{
    return shape == centre_->getTopLevel() || shape == curve_;
}
