// Numeric evaluators: values and symbolic partial derivatives checked against
// central finite differences over a table of formulas, and the failure cases
// that drawings depend on (quotient by zero, roots of negatives, points).
#include "mathmodel/MathEvaluator.h"
#include "mathmodel/DSet.h"
#include "mathmodel/DVariable.h"
#include "mathmodel/MathEvaluatorLeaves.h"
#include "mathmodel/MathEvaluatorOperators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

using Tree = std::unique_ptr<MathEvaluator>;

// Builds evaluator trees over DVariable objects, then evaluates, differentiates, copies and
// searches them. Leaves refer to their variables by address, so setting a variable changes what an
// existing tree yields; the finite differences depend on this, and the variables are declared
// before the trees that use them. A Tree holds the root, while inner nodes are passed to their
// parents as raw pointers. The formula table gives each formula twice, as a tree and as plain C++,
// together with the point at which the two are compared.
struct Vars {
    DVariable x{0.0}, y{0.0};
};

// The point x, y must lie inside the formula's domain with room on both sides, because the
// difference quotient also evaluates slightly above and below it. For |x - y| it must stay off the
// line x = y, where no derivative exists.
struct FormulaCase {
    const char* text;
    std::function<MathEvaluator*(Vars&)> build;
    std::function<double(double, double)> value;
    double x, y;
};

// Works by moving the variable itself, so v must be the very object the tree refers to. For
// sqrt(x^2 + y^2) at (3, 4), h is 3e-6, the tree is evaluated at x = 3.000003 and 2.999997, and
// the quotient is close to 3/5 = 0.6.
double numericPartial(MathEvaluator* tree, DVariable& v)
{
    // The step grows with large values so that it is not lost in rounding, and the lower bound of
    // 1 keeps it at 1e-6 for a value of 0, where a purely relative step would divide by zero.
    const double h = 1e-6 * std::max(1.0, std::fabs(v.getValue()));
    double saved = v.getValue();
    v.setValue(saved + h);
    double up = tree->evaluate();
    v.setValue(saved - h);
    double down = tree->evaluate();
    // The caller evaluates the symbolic derivative at the same point afterwards, so the old value
    // must be back by then.
    v.setValue(saved);
    return (up - down) / (2 * h);
}

// Many formulas have a constant on one side, such as 2 / y, x / 4, x^2.5 and 2^y, so that rules
// with two operands also meet a part whose derivative is zero. Formulas that use one variable are
// still differentiated by both.
std::vector<FormulaCase> formulas()
{
    return {
        {"x + 3", [](Vars& v) { return MNAdd(MN(&v.x), MNConstant(3)); },
         [](double x, double) { return x + 3; }, 0.7, 0},
        {"x - y", [](Vars& v) { return MNSubtract(MN(&v.x), MN(&v.y)); },
         [](double x, double y) { return x - y; }, 1.5, -2},
        {"3 - y", [](Vars& v) { return MNSubtract(MNConstant(3), MN(&v.y)); },
         [](double, double y) { return 3 - y; }, 1, 2},
        {"x y (x+y)",
         [](Vars& v) {
             // Three factors test that the product rule yields a term for each. At (0.3, 1.7) the
             // partial by x is y(x + y) + xy = 3.4 + 0.51 = 3.91.
             return new ProductMathEvaluator({MN(&v.x), MN(&v.y), MNAdd(MN(&v.x), MN(&v.y))});
         },
         [](double x, double y) { return x * y * (x + y); }, 0.3, 1.7},
        {"x / y", [](Vars& v) { return MNDivide(MN(&v.x), MN(&v.y)); },
         [](double x, double y) { return x / y; }, 2, 3},
        {"2 / y", [](Vars& v) { return MNDivide(MNConstant(2), MN(&v.y)); },
         [](double, double y) { return 2 / y; }, 2, 3},
        {"x / 4", [](Vars& v) { return MNDivide(MN(&v.x), MNConstant(4)); },
         [](double x, double) { return x / 4; }, 2, 3},
        {"1 / (x y)", [](Vars& v) { return new InverseMathEvaluator(MNTimes(MN(&v.x), MN(&v.y))); },
         [](double x, double y) { return 1 / (x * y); }, 0.8, -1.3},
        {"-(x^2)", [](Vars& v) { return new UnaryMinusMathEvaluator(MNSquare(MN(&v.x))); },
         [](double x, double) { return -x * x; }, 1.1, 0},
        {"(x - 2y)^3", [](Vars& v) { return MNCube(MNSubtract(MN(&v.x), MNTimes(MNConstant(2), MN(&v.y)))); },
         [](double x, double y) { return std::pow(x - 2 * y, 3); }, 0.4, 0.9},
        {"x^y", [](Vars& v) { return MNPower(MN(&v.x), MN(&v.y)); },
         [](double x, double y) { return std::pow(x, y); }, 1.7, 2.3},
        {"x^2.5", [](Vars& v) { return MNPower(MN(&v.x), MNConstant(2.5)); },
         [](double x, double) { return std::pow(x, 2.5); }, 1.3, 0},
        {"2^y", [](Vars& v) { return MNPower(MNConstant(2), MN(&v.y)); },
         [](double, double y) { return std::pow(2, y); }, 0, 0.6},
        {"sqrt(x^2 + y^2)", [](Vars& v) { return MNRoot(MNAdd(MNSquare(MN(&v.x)), MNSquare(MN(&v.y)))); },
         [](double x, double y) { return std::hypot(x, y); }, 3, 4},
        {"|x - y|", [](Vars& v) { return MNAbs(MNSubtract(MN(&v.x), MN(&v.y))); },
         [](double x, double y) { return std::fabs(x - y); }, 0.5, 2},
        {"exp(x y)", [](Vars& v) { return MNFunction("exp", MNTimes(MN(&v.x), MN(&v.y))); },
         [](double x, double y) { return std::exp(x * y); }, 0.5, 0.3},
        {"ln(x + y)", [](Vars& v) { return MNFunction("ln", MNAdd(MN(&v.x), MN(&v.y))); },
         [](double x, double y) { return std::log(x + y); }, 0.5, 1.3},
        {"sqrt fn(x y)", [](Vars& v) { return MNFunction("sqrt", MNTimes(MN(&v.x), MN(&v.y))); },
         [](double x, double y) { return std::sqrt(x * y); }, 0.5, 1.3},
        {"sin(2x)", [](Vars& v) { return MNFunction("sin", MNTimes(MNConstant(2), MN(&v.x))); },
         [](double x, double) { return std::sin(2 * x); }, 0.4, 0},
        {"cos(x - y)", [](Vars& v) { return MNFunction("cos", MNSubtract(MN(&v.x), MN(&v.y))); },
         [](double x, double y) { return std::cos(x - y); }, 0.4, 1.2},
        {"tan(x)", [](Vars& v) { return MNFunction("tan", MN(&v.x)); },
         [](double x, double) { return std::tan(x); }, 0.4, 0},
        {"sec(x y)", [](Vars& v) { return MNFunction("sec", MNTimes(MN(&v.x), MN(&v.y))); },
         [](double x, double y) { return 1 / std::cos(x * y); }, 0.4, 0.7},
        {"csc(x)", [](Vars& v) { return MNFunction("csc", MN(&v.x)); },
         [](double x, double) { return 1 / std::sin(x); }, 0.9, 0},
        {"cot(y)", [](Vars& v) { return MNFunction("cot", MN(&v.y)); },
         [](double, double y) { return 1 / std::tan(y); }, 0, 0.9},
        {"arcsin(x/2)", [](Vars& v) { return MNFunction("arcsin", MNDivide(MN(&v.x), MNConstant(2))); },
         [](double x, double) { return std::asin(x / 2); }, 0.6, 0},
        {"arccos(x y)", [](Vars& v) { return MNFunction("arccos", MNTimes(MN(&v.x), MN(&v.y))); },
         [](double x, double y) { return std::acos(x * y); }, 0.6, 0.5},
        {"arctan(x^2)", [](Vars& v) { return MNFunction("arctan", MNSquare(MN(&v.x))); },
         [](double x, double) { return std::atan(x * x); }, 1.6, 0},
        {"squared distance - 4",
         [](Vars& v) {
             return MNSubtract(MNAdd(MNSquare(MNSubtract(MN(&v.x), MNConstant(1))),
                                     MNSquare(MNSubtract(MN(&v.y), MNConstant(2)))),
                               MNConstant(4));
         },
         [](double x, double y) { return (x - 1) * (x - 1) + (y - 2) * (y - 2) - 4; }, 2.5, -1},
    };
}

TEST(MathEvaluator, ValuesAndDerivativesAgreeWithFiniteDifferences)
{
    for (const FormulaCase& c : formulas()) {
        SCOPED_TRACE(c.text);
        Vars v;
        v.x.setValue(c.x);
        v.y.setValue(c.y);
        Tree tree(c.build(v));
        // The tolerance is relative for values above 1 and absolute below, so results near zero do
        // not demand impossible precision. The derivative check below is much looser because the
        // difference quotient carries its own truncation and rounding error.
        EXPECT_NEAR(tree->evaluate(), c.value(c.x, c.y), 1e-12 * std::max(1.0, std::fabs(c.value(c.x, c.y))));
        for (DVariable* var : {&v.x, &v.y}) {
            Tree d(tree->partialDerivative(var));
            double expected = numericPartial(tree.get(), *var);
            EXPECT_NEAR(d->evaluate(), expected, 1e-5 * std::max(1.0, std::fabs(expected)));
            // The derivative of a copy is the same, and copies do not share nodes.
            Tree copy(tree->clone());
            Tree dCopy(copy->partialDerivative(var));
            EXPECT_DOUBLE_EQ(dCopy->evaluate(), d->evaluate());
            EXPECT_EQ(tree->contains(var), copy->contains(var));
        }
        // A variable the formula does not mention differentiates to zero.
        DVariable other(5.0);
        // The comparison with zero is exact, so no rule may leave a rounding residue or a NaN for
        // an unrelated variable.
        Tree dOther(tree->partialDerivative(&other));
        EXPECT_EQ(dOther->evaluate(), 0.0);
        EXPECT_FALSE(tree->contains(&other));
    }
}

TEST(MathEvaluator, QuotientByZeroIsZeroWithoutEvaluatingTheNumerator)
{
    Tree byZero(MNDivide(MNConstant(1), MNConstant(0)));
    EXPECT_EQ(byZero->evaluate(), 0.0);
    // Negative zero compares equal to zero, so it must take the same path and not give minus
    // infinity.
    Tree byMinusZero(MNDivide(MNConstant(1), MNConstant(-0.0)));
    EXPECT_EQ(byMinusZero->evaluate(), 0.0);
    // The numerator would throw; it is never asked.
    Tree symbolOverZero(MNDivide(MNSymbol("a"), MNConstant(0)));
    EXPECT_EQ(symbolOverZero->evaluate(), 0.0);
    // The counterpart to the case above: with a denominator of 1 the numerator is evaluated, and
    // its exception reaches the caller.
    Tree symbolOverOne(MNDivide(MNSymbol("a"), MNConstant(1)));
    EXPECT_THROW(symbolOverOne->evaluate(), MathEvaluateException);
}

TEST(MathEvaluator, FailuresThrowOnlyTheTwoEvaluatorExceptions)
{
    struct Case {
        const char* text;
        std::function<MathEvaluator*()> build;
    };
    // Building these trees succeeds, even with an unknown function name; the failure comes only
    // from evaluate. Unlike the quotient, the inverse of zero throws.
    const Case failing[] = {
        {"inverse of 0", [] { return new InverseMathEvaluator(MNConstant(0)); }},
        {"inverse of -0", [] { return new InverseMathEvaluator(MNConstant(-0.0)); }},
        {"root of -4", [] { return MNRoot(MNConstant(-4)); }},
        {"symbol", [] { return MNSymbol("a"); }},
        {"point", [] { return new PointMathEvaluator(MNConstant(1), MNConstant(2)); }},
        {"unknown function", [] { return MNFunction("log", MNConstant(2)); }},
        {"x coordinate of a non-point", [] { return MNXCoord(MNConstant(2)); }},
        {"y coordinate of a non-point", [] { return MNYCoord(MNConstant(2)); }},
    };
    for (const Case& c : failing) {
        SCOPED_TRACE(c.text);
        Tree tree(c.build());
        EXPECT_THROW(tree->evaluate(), MathEvaluateException);
    }
    // The function named sqrt lets NaN out for a negative argument, while MNRoot throws for the
    // same -4. A NaN argument is not less than zero, and MNRoot passes it on.
    Tree nanRoot(MNFunction("sqrt", MNConstant(-4)));
    EXPECT_TRUE(std::isnan(nanRoot->evaluate()));
    Tree nanThroughRoot(MNRoot(MNConstant(std::nan(""))));
    EXPECT_TRUE(std::isnan(nanThroughRoot->evaluate()));

    DVariable x(1.0);
    Tree point(new PointMathEvaluator(MN(&x), MNConstant(2)));
    // Wrapping the result in a Tree frees the derivative if, against expectation, one is returned.
    EXPECT_THROW(Tree(point->partialDerivative(&x)), MathDerivativeException);
    // A failing child inside a larger tree fails the whole derivative.
    Tree product(MNTimes(MN(&x), new PointMathEvaluator(MN(&x), MN(&x))));
    EXPECT_THROW(Tree(product->partialDerivative(&x)), MathDerivativeException);
    Tree unknown(MNFunction("log", MN(&x)));
    EXPECT_THROW(Tree(unknown->partialDerivative(&x)), MathDerivativeException);
    DVariable y(2.0);
    // The unknown function does not contain y, so its partial is zero although no rule for log
    // exists. The same tree throws when differentiated by x.
    Tree constantPart(unknown->partialDerivative(&y));
    EXPECT_EQ(constantPart->evaluate(), 0.0);
}

TEST(MathEvaluator, DerivativesKeepTheShapeOfTheRule)
{
    DVariable x(3.0), y(4.0);
    Tree sum(MNAdd(MN(&x), MNConstant(3)));
    Tree dSum(sum->partialDerivative(&x));
    // The derivative of x + 3 must be the plain number 1 and not a sum of 1 and 0.
    auto* one = dynamic_cast<NumberEvaluator*>(dSum.get());
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->getValue(), 1.0);
    Tree dSumY(sum->partialDerivative(&y));
    ASSERT_NE(dynamic_cast<NumberEvaluator*>(dSumY.get()), nullptr);
    EXPECT_EQ(dSumY->evaluate(), 0.0);

    Tree product(MNTimes(MN(&x), MN(&y)));
    Tree dProduct(product->partialDerivative(&x));
    // Only x depends on x, so one product remains and no sum around it. The factor 1 is kept in
    // first place and y follows, unlike in the sum above, where the result is simplified.
    ASSERT_NE(dynamic_cast<ProductMathEvaluator*>(dProduct.get()), nullptr);
    ASSERT_EQ(dProduct->childCount(), 2);
    EXPECT_EQ(dynamic_cast<NumberEvaluator*>(dProduct->getFirstChild())->getValue(), 1.0);
    EXPECT_EQ(dynamic_cast<VariableEvaluator*>(dProduct->getFirstChild()->getNextSibling())->getVariable(),
              &y);

    Tree square(MNSquare(MN(&y)));
    Tree dSquare(square->partialDerivative(&x));
    ASSERT_NE(dynamic_cast<ProductMathEvaluator*>(dSquare.get()), nullptr);
    // The square keeps all three factors even though y does not depend on x. A zero derivative is
    // therefore not always a NumberEvaluator, and code must evaluate it to find out.
    EXPECT_EQ(dSquare->childCount(), 3);
    EXPECT_EQ(dSquare->evaluate(), 0.0);
}

TEST(MathEvaluator, GathersEachVariableOnceInOrder)
{
    DVariable x(1.0), y(2.0);
    Tree tree(MNAdd(MN(&x), MNTimes(MN(&x), MN(&y))));
    DSet<DVariable*> set;
    tree->gatherVariables(&set);
    // x occurs twice in the tree but counts once. The assertion also guards the two index accesses
    // below.
    ASSERT_EQ(set.getCount(), 2);
    EXPECT_EQ(set[0], &x);
    EXPECT_EQ(set[1], &y);

    // The set grows past its first block of four.
    DVariable vs[6];
    std::vector<MathEvaluator*> terms;
    for (DVariable& v : vs)
        terms.push_back(MN(&v));
    Tree many(new SumMathEvaluator(terms));
    many->gatherVariables(&set);
    // The set still holds x and y from the first tree, so six new variables make 8. Capacity has
    // doubled from 4 to 8 and must not grow again when exactly full.
    EXPECT_EQ(set.getCount(), 8);
    EXPECT_EQ(set.getCapacity(), 8);
}

TEST(MathEvaluator, SubstitutedCopiesSwapTheirVariables)
{
    DVariable x(1.0), y(2.0), p(10.0), q(30.0);
    Tree tree(MNSubtract(MN(&y), MN(&x)));
    // The arguments are pairs of old and new variable, so y - x becomes q - p = 30 - 10 = 20. The
    // original still gives 2 - 1 = 1.
    Tree swapped(tree->cloneWithSubstitutions(&x, &p, &y, &q));
    EXPECT_EQ(swapped->evaluate(), 20.0);
    EXPECT_TRUE(swapped->contains(&p));
    EXPECT_FALSE(swapped->contains(&x));
    EXPECT_EQ(tree->evaluate(), 1.0);

    double shared = 2.0;
    Tree ref(MNFunction("sin", MNTimes(MR(&shared), MN(&x))));
    // A null pair means that no second variable is replaced. The copy still reads the same double
    // through its address: after shared is set to 0 it gives sin(0 * 10) = 0, whereas a stored 2.0
    // would give sin(20).
    Tree refCopy(ref->cloneWithSubstitutions(&x, &p, nullptr, nullptr));
    shared = 0.0;
    EXPECT_EQ(refCopy->evaluate(), 0.0);
}

TEST(MathEvaluator, CoordinatesOfAPointAreCopiesOfItsChildren)
{
    DVariable x(1.5), y(-2.5);
    Tree point(new PointMathEvaluator(MN(&x), MN(&y)));
    // The point stays with its own Tree, so the coordinate must be a separate node; otherwise two
    // owners would delete the same child.
    Tree px(MNXCoord(point.get()));
    Tree py(MNYCoord(point.get()));
    EXPECT_EQ(px->evaluate(), 1.5);
    EXPECT_EQ(py->evaluate(), -2.5);
    EXPECT_NE(px.get(), point->getFirstChild());
}

TEST(MathEvaluator, SignumAndAbsoluteValueEdges)
{
    const struct {
        double x, sign, abs;
    } cases[] = {{-3, -1, 3}, {0, 0, 0}, {-0.0, 0, 0}, {2, 1, 2}};
    for (const auto& c : cases) {
        Tree s(MNSignum(MNConstant(c.x)));
        Tree a(MNAbs(MNConstant(c.x)));
        EXPECT_EQ(s->evaluate(), c.sign) << c.x;
        EXPECT_EQ(a->evaluate(), c.abs) << c.x;
    }
    Tree nanSign(MNSignum(MNConstant(std::nan(""))));
    // NaN counts as positive here, so the sign cannot be used to detect it.
    EXPECT_EQ(nanSign->evaluate(), 1.0);
}

TEST(MathEvaluator, LongSumsAreBuiltAndDestroyedWithoutDeepRecursion)
{
    std::vector<MathEvaluator*> terms;
    for (int i = 0; i < 200000; ++i)
        terms.push_back(MNConstant(1.0));
    // The tree is flat, with 200000 terms under one sum, so a destructor recursing from sibling to
    // sibling would use a stack frame per term. Destruction happens when the Tree goes out of
    // scope, and a failure there would show as a crash, not as a failed expectation.
    Tree sum(new SumMathEvaluator(terms));
    EXPECT_EQ(sum->evaluate(), 200000.0);
}

} // namespace
