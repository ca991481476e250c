// Trees of the geometric equations, built as their formulas read.
#include "drawing/model/DGeometricConstraint.h"

#include "drawing/model/DBaseLabel.h"
#include "drawing/model/DCurve.h"
#include "drawing/model/DPlot.h"
#include "drawing/model/DVertex.h"
#include "mathmodel/DVariable.h"
#include "mathmodel/MathEvaluator.h"

#include <cmath>
#include <memory>

namespace {
// Turns geometric relations into expression trees whose value is zero when the relation holds.
// Constructors pick the coordinate variables out of the vertices once and store them in a fixed
// order, and getMathEvaluator reads them back by index through field, so the two orders must
// change together. Each getMathEvaluator call builds a new tree and hands it over without keeping
// it. Where a label stands in for a variable, its tree is cloned into the equation. The plot
// equations differ: they fetch the evaluator from the plot's label whenever they build, so they
// follow a changed plot.
MathEvaluator* diff(DVariable* a, DVariable* b)
{
    return MNSubtract(MN(a), MN(b));
}
// (ax - bx)^2 + (ay - by)^2
MathEvaluator* dist2(DVariable* ax, DVariable* ay, DVariable* bx, DVariable* by)
{
    // Makes new nodes at every call, so a formula that needs the same square twice calls this
    // twice instead of hanging one subtree under two parents. (0, 0) and (3, 4) give 9 + 16 = 25.
    return MNAdd(MNSquare(diff(ax, bx)), MNSquare(diff(ay, by)));
}
} // namespace

// Fields 0 to 3 are the coordinates and field 4 is the distance variable; the loop bound and the
// indices in the methods below rely on this.
DDistanceConstraint::DDistanceConstraint(DVertex* p, DVertex* q, DVariable* d)
    : DFieldConstraint({p->getX(), p->getY(), q->getX(), q->getY(), d})
{}

DSet<DVariable*>* DDistanceConstraint::variablesBound(MathEvaluator* label) const
{
    auto* set = new DSet<DVariable*>();
    for (int i = 0; i < 4; ++i)
        set->append(field(i));
    // With a label the equation reads the label's tree in place of d, so the label's variables go
    // into the set and d stays out.
    if (label)
        addLabelVariables(set, label);
    else
        set->append(field(4));
    return set;
}

bool DDistanceConstraint::constrainsVariable(DVariable* v, MathEvaluator* label) const
{
    // The base test knows nothing of the label, so variables that enter the equation only through
    // the label are looked up here.
    return DFieldConstraint::constrainsVariable(v, label) || (label && label->contains(v));
}

MathEvaluator* DDistanceConstraint::getMathEvaluator(MathEvaluator* label)
{
    // The clone gives the new tree its own copy, and the label keeps the original.
    MathEvaluator* d = label ? label->clone() : MN(field(4));
    // Comparing squares avoids a root: for P (0, 0), Q (3, 4) and d = 5 this is 25 - 25 = 0. The
    // sign of d is lost, so -5 fits equally well.
    return MNSubtract(dist2(field(0), field(1), field(2), field(3)), MNSquare(d));
}

void DDistanceConstraint::stampValue(MathEvaluator* label)
{
    // Copies the label's present value into d, so an equation built later without the label asks
    // for the same distance. Without a label d keeps its value.
    if (label)
        field(4)->setValue(label->evaluate());
}

DOnSegmentConstraint::DOnSegmentConstraint(DVertex* a, DVertex* b, DVertex* c)
    : DFieldConstraint({a->getX(), a->getY(), b->getX(), b->getY(), c->getX(), c->getY()})
{}

MathEvaluator* DOnSegmentConstraint::getMathEvaluator(MathEvaluator*)
{
    DVariable *ax = field(0), *ay = field(1), *bx = field(2), *by = field(3), *cx = field(4), *cy = field(5);
    // Cross product of A - B and B - C. A (0, 0), B (1, 1), C (2, 2) give 1 - 1 = 0, while B (1,
    // 2) gives 2 - 0 = 2. B may also lie beyond the ends, and if A and C coincide every B fits.
    return MNSubtract(MNTimes(diff(ay, by), diff(bx, cx)), MNTimes(diff(ax, bx), diff(by, cy)));
}

// Only field 2 differs between the two equations of a pair: it is P's x or P's y. Both keep all
// four coordinates of A and B, because the length of AB enters each of them.
DRayConstraint::DRayConstraint(DVertex* a, DVertex* p, DVertex* b, bool horizontal)
    : DFieldConstraint({a->getX(), a->getY(), horizontal ? p->getX() : p->getY(), b->getX(), b->getY()})
{
    const double ex = b->getTheXValue() - a->getTheXValue();
    const double ey = b->getTheYValue() - a->getTheYValue();
    const double c = ex * ex + ey * ey;
    // Projects P - A onto B - A. With A (0, 0), B (3, 4) and P (6, 8), c is 25 and dot is 50, so T
    // = 5 * 50 / 25 = 10. A point behind A gets a negative T. The values are read once, so later
    // moves leave T as it is.
    const double dot =
        (p->getTheXValue() - a->getTheXValue()) * ex + (p->getTheYValue() - a->getTheYValue()) * ey;
    // Coincident ends give no direction; the distance along it is then 0, so
    // the equations never carry a NaN into a solve.
    distance_ = c > 0.0 ? std::sqrt(c) * (dot / c) : 0.0;
}

namespace {
// P - (A + (T / |A - B|) (B - A)) for one coordinate.
MathEvaluator* rayEquation(DVariable* ax, DVariable* ay, DVariable* pc, DVariable* bx, DVariable* by,
                           double* t, DVariable* aCoord, DVariable* bCoord)
{
    // The length is part of the tree and not a number taken now, so P keeps its distance T when B
    // moves. For A (0, 0), B (3, 4) and T = 10 the x equation asks for 0 + 10 / 5 * 3 = 6.
    MathEvaluator* length =
        MNRoot(MNAdd(MNTimes(diff(ax, bx), diff(ax, bx)), MNTimes(diff(ay, by), diff(ay, by))));
    MathEvaluator* along = MNTimes(MNDivide(MR(t), length), diff(bCoord, aCoord));
    return MNSubtract(MN(pc), MNAdd(MN(aCoord), along));
}
} // namespace

MathEvaluator* DRayXConstraint::getMathEvaluator(MathEvaluator*)
{
    // Fields 0 and 3 are the x of A and B; field 2 must be P's x, which the constructor ensures by
    // passing true for horizontal.
    return rayEquation(field(0), field(1), field(2), field(3), field(4), &distance_, field(0), field(3));
}

MathEvaluator* DRayYConstraint::getMathEvaluator(MathEvaluator*)
{
    // The same formula with fields 1 and 4, the y of A and B, and P's y in field 2.
    return rayEquation(field(0), field(1), field(2), field(3), field(4), &distance_, field(1), field(4));
}

DRightAngleConstraint::DRightAngleConstraint(DVertex* a, DVertex* b, DVertex* c)
    : DFieldConstraint({a->getX(), a->getY(), b->getX(), b->getY(), c->getX(), c->getY()})
{}

MathEvaluator* DRightAngleConstraint::getMathEvaluator(MathEvaluator*)
{
    DVariable *ax = field(0), *ay = field(1), *bx = field(2), *by = field(3), *cx = field(4), *cy = field(5);
    // Dot product of A - B and B - C. A (1, 0), B (0, 0), C (0, 2) give 1 * 0 + 0 * -2 = 0. It is
    // also 0 when B coincides with A or C.
    return MNSubtract(MNAdd(MNTimes(diff(ax, bx), diff(bx, cx)), MNTimes(diff(ay, by), diff(by, cy))),
                      MNConstant(0));
}

// B, the corner, sits in fields 2 and 3, and theta comes last as field 6, after the six
// coordinates.
DAngleConstraint::DAngleConstraint(DVertex* a, DVertex* b, DVertex* c, DVariable* theta)
    : DFieldConstraint({a->getX(), a->getY(), b->getX(), b->getY(), c->getX(), c->getY(), theta})
{}

DSet<DVariable*>* DAngleConstraint::variablesBound(MathEvaluator* label) const
{
    auto* set = new DSet<DVariable*>();
    for (int i = 0; i < 6; ++i)
        set->append(field(i));
    // As for a distance, the label's variables take the place of theta.
    if (label)
        addLabelVariables(set, label);
    else
        set->append(field(6));
    return set;
}

bool DAngleConstraint::constrainsVariable(DVariable* v, MathEvaluator* label) const
{
    return DFieldConstraint::constrainsVariable(v, label) || (label && label->contains(v));
}

MathEvaluator* DAngleConstraint::getMathEvaluator(MathEvaluator* label)
{
    DVariable *ax = field(0), *ay = field(1), *bx = field(2), *by = field(3), *cx = field(4), *cy = field(5);
    MathEvaluator* theta = label ? label->clone() : MN(field(6));
    // |AB|^2 + |CB|^2 - 2 |AB| |CB| cos(theta) - |AC|^2. For A (1, 0), B (0, 0), C (0, 1) and a
    // right angle this is 1 + 1 - 0 - 2 = 0. The cosine is even, so the equation cannot tell theta
    // from -theta.
    MathEvaluator* sides = MNAdd(dist2(ax, ay, bx, by), dist2(cx, cy, bx, by));
    MathEvaluator* product = MNTimes(MNRoot(dist2(ax, ay, bx, by)), MNRoot(dist2(cx, cy, bx, by)));
    MathEvaluator* cosine = MNTimes(MNConstant(2), MNTimes(product, MNFunction("cos", theta)));
    return MNSubtract(MNSubtract(sides, cosine), dist2(ax, ay, cx, cy));
}

void DAngleConstraint::stampValue(MathEvaluator* label)
{
    // Leaves theta at the label's last value, ready for an equation built without the label.
    if (label)
        field(6)->setValue(label->evaluate());
}

DParallelConstraint::DParallelConstraint(DVertex* a, DVertex* b, DVertex* c, DVertex* d)
    : DFieldConstraint(
        {a->getX(), a->getY(), b->getX(), b->getY(), c->getX(), c->getY(), d->getX(), d->getY()})
{}

MathEvaluator* DParallelConstraint::getMathEvaluator(MathEvaluator*)
{
    DVariable *ax = field(0), *ay = field(1), *bx = field(2), *by = field(3);
    DVariable *cx = field(4), *cy = field(5), *dx = field(6), *dy = field(7);
    // Multiplied out, left is (dy - cy)(ax - bx) and right is (by - ay)(cx - dx). A (0, 0), B (1,
    // 2), C (3, 0), D (5, 4) give -4 on both sides. Opposite directions count as parallel too.
    MathEvaluator* left = MNAdd(MNSubtract(MNTimes(MN(dy), MN(ax)), MNTimes(MN(cy), MN(ax))),
                                MNSubtract(MNTimes(MN(cy), MN(bx)), MNTimes(MN(dy), MN(bx))));
    MathEvaluator* right = MNAdd(MNSubtract(MNTimes(MN(by), MN(cx)), MNTimes(MN(ay), MN(cx))),
                                 MNSubtract(MNTimes(MN(ay), MN(dx)), MNTimes(MN(by), MN(dx))));
    return MNSubtract(left, right);
}

// The direction is stored first, in fields 0 and 1, although it comes last in the parameter list.
DSlopeConstraint::DSlopeConstraint(DVertex* a, DVertex* b, DVariable* u, DVariable* v)
    : DFieldConstraint({u, v, a->getX(), a->getY(), b->getX(), b->getY()})
{}

MathEvaluator* DSlopeConstraint::getMathEvaluator(MathEvaluator*)
{
    DVariable *u = field(0), *v = field(1), *ax = field(2), *ay = field(3), *bx = field(4), *by = field(5);
    // Cross product instead of a quotient, so a vertical direction with u = 0 needs no special
    // case. For A (0, 0), B (3, 4) and direction (0.6, 0.8) it is 4 * 0.6 - 3 * 0.8 = 0.
    return MNSubtract(MNTimes(diff(by, ay), MN(u)), MNTimes(diff(bx, ax), MN(v)));
}

// T's coordinates are stored before C's, the reverse of the parameters.
DTangentCircleConstraint::DTangentCircleConstraint(DVertex* c, DVertex* t, DVariable* u, DVariable* v)
    : DFieldConstraint({u, v, t->getX(), t->getY(), c->getX(), c->getY()})
{}

MathEvaluator* DTangentCircleConstraint::getMathEvaluator(MathEvaluator*)
{
    DVariable *u = field(0), *v = field(1), *tx = field(2), *ty = field(3), *cx = field(4), *cy = field(5);
    // C (0, 0), T (3, 4) and direction (0.8, -0.6) give 2.4 - 2.4 = 0. The length of the radius
    // does not enter, so this alone does not keep T on the circle.
    return MNSubtract(MNAdd(MNTimes(diff(tx, cx), MN(u)), MNTimes(diff(ty, cy), MN(v))), MNConstant(0));
}

MathEvaluator* DCubicInterpolationConstraint::getMathEvaluator(MathEvaluator*)
{
    DVariable *t = field(0), *q = field(1), *p0 = field(2), *p1 = field(3), *p2 = field(4), *p3 = field(5);
    // A function and not a stored tree, because 1 - t occurs in three terms and each needs its own
    // nodes.
    const auto oneMinusT = [t] { return MNSubtract(MNConstant(1), MN(t)); };
    MathEvaluator* a = MNTimes(MN(p0), MNCube(oneMinusT()));
    MathEvaluator* b = MNTimes(MNTimes(MNConstant(3), MN(p1)), MNTimes(MN(t), MNSquare(oneMinusT())));
    MathEvaluator* c = MNTimes(MNTimes(MNConstant(3), MN(p2)), MNTimes(MNSquare(MN(t)), oneMinusT()));
    MathEvaluator* d = MNTimes(MN(p3), MNCube(MN(t)));
    // Control values 0, 2, 6, 8 at t = 0.5 sum to (0 + 6 + 18 + 8) / 8 = 4, so q must be 4.
    // Nothing here limits t to the range 0 to 1.
    return MNSubtract(MN(q), MNAdd(MNAdd(a, b), MNAdd(c, d)));
}

DOnPlotConstraint::DOnPlotConstraint(DPlot* plot, DVertex* v) : vx_(v->getX()), vy_(v->getY()), plot_(plot) {}

MathEvaluator* DOnPlotConstraint::equationAtVertex() const
{
    DPlotLabel* label = plot_->getPlotLabel();
    MathEvaluator* e = label ? label->getMathEvaluator() : nullptr;
    if (!e)
        return nullptr;
    // The result is a separate tree that the caller must free or pass on; the label's own
    // evaluator keeps its plot variables.
    return e->cloneWithSubstitutions(label->getIndependentVariable(), vx_, label->getDependentVariable(),
                                     vy_);
}

DSet<DVariable*>* DOnPlotConstraint::variablesBound(MathEvaluator*) const
{
    auto* set = new DSet<DVariable*>();
    // Gathers from a temporary copy, so only variables that really occur are bound: a plot of y =
    // 3 binds V's y but not its x.
    std::unique_ptr<MathEvaluator> e(equationAtVertex());
    if (e)
        e->gatherVariables(set);
    return set;
}

bool DOnPlotConstraint::constrainsVariable(DVariable* v, MathEvaluator*) const
{
    std::unique_ptr<MathEvaluator> e(equationAtVertex());
    return e && e->contains(v);
}

MathEvaluator* DOnPlotConstraint::getMathEvaluator(MathEvaluator*)
{
    MathEvaluator* e = equationAtVertex();
    return e ? e : MNConstant(0);
}

namespace {
// x or y of the curve's control point i.
DVariable* coordinate(DCurve* curve, int i, bool x)
{
    // Looks the variable up now; the equations keep that pointer and do not ask the curve again.
    DVertex* v = curve->getControlPoint(i);
    return x ? v->getX() : v->getY();
}
} // namespace

DArcConstraint::DArcConstraint(DCurve* curve, DVertex* c, DVariable* r)
    : DFieldConstraint({c->getX(), c->getY(), r, coordinate(curve, 0, true), coordinate(curve, 0, false),
                        coordinate(curve, 1, true), coordinate(curve, 1, false), coordinate(curve, 2, true),
                        coordinate(curve, 2, false), coordinate(curve, 3, true), coordinate(curve, 3, false)})
{}

MathEvaluator* DArcConstraint::getMathEvaluator(MathEvaluator*)
{
    // (p0 + 3 p1 + 3 p2 + p3) / 8 for one coordinate; fields: Cx, Cy, r, x0, y0, x1, y1, ...
    const auto middle = [this](int offset) {
        // Control point k has its coordinate at 3 + 2k + offset, with offset 0 for x and 1 for y;
        // the y of point 2 is field 8.
        MathEvaluator* p0 = MN(field(3 + offset));
        MathEvaluator* p1 = MNTimes(MNConstant(3), MN(field(5 + offset)));
        MathEvaluator* p2 = MNTimes(MNConstant(3), MN(field(7 + offset)));
        MathEvaluator* p3 = MN(field(9 + offset));
        return MNDivide(MNAdd(MNAdd(p0, p1), MNAdd(p2, p3)), MNConstant(8));
    };
    MathEvaluator* dx = MNSquare(MNSubtract(MN(field(0)), middle(0)));
    MathEvaluator* dy = MNSquare(MNSubtract(MN(field(1)), middle(1)));
    // With C (0, 0), a curve middle at (3, 4) and r = 5 this is 25 - 25 = 0. Only the middle is
    // tested, not the curve's ends.
    return MNSubtract(MNAdd(dx, dy), MNSquare(MN(field(2))));
}

DTangentCurveConstraint::DTangentCurveConstraint(DCurve* curve, DVariable* t, DVariable* u, DVariable* v)
    : DFieldConstraint({coordinate(curve, 0, true), coordinate(curve, 0, false), coordinate(curve, 1, true),
                        coordinate(curve, 1, false), coordinate(curve, 2, true), coordinate(curve, 2, false),
                        coordinate(curve, 3, true), coordinate(curve, 3, false), t, u, v})
{}

MathEvaluator* DTangentCurveConstraint::getMathEvaluator(MathEvaluator*)
{
    DVariable *t = field(8), *u = field(9), *v = field(10);
    // (((3 p1 - p0) + (p3 - 3 p2)) t^2 + (2 t)((p0 + p2) - 2 p1)) + (p1 - p0)
    const auto derivative = [this, t](int offset) {
        DVariable *p0 = field(offset), *p1 = field(2 + offset), *p2 = field(4 + offset),
                  *p3 = field(6 + offset);
        // For control values 0, 2, 6, 8 at t = 0.5, a is 6 - 10 = -4 and b is 6 - 4 = 2, so the
        // sum is -1 + 2 + 2 = 3, a third of the true derivative 9. The common factor does not
        // change the direction.
        MathEvaluator* a = MNAdd(MNSubtract(MNTimes(MNConstant(3), MN(p1)), MN(p0)),
                                 MNSubtract(MN(p3), MNTimes(MNConstant(3), MN(p2))));
        MathEvaluator* b = MNSubtract(MNAdd(MN(p0), MN(p2)), MNTimes(MNConstant(2), MN(p1)));
        return MNAdd(MNAdd(MNTimes(a, MNSquare(MN(t))), MNTimes(MNTimes(MNConstant(2), MN(t)), b)),
                     MNSubtract(MN(p1), MN(p0)));
    };
    return MNSubtract(MNTimes(MN(v), derivative(0)), MNTimes(MN(u), derivative(1)));
}

DTangentPlotConstraint::DTangentPlotConstraint(DPlot* plot, DVertex* v, DVariable* u, DVariable* w)
    : plot_(plot), vx_(v->getX()), vy_(v->getY()), u_(u), w_(w)
{}

DSet<DVariable*>* DTangentPlotConstraint::variablesBound(MathEvaluator*) const
{
    auto* set = new DSet<DVariable*>();
    // These must stay the same two variables that constrainsVariable accepts.
    set->append(u_);
    set->append(w_);
    return set;
}

bool DTangentPlotConstraint::constrainsVariable(DVariable* v, MathEvaluator*) const
{
    return v == u_ || v == w_;
}

MathEvaluator* DTangentPlotConstraint::getMathEvaluator(MathEvaluator*)
{
    DPlotLabel* label = plot_->getPlotLabel();
    MathEvaluator* e = label ? label->getMathEvaluator() : nullptr;
    if (!e)
        return MNConstant(0);
    DVariable* i = label->getIndependentVariable();
    DVariable* j = label->getDependentVariable();
    // The derivatives must be taken before the substitution, while the plot variables are still in
    // the tree. For y - x^2 at V (1, 1) the result is -2u + w, so the direction (1, 2) fits. The
    // unsubstituted sum is temporary and is freed on return.
    std::unique_ptr<MathEvaluator> s(
        MNAdd(MNTimes(e->partialDerivative(i), MN(u_)), MNTimes(e->partialDerivative(j), MN(w_))));
    return s->cloneWithSubstitutions(i, vx_, j, vy_);
}
