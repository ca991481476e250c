// Drawing equations evaluated at known configurations: each g is zero where
// its constraint holds and has the expected value elsewhere; the solver form
// is g squared; value equations fix and unfix their variable as the label
// says.
#include "drawing/model/DCurve.h"
#include "drawing/model/DFieldConstraint.h"
#include "drawing/model/DGeometricConstraint.h"
#include "mathmodel/MathEvaluator.h"
#include "mathmodel/MathEvaluatorLeaves.h"
#include "tests/drawing/DrawingFixture.h"

#include <cmath>
#include <functional>
#include <memory>

namespace {

class EquationTest : public DrawingFixture {
protected:
    // Builds the evaluator, uses it once and frees it. For a value equation, building it also
    // fixes or frees the variable, so a call to g() is not a mere reading there.
    static double g(DConstraint& c, MathEvaluator* label = nullptr)
    {
        std::unique_ptr<MathEvaluator> e(c.getMathEvaluator(label));
        return e->evaluate();
    }
};

TEST_F(EquationTest, EquationsVanishWhereTheirConstraintHolds)
{
    DVertex* a = vertex(0, 0);
    DVertex* b = vertex(3, 4);
    DVertex* c = vertex(6, 8);
    DVertex* d = vertex(4, 3);
    // The points a (0,0), b (3,4) and c (6,8) lie on one line with b halfway, and d (4,3) lies off
    // it. From a to b the distance is 5 and the direction (3/5, 4/5), which gives the values of
    // five, u and v.
    DVariable five(5.0), u(0.6), v(0.8), halfPi(M_PI / 2);
    struct Case {
        const char* name;
        std::function<DConstraint*()> make;
        double expected;
    } cases[] = {
        {"distance", [&] { return new DDistanceConstraint(a, b, &five); }, 0.0},
        {"on the line", [&] { return new DOnSegmentConstraint(a, b, c); }, 0.0},
        {"off the line", [&] { return new DOnSegmentConstraint(a, d, c); },
         (0 - 3) * (4 - 6) - (0 - 4) * (3 - 8)},
        {"right angle", [&] { return new DRightAngleConstraint(b, a, d); },
         (3 - 0) * (0 - 4) + (4 - 0) * (0 - 3)},
        {"parallel", [&] { return new DParallelConstraint(a, b, a, c); }, 0.0},
        {"slope", [&] { return new DSlopeConstraint(a, b, &u, &v); }, 0.0},
        {"unit direction", [&] { return new DDirectionConstraint(&u, &v); }, 0.0},
        {"midway", [&] { return new DMidwayConstraint(a->getX(), b->getX(), c->getX()); }, 0.0},
    };
    // Two rows are not zero: off the line gives 6 - 20 = -14 and the right angle -12 - 12 = -24.
    // They show that the sign and size of g are kept, not only its zeros.
    for (const Case& k : cases) {
        std::unique_ptr<DConstraint> constraint(k.make());
        EXPECT_NEAR(g(*constraint), k.expected, 1e-12) << k.name;
        // The wrapper is a temporary and gone before evaluate() runs, while the constraint itself
        // stays owned by the unique_ptr above.
        std::unique_ptr<MathEvaluator> squared(DConstraintPtr(constraint.get(), nullptr).getMathEvaluator());
        // Squares reach 576 here, so rounding weighs more and the tolerance is wider than for g
        // itself.
        EXPECT_NEAR(squared->evaluate(), k.expected * k.expected, 1e-9) << k.name;
    }
    DVertex* e = vertex(0, 1);
    DVertex* f = vertex(1, 0);
    // The middle vertex is the apex: from a, one arm goes up to e and the other right to f, a
    // quarter turn.
    DAngleConstraint angle(e, a, f, &halfPi);
    EXPECT_NEAR(g(angle), 0.0, 1e-12);
}

TEST_F(EquationTest, ValueEquationsFixAndFreeTheirVariable)
{
    DVariable x(2.0);
    // The equation captures the value 2 now, but does not fix x until its evaluator is built.
    auto value = std::make_unique<DValueConstraint>(&x);
    EXPECT_FALSE(x.isFixed());
    EXPECT_NEAR(g(*value), 0.0, 0.0);
    EXPECT_TRUE(x.isFixed()); // built without a label
    x.setValue(3.0);
    EXPECT_NEAR(g(*value), 1.0, 0.0); // the captured value stays
    DVariable other(7.0);
    std::unique_ptr<MathEvaluator> itself(MN(&x)), foreign(MN(&other));
    // Called for its effect on x; the result is not needed.
    g(*value, itself.get());
    EXPECT_TRUE(x.isFixed()); // a label that is the variable itself
    // With another variable as label, g compares against that variable's current 7 and not the
    // captured 2: 3 - 7 = -4. x has to be free so that a solver can move it.
    EXPECT_NEAR(g(*value, foreign.get()), 3.0 - 7.0, 0.0);
    EXPECT_FALSE(x.isFixed());
    value->stampValue(foreign.get());
    EXPECT_DOUBLE_EQ(value->getCapturedValue(), 7.0);
    // x was left free above, so it is fixed by hand; otherwise the last check would pass without
    // the deletion doing anything.
    x.setFixed(true);
    value.reset();
    EXPECT_FALSE(x.isFixed()); // deleting the equation frees it
}

TEST_F(EquationTest, RayDistancesMeasureAlongTheRay)
{
    DVertex* a = vertex(0, 0);
    DVertex* b = vertex(2, 0);
    // Only the part along the ray from a through b counts: the point (3,1) measures 3, and its
    // height of 1 is ignored.
    DRayXConstraint beyond(a, vertex(3, 1), b);
    EXPECT_DOUBLE_EQ(beyond.getRayDistance(), 3.0);
    // The distance is signed, so a point behind the start of the ray comes out negative.
    DRayXConstraint behind(a, vertex(-1, 0), b);
    EXPECT_DOUBLE_EQ(behind.getRayDistance(), -1.0);
    EXPECT_NEAR(g(beyond), 0.0, 1e-12);
}

TEST_F(EquationTest, CurveEquationsFollowTheBezierPoints)
{
    // The two ends come first, then the two inner control points. Evenly spaced on a line, they
    // give the same derivative, (3, 0), at any t, so the choice of 0.3 does not matter.
    auto* straight = new DCurve(new DVertex(0, 0), new DVertex(3, 0), new DVertex(1, 0), new DVertex(2, 0));
    drawing->addShape(straight);
    DVariable t(0.3), along(1.0), zero(0.0), across(1.0);
    DTangentCurveConstraint tangent(straight, &t, &along, &zero);
    EXPECT_NEAR(g(tangent), 0.0, 1e-12);
    DTangentCurveConstraint normal(straight, &t, &zero, &across);
    EXPECT_NEAR(g(normal), 1.0, 1e-12); // a third of the derivative 3
    auto* bent = new DCurve(new DVertex(1, 0), new DVertex(0, 1), new DVertex(1, 0.55), new DVertex(0.55, 1));
    drawing->addShape(bent);
    DVertex* centre = vertex(0, 0);
    // The middle of the curve is at x = y = (1 + 3 + 1.65 + 0) / 8 = 0.70625, about 0.9988 from
    // the origin. The radius is taken from the curve because 1 would not satisfy the equation.
    DVariable r(bent->getCenterPoint().distance(DPoint(0, 0)));
    DArcConstraint arc(bent, centre, &r);
    EXPECT_NEAR(g(arc), 0.0, 1e-12);
    DVertex* q = vertex(0, 0);
    DVariable half(0.5);
    DCubicInterpolationConstraint onX(q->getX(), bent->getControlPoint(0)->getX(),
                                      bent->getControlPoint(1)->getX(), bent->getControlPoint(2)->getX(),
                                      bent->getControlPoint(3)->getX(), &half);
    // q has x = 0, so g is 0 minus the curve's x at one half, about -0.70625.
    EXPECT_NEAR(g(onX), -bent->getCenterPoint().x, 1e-12);
}

} // namespace
