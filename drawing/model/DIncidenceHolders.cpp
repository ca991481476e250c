// Midpoint, on-circle, on-line and radius holders: equations, marks, copies
// and records.
#include "drawing/model/DIncidenceHolders.h"

#include "document/ECompList.h"
#include "drawing/editor/DVarDisplay.h"
#include "drawing/model/DBaseLabel.h"
#include "drawing/model/DCurve.h"
#include "drawing/model/DDrawingGraphics.h"
#include "drawing/model/DFieldConstraint.h"
#include "drawing/model/DGeometricConstraint.h"
#include "drawing/model/DPlot.h"
#include "drawing/model/DRecordCodes.h"
#include "drawing/model/DShapeMap.h"
#include "drawing/model/DVertex.h"
#include "drawing/model/DrawingInStream.h"
#include "drawing/model/DrawingOutStream.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"
#include "mathmodel/DVariable.h"

#include <algorithm>

namespace {
// Ties vertices to midpoints, circles, lines, plots and curves, and holds radii, by pairing the
// shapes of each holder with the equations that bind them. A holder gets its shapes from its
// constructor or from readFrom and only then makes its equations, since these pick up the
// coordinate variables at once. getConstraintPtr hands out the equations, with a label's evaluator
// if there is one. Copying maps the shapes through a DShapeMap and builds fresh equations on the
// copies, so canBeCloned must have answered true before clone is called. Each readFrom must keep
// the field order of its writeTo.
DVertex* copyOf(DShapeMap* map, DVertex* v)
{
    return static_cast<DVertex*>(map->mapShape(v));
}

int removalOf(std::initializer_list<DVertex*> vertices)
{
    const auto n =
        std::count_if(vertices.begin(), vertices.end(), [](DVertex* v) { return v->isInSelection(); });
    // No vertex selected keeps the holder, all selected gives kLeaveAll, and a mixture gives
    // kTakeOut: one selected vertex out of three is a kTakeOut.
    return n == 0 ? DConstraintHolder::kKeep
                  : (n == long(vertices.size()) ? DConstraintHolder::kLeaveAll : DConstraintHolder::kTakeOut);
}

// Compares the top-level shape of each vertex, not the vertex itself or a parent in between.
bool anyTopLevel(std::initializer_list<DVertex*> vertices, DShape* shape)
{
    return std::any_of(vertices.begin(), vertices.end(),
                       [shape](DVertex* v) { return v->getTopLevel() == shape; });
}
} // namespace

DMidpointCH::DMidpointCH(DVertex* a, DVertex* m, DVertex* b, bool visible) : a_(a), m_(m), b_(b)
{
    visible_ = visible;
    build();
}

DMidpointCH::~DMidpointCH() = default;

// Needs a_, m_ and b_ set. The two equations are independent, one per coordinate: ends (0, 0) and
// (4, 2) put M at (2, 1).
void DMidpointCH::build()
{
    constraint_ = std::make_unique<DMidwayConstraint>(a_->getX(), m_->getX(), b_->getX());
    yEquation_ = std::make_unique<DMidwayConstraint>(a_->getY(), m_->getY(), b_->getY());
}

TTypeDescriptor DMidpointCH::getDClass() const
{
    return kCodeMidC;
}

void DMidpointCH::writeTo(DrawingOutStream* out) const
{
    DDrawingElement::writeTo(out);
    // The middle vertex goes first here, unlike in the constructor's parameters.
    out->writeShape(m_);
    out->writeShape(a_);
    out->writeShape(b_);
}

void DMidpointCH::readFrom(DrawingInStream* in)
{
    DDrawingElement::readFrom(in);
    m_ = in->readVertex();
    a_ = in->readVertex();
    b_ = in->readVertex();
    build();
}

DDrawingElement* DMidpointCH::ownsPoint(const DPoint& p, const DDrawingGraphics& g)
{
    const double tolerance = DDrawingGraphics::kDClickTolerance * g.getScale();
    const DPoint m = m_->getPoint();
    const DPoint along = b_->getPoint() - a_->getPoint();
    const double length = DPoint().distance(along);
    // Coincident ends give the mark no direction and would divide by zero below. Written as a
    // negation, the test turns away a NaN length as well.
    if (!(length > 0.0))
        return nullptr;
    // Normal to AB, three tolerances long. For along = (4, 0) it is (0, 4) / 4 * 3 tolerances, so
    // the mark reaches three tolerances to each side of M, and a click within one tolerance of it
    // hits.
    const DPoint n = DPoint(-along.y, along.x) / length * (3 * tolerance);
    return distanceFromLine(m - n, m + n, p) < tolerance ? this : nullptr;
}

void DMidpointCH::draw(DDrawingGraphics& g)
{
    if (!visible_)
        return;
    g.setConstraintDrawingColor(selected_);
    const DPoint along = b_->getPoint() - a_->getPoint();
    const double length = DPoint().distance(along);
    if (!(length > 0.0))
        return;
    // The same mark that ownsPoint tests; a change to the factor 3 must be made in both places.
    const DPoint n =
        DPoint(-along.y, along.x) / length * (3 * DDrawingGraphics::kDClickTolerance * g.getScale());
    g.drawLine(m_->getPoint() - n, m_->getPoint() + n);
}

bool DMidpointCH::canBeCloned(DShapeMap* map) const
{
    return map->mapShape(a_) && map->mapShape(m_) && map->mapShape(b_);
}

int DMidpointCH::canBeRemoved() const
{
    return removalOf({a_, m_, b_});
}

DConstraintHolder* DMidpointCH::clone(DShapeMap* map) const
{
    // The copied vertices are passed on without a null check, which is why all three must be
    // mapped. The constructor then builds both equations anew.
    return new DMidpointCH(copyOf(map, a_), copyOf(map, m_), copyOf(map, b_), visible_);
}

bool DMidpointCH::spansSinglePoint(const DPoint& p, const DDrawingGraphics& g)
{
    // Tests the middle vertex itself, where ownsPoint tests the mark drawn through it.
    return m_->ownsPoint(p, g) != nullptr;
}

bool DMidpointCH::isInRectangle(const DPoint& topLeft, const DPoint& bottomRight) const
{
    return m_->liesInRectangle(topLeft, bottomRight);
}

DConstraintPtr DMidpointCH::getConstraintPtr(unsigned i) const
{
    // Index 0 is the x equation and any other index the y equation. A midpoint has no label, hence
    // the null evaluator.
    return DConstraintPtr(i == 0 ? constraint_.get() : yEquation_.get(), nullptr);
}

bool DMidpointCH::attachedTo(DShape* shape) const
{
    return anyTopLevel({a_, m_, b_}, shape);
}

DOnCircleCH::DOnCircleCH(DVertex* centre, DVariable* radius, DVertex* p, bool visible)
    : centre_(centre), radius_(radius), p_(p)
{
    visible_ = visible;
    // The radius variable serves as the distance between centre and P, so changing it moves the
    // circle and the condition on P together.
    constraint_ = std::make_unique<DDistanceConstraint>(centre_, p_, radius_);
}

TTypeDescriptor DOnCircleCH::getDClass() const
{
    return kCodeCirC;
}

void DOnCircleCH::writeTo(DrawingOutStream* out) const
{
    DDrawingElement::writeTo(out);
    out->writeShape(centre_);
    out->writeVariable(radius_);
    out->writeShape(p_);
}

void DOnCircleCH::readFrom(DrawingInStream* in)
{
    DDrawingElement::readFrom(in);
    centre_ = in->readVertex();
    radius_ = in->readVariable();
    // The centre and radius are reported to the stream as a pair as soon as both are read, as
    // DRadiusCH does too.
    in->noteCircle(centre_, radius_);
    p_ = in->readVertex();
    constraint_ = std::make_unique<DDistanceConstraint>(centre_, p_, radius_);
}

DDrawingElement* DOnCircleCH::ownsPoint(const DPoint& p, const DDrawingGraphics& g)
{
    // The holder is hit at the ring around P, not along the circle.
    return ringHit(p_, p, g);
}

void DOnCircleCH::draw(DDrawingGraphics& g)
{
    drawRing(p_, g);
}

bool DOnCircleCH::canBeCloned(DShapeMap* map) const
{
    // The radius is not asked for, because clone obtains it through cloneVariable and not through
    // mapShape.
    return map->mapShape(centre_) && map->mapShape(p_);
}

int DOnCircleCH::canBeRemoved() const
{
    return removalOf({centre_, p_});
}

DConstraintHolder* DOnCircleCH::clone(DShapeMap* map) const
{
    return new DOnCircleCH(copyOf(map, centre_), map->cloneVariable(radius_), copyOf(map, p_), visible_);
}

bool DOnCircleCH::spansSinglePoint(const DPoint& p, const DDrawingGraphics& g)
{
    return p_->ownsPoint(p, g) != nullptr;
}

bool DOnCircleCH::isInRectangle(const DPoint& topLeft, const DPoint& bottomRight) const
{
    return p_->liesInRectangle(topLeft, bottomRight);
}

DShape* DOnCircleCH::getFirstShape() const
{
    return p_;
}
DShape* DOnCircleCH::getSecondShape() const
{
    // The centre vertex stands for the shape it belongs to, so the top-level shape is returned.
    return centre_->getTopLevel();
}

bool DOnCircleCH::attachedTo(DShape* shape) const
{
    return anyTopLevel({centre_, p_}, shape);
}

DOnSegmentCH::DOnSegmentCH(DVertex* p, DVertex* a, DVertex* b, bool visible) : p_(p), a_(a), b_(b)
{
    visible_ = visible;
    // P goes between the two ends, as the equation expects its middle point second; the holder's
    // own constructor takes P first.
    constraint_ = std::make_unique<DOnSegmentConstraint>(a_, p_, b_);
}

TTypeDescriptor DOnSegmentCH::getDClass() const
{
    return kCodeSegC;
}

void DOnSegmentCH::writeTo(DrawingOutStream* out) const
{
    DDrawingElement::writeTo(out);
    out->writeShape(a_);
    out->writeShape(b_);
    out->writeShape(p_);
}

void DOnSegmentCH::readFrom(DrawingInStream* in)
{
    DDrawingElement::readFrom(in);
    // The ends come before P in the record, matching writeTo and not the constructor.
    a_ = in->readVertex();
    b_ = in->readVertex();
    p_ = in->readVertex();
    constraint_ = std::make_unique<DOnSegmentConstraint>(a_, p_, b_);
}

DDrawingElement* DOnSegmentCH::ownsPoint(const DPoint& p, const DDrawingGraphics& g)
{
    return ringHit(p_, p, g);
}

void DOnSegmentCH::draw(DDrawingGraphics& g)
{
    drawRing(p_, g);
}

bool DOnSegmentCH::canBeCloned(DShapeMap* map) const
{
    return map->mapShape(p_) && map->mapShape(a_) && map->mapShape(b_);
}

int DOnSegmentCH::canBeRemoved() const
{
    return removalOf({p_, a_, b_});
}

DConstraintHolder* DOnSegmentCH::clone(DShapeMap* map) const
{
    return new DOnSegmentCH(copyOf(map, p_), copyOf(map, a_), copyOf(map, b_), visible_);
}

bool DOnSegmentCH::spansSinglePoint(const DPoint& p, const DDrawingGraphics& g)
{
    return p_->ownsPoint(p, g) != nullptr;
}

bool DOnSegmentCH::isInRectangle(const DPoint& topLeft, const DPoint& bottomRight) const
{
    return p_->liesInRectangle(topLeft, bottomRight);
}

DShape* DOnSegmentCH::getFirstShape() const
{
    return p_;
}
DShape* DOnSegmentCH::getSecondShape() const
{
    // The parent of the end vertex is returned, not its top-level shape as for a circle.
    return a_->getParent();
}

bool DOnSegmentCH::attachedTo(DShape* shape) const
{
    return anyTopLevel({p_, a_, b_}, shape);
}

DRadiusCH::DRadiusCH(DVertex* centre, DVariable* radius, bool visible, DConstraintLabel* label)
    : centre_(centre), radius_(radius), label_(label)
{
    // The equation takes the radius's present value as its constant, so the radius must have its
    // value before this line.
    constraint_ = std::make_unique<DValueConstraint>(radius_);
    // Without a label the radius is held at its value; with one, the label determines it.
    if (!label)
        radius_->setFixed(true);
    visible_ = visible;
}

DRadiusCH::~DRadiusCH()
{
    // The label belongs to the holder. Resetting the equation here also ends its hold on the
    // radius, since deleting a DValueConstraint unfixes its variable.
    delete label_;
    constraint_.reset();
}

TTypeDescriptor DRadiusCH::getDClass() const
{
    return kCodeRadC;
}

void DRadiusCH::writeTo(DrawingOutStream* out) const
{
    DDrawingElement::writeTo(out);
    out->writeVariable(radius_);
    out->writeShape(centre_);
    // The flag tells readFrom whether a label follows. The radius comes before the centre here,
    // the reverse of DOnCircleCH.
    out->getStream()->writeBoolean(label_ != nullptr);
    if (label_)
        label_->writeTo(out);
}

void DRadiusCH::readFrom(DrawingInStream* in)
{
    DDrawingElement::readFrom(in);
    radius_ = in->readVariable();
    centre_ = in->readVertex();
    in->noteCircle(centre_, radius_);
    constraint_ = std::make_unique<DValueConstraint>(radius_);
    if (in->readBoolean()) {
        label_ = new DConstraintLabel();
        // The label is announced to the stream before its own contents are read.
        in->noteLabel(label_);
        label_->readFrom(in);
    } else {
        // Repeats the constructor's rule, since a holder that reads its record was made without a
        // radius.
        radius_->setFixed(true);
    }
}

DDrawingElement* DRadiusCH::ownsPoint(const DPoint& p, const DDrawingGraphics& g)
{
    // A click on the centre returns what the vertex reports, not this holder; only then is the
    // radius mark tried.
    if (DDrawingElement* hit = centre_->ownsPoint(p, g))
        return hit;
    const DPoint c = centre_->getPoint();
    // The mark runs to the right of the centre: centre (10, 10) and radius 5 give a line from (10,
    // 10) to (15, 10).
    const double d = distanceFromLine(c, c + DPoint(radius_->getValue(), 0), p);
    return d < DDrawingGraphics::kDClickTolerance * g.getScale() ? this : nullptr;
}

void DRadiusCH::draw(DDrawingGraphics& g)
{
    if (!visible_)
        return;
    g.setConstraintDrawingColor(selected_);
    const DPoint c = centre_->getPoint();
    g.drawLine(c, c + DPoint(radius_->getValue(), 0));
}

DBaseLabel* DRadiusCH::getLabel() const
{
    return label_;
}

DBaseLabel* DRadiusCH::generateLabel(DDrawingEnvironment* drawing)
{
    // The new label's math is the variable itself, shown by a display.
    auto* list = new ECompList();
    // A label that only shows the radius sets no other value for it, so the fixed state is left
    // alone here.
    list->appendElement(new DVarDisplay(radius_));
    label_ = new DConstraintLabel(list);
    label_->makeMathEvaluator();
    label_->registerIn(drawing);
    return label_;
}

void DRadiusCH::removeLabel()
{
    // The label is let go but not deleted, so that restoreLabel can take it back; until then the
    // holder no longer owns it. The radius is fixed again because nothing else determines it.
    label_ = nullptr;
    radius_->setFixed(true);
}

void DRadiusCH::restoreLabel(DBaseLabel* label)
{
    // The cast is unchecked, so the label must be a DConstraintLabel, as those handled by this
    // class are.
    label_ = static_cast<DConstraintLabel*>(label);
    radius_->setFixed(false);
}

void DRadiusCH::setLabel(DConstraintLabel* label)
{
    label_ = label;
    // From now on the label gives the value, so the radius must be free to follow it.
    radius_->setFixed(false);
}

DPoint DRadiusCH::getAttachPoint(const DDrawingGraphics&) const
{
    // The middle of the mark: centre (10, 10) and radius 5 give (12.5, 10).
    return centre_->getPoint() + DPoint(radius_->getValue() / 2, 0);
}

void DRadiusCH::recenterLabel(const DDrawingGraphics& g)
{
    if (!label_)
        return;
    label_->setCenter(getAttachPoint(g));
    label_->setAttachPoint(getAttachPoint(g));
}

bool DRadiusCH::canBeCloned(DShapeMap* map) const
{
    return map->mapShape(centre_) != nullptr;
}

int DRadiusCH::canBeRemoved() const
{
    // Only one vertex is involved, so the mixed answer kTakeOut cannot occur.
    return centre_->isInSelection() ? kLeaveAll : kKeep;
}

DConstraintHolder* DRadiusCH::clone(DShapeMap* map) const
{
    // The label is copied as well, so each holder deletes its own. Without one, the constructor
    // fixes the copied radius.
    return new DRadiusCH(copyOf(map, centre_), map->cloneVariable(radius_), visible_,
                         label_ ? label_->clone(map) : nullptr);
}

void DRadiusCH::registerIn(DDrawingEnvironment* drawing)
{
    radius_->registerIn(drawing);
    if (label_)
        label_->registerIn(drawing);
}

void DRadiusCH::releaseVertices()
{
    // Frees the radius whether or not there is a label; reclaimVertices is the counterpart.
    radius_->setFixed(false);
}

void DRadiusCH::reclaimVertices()
{
    // A labelled radius stays free, as its value comes from the label.
    if (!label_)
        radius_->setFixed(true);
}

bool DRadiusCH::isInRectangle(const DPoint& topLeft, const DPoint& bottomRight) const
{
    return centre_->liesInRectangle(topLeft, bottomRight);
}

DConstraintPtr DRadiusCH::getConstraintPtr(unsigned) const
{
    // There is one equation, so the index is ignored. With a null evaluator it holds the radius at
    // the captured value, otherwise at the label's.
    return DConstraintPtr(constraint_.get(), label_ ? label_->getValidEvaluator() : nullptr);
}

bool DRadiusCH::attachedTo(DShape* shape) const
{
    return centre_->getTopLevel() == shape;
}

DOnPlotCH::DOnPlotCH(DPlot* plot, DVertex* p, bool visible) : p_(p), plot_(plot)
{
    visible_ = visible;
    constraint_ = std::make_unique<DOnPlotConstraint>(plot_, p_);
}

TTypeDescriptor DOnPlotCH::getDClass() const
{
    return kCodePltC;
}

void DOnPlotCH::writeTo(DrawingOutStream* out) const
{
    DDrawingElement::writeTo(out);
    out->writeShape(p_);
    out->writeShape(plot_);
}

void DOnPlotCH::readFrom(DrawingInStream* in)
{
    DDrawingElement::readFrom(in);
    p_ = in->readVertex();
    // The vertex comes first in the record and the plot second, the reverse of the constructor.
    plot_ = in->readPlot();
    constraint_ = std::make_unique<DOnPlotConstraint>(plot_, p_);
}

DDrawingElement* DOnPlotCH::ownsPoint(const DPoint& p, const DDrawingGraphics& g)
{
    return ringHit(p_, p, g);
}

void DOnPlotCH::draw(DDrawingGraphics& g)
{
    drawRing(p_, g);
}

bool DOnPlotCH::canBeCloned(DShapeMap* map) const
{
    return map->mapShape(p_) && map->mapShape(plot_);
}

int DOnPlotCH::canBeRemoved() const
{
    const bool p = p_->isInSelection(), plot = plot_->isInSelection();
    // Same rule as removalOf, written out because that helper takes only vertices and the plot is
    // not one.
    return p && plot ? kLeaveAll : (p || plot ? kTakeOut : kKeep);
}

DConstraintHolder* DOnPlotCH::clone(DShapeMap* map) const
{
    // The cast relies on the map giving a plot for a plot.
    return new DOnPlotCH(static_cast<DPlot*>(map->mapShape(plot_)), copyOf(map, p_), visible_);
}

bool DOnPlotCH::spansSinglePoint(const DPoint& p, const DDrawingGraphics& g)
{
    return p_->ownsPoint(p, g) != nullptr;
}

bool DOnPlotCH::isInRectangle(const DPoint& topLeft, const DPoint& bottomRight) const
{
    return p_->liesInRectangle(topLeft, bottomRight);
}

DShape* DOnPlotCH::getFirstShape() const
{
    return p_;
}
DShape* DOnPlotCH::getSecondShape() const
{
    return plot_;
}

bool DOnPlotCH::attachedTo(DShape* shape) const
{
    // The plot is compared directly, the vertex through its top-level shape.
    return shape == p_->getTopLevel() || shape == plot_;
}

// Makes its own parameter, starting at t = 0.5, the middle of the parameter range.
DOnCurveCH::DOnCurveCH(DCurve* curve, DVertex* p) : p_(p), curve_(curve), t_(new DVariable(0.5, false))
{
    buildConstraints();
}

// Takes over t, which the destructor deletes, so the caller must pass a variable that no one else
// frees.
DOnCurveCH::DOnCurveCH(DCurve* curve, DVertex* p, DVariable* t, bool visible) : p_(p), curve_(curve), t_(t)
{
    visible_ = visible;
    buildConstraints();
}

DOnCurveCH::~DOnCurveCH()
{
    // Both equations point to t_, so they go before it.
    constraint_.reset();
    yEquation_.reset();
    delete t_;
}

void DOnCurveCH::buildConstraints()
{
    DVertex* c[4] = {curve_->getControlPoint(0), curve_->getControlPoint(1), curve_->getControlPoint(2),
                     curve_->getControlPoint(3)};
    // Both equations share t_, which ties x and y to the same point of the curve. With a parameter
    // each, P could match one point in x and another in y. The control points' variables are
    // picked up here, so curve_, p_ and t_ must be set first.
    constraint_ = std::make_unique<DCubicInterpolationConstraint>(p_->getX(), c[0]->getX(), c[1]->getX(),
                                                                  c[2]->getX(), c[3]->getX(), t_);
    yEquation_ = std::make_unique<DCubicInterpolationConstraint>(p_->getY(), c[0]->getY(), c[1]->getY(),
                                                                 c[2]->getY(), c[3]->getY(), t_);
}

TTypeDescriptor DOnCurveCH::getDClass() const
{
    return kCodeBezC;
}

void DOnCurveCH::writeTo(DrawingOutStream* out) const
{
    DDrawingElement::writeTo(out);
    out->writeShape(curve_);
    out->writeVariable(t_);
    out->writeShape(p_);
}

void DOnCurveCH::readFrom(DrawingInStream* in)
{
    DDrawingElement::readFrom(in);
    curve_ = in->readCurve();
    t_ = in->readVariable();
    // The holder deletes t_ in its destructor, so it claims the variable from the stream; a
    // radius, which it would not delete, is not claimed by the other holders.
    in->claimVariable(t_);
    p_ = in->readVertex();
    buildConstraints();
}

DDrawingElement* DOnCurveCH::ownsPoint(const DPoint& p, const DDrawingGraphics& g)
{
    return ringHit(p_, p, g);
}

void DOnCurveCH::draw(DDrawingGraphics& g)
{
    drawRing(p_, g);
}

bool DOnCurveCH::canBeCloned(DShapeMap* map) const
{
    return map->mapShape(curve_) && map->mapShape(p_);
}

int DOnCurveCH::canBeRemoved() const
{
    // The curve counts as one item beside P, whatever the state of its control points.
    const bool p = p_->isInSelection(), c = curve_->isInSelection();
    return p && c ? kLeaveAll : (p || c ? kTakeOut : kKeep);
}

DConstraintHolder* DOnCurveCH::clone(DShapeMap* map) const
{
    // The copied parameter passes to the new holder, which keeps the copy at its own place along
    // the curve.
    return new DOnCurveCH(static_cast<DCurve*>(map->mapShape(curve_)), copyOf(map, p_),
                          map->cloneVariable(t_), visible_);
}

bool DOnCurveCH::spansSinglePoint(const DPoint& p, const DDrawingGraphics& g)
{
    return p_->ownsPoint(p, g) != nullptr;
}

bool DOnCurveCH::isInRectangle(const DPoint& topLeft, const DPoint& bottomRight) const
{
    return p_->liesInRectangle(topLeft, bottomRight);
}

DShape* DOnCurveCH::getFirstShape() const
{
    return p_;
}
DShape* DOnCurveCH::getSecondShape() const
{
    return curve_;
}

DConstraintPtr DOnCurveCH::getConstraintPtr(unsigned i) const
{
    // Index 0 gives the x equation and any other the y equation; both are needed to hold P on the
    // curve.
    return DConstraintPtr(i == 0 ? constraint_.get() : yEquation_.get(), nullptr);
}

bool DOnCurveCH::attachedTo(DShape* shape) const
{
    // The curve can be part of a larger shape, so it is compared through its top-level shape,
    // unlike a plot.
    return shape == p_->getTopLevel() || shape == curve_->getTopLevel();
}
