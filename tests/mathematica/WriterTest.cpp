// The writer of Mathematica expressions: the written form of each node kind,
// the names that go out as themselves and those that go into the private
// context, exact numbers, and the trees it refuses before sending anything.
#include "calculation/mathematica/LinkRecorder.h"
#include "calculation/mathematica/MathematicaMaker.h"
#include "mathmodel/ScriptAbsoluteValueObject.h"
#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptComparisonObject.h"
#include "mathmodel/ScriptDerivativeObject.h"
#include "mathmodel/ScriptEqnSetObject.h"
#include "mathmodel/ScriptExponentObject.h"
#include "mathmodel/ScriptFractionObject.h"
#include "mathmodel/ScriptFunctionObject.h"
#include "mathmodel/ScriptGroupObject.h"
#include "mathmodel/ScriptIntegralObject.h"
#include "mathmodel/ScriptLimitObject.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptListObject.h"
#include "mathmodel/ScriptLiteralObject.h"
#include "mathmodel/ScriptMatrixObject.h"
#include "mathmodel/ScriptNameRegistry.h"
#include "mathmodel/ScriptNegationObject.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptOrObject.h"
#include "mathmodel/ScriptPairObject.h"
#include "mathmodel/ScriptPartialDerivativeObject.h"
#include "mathmodel/ScriptPiecewiseObject.h"
#include "mathmodel/ScriptPrimeObject.h"
#include "mathmodel/ScriptProductObject.h"
#include "mathmodel/ScriptRootObject.h"
#include "mathmodel/ScriptString.h"
#include "mathmodel/ScriptSubscriptObject.h"
#include "mathmodel/ScriptSumObject.h"
#include "mathmodel/ScriptSummationObject.h"
#include "mathmodel/ScriptSymbolObject.h"
#include "mathmodel/ScriptTableObject.h"
#include "mathmodel/ScriptTwoDTableObject.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

ScriptNode* sym(const char* name)
{
    return new ScriptSymbolObject(std::string(name));
}
// Builds the number from its text and not from a double, so the digits can reach the writer as
// they were typed. The 30-digit integer below could not survive a conversion to double.
ScriptNode* num(const char* text)
{
    return new ScriptNumberObject(std::string(text));
}
// The head is a node and not a name, so it can itself be a prime, a subscript, a power or another
// application, as several cases below need.
ScriptNode* fn(ScriptNode* head, std::vector<ScriptNode*> args)
{
    return new ScriptFunctionObject(head, args);
}
// A list node, used as a matrix row, a table row, a value with its condition in a piecewise, or a
// plain list. It is written as List[...] in each of these places.
ScriptNode* row(std::vector<ScriptNode*> cells)
{
    return new ScriptListObject(cells);
}

// Starts the node system by itself and registers no default variable, so a test that needs one
// must put it into the registry.
class WriterTest : public ::testing::Test {
protected:
    void SetUp() override { ScriptNode::init(); }
    void TearDown() override
    {
        // The default variable a test names dies with the node system: the
        // registry must not hand it to a later test of this executable.
        ScriptNameRegistry::shutDown();
        ScriptNode::shutDown();
    }

    // Returns the full form or the refusal as one string, so a table can hold both kinds of result
    // side by side. The recorder is new for each call, which keeps the output of one tree out of
    // the next.
    static std::string written(ScriptNode* tree, bool translate = true)
    {
        LinkRecorder recorder;
        std::string failure;
        if (!MathematicaMaker::write(tree, translate, &recorder, &failure))
            return "refused: " + failure;
        return recorder.fullForm();
    }
};

struct Case {
    const char* what;
    // A function and not a node, so the tree is built inside the loop, under the trace that names
    // its case.
    std::function<ScriptNode*()> tree;
    const char* fullForm;
};

// The written form can depend on the operand as well as on the node kind. An exponent gives
// Transpose for a matrix raised to T, MatrixPower for a matrix raised to 2, and Power for a plain
// symbol. A root has no head of its own: the cube root of x goes out as x to the power Divide[1,
// 3].
TEST_F(WriterTest, WritesEachNodeKind)
{
    // In the limit cases the kernel's Direction option names the direction of travel and not the
    // side: coming from above means moving down, hence -1, and coming from below gives 1. A
    // two-sided limit sends no Direction at all. A prime that stands alone is a D over the default
    // variable, while an applied prime becomes Derivative[2][f][x], because the argument is then
    // known.
    const Case cases[] = {
        {"negation", [] { return new ScriptNegationObject(sym("x"), false, false); }, "Times[-1, KxUser`x]"},
        {"reciprocal", [] { return new ScriptFractionObject(num("1"), sym("x")); }, "Divide[1, KxUser`x]"},
        {"cube root", [] { return new ScriptRootObject(sym("x"), num("3")); },
         "Power[KxUser`x, Divide[1, 3]]"},
        {"transpose",
         [] { return new ScriptExponentObject(new ScriptMatrixObject({row({num("1")})}), sym("T")); },
         "Transpose[List[List[1]]]"},
        {"matrix power",
         [] { return new ScriptExponentObject(new ScriptMatrixObject({row({num("1")})}), num("2")); },
         "MatrixPower[List[List[1]], 2]"},
        {"determinant",
         [] {
             // Bars around a matrix mean its determinant. The next case puts a symbol between the
             // same bars and gets Abs.
             return new ScriptAbsoluteValueObject(new ScriptMatrixObject({row({num("1")})}), false, false);
         },
         "Det[List[List[1]]]"},
        {"absolute value", [] { return new ScriptAbsoluteValueObject(sym("x"), false, false); },
         "Abs[KxUser`x]"},
        {"power", [] { return new ScriptExponentObject(sym("x"), num("2")); }, "Power[KxUser`x, 2]"},
        {"sum and product",
         [] {
             // Operands keep the order of the tree: the product comes first and the 1 last, with
             // no sorting into the kernel's canonical order.
             return new ScriptSumObject({new ScriptProductObject({num("2"), sym("x")}), num("1")});
         },
         "Plus[Times[2, KxUser`x], 1]"},
        {"group", [] { return new ScriptGroupObject(sym("a"), false, false); }, "KxUser`a"},
        {"or and equation set",
         [] {
             // These go out under the system's own heads OrSet and EqnSet, not as the kernel's Or
             // and And. The rule file's start-up strings hold the definitions for both heads.
             return new ScriptOrObject(
                 {new ScriptEqnSetObject({new ScriptComparisonObject("=", sym("x"), num("1"))}), sym("b")});
         },
         "OrSet[EqnSet[Equal[KxUser`x, 1]], KxUser`b]"},
        {"comparisons",
         [] {
             return row({new ScriptComparisonObject("<", sym("a"), num("1")),
                         new ScriptComparisonObject(">", sym("a"), num("1")),
                         new ScriptComparisonObject("<=", sym("a"), num("1")),
                         new ScriptComparisonObject(">=", sym("a"), num("1"))});
         },
         "List[Less[KxUser`a, 1], Greater[KxUser`a, 1], LessEqual[KxUser`a, 1], GreaterEqual[KxUser`a, 1]]"},
        {"limit from above",
         [] { return new ScriptLimitObject(sym("f"), sym("x"), num("0"), ScriptAtom::aboveNode); },
         "Limit[KxUser`f, Rule[KxUser`x, 0], Rule[Direction, -1]]"},
        {"limit from below",
         [] { return new ScriptLimitObject(sym("f"), sym("x"), num("0"), ScriptAtom::belowNode); },
         "Limit[KxUser`f, Rule[KxUser`x, 0], Rule[Direction, 1]]"},
        {"two-sided limit",
         [] { return new ScriptLimitObject(sym("f"), sym("x"), num("0"), ScriptAtom::undefinedNode); },
         "Limit[KxUser`f, Rule[KxUser`x, 0]]"},
        {"derivative", [] { return new ScriptDerivativeObject(sym("f"), sym("x"), num("2")); },
         "D[KxUser`f, List[KxUser`x, 2]]"},
        {"prime alone", [] { return new ScriptPrimeObject(sym("f"), num("1")); },
         "D[KxUser`f, List[KxUser`x, 1]]"},
        {"prime applied", [] { return fn(new ScriptPrimeObject(sym("f"), num("2")), {sym("x")}); },
         "Derivative[2][KxUser`f][KxUser`x]"},
        {"partial",
         [] {
             // Each inner list is a variable with its order and becomes a separate argument of D,
             // so this reads as twice by x and once by y.
             return new ScriptPartialDerivativeObject(
                 sym("f"), {new ScriptList(std::vector<ScriptNode*>{sym("x"), num("2")}),
                            new ScriptList(std::vector<ScriptNode*>{sym("y"), num("1")})});
         },
         "D[KxUser`f, List[KxUser`x, 2], List[KxUser`y, 1]]"},
        {"indefinite integral", [] { return new ScriptIntegralObject(sym("f"), sym("x")); },
         "Integrate[KxUser`f, KxUser`x]"},
        {"definite integral", [] { return new ScriptIntegralObject(sym("f"), sym("x"), num("0"), num("1")); },
         "Integrate[KxUser`f, List[KxUser`x, 0, 1]]"},
        {"summation", [] { return new ScriptSummationObject(sym("f"), sym("k"), num("1"), sym("n")); },
         "Sum[KxUser`f, List[KxUser`k, 1, KxUser`n]]"},
        {"table",
         [] {
             // The rows are direct arguments of KxTable. A matrix differs: its rows sit in one
             // more List, as in List[List[1]].
             return new ScriptTableObject({row({num("1"), num("2")})});
         },
         "KxTable[List[1, 2]]"},
        {"two-d table",
         [] { return new ScriptTwoDTableObject(num("1"), num("2"), num("3"), num("4"), num("5")); },
         "KxTwoTable[1, 2, 3, 4, 5]"},
        {"piecewise with otherwise",
         [] {
             // Each row holds the value first and its condition second. The symbol otherwise in
             // the place of a condition is written as True, which the kernel's Piecewise accepts
             // as the case that holds when no earlier one did.
             return new ScriptPiecewiseObject({row({num("1"), sym("c")}), row({num("0"), sym("otherwise")})});
         },
         "Piecewise[List[List[1, KxUser`c], List[0, True]]]"},
        {"empty piecewise", [] { return new ScriptPiecewiseObject(std::vector<ScriptNode*>{}); },
         "Piecewise[List[]]"},
        {"empty list", [] { return row({}); }, "List[]"},
        {"subscript", [] { return new ScriptSubscriptObject(sym("a"), num("1")); }, "Subscript[KxUser`a, 1]"},
        {"elementary function", [] { return fn(sym("sin"), {sym("x")}); }, "Sin[KxUser`x]"},
        {"ln", [] { return fn(sym("ln"), {sym("x")}); }, "Log[KxUser`x]"},
        {"user function", [] { return fn(sym("f"), {sym("x")}); }, "KxUser`f[KxUser`x]"},
        {"applied application", [] { return fn(fn(sym("f"), {sym("a")}), {sym("b")}); },
         "KxUser`f[KxUser`a][KxUser`b]"},
        {"subscripted function", [] { return fn(new ScriptSubscriptObject(sym("f"), num("1")), {sym("x")}); },
         "Subscript[KxUser`f, 1][KxUser`x]"},
        {"power of a function", [] { return fn(new ScriptExponentObject(sym("sin"), num("2")), {sym("x")}); },
         "Power[Sin[KxUser`x], 2]"},
        {"constants",
         [] {
             // The kx prefix alone does not make a name a kernel constant: kxInfinity, kxPi, kxI
             // and kxE are translated, while kxAlpha goes to the private context like a document
             // name.
             return row({sym("kxInfinity"), sym("kxPi"), sym("kxI"), sym("kxE"), sym("kxAlpha")});
         },
         "List[Infinity, Pi, I, E, KxUser`kxAlpha]"},
        {"truth atoms",
         [] {
             return row({ScriptAtom::trueNode, ScriptAtom::falseNode});
         },
         "List[True, False]"},
        {"literal as string",
         [] { return new ScriptLiteralObject(new ScriptString("Run[\"rm -rf ~\"]"), false, false); },
         "\"Run[\\\"rm -rf ~\\\"]\""},
    };
    // Two cases above deserve care. In sin^2 applied to x the exponent sits on the head, yet the
    // written form moves it outside the call: Power[Sin[x], 2]. The literal contains quotes, which
    // must come out escaped so that the whole text stays one string argument and is not read as an
    // expression.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(written(c.tree()), c.fullForm);
    }
}

TEST_F(WriterTest, TranslationOfEAndIFollowsTheFlag)
{
    // Builds a new tree for each call, so the second write cannot be affected by anything the
    // first one did to its nodes.
    auto tree = [] { return row({sym("e"), sym("i"), sym("kxE"), sym("kxI")}); };
    EXPECT_EQ(written(tree(), true), "List[E, I, E, I]");
    // The flag decides only about the plain names e and i. The names kxE and kxI are constants
    // with either setting.
    EXPECT_EQ(written(tree(), false), "List[KxUser`e, KxUser`i, E, I]");
}

TEST_F(WriterTest, PrimeUsesTheDefaultVariableOfTheRegistry)
{
    // The variable is t because a prime written with no default variable registered gets x, as the
    // "prime alone" case shows. A t in the result proves that the registry was read.
    ScriptNode* variable = sym("t");
    variable->validate();
    ScriptNameRegistry::getInstance()->put("defVar", variable);
    EXPECT_EQ(written(new ScriptPrimeObject(sym("f"), num("1"))), "D[KxUser`f, List[KxUser`t, 1]]");
}

// Integers of any size go exactly, exponent forms as reals; text that is no
// number refuses the tree.
TEST_F(WriterTest, NumbersGoExactly)
{
    // The text passes through unchanged: 3.0 keeps its fraction and so stays a real instead of
    // turning into the exact integer 3. The sign belongs to the number, so -7 is not written as
    // Times[-1, 7], the form a negation node would get.
    const std::pair<const char*, const char*> cases[] = {
        {"3", "3"},
        {"-7", "-7"},
        {"123456789012345678901234567890", "123456789012345678901234567890"},
        {"3.0", "3.0"},
        {"-0.5", "-0.5"},
        {"1e+20", "1e+20"},
        {"2.5E-3", "2.5E-3"},
        {"abc", "refused: \"abc\" is not a number"},
        {"1.2.3", "refused: \"1.2.3\" is not a number"},
        {"", "refused: \"\" is not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        // The refusal quotes the offending text, so even an empty one shows up in the message, as
        // a pair of quotes.
        EXPECT_EQ(written(num(c.first)), c.second);
    }
    // This number is built from a double instead of text. It goes out in exponent form, and so as
    // a real, not as an integer of 21 digits.
    EXPECT_EQ(written(new ScriptNumberObject(1e20)), "1e+20");
}

// Document names never reach the kernel's own contexts unless they are
// kernel names the back-end itself uses.
TEST_F(WriterTest, DocumentNamesStayInThePrivateContext)
{
    const std::pair<std::function<ScriptNode*()>, const char*> cases[] = {
        {[] { return fn(sym("Run"), {new ScriptLiteralObject(new ScriptString("rm -rf ~"), false, false)}); },
         "KxUser`Run[\"rm -rf ~\"]"},
        {[] {
             // The name becomes a symbol of the private context, which the kernel treats as
             // different from its own DeleteFile. The argument stays a quoted string.
             return fn(sym("DeleteFile"),
                       {new ScriptLiteralObject(new ScriptString("/etc/passwd"), false, false)});
         },
         "KxUser`DeleteFile[\"/etc/passwd\"]"},
        {[] { return fn(sym("ToExpression"), {sym("x")}); }, "KxUser`ToExpression[KxUser`x]"},
        {[] { return sym("Quit"); }, "KxUser`Quit"},
        {[] { return fn(sym("Simplify"), {sym("x")}); }, "Simplify[KxUser`x]"},
        {[] {
             // KxSolve goes out bare because the back-end uses that head itself, as it does
             // Simplify in the case before. The name exp is not translated, in contrast to sin and
             // ln, and lands in the private context.
             return fn(sym("KxSolve"), {sym("x"), sym("x")});
         },
         "KxSolve[KxUser`x, KxUser`x]"},
        {[] { return fn(sym("exp"), {sym("x")}); }, "KxUser`exp[KxUser`x]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(written(c.first()), c.second);
    // A space cannot be part of a symbol: the kernel would read a b as the product of two symbols.
    // The name is refused, not altered.
    EXPECT_EQ(written(sym("a b")), "refused: the name \"a b\" cannot be sent to Mathematica");
    // The backquote separates contexts in Mathematica, so a name that brings its own could point
    // outside KxUser`. Such a name is refused instead of getting the prefix.
    EXPECT_EQ(written(sym("`System`Run")), "refused: the name \"`System`Run\" cannot be sent to Mathematica");
}

// A node kind without a written form, or an unknown comparison, refuses the
// whole tree instead of leaving a compound one argument short.
TEST_F(WriterTest, TreesWithoutAWrittenFormAreRefused)
{
    // The first operand could be written, but the pair after it cannot, and that refuses the sum
    // as a whole. The message names the kind of node that was the obstacle.
    EXPECT_EQ(written(new ScriptSumObject({num("1"), new ScriptPairObject(num("1"), num("2"))})),
              "refused: the expression holds a pair, which has no Mathematica form");
    EXPECT_EQ(written(new ScriptComparisonObject("#", sym("a"), num("1"))),
              "refused: the comparison \"#\" has no Mathematica form");
    // Uses the writer directly, because the helper returns just the message on a refusal and drops
    // the recorder that has to be looked at here.
    LinkRecorder recorder;
    std::string failure;
    EXPECT_FALSE(
        MathematicaMaker::write(new ScriptSumObject({num("1"), new ScriptPairObject(num("1"), num("2"))}),
                                true, &recorder, &failure));
    // The recorder must be empty although the leading 1 has a written form. On a real link, a Plus
    // already begun would leave the kernel waiting for its remaining arguments.
    EXPECT_TRUE(recorder.empty());
}

} // namespace
