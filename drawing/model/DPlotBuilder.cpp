// Tracing implicit curves. Tolerances: |f| <= 1e-4 counts as on the curve; a
// gradient shorter than 1e-4 is a singular point where a trace stops; a
// refined crossing with |f| > 1 is a pole, not a zero. Steps run from one to
// nine logical pixels, shorter where the curve bends.
#include "drawing/model/DPlotBuilder.h"

#include "drawing/model/DDrawingGraphics.h"
#include "drawing/model/DPlotData.h"
#include "mathmodel/MathEvaluator.h"
#include "mathmodel/MathEvaluatorLeaves.h"

#include <cmath>

namespace {
// Turns f(x, y) = 0 into polylines in stages: makePlots samples a grid and collects edges whose
// end values differ in sign, interpolateCrossing finds a start point on such an edge, and trace
// walks from there along the tangent while snapToCurve pulls each predicted point back onto the
// curve. The derivatives built once in the constructor steer the walk. Candidates are handled in
// scan order, and each is first checked against the polylines already made, so an earlier edge
// decides where a branch begins.
constexpr double kOnCurve = 1e-4;
constexpr double kSingular = 1e-4;
constexpr double kPole = 1.0;
constexpr int kCorrections = 10;
// Regula falsi keeps one end where it is; across a pole the other end only
// creeps toward the pole and the interval never shrinks, so the refinement
// is cut off here (and then fails the pole test).
constexpr int kMaxRefinements = 200;
} // namespace

DPlotFunction::DPlotFunction(DVariable* x, DVariable* y, const MathEvaluator* e)
{
    // With a null e the expression stays empty and eval reports the value 0 everywhere instead of
    // failing.
    if (e)
        expression_.reset(e->cloneWithSubstitutions(x, &x_, y, &y_));
}

DPlotFunction::~DPlotFunction() = default;

std::unique_ptr<DPlotFunction> DPlotFunction::derivative(varSelector s) const
{
    std::unique_ptr<DPlotFunction> d(new DPlotFunction());
    MathEvaluator* made = nullptr;
    try {
        if (expression_)
            made = expression_->partialDerivative(s == kX ? &x_ : &y_);
    } catch (const std::exception&) {
        // An expression that throws here gets the constant 0 as its derivative, so building a plot
        // does not fail on it.
        made = nullptr;
    }
    // The derivative reads this function's variables; move it onto its own.
    std::unique_ptr<MathEvaluator> owned(made ? made : new NumberEvaluator(0.0));
    d->expression_.reset(owned->cloneWithSubstitutions(&x_, &d->x_, &y_, &d->y_));
    return d;
}

bool DPlotFunction::eval(double x, double y, double* value) const
{
    // Each call overwrites the function's own variables even though the method is const, so two
    // evaluations of one object must not overlap.
    x_.initValue(x);
    y_.initValue(y);
    try {
        const double v = expression_ ? expression_->evaluate() : 0.0;
        // Floating-point arithmetic can yield infinity or NaN without throwing, so the result is
        // tested as well as the exception caught.
        if (std::isfinite(v)) {
            *value = v;
            return true;
        }
    } catch (const std::exception&) {}
    *value = 0.0;
    return false;
}

DPlotBuilder::DPlotBuilder(const DDrawingGraphics& g, const DPlotFunction& f, int n)
    : graphics_(g), f_(f), n_(n < 1 ? 1 : n)
{
    // Both f and g are kept by reference and must outlive the builder. One mixed derivative is
    // enough, because the curvature formula uses it for both orders.
    fx_ = f.derivative(DPlotFunction::kX);
    fy_ = f.derivative(DPlotFunction::kY);
    fxx_ = fx_->derivative(DPlotFunction::kX);
    fxy_ = fx_->derivative(DPlotFunction::kY);
    fyy_ = fy_->derivative(DPlotFunction::kY);
}

DPlotBuilder::~DPlotBuilder() = default;

bool DPlotBuilder::interpolateCrossing(Sample a, Sample b, DPoint& out) const
{
    // Both ends on the curve: 0/0 in the formula; the first end is a crossing.
    if (a.value == 0.0 && b.value == 0.0) {
        out = a.point;
        return true;
    }
    // Refinement also ends once the bracket is no longer than a twentieth of the original edge.
    const double d0 = a.point.distance(b.point) / 20;
    double x = a.point.x, y = a.point.y, v = 0.0;
    int refinements = 0;
    do {
        // The secant through both ends gives the next point: values -1 and 3 give t = -1 / -4 =
        // 0.25, a quarter of the way from a.
        const double t = a.value / (a.value - b.value);
        x = b.point.x == a.point.x ? a.point.x : a.point.x + (b.point.x - a.point.x) * t;
        y = b.point.y == a.point.y ? a.point.y : a.point.y + (b.point.y - a.point.y) * t;
        if (!std::isfinite(x) || !std::isfinite(y) || !f_.eval(x, y, &v))
            return false;
        // Replacing the end whose sign matches v keeps the crossing between a and b.
        if (a.value * v <= 0) {
            b = {DPoint(x, y), v, true};
        } else {
            a = {DPoint(x, y), v, true};
        }
        // An end that lands exactly on the curve leaves nothing to refine.
        if (a.value == b.value)
            break;
    } while (std::fabs(v) > kOnCurve && a.point.distance(b.point) > d0 && ++refinements < kMaxRefinements);
    if (std::fabs(v) > kPole)
        return false;
    out = DPoint(x, y);
    return true;
}

// Each correction moves the point at right angles to the chord from previous, so it does not slide
// back along the trace. Using up the corrections is no failure in itself; a value that cannot be
// computed or a total shift longer than step is.
bool DPlotBuilder::snapToCurve(const DPoint& previous, const DPoint& predicted, double step,
                               DPoint& out) const
{
    out = predicted;
    double e = 0.0;
    if (!f_.eval(out.x, out.y, &e))
        return false;
    for (int k = 0; k < kCorrections && std::fabs(e) > kOnCurve; ++k) {
        const double dx = previous.x - out.x, dy = previous.y - out.y;
        double gx = 0.0, gy = 0.0;
        fx_->eval(out.x, out.y, &gx);
        fy_->eval(out.x, out.y, &gy);
        // For x^2 + y^2 - 1 with previous (1, 0) and predicted (1, 0.1), e is 0.01 and den is
        // -0.2, so the point moves to (0.995, 0.1), where f is 0.000025 and the loop ends.
        const double den = gx * dy - gy * dx;
        if (std::fabs(den) < kOnCurve)
            break;
        out = DPoint(out.x - e * dy / den, out.y + e * dx / den);
        if (!f_.eval(out.x, out.y, &e))
            return false;
    }
    return std::isfinite(out.x) && std::isfinite(out.y) && predicted.distance(out) <= step;
}

bool DPlotBuilder::trace(DPlotData* line, double sign, double R, const double bounds[4]) const
{
    DPoint o = line->getPoint(0);
    for (;;) {
        double gx, gy, gxx, gxy, gyy;
        if (!fx_->eval(o.x, o.y, &gx) || !fy_->eval(o.x, o.y, &gy))
            return true;
        const double g = std::sqrt(gx * gx + gy * gy);
        if (g < kSingular)
            return true;
        if (!fxx_->eval(o.x, o.y, &gxx) || !fxy_->eval(o.x, o.y, &gxy) || !fyy_->eval(o.x, o.y, &gyy))
            return true;
        const double kappa = std::fabs(2 * gx * gy * gxy - gy * gy * gxx - gx * gx * gyy) / (g * g * g);
        // The step is half the radius of curvature, held between R/3 and 3R. With R = 3, a circle
        // of radius 10 has kappa 0.1 and gets h = 5.
        double h = kappa != 0.0 ? 1.0 / (2 * kappa) : 3 * R;
        // The negated test also catches a NaN step, which would slip through h < R / 3.
        if (!(h >= R / 3))
            h = R / 3;
        if (h > 3 * R)
            h = 3 * R;
        // The gradient turned by a right angle is the tangent; sign picks one of its two
        // directions.
        const DPoint q(o.x + sign * h * gy / g, o.y - sign * h * gx / g);
        DPoint next;
        if (!snapToCurve(o, q, h, next))
            return true;
        o = next;
        if (!line->addPoint(o))
            return false;
        // The point is added before this test, so a line leaving the view ends just outside it and
        // leaves no gap at the border.
        if (o.x < bounds[0] || o.x > bounds[1] || o.y > bounds[2] || o.y < bounds[3])
            return true;
    }
}

std::vector<DPlotData*> DPlotBuilder::makePlots()
{
    const DPoint topLeft = graphics_.getTopLeftPoint();
    const DPoint bottomRight = graphics_.getBottomRightPoint();
    const double left = topLeft.x, top = topLeft.y, right = bottomRight.x, bottom = bottomRight.y;
    const double dx = (right - left) / n_, dy = (top - bottom) / n_;

    struct Edge {
        Sample a, b;
    };
    std::vector<Edge> candidates;
    const auto consider = [&candidates](const Sample& a, const Sample& b) {
        // A zero product also admits an edge with one end exactly on the curve.
        if (a.valid && b.valid && a.value * b.value <= 0)
            candidates.push_back({a, b});
    };
    // Two rows of samples are enough, because a candidate edge copies its ends before the rows are
    // swapped and overwritten.
    std::vector<Sample> previous(size_t(n_ + 1)), current(size_t(n_ + 1));
    double y = top;
    for (int row = 0; row <= n_; ++row) {
        double x = left;
        for (int i = 0; i <= n_; ++i) {
            Sample& s = current[size_t(i)];
            s.point = DPoint(x, y);
            s.valid = f_.eval(x, y, &s.value);
            x += dx;
        }
        if (row == 0) {
            // The top row has only horizontal edges. With n = 15 it gives 15 edges and each of the
            // 15 later rows gives 31, 480 in all.
            for (int i = 1; i <= n_; ++i)
                consider(current[size_t(i - 1)], current[size_t(i)]);
        } else {
            consider(previous[0], current[0]);
            for (int i = 1; i <= n_; ++i) {
                consider(current[size_t(i - 1)], current[size_t(i)]);
                consider(previous[size_t(i)], current[size_t(i)]);
            }
        }
        std::swap(previous, current);
        y -= dy;
    }

    std::vector<DPlotData*> result;
    if (candidates.empty())
        return result;
    // R is both the unit of the step length and the distance at which a polyline closes.
    const double R = graphics_.logicalToModel(3);
    const double bounds[4] = {left, right, top, bottom};
    for (const Edge& edge : candidates) {
        bool crossed = false;
        for (const DPlotData* line : result)
            if (line->crossesSegment(edge.a.point, edge.b.point)) {
                crossed = true;
                break;
            }
        if (crossed)
            continue;
        DPoint p;
        if (!interpolateCrossing(edge.a, edge.b, p))
            continue;
        auto* forward = new DPlotData(R);
        forward->appendPoint(p);
        result.push_back(forward);
        // A closed or full polyline needs no second half; otherwise the same start point is traced
        // the other way.
        if (!trace(forward, 1.0, R, bounds))
            continue;
        auto* backward = new DPlotData(R);
        backward->appendPoint(p);
        result.push_back(backward);
        trace(backward, -1.0, R, bounds);
    }
    return result;
}
