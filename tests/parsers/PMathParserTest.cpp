// The document-math parser over component lists of characters and stand-in
// constructs: the trees, the document spans of their nodes, the error symbol
// at the first component that could not be read, the shared error list, the
// parse cache and the depth limit.
#include "parsers/PMathParser.h"

#include "document/EComponentGroup.h"
#include "document/EInlineModel.h"
#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptCompositeObject.h"
#include "mathmodel/ScriptLimitParametersObject.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptObject.h"
#include "mathmodel/ScriptPosition.h"
#include "mathmodel/ScriptSymbolObject.h"
#include "tests/parsers/StandInConstructs.h"
#include "tests/parsers/TreeForm.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <pthread.h>

namespace {

class PMathParserTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EInlineModel::startUp(); }

    // Parses the list at top level and sweeps as an editor does after a
    // parse; the list is kept until the test ends, the parse's error list
    // until the next parse.
    ScriptNode* parse(ECompList* list)
    {
        lists_.emplace_back(list);
        PMathParser parser(list, true);
        ScriptNode* tree = parser.doParse();
        parser.sweep();
        errors_ = parser.errors();
        return tree;
    }

    // A list that does not parse, and the status line's message for it.
    struct ErrorCase {
        const char* name;
        ECompList* list;
        std::string message;
    };
    // Parses each case's list at top level: it has errors, and the message
    // is the case's. The lists are kept until the test ends.
    template <std::size_t N>
    void expectErrorMessages(const ErrorCase (&cases)[N])
    {
        for (const ErrorCase& c : cases) {
            SCOPED_TRACE(c.name);
            lists_.emplace_back(c.list);
            PMathParser parser(c.list, true);
            parser.doParse();
            EXPECT_TRUE(parser.hasErrors());
            EXPECT_EQ(parser.errorMessage().toStdString(), c.message);
            parser.sweep();
        }
    }

    static std::string span(ScriptNode* node)
    {
        ScriptObject* object = dynamic_cast<ScriptObject*>(node);
        if (!object || !object->getPosition())
            return "none";
        ScriptPosition* p = object->getPosition();
        return std::to_string(p->getStart().getIndex()) + "-" + std::to_string(p->getEnd().getIndex());
    }

    ScriptEnable nodes_;
    std::vector<std::unique_ptr<ECompList>> lists_;
    std::vector<ScriptNode*> errors_;
};

struct TextCase {
    const char* text;
    const char* tree;
};

const TextCase textCases[] = {
    {"x", "x"},
    {" \tx ", "x"},
    {"2x", "times[#2, x]"},
    {"x2", "x2"},
    {"ab", "ab"},
    {"a b", "times[a, b]"},
    {"αβ", "times[kxAlpha, kxBeta]"},
    {"αx", "times[kxAlpha, x]"},
    {"x_1", "x_1"},
    {"x + 1", "plus[x, #1]"},
    {"a - b", "plus[a, negation[b]]"},
    {"a - b + c - d", "plus[a, negation[b], c, negation[d]]"},
    {"-x", "negation[x]"},
    {"- - x", "negation[negation[x]]"},
    {"-2x", "negation[times[#2, x]]"},
    {"a/b/c", "fraction[fraction[a, b], c]"},
    {"a b/c", "times[a, fraction[b, c]]"},
    {"n!", "factorial[n]"},
    {"x^2", "power[x, #2]"},
    {"3.14", "#3.14"},
    {".5", "#.5"},
    {"sin x", "function[sin, x]"},
    {"sinx", "sinx"},
    {"sin2", "function[sin, #2]"},
    {"sin x y", "times[function[sin, x], y]"},
    {"sin 2x", "times[function[sin, #2], x]"},
    {"sin(x)", "function[sin, group[x]]"},
    {"sin x + cos y", "plus[function[sin, x], function[cos, y]]"},
    {"f(x)", "times[f, group[x]]"},
    {"f[x, y]", "function[f, x, y]"},
    {"f[a][b]", "function[f, a, b]"},
    {"f[x + 1] g[y]", "times[function[f, plus[x, #1]], function[g, y]]"},
    {"x = 1", "compare=[x, #1]"},
    // A typed U+2264 or U+2265 carries the same operator name as the rule
    // files and the engine writers use.
    {"x ≤ 1", "compare<=[x, #1]"},
    {"x ≥ 1", "compare>=[x, #1]"},
    {"x < y + 1", "compare<[x, plus[y, #1]]"},
    {"x or y or z", "or[x, y, z]"},
    {"x = 1 or x = 2", "or[compare=[x, #1], compare=[x, #2]]"},
    {"xor y", "times[xor, y]"},
    {"x ory", "times[x, ory]"},
    {"(a + b)c", "times[group[plus[a, b]], c]"},
    {"((x))", "group[group[x]]"},
    {"2πr", "times[#2, kxPi, r]"},
    // The result builder writes U+00B7 between two numbers of a product.
    {"2·3", "times[#2, #3]"},
    {"2 · 2 + 3 = 7", "compare=[plus[times[#2, #2], #3], #7]"},
    {"2·3 x", "times[#2, #3, x]"},
    {"∞", "kxInfinity"},
};

} // namespace

TEST_F(PMathParserTest, TypedMathBecomesTrees)
{
    for (const TextCase& c : textCases) {
        SCOPED_TRACE(c.text);
        ScriptNode* tree = parse(math({c.text}));
        EXPECT_TRUE(errors_.empty());
        EXPECT_EQ(treeForm(tree), c.tree);
    }
}

TEST_F(PMathParserTest, ConstructsTakeTheirPlaceInTheTree)
{
    using K = StandIn::Kind;
    const struct {
        const char* name;
        ECompList* list;
        const char* tree;
    } cases[] = {
        {"operand fraction", math({"2", fraction(math({"a"}), math({"b + 1"}))}),
         "times[#2, fraction[a, plus[b, #1]]]"},
        {"nested fractions", math({fraction(math({fraction(math({"1"}), math({"x"}))}), math({"y"}))}),
         "fraction[fraction[#1, x], y]"},
        {"exponent on a name", math({"x", exponent(math({"2"})), "+ 1"}), "plus[power[x, #2], #1]"},
        {"exponent on a group", math({"(a + b)", exponent(math({"n"}))}), "power[group[plus[a, b]], n]"},
        {"exponent on a function name", math({"sin", exponent(math({"2"})), " x"}),
         "power[function[sin, x], #2]"},
        {"prime on a call", math({"f", make(K::Prime), "[x]"}), "function[prime[f, #1], x]"},
        {"prime on a name", math({"y", make(K::Prime)}), "prime[y, #1]"},
        {"subscript", math({"x", make(K::Subscript, {math({"i"})})}), "subscript[x, i]"},
        {"subscript pair", math({"a", make(K::Subscript, {math({"i, j"})}), "+ 1"}),
         "plus[subscript[a, i, j], #1]"},
        {"limit takes the product after it", math({make(K::Limit, {math({"x → 0"})}), "f x + 1"}),
         "plus[limit[times[f, x], limit_params[x, #0]], #1]"},
        {"one-sided limit", math({make(K::Limit, {math({"x → 0", exponent(math({"+"}))})}), "g"}),
         "limit[g, limit_params[x, #0]]"},
        {"summation takes a negated term", math({make(K::Summation, {math({"1"}), math({"n"})}), "-k"}),
         "summation[negation[k], k, #1, n]"},
        {"derivative operator", math({make(K::Derivative, {math({"x"})}), "f x + 1"}),
         "plus[derivative[times[f, x], x, #1], #1]"},
        {"dot product of matrices", math({make(K::Matrix, {math({"a"})}), make(K::Matrix, {math({"b"})})}),
         "dot[matrix[list[a]], matrix[list[b]]]"},
        {"matrix power", math({make(K::Matrix, {math({"a"})}), exponent(math({"2"}))}),
         "power[matrix[list[a]], #2]"},
        {"operand in a call", math({"f[", make(K::Operand), "]"}), "function[f, box]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptNode* tree = parse(c.list);
        EXPECT_TRUE(errors_.empty());
        EXPECT_EQ(treeForm(tree), c.tree);
    }
}

// A named function followed by a bracketed argument is its application, and
// what follows the closing bracket belongs to the application: the suffix
// squares, primes or takes the factorial of sin(x), not of x, and a '/' makes
// sin(x) the numerator. An operator construct before a quotient takes the
// whole quotient, as the screen shows it.
TEST_F(PMathParserTest, WhatFollowsABracketedArgumentBelongsToTheApplication)
{
    using K = StandIn::Kind;
    auto two = [] { return exponent(math({"2"})); };
    const struct {
        const char* name;
        ECompList* list;
        const char* tree;
    } cases[] = {
        {"sin(x)²", math({"sin(x)", two()}), "power[function[sin, group[x]], #2]"},
        {"sin (x + 1)²", math({"sin (x + 1)", two()}), "power[function[sin, group[plus[x, #1]]], #2]"},
        {"sin(x)^2", math({"sin(x)^2"}), "power[function[sin, group[x]], #2]"},
        {"sin(x)'", math({"sin(x)", make(K::Prime)}), "prime[function[sin, group[x]], #1]"},
        {"ln(n)!", math({"ln(n)!"}), "factorial[function[ln, group[n]]]"},
        {"f[x]!", math({"f[x]!"}), "factorial[function[f, x]]"},
        {"f[x]²", math({"f[x]", two()}), "power[function[f, x], #2]"},
        {"sin of a parenthesis group, squared", math({"sin", new ParenthesisGroup(math({"x"})), two()}),
         "power[function[sin, group[x]], #2]"},
        {"sin of a bracket group, squared", math({"sin", new BraceGroup(math({"x"})), two()}),
         "power[function[sin, group[x]], #2]"},
        {"sin(x)² + cos(x)²", math({"sin(x)", two(), " + cos(x)", two()}),
         "plus[power[function[sin, group[x]], #2], power[function[cos, group[x]], #2]]"},
        {"sin(x) cos(x)", math({"sin(x) cos(x)"}), "times[function[sin, group[x]], function[cos, group[x]]]"},
        // Without brackets the argument is one postfix term, suffix included.
        {"sin x²", math({"sin x", two()}), "function[sin, power[x, #2]]"},
        {"sin x!", math({"sin x!"}), "function[sin, factorial[x]]"},
        // The exponent on the name squares the application.
        {"sin²x", math({"sin", two(), "x"}), "power[function[sin, x], #2]"},
        {"sin²(x)", math({"sin", two(), "(x)"}), "power[function[sin, group[x]], #2]"},
        {"(sin(x))²", math({"(sin(x))", two()}), "power[group[function[sin, group[x]]], #2]"},
        // An application is a term on either side of '/'.
        {"sin(x)/x", math({"sin(x)/x"}), "fraction[function[sin, group[x]], x]"},
        {"(sin(x)/x)", math({"(sin(x)/x)"}), "group[fraction[function[sin, group[x]], x]]"},
        {"x/sin(x)", math({"x/sin(x)"}), "fraction[x, function[sin, group[x]]]"},
        {"sin(x)²/x", math({"sin(x)", two(), "/x"}), "fraction[power[function[sin, group[x]], #2], x]"},
        {"sin x/2", math({"sin x/2"}), "fraction[function[sin, x], #2]"},
        {"f[x]/2", math({"f[x]/2"}), "fraction[function[f, x], #2]"},
        {"2 sin(x)/x", math({"2 sin(x)/x"}), "times[#2, fraction[function[sin, group[x]], x]]"},
        // An operator construct before a quotient takes the whole quotient.
        {"limit of sin(x)/x", math({make(K::Limit, {math({"x → 0"})}), "sin(x)/x"}),
         "limit[fraction[function[sin, group[x]], x], limit_params[x, #0]]"},
        {"limit of sin(x)²/x", math({make(K::Limit, {math({"x → 0"})}), "sin(x)", two(), "/x"}),
         "limit[fraction[power[function[sin, group[x]], #2], x], limit_params[x, #0]]"},
        {"sum of sin(k)/k", math({make(K::Summation, {math({"1"}), math({"n"})}), "sin(k)/k"}),
         "summation[fraction[function[sin, group[k]], k], k, #1, n]"},
        {"sum of sin(k)/k plus one", math({make(K::Summation, {math({"1"}), math({"n"})}), "sin(k)/k + 1"}),
         "plus[summation[fraction[function[sin, group[k]], k], k, #1, n], #1]"},
        {"derivative of sin(x)/x", math({make(K::Derivative, {math({"x"})}), "sin(x)/x"}),
         "derivative[fraction[function[sin, group[x]], x], x, #1]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptNode* tree = parse(c.list);
        EXPECT_TRUE(errors_.empty());
        EXPECT_EQ(treeForm(tree), c.tree);
    }
}

// The application spans the name to the closing bracket, and its suffix
// with it, so that selecting sin(x)² finds the square.
TEST_F(PMathParserTest, AnApplicationSpansItsClosingBracketAndSuffix)
{
    auto firstArg = [](ScriptNode* node) -> ScriptNode* {
        auto* composite = dynamic_cast<ScriptCompositeObject*>(node);
        return composite ? composite->getArgs()->elements().front() : nullptr;
    };
    ScriptNode* tree = parse(math({"sin(x)", exponent(math({"2"})), "/x"}));
    EXPECT_EQ(span(tree), "0-9");
    ScriptNode* square = firstArg(tree);
    EXPECT_EQ(treeForm(square), "power[function[sin, group[x]], #2]");
    EXPECT_EQ(span(square), "0-7");
    ScriptNode* application = firstArg(square);
    EXPECT_EQ(treeForm(application), "function[sin, group[x]]");
    EXPECT_EQ(span(application), "0-6");
}

TEST_F(PMathParserTest, NodesSpanTheComponentsTheyCameFrom)
{
    const struct {
        const char* text;
        const char* spans; // the root's span, then its arguments' spans
    } cases[] = {
        {"x + 1", "0-5 0-1 4-5"},
        {"a - b", "0-5 0-1 2-5"},
        {"sin x", "0-5 0-3 4-5"},
        {"f[x, y]", "0-7 0-1 2-3 5-6"},
        {"(a + b)c", "0-8 0-7 7-8"},
        {"x = 1", "0-5 0-1 4-5"},
        {"x or y", "0-6 0-1 5-6"},
        {"a/b", "0-3 0-1 2-3"},
        // The factorial covers its '!', so that selecting "n!" finds it.
        {"n!", "0-2 0-1"},
        {"x^2", "0-3 0-1 2-3"},
        {"  x", "2-3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptNode* tree = parse(math({c.text}));
        std::string spans = span(tree);
        if (ScriptCompositeObject* composite = dynamic_cast<ScriptCompositeObject*>(tree))
            for (ScriptNode* arg : composite->getArgs()->elements())
                spans += " " + span(arg);
        EXPECT_EQ(spans, c.spans);
    }
}

TEST_F(PMathParserTest, ASelectedRangeFindsItsSubExpression)
{
    ScriptObject* tree = dynamic_cast<ScriptObject*>(parse(math({"a + b c - d"})));
    ASSERT_TRUE(tree);
    ScriptObject* product = tree->childContainingRange(4, 7);
    ASSERT_TRUE(product);
    EXPECT_EQ(treeForm(product), "times[b, c]");
}

TEST_F(PMathParserTest, ErrorsStandAtTheFirstComponentNotRead)
{
    using K = StandIn::Kind;
    const struct {
        const char* name;
        ECompList* list;
        int at;
    } cases[] = {
        {"empty", math({}), 0},
        {"leading plus", math({"+x"}), 0},
        {"closing parenthesis", math({")"}), 0},
        {"spaces only", math({"   "}), 3},
        {"placeholder", math({make(K::Placeholder)}), 0},
        {"big product", math({"2", make(K::BigProduct), "k"}), 1},
        // Trailing components that no rule reads are an error, not dropped.
        {"unmatched parenthesis", math({"x + 1 )"}), 6},
        {"two-character less-or-equal", math({"a <= b"}), 2},
        {"chained comparison", math({"a = b = c"}), 6},
        {"second power", math({"x^2^3"}), 3},
        {"dangling or", math({"x or"}), 2},
        {"dangling plus", math({"x +"}), 2},
        {"unknown character", math({"x × y"}), 2},
        {"multiplication sign without a factor after it", math({"2·"}), 1},
        {"open group", math({"(x"}), 0},
        {"approach exponent as suffix", math({"x", exponent(math({"+"}))}), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptNode* tree = parse(c.list);
        ASSERT_EQ(errors_.size(), 1u);
        EXPECT_EQ(errors_.front(), tree);
        EXPECT_EQ(treeForm(tree), "Error");
        ScriptPosition* p = static_cast<ScriptObject*>(tree)->getPosition();
        ASSERT_TRUE(p);
        EXPECT_EQ(p->getStart().getContainer(), c.list);
        EXPECT_EQ(p->getStart().getIndex(), c.at);
        EXPECT_EQ(p->getEnd().getIndex(), c.list->getCount());
    }
}

TEST_F(PMathParserTest, ANestedErrorIsReportedInItsSlot)
{
    ECompList* numerator = math({});
    ECompList* exponentSlot = math({"2 +"});
    ScriptNode* tree = parse(math({"x + ", fraction(numerator, math({"1"})), "y", exponent(exponentSlot)}));
    ASSERT_FALSE(errors_.empty());
    EXPECT_EQ(errors_.front(), tree);
    ScriptPosition* p = static_cast<ScriptObject*>(tree)->getPosition();
    EXPECT_EQ(p->getStart().getContainer(), numerator);
    EXPECT_EQ(p->getStart().getIndex(), 0);

    parse(math({"y", exponent(exponentSlot = math({"2 +"}))}));
    ASSERT_EQ(errors_.size(), 1u);
    p = static_cast<ScriptObject*>(errors_.front())->getPosition();
    EXPECT_EQ(p->getStart().getContainer(), exponentSlot);
    EXPECT_EQ(p->getStart().getIndex(), 2);
}

// What the status line says of an error: an invisible character (pasted
// from the web, drawn as nothing) is named with what the user sees beside
// it; any other error is only "Syntax Error".
TEST_F(PMathParserTest, TheErrorMessageNamesAnInvisibleCharacterAndWhereItStands)
{
    const ErrorCase cases[] = {
        {"after a name, as pasted", math({"f\u200B + f\u200B"}),
         "Syntax Error: an invisible character U+200B after f"},
        {"read back to the operator before it", math({"x +\u2060", fraction(math({"1"}), math({"2"}))}),
         "Syntax Error: an invisible character U+2060 after +"},
        {"after a construct, before a name", math({fraction(math({"1"}), math({"2"})), "\u00AD y"}),
         "Syntax Error: an invisible character U+00AD before y"},
        {"between constructs",
         math({fraction(math({"1"}), math({"2"})), "\u2062", fraction(math({"3"}), math({"4"}))}),
         "Syntax Error: an invisible character U+2062"},
        {"in a slot, where it stands there", math({"y", exponent(math({"2\u200C"}))}),
         "Syntax Error: an invisible character U+200C after 2"},
        {"a word of letters and digits", math({"x12\u200D"}),
         "Syntax Error: an invisible character U+200D after x12"},
        {"an error of another kind", math({"x + 1 )"}), "Syntax Error"},
        {"a character that is not invisible", math({"x \u00D7 y"}), "Syntax Error"},
    };
    expectErrorMessages(cases);
}

// A combining mark pasted with its letter looks like an accented letter the
// grammar could read; it is named with the character it is drawn on.
TEST_F(PMathParserTest, TheErrorMessageNamesACombiningMarkAndTheCharacterItSitsOn)
{
    const ErrorCase cases[] = {
        {"an arrow after a product", math({"2v\u20D7"}), "Syntax Error: a combining mark U+20D7 after v"},
        {"an acute before an operator", math({"k\u0301+1"}), "Syntax Error: a combining mark U+0301 after k"},
        {"marks stacked: the first is named", math({"a\u0332\u0301 + b"}),
         "Syntax Error: a combining mark U+0332 after a"},
        {"in a slot", math({"x", exponent(math({"n\u0302"}))}),
         "Syntax Error: a combining mark U+0302 after n"},
        {"with nothing to sit on", math({"\u0301x"}), "Syntax Error: a combining mark U+0301 before x"},
        {"after a space", math({"x + \u20D7y"}), "Syntax Error: a combining mark U+20D7 before y"},
    };
    expectErrorMessages(cases);
}

// A student writes a product with '*' (and a power with "**") as a
// calculator or a programming language takes it; the grammar writes a
// product with its factors side by side. The message names the sign, where
// it stands, and what to write instead, wherever else the formula is wrong.
TEST_F(PMathParserTest, TheErrorMessageNamesATypedStarAndWhatToWriteInstead)
{
    const std::string product =
        "; write a product with its factors side by side (2x, x sin(x)) or with a middle dot (2\u00B73)";
    const std::string power = "; write a power with ^ (x^2)";
    const ErrorCase cases[] = {
        {"before a function", math({"x*sin(x)"}), "Syntax Error: * after x" + product},
        {"between a number and a name", math({"2*x"}), "Syntax Error: * after 2" + product},
        {"between spaces", math({"a * b"}), "Syntax Error: * after a" + product},
        {"doubled, for a power", math({"x**2"}), "Syntax Error: ** after x" + power},
        {"doubled between spaces", math({"e ** x"}), "Syntax Error: ** after e" + power},
        {"after a bracket", math({"sin(x)*2"}), "Syntax Error: * after )" + product},
        {"at the start", math({"*x"}), "Syntax Error: * before x" + product},
        {"doubled at the start", math({"**x"}), "Syntax Error: ** before x" + power},
        {"alone", math({"*"}), "Syntax Error: *" + product},
        {"in an equation", math({"y = 3*x + 1"}), "Syntax Error: * after 3" + product},
        {"after another error", math({"x + ) * 2"}), "Syntax Error: * after )" + product},
        {"before another error", math({"2*x +"}), "Syntax Error: * after 2" + product},
        {"the first of two", math({"a*b + c**2"}), "Syntax Error: * after a" + product},
        {"in a slot", math({"y", exponent(math({"2*n"}))}), "Syntax Error: * after 2" + product},
        {"after a fraction", math({fraction(math({"1"}), math({"2"})), "*x"}),
         "Syntax Error: * before x" + product},
        {"after an invisible character, which comes first", math({"f\u200B*x"}),
         "Syntax Error: an invisible character U+200B after f"},
        {"before an invisible character, which comes later", math({"2*x\u200B"}),
         "Syntax Error: * after 2" + product},
    };
    expectErrorMessages(cases);

    // The forms the message offers read as the product and the power.
    for (const char* offered : {"2x", "x sin(x)", "2\u00B73", "x^2"}) {
        SCOPED_TRACE(offered);
        parse(math({offered}));
        EXPECT_TRUE(errors_.empty());
    }
}

TEST_F(PMathParserTest, SubscriptAndLimitSlotsHaveTheirOwnStart)
{
    std::unique_ptr<ECompList> pair(math({"i, j"}));
    PMathSubscriptParser pairParser(pair.get(), true);
    EXPECT_EQ(treeForm(pairParser.doParse()), "pair[i, j]");
    EXPECT_FALSE(pairParser.hasErrors());
    std::unique_ptr<ECompList> single(math({"i"}));
    EXPECT_EQ(treeForm(PMathSubscriptParser(single.get(), true).doParse()), "i");

    const struct {
        ECompList* list;
        const char* tree;
        const char* direction;
    } limits[] = {
        {math({"x → 0"}), "limit_params[x, #0]", "undefined"},
        {math({"x → 0", exponent(math({"+"}))}), "limit_params[x, #0]", "above"},
        {math({"x → 0", exponent(math({"-"}))}), "limit_params[x, #0]", "below"},
        {math({"x → a + 1"}), "limit_params[x, plus[a, #1]]", "undefined"},
    };
    for (const auto& l : limits) {
        lists_.emplace_back(l.list);
        PMathLimitParser parser(l.list, true);
        ScriptNode* tree = parser.doParse();
        EXPECT_FALSE(parser.hasErrors());
        EXPECT_EQ(treeForm(tree), l.tree);
        auto* parameters = dynamic_cast<ScriptLimitParametersObject*>(tree);
        ASSERT_TRUE(parameters);
        EXPECT_EQ(treeForm(parameters->getDirection()), l.direction);
    }
    std::unique_ptr<ECompList> noArrow(math({"x = 0"}));
    PMathLimitParser noArrowParser(noArrow.get(), true);
    noArrowParser.doParse();
    EXPECT_EQ(noArrowParser.errors().size(), 1u);
}

TEST_F(PMathParserTest, TopLevelParsesKeepOnlyTheirResult)
{
    ScriptNode* tree = parse(math({"x + 1"}));
    EXPECT_TRUE(tree->isKept());
    EXPECT_TRUE(errors_.empty());

    // Nested parses that succeed leave the enclosing list as they found it.
    ECompList* failing = math({"2 +"});
    tree = parse(math({"y", exponent(failing), fraction(math({"a"}), math({"b"}))}));
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_.front(), tree);
    EXPECT_EQ(static_cast<ScriptObject*>(tree)->getPosition()->getStart().getContainer(), failing);

    // A parser that is not top-level and runs inside no other parse keeps a
    // list of its own.
    std::unique_ptr<ECompList> slot(math({"y +"}));
    PMathParser alone(slot.get(), false);
    alone.doParse();
    EXPECT_EQ(alone.errors().size(), 1u);
    EXPECT_EQ(errors_.size(), 1u);
}

TEST_F(PMathParserTest, OnlyTheOutermostParseSweepsTheArena)
{
    // A slot parsed as a top-level parse inside a running parse must not
    // delete the nodes the enclosing parse has built so far.
    StandIn* fraction = make(StandIn::TopLevelFraction, {math({"a"}), math({"b c"})});
    ScriptNode* tree = parse(math({"x y + ", fraction, " + z"}));
    EXPECT_GT(fraction->nodesAfter, fraction->nodesBefore);
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(treeForm(tree), "plus[times[x, y], fraction[a, times[b, c]], z]");

    // Its errors reach the enclosing parse, which reports the first.
    ECompList* numerator = math({"a +"});
    tree = parse(math({"x + ", make(StandIn::TopLevelFraction, {numerator, math({"b"})})}));
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_.front(), tree);
    EXPECT_EQ(static_cast<ScriptObject*>(tree)->getPosition()->getStart().getContainer(), numerator);
}

TEST_F(PMathParserTest, OperandConstructsAreBuiltOncePerParse)
{
    StandIn* operand = fraction(math({"a"}), math({"b"}));
    // The fraction is met by several alternatives (a product, a fraction, a
    // call) but its tree comes from the parse cache after the first.
    parse(math({"2", operand, " + 1"}));
    EXPECT_EQ(operand->parses, 1);
}

namespace {
// Whether the node and every composite and list cell below it carry the keep
// mark: what a sweep would spare.
bool wholeTreeKept(ScriptNode* node)
{
    if (!node->isKept())
        return false;
    if (auto* composite = dynamic_cast<ScriptCompositeObject*>(node))
        for (ScriptList* cell = composite->getArgs(); cell; cell = cell->getTail())
            if (!cell->isKept() || (cell->getHead() && !wholeTreeKept(cell->getHead())))
                return false;
    return true;
}
} // namespace

TEST_F(PMathParserTest, EachParseKeepsTreesOfItsOwnWhileACalculationLocksSweeps)
{
    // Two selections in one equation while the engine works: each parse is
    // kept by its own holder, and the first holder lets its tree go while
    // the second still uses its own.
    StandIn* operand = fraction(math({"a"}), math({"b"}));
    ECompList* equation = math({"2", operand, " + 1"});
    ScriptNode::preventCleanUp();
    ScriptNode* first = parse(equation);
    PMathParser again(equation, true);
    ScriptNode* second = again.doParse();
    again.sweep();
    first->free();
    ScriptNode::enableCleanUp();
    ASSERT_TRUE(wholeTreeKept(second)) << treeForm(second);
    ScriptNode::cleanUp();
    EXPECT_EQ(treeForm(second), "plus[times[#2, fraction[a, b]], #1]");
    EXPECT_EQ(operand->parses, 2);
}

namespace {

ECompList* nestedParentheses(int depth)
{
    std::string open(size_t(depth), '('), close(size_t(depth), ')');
    return math({(open + "x" + close).c_str()});
}

ECompList* nestedFractions(int depth)
{
    ECompList* list = math({"x"});
    for (int i = 0; i < depth; ++i)
        list = math({fraction(list, math({"2"}))});
    return list;
}

// Each level parses its slots as top-level parses of their own.
ECompList* nestedTopLevelFractions(int depth)
{
    ECompList* list = math({"x"});
    for (int i = 0; i < depth; ++i)
        list = math({make(StandIn::TopLevelFraction, {list, math({"2"})})});
    return list;
}

ECompList* alternating(int depth)
{
    ECompList* list = math({"x"});
    for (int i = 0; i < depth; ++i)
        list = i % 2 ? math({"(", fraction(list, math({"2"})), ")"})
                     : math({"(1 + ", fraction(list, math({"y"})), ")"});
    return list;
}

ECompList* unclosedCalls(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "f[";
    return math({(text + "x").c_str()});
}

struct DeepCase {
    const char* name;
    ECompList* list;
    bool ok;
};

std::vector<DeepCase> deepCases()
{
    return {
        {"200 parentheses", nestedParentheses(200), true},
        {"200 fractions", nestedFractions(200), true},
        {"200 alternating", alternating(200), true},
        {"5000 parentheses", nestedParentheses(5000), false},
        {"1000 fractions", nestedFractions(1000), false},
        {"200 top-level fractions", nestedTopLevelFractions(200), true},
        {"1000 top-level fractions", nestedTopLevelFractions(1000), false},
        {"5000 minus signs", math({(std::string(5000, '-') + "x").c_str()}), false},
        {"200 unclosed calls", unclosedCalls(200), false},
    };
}

// Runs body on a thread of its own whose stack has the given size.
void runWithStack(std::size_t bytes, std::function<void()> body)
{
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, bytes), 0);
    pthread_t thread;
    const int started = pthread_create(
        &thread, &attr,
        [](void* argument) -> void* {
            (*static_cast<std::function<void()>*>(argument))();
            return nullptr;
        },
        &body);
    pthread_attr_destroy(&attr);
    ASSERT_EQ(started, 0);
    pthread_join(thread, nullptr);
}

} // namespace

TEST_F(PMathParserTest, DeepNestingParsesOrFailsWithoutCrashing)
{
    for (const DeepCase& c : deepCases()) {
        SCOPED_TRACE(c.name);
        ScriptNode* tree = parse(c.list);
        EXPECT_EQ(errors_.empty(), c.ok);
        EXPECT_EQ(treeForm(tree) == "Error", !c.ok);
    }
}

// How deep an input may nest is a property of the input: a thread whose
// stack holds only a few dozen levels (fewer still with an instrumented
// build's frames) parses the same inputs with the same outcomes.
TEST_F(PMathParserTest, DeepNestingOutcomesDoNotDependOnTheThreadsStack)
{
    std::vector<std::string> differing;
    runWithStack(std::size_t(1) << 20, [&] {
        ScriptEnable nodes;
        for (const DeepCase& c : deepCases()) {
            lists_.emplace_back(c.list);
            PMathParser parser(c.list, true);
            parser.doParse();
            if (parser.hasErrors() == c.ok)
                differing.push_back(c.name);
            parser.sweep();
        }
    });
    EXPECT_TRUE(differing.empty()) << ::testing::PrintToString(differing);
}

TEST_F(PMathParserTest, ComponentGroupsParseTheirContent)
{
    ScriptNode* tree = parse(math({"2", new ParenthesisGroup(math({"a + b"})), "c"}));
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(treeForm(tree), "times[#2, group[plus[a, b]], c]");

    tree = parse(math({new AbsoluteValueGroup(math({"x - 1"})), "/2"}));
    EXPECT_EQ(treeForm(tree), "fraction[abs[plus[x, negation[#1]]], #2]");

    tree = parse(math({new BraceGroup(math({"x"})), exponent(math({"2"}))}));
    EXPECT_EQ(treeForm(tree), "power[group[x], #2]");

    ECompList* content = math({"x +"});
    tree = parse(math({"y", new ParenthesisGroup(content)}));
    ASSERT_EQ(errors_.size(), 1u);
    ScriptPosition* p = static_cast<ScriptObject*>(tree)->getPosition();
    EXPECT_EQ(p->getStart().getContainer(), content);
    EXPECT_EQ(p->getStart().getIndex(), 2);
}
