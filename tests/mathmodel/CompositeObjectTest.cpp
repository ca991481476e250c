// Composite and structured math objects: matching by class text, the pattern
// wrappers, copies and rewriting, operand attaching, and the numeric
// evaluators they make (only when every part they use can make one).
#include "ScriptNodeFixture.h"

#include "mathmodel/MathEvaluatorOperators.h"
#include "mathmodel/ScriptAbsoluteValueObject.h"
#include "mathmodel/ScriptCalculationObject.h"
#include "mathmodel/ScriptComparisonObject.h"
#include "mathmodel/ScriptDerivativeObject.h"
#include "mathmodel/ScriptDotObject.h"
#include "mathmodel/ScriptExponentObject.h"
#include "mathmodel/ScriptFractionObject.h"
#include "mathmodel/ScriptIntegralObject.h"
#include "mathmodel/ScriptLimitObject.h"
#include "mathmodel/ScriptLimitParametersObject.h"
#include "mathmodel/ScriptLiteralObject.h"
#include "mathmodel/ScriptMarkerObject.h"
#include "mathmodel/ScriptMoverObject.h"
#include "mathmodel/ScriptNegationObject.h"
#include "mathmodel/ScriptOrObject.h"
#include "mathmodel/ScriptPartialDerivativeObject.h"
#include "mathmodel/ScriptPiecewiseObject.h"
#include "mathmodel/ScriptPosition.h"
#include "mathmodel/ScriptPrimeObject.h"
#include "mathmodel/ScriptSqrtObject.h"
#include "mathmodel/ScriptSubscriptObject.h"
#include "mathmodel/ScriptTargetObject.h"

#include <cmath>
#include <functional>
#include <memory>

namespace {

using CompositeObjectTest = ScriptNodeFixture;
using Evaluator = std::unique_ptr<MathEvaluator>;

ScriptNode* num(const char* text)
{
    return new ScriptNumberObject(text);
}
ScriptNode* sym(const char* text)
{
    return new ScriptSymbolObject(text);
}
// A piece of text as an operand. It cannot make a numeric evaluator, so the tests use it to spoil
// an otherwise evaluable object.
ScriptNode* literal(const char* text)
{
    return new ScriptLiteralObject(new ScriptString(text), false, false);
}

// Success is anything other than the special fail value, since a pattern without variables can
// match and bind nothing. The bindings start empty on each call, so no variable is fixed
// beforehand, and what gets bound is dropped.
bool matches(ScriptNode* pattern, ScriptNode* subject)
{
    return pattern->match(subject, ScriptBindingsPtr(new ScriptBindings())) != ScriptBindings::fail;
}

// Several results are conventions of the evaluators and not plain arithmetic. 1/0 can be evaluated
// and gives 0. An equation evaluates to left minus right, so 3=1 gives 2 and a true equation would
// give 0, while an inequality has no evaluator. cos[0, 7] uses its first argument and ignores the
// 7, but sin with no argument makes no evaluator, and neither does log.
TEST_F(CompositeObjectTest, EvaluatorsComeOnlyFromEvaluableParts)
{
    const struct {
        const char* text;
        std::function<ScriptNode*()> build;
        bool evaluable;
        // Read only when evaluable is true; in the other rows the 0 is a filler.
        double value;
    } cases[] = {
        {"1/4", [] { return new ScriptFractionObject(num("1"), num("4")); }, true, 0.25},
        {"1/0", [] { return new ScriptFractionObject(num("1"), num("0")); }, true, 0.0},
        {"1/text", [] { return new ScriptFractionObject(num("1"), literal("t")); }, false, 0},
        {"|-3|", [] { return new ScriptAbsoluteValueObject(num("-3"), false, false); }, true, 3},
        {"|list|", [] { return new ScriptAbsoluteValueObject(tree("list[1]"), false, false); }, false, 0},
        {"sqrt 9", [] { return new ScriptSqrtObject(num("9"), false, false); }, true, 3},
        {"sqrt text", [] { return new ScriptSqrtObject(literal("t"), false, false); }, false, 0},
        {"2^10", [] { return new ScriptExponentObject(num("2"), num("10")); }, true, 1024},
        {"2^text", [] { return new ScriptExponentObject(num("2"), literal("t")); }, false, 0},
        {"1+2+3", [] { return tree("plus[1, 2, 3]"); }, true, 6},
        {"1+text",
         [] {
             // One operand without an evaluator is enough to deny one to the whole sum, even
             // though the 1 beside it has its own.
             return new ScriptSumObject(std::vector<ScriptNode*>{num("1"), literal("t")});
         },
         false, 0},
        {"2*3*kxPi", [] { return tree("times[2, 3, kxPi]"); }, true, 6 * M_PI},
        {"u.v",
         [] {
             // Both operands are evaluable numbers here, so it is the dot product itself that
             // offers no evaluator. The same holds for the or in the next case.
             return new ScriptDotObject(std::vector<ScriptNode*>{num("1"), num("2")});
         },
         false, 0},
        {"p or q",
         [] {
             return new ScriptOrObject(std::vector<ScriptNode*>{num("1"), num("2")});
         },
         false, 0},
        {"-(2)", [] { return new ScriptNegationObject(num("2"), false, false); }, true, -2},
        {"(4)", [] { return tree("group[4]"); }, true, 4},
        {"marked 5", [] { return new ScriptMarkerObject(num("5"), false, false); }, true, 5},
        {"3=1", [] { return new ScriptComparisonObject("=", num("3"), num("1")); }, true, 2},
        {"3<1", [] { return new ScriptComparisonObject("<", num("3"), num("1")); }, false, 0},
        {"text=1", [] { return new ScriptComparisonObject("=", literal("t"), num("1")); }, false, 0},
        {"sin(0)", [] { return tree("sin[0]"); }, true, 0},
        {"cos(0, 7)", [] { return tree("cos[0, 7]"); }, true, 1},
        {"log(1)", [] { return tree("log[1]"); }, false, 0},
        {"sin()", [] { return tree("sin[]"); }, false, 0},
        {"sin(text)", [] { return new ScriptFunctionObject(sym("sin"), literal("t")); }, false, 0},
        {"copy of 1+2", [] { return tree("plus[1, 2]")->clone(); }, true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The evaluator methods are called through ScriptObject, while the builders return the
        // more general ScriptNode. The assertion after the cast stops the test before a null
        // pointer is used.
        auto* object = dynamic_cast<ScriptObject*>(c.build());
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->canMakeEvaluator(), c.evaluable);
        // makeEvaluator is called even where canMakeEvaluator said no, because the two must agree:
        // the answer is then null and not a partly built evaluator. The caller owns the result,
        // hence the unique_ptr.
        Evaluator evaluator(object->makeEvaluator(nullptr));
        if (c.evaluable) {
            ASSERT_NE(evaluator, nullptr);
            // The small tolerance leaves room for floating-point rounding, for example in 6 times
            // pi.
            EXPECT_NEAR(evaluator->evaluate(), c.value, 1e-12);
        } else {
            EXPECT_EQ(evaluator, nullptr);
        }
    }
}

// The exponent's value chooses the evaluator class when the evaluator is made: 2 gives the square,
// 3 the cube, and the other exponents tried here the general power.
TEST_F(CompositeObjectTest, PowersOfTwoAndThreeMakeSquaresAndCubes)
{
    Evaluator square((new ScriptExponentObject(num("5"), num("2")))->makeEvaluator(nullptr));
    EXPECT_NE(dynamic_cast<SquareMathEvaluator*>(square.get()), nullptr);
    Evaluator cube((new ScriptExponentObject(num("5"), num("3")))->makeEvaluator(nullptr));
    EXPECT_NE(dynamic_cast<CubeMathEvaluator*>(cube.get()), nullptr);
    Evaluator general((new ScriptExponentObject(num("5"), num("2.5")))->makeEvaluator(nullptr));
    EXPECT_NE(dynamic_cast<PowerMathEvaluator*>(general.get()), nullptr);
    // Here -2 is a negation node around 2 and not a number with a sign. Its numeric value must
    // include the sign: if just the inner 2 were seen, the choice would fall on the square and
    // give 25 instead of 5^-2 = 1/25 = 0.04.
    auto* minusTwo = new ScriptNegationObject(num("2"), false, false);
    EXPECT_TRUE(minusTwo->isNumeric());
    EXPECT_EQ(minusTwo->numericValue(), -2.0);
    Evaluator negative((new ScriptExponentObject(num("5"), minusTwo))->makeEvaluator(nullptr));
    EXPECT_NE(dynamic_cast<PowerMathEvaluator*>(negative.get()), nullptr);
    EXPECT_DOUBLE_EQ(negative->evaluate(), 0.04);
    // Negating 0 must give negative zero. An equality test could not show this, because -0.0
    // equals 0.0, so the sign bit is read. Computing 0 - 0 instead would give positive zero.
    EXPECT_TRUE(std::signbit((new ScriptNegationObject(num("0"), false, false))->numericValue()));
    // A number whose text is no number fails only with the evaluation exception.
    auto* bad = new ScriptExponentObject(num("2"), num("two"));
    // canMakeEvaluator does not check that a number's text can be read, so "two" passes here and
    // while the evaluator is made. The error appears at evaluate, and callers have to be ready for
    // the exception there.
    ASSERT_TRUE(bad->canMakeEvaluator());
    Evaluator badEvaluator(bad->makeEvaluator(nullptr));
    ASSERT_NE(badEvaluator, nullptr);
    EXPECT_THROW(badEvaluator->evaluate(), MathEvaluateException);
}

// A name ending in an underscore is a pattern variable that can stand for a whole subtree. A group
// in the subject is transparent to a pattern of another kind, so plus[x_, y_] matches
// group[plus[1, 2]]. The reverse fails: a group pattern insists on a group. In a comparison the
// operator is not compared, so a pattern with = also takes 1 < 2.
TEST_F(CompositeObjectTest, PatternsMatchByClassText)
{
    const struct {
        std::function<ScriptNode*()> pattern, subject;
        bool matches;
        const char* text;
    } cases[] = {
        {[] { return new ScriptOrObject(std::vector<ScriptNode*>{sym("a")}); },
         [] { return tree("plus[a]"); }, false, "or vs plus"},
        {[] { return tree("plus[x_, y_]"); }, [] { return tree("group[plus[1, 2]]"); }, true,
         "sum through group"},
        {[] { return tree("group[x_]"); }, [] { return tree("plus[1, 2]"); }, false,
         "group pattern needs a group"},
        {[] { return tree("group[x_]"); }, [] { return tree("group[3]"); }, true, "group with group"},
        {[] { return new ScriptComparisonObject("=", tree("x_"), tree("y_")); },
         [] { return new ScriptComparisonObject("<", num("1"), num("2")); }, true, "any operator"},
        {[] { return tree("f[]"); }, [] { return tree("f[]"); }, true, "head only"},
        {[] { return tree("f[]"); }, [] { return tree("f[1]"); }, false, "head only against arguments"},
        {[] { return tree("f[x_, y_]"); }, [] { return tree("f[1, 2]"); }, true, "function arguments"},
        {[] { return new ScriptMoverObject(tree("x_")); }, [] { return sym("a"); }, false,
         "mover needs the flag"},
        {[] { return new ScriptDerivativeObject(tree("f_"), tree("x_"), tree("n_")); },
         [] {
             // The group around the derivative is looked through, just as it is for the sum above.
             // A prime, in the case that follows, is a different class and does not match a
             // derivative pattern.
             return new ScriptGroupObject(new ScriptDerivativeObject(sym("g"), sym("x"), num("1")), false,
                                          false);
         },
         true, "derivative through group"},
        {[] { return new ScriptDerivativeObject(tree("f_"), tree("n_"), tree("m_")); },
         [] { return new ScriptPrimeObject(sym("g"), num("1")); }, false, "derivative is not a prime"},
        // A limit's side is part of it: a rule for one side never takes a
        // limit from the other side, or the two-sided one.
        {[] { return new ScriptLimitObject(tree("f_"), tree("x_"), tree("a_"), ScriptAtom::aboveNode); },
         [] { return new ScriptLimitObject(sym("g"), sym("x"), num("0"), ScriptAtom::belowNode); }, false,
         "limit from the other side"},
        {[] { return new ScriptLimitObject(tree("f_"), tree("x_"), tree("a_"), ScriptAtom::belowNode); },
         [] { return new ScriptLimitObject(sym("g"), sym("x"), num("0"), ScriptAtom::belowNode); }, true,
         "limit from the same side"},
        {[] { return new ScriptLimitObject(tree("f_"), tree("x_"), tree("a_"), ScriptAtom::undefinedNode); },
         [] { return new ScriptLimitObject(sym("g"), sym("x"), num("0"), ScriptAtom::aboveNode); }, false,
         "two-sided pattern, one-sided limit"},
        {[] { return new ScriptLimitObject(tree("f_"), tree("x_"), tree("a_"), ScriptAtom::aboveNode); },
         [] { return new ScriptLimitObject(sym("g"), sym("x"), num("0"), ScriptAtom::undefinedNode); }, false,
         "one-sided pattern, two-sided limit"},
        {[] { return new ScriptLimitObject(tree("f_"), tree("x_"), tree("a_"), ScriptAtom::undefinedNode); },
         [] { return new ScriptLimitObject(sym("g"), sym("x"), num("0"), ScriptAtom::undefinedNode); }, true,
         "two-sided limit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Pattern and subject are built anew for each row, so no row can inherit flags or bindings
        // from another.
        EXPECT_EQ(matches(c.pattern(), c.subject()), c.matches);
    }
    auto* moved = dynamic_cast<ScriptObject*>(sym("a"));
    // The mover pattern refused a plain symbol in the table; with this flag set on the subject,
    // the same kind of pattern matches. Mover and target are separate flags, so the target pattern
    // still refuses the symbol.
    moved->setMover(true);
    EXPECT_TRUE(matches(new ScriptMoverObject(tree("x_")), moved));
    EXPECT_FALSE(matches(new ScriptTargetObject(tree("x_")), moved));
    // Patterns are matched by this class text, so changing one of these strings changes which
    // subjects a pattern accepts. Note the capital letter in Piecewise and the short form mark.
    EXPECT_EQ((new ScriptMarkerObject(sym("a"), false, false))->getClass(), "mark");
    EXPECT_EQ((new ScriptPiecewiseObject(std::vector<ScriptNode*>{}))->getClass(), "Piecewise");
}

// clone and substitute treat the extras of a node differently. A cloned fraction keeps its mover
// and target flags and loses its condition, while a substituted one comes back without the mover
// flag. Code that needs a flag after a rewrite has to set it again.
TEST_F(CompositeObjectTest, CopiesAndRewritesDropPositionsAndConditions)
{
    auto* fraction = new ScriptFractionObject(num("1"), sym("x"));
    fraction->setMover(true);
    fraction->setTarget(true);
    fraction->attachCondition(new ScriptString("positive"), new ScriptList());
    auto* copy = dynamic_cast<ScriptObject*>(fraction->clone());
    EXPECT_TRUE(copy->isMover());
    EXPECT_TRUE(copy->isTarget());
    EXPECT_EQ(copy->getCondition(), nullptr);
    // The bindings are empty, so nothing in the fraction is replaced, and still the result lacks
    // the mover flag: it is the rewriting itself that drops it, not a changed operand.
    auto* substituted =
        dynamic_cast<ScriptObject*>(fraction->substitute(ScriptBindingsPtr(new ScriptBindings())));
    EXPECT_FALSE(substituted->isMover());
    EXPECT_EQ(show(substituted), "fraction[1, x]");

    auto* calculation = new ScriptCalculationObject(sym("x"));
    calculation->setMover(true);
    // A calculation differs from the fraction above: its clone does not carry the mover flag over.
    EXPECT_FALSE(dynamic_cast<ScriptObject*>(calculation->clone())->isMover());
    // Without an engine a calculation stays in the tree.
    EXPECT_NE(dynamic_cast<ScriptCalculationObject*>(calculation->eval(nullptr)), nullptr);

    // Uses the pointer that set returns, which also allows calls to be chained, as the partial
    // derivative test does.
    ScriptBindingsPtr bindings = ScriptBindingsPtr(new ScriptBindings())->set("x", sym("a"));
    // The mover wrapper belongs to the pattern and does not appear in the result: substituting a
    // for x in the wrapped f[x_] gives plain f[a].
    EXPECT_EQ(show((new ScriptMoverObject(tree("f[x_]")))->substitute(bindings)), "f[a]");
    auto* compare = new ScriptComparisonObject("<=", tree("x_"), num("1"));
    // The operator is not one of the operands, so substitution has to carry it over separately.
    // With <= a lost operator would show, which a default of = could hide.
    EXPECT_EQ(dynamic_cast<ScriptComparisonObject*>(compare->substitute(bindings))->getOperator(), "<=");

    auto* args = dynamic_cast<ScriptListObject*>(fraction->getAttribute("args"));
    ASSERT_NE(args, nullptr);
    // The attribute offers the operands as a list node holding the same nodes as the fraction, not
    // copies of them.
    EXPECT_EQ(args->getArgs(), fraction->getArgs());
    auto* length = dynamic_cast<ScriptInteger*>((new ScriptListObject())->getAttribute("length"));
    ASSERT_NE(length, nullptr);
    // An empty list has a length of 0, given as an integer node. It does not answer with null.
    EXPECT_EQ(length->getValue(), 0);
}

TEST_F(CompositeObjectTest, PartialDerivativesKeepTheirPairs)
{
    // A variable with its order, kept in a plain ScriptList. This is why the expected text shows
    // it as [t, 1], without the head of a list object.
    auto pair = [](ScriptNode* variable, const char* order) {
        return new ScriptList(std::vector<ScriptNode*>{variable, num(order)});
    };
    // f_ and x_ are pattern variables, while y is an ordinary symbol. After the substitution y
    // must therefore stand unchanged beside the replaced x.
    auto* partial = new ScriptPartialDerivativeObject(
        tree("f_"), std::vector<ScriptNode*>{pair(tree("x_"), "1"), pair(sym("y"), "2")});
    ScriptBindingsPtr bindings =
        ScriptBindingsPtr(new ScriptBindings())->set("f", sym("g"))->set("x", sym("t"));
    // Three ways to the same result: substitute, clone and then substitute, and substitute
    // followed by eval without an engine. In each the replacement has to reach into the inner
    // pairs, and the result must still be a partial derivative. Handling just the outer operands
    // would leave x_ in the first pair.
    for (ScriptNode* result : {partial->substitute(bindings), partial->clone()->substitute(bindings),
                               partial->substitute(bindings)->eval(nullptr)}) {
        auto* rewritten = dynamic_cast<ScriptPartialDerivativeObject*>(result);
        ASSERT_NE(rewritten, nullptr);
        EXPECT_EQ(show(rewritten), "partial[g, [t, 1], [y, 2]]");
    }
}

TEST_F(CompositeObjectTest, OperandsAttachOnceWithTheirPositions)
{
    // A made-up, non-null address that serves only to give the positions a common line. Nothing
    // may be read through it, so this test must not call anything that looks into the text line.
    ETextContainer* line = reinterpret_cast<ETextContainer*>(0x2000);
    auto at = [line](int start, int end) {
        return new ScriptPosition(PComponentIterator(line, start), PComponentIterator(line, end));
    };
    auto* base = new ScriptSymbolObject(at(0, 1), new ScriptString("x"));
    // Built from a position and an exponent alone, with the base still missing, since the base
    // stands to the left in the text and is attached afterwards.
    auto* power = new ScriptExponentObject(at(1, 2), num("2"));
    power->attachExpression(base);
    EXPECT_EQ(show(power), "power[x, 2]");
    // Attaching the base widens the position to cover both parts: 0 to 1 for the base and 1 to 2
    // for the exponent become 0 to 2.
    EXPECT_EQ(power->getPosition()->getStart().getIndex(), 0);
    EXPECT_EQ(power->getPosition()->getEnd().getIndex(), 2);
    // A second operand is ignored without an error once the place is taken, so x stays and y does
    // not appear.
    power->attachExpression(sym("y"));
    EXPECT_EQ(show(power), "power[x, 2]");

    auto* subscript = new ScriptSubscriptObject(at(1, 2), sym("i"), sym("j"));
    // Both constructor operands are subscripts, so until an expression is attached the object has
    // no base, and hasBase tells the two states apart. Once attached, x comes before i and j.
    EXPECT_FALSE(subscript->hasBase());
    subscript->attachExpression(base);
    subscript->attachExpression(sym("z"));
    EXPECT_EQ(show(subscript), "subscript[x, i, j]");

    auto* prime = new ScriptPrimeObject(at(1, 3), num("2"));
    prime->attachExpression(base);
    prime->attachExpression(sym("z"));
    EXPECT_EQ(show(prime), "prime[x, 2]");
    // The prime mark stood at 1 to 3, so attaching the base moves the start back to 0.
    EXPECT_EQ(prime->getPosition()->getStart().getIndex(), 0);

    auto* derivative = new ScriptDerivativeObject(at(0, 3), sym("t"), num("1"));
    // A derivative takes its operand from the right, unlike the power and the prime. It is the end
    // of the position that grows here, from 3 to 5, while the operand still becomes the first
    // argument.
    derivative->attachExpression(new ScriptSymbolObject(at(3, 5), new ScriptString("g")));
    EXPECT_EQ(show(derivative), "derivative[g, t, 1]");
    EXPECT_EQ(derivative->getPosition()->getEnd().getIndex(), 5);
    EXPECT_EQ(show(derivative->getOrder()), "1");
    // Before an operand is attached getOrder returns null, although the order was already given to
    // the constructor. Callers must allow for that until attachExpression has run.
    EXPECT_EQ((new ScriptDerivativeObject(at(0, 1), sym("t"), num("1")))->getOrder(), nullptr);

    auto* limit = new ScriptLimitObject(sym("f"), sym("x"), num("0"), ScriptAtom::belowNode);
    // A limit keeps its side in a separate parameters object, its second argument, and not in the
    // limit node itself.
    auto* parameters = dynamic_cast<ScriptLimitParametersObject*>(limit->secondArg());
    ASSERT_NE(parameters, nullptr);
    // The side is not an ordinary operand, so each way of copying has to pass it on: clone,
    // substitute and eval without an engine. Losing it would turn a one-sided limit into something
    // else. The check compares pointers, because the side is one of the shared atoms.
    for (ScriptNode* copy :
         {parameters->clone(), parameters->substitute(ScriptBindingsPtr(new ScriptBindings())),
          parameters->eval(nullptr)})
        EXPECT_EQ(dynamic_cast<ScriptLimitParametersObject*>(copy)->getDirection(), ScriptAtom::belowNode);

    // An indefinite integral has no third argument, and asking for one gives null. That is how it
    // can be told from the definite form, which has four arguments: the integrand, the variable
    // and the two bounds.
    EXPECT_EQ((new ScriptIntegralObject(sym("f"), sym("x")))->thirdArg(), nullptr);
    EXPECT_EQ((new ScriptIntegralObject(sym("f"), sym("x"), num("0"), num("1")))->argCount(), 4);
}

} // namespace
