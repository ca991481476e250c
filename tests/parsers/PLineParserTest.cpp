// The one-line parser over typed text: the trees of the notation's forms, the
// errors with the offset of the first byte that was not read, and the depth
// limit. Trees are compared in the compact form of TreeForm.h.
#include "parsers/PLineParser.h"

#include "mathmodel/MathEvaluator.h"
#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptCompositeObject.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptObject.h"
#include "mathmodel/ScriptSymbolObject.h"
#include "tests/parsers/TreeForm.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class PLineParserTest : public ::testing::Test {
protected:
    ScriptEnable nodes_;
};

struct TreeCase {
    const char* text;
    const char* tree;
};

const TreeCase treeCases[] = {
    {"x", "plus[times[x]]"},
    {"  x  ", "plus[times[x]]"},
    {"2x^2+3", "plus[times[#2, power[x, #2]], times[#3]]"},
    {"x - 3", "plus[times[x], negation[times[#3]]]"},
    {"x-y", "plus[times[x], negation[times[y]]]"},
    // A number written next to a factor never takes the '-' as its sign.
    {"x-3", "plus[times[x], negation[times[#3]]]"},
    {"2-3", "plus[times[#2], negation[times[#3]]]"},
    {"2x-3y", "plus[times[#2, x], negation[times[#3, y]]]"},
    {"-3", "plus[negation[times[#3]]]"},
    {"x+-3", "plus[times[x], times[#-3]]"},
    {"1/-2", "plus[times[fraction[#1, #-2]]]"},
    {"x^-2", "plus[times[power[x, negation[#2]]]]"},
    {"x^ -2", "plus[times[power[x, #-2]]]"},
    {"a/b/c", "plus[times[fraction[fraction[a, b], c]]]"},
    {"a b/c", "plus[times[a, fraction[b, c]]]"},
    {"ab", "plus[times[ab]]"},
    {"a b", "plus[times[a, b]]"},
    {"x2 2x", "plus[times[x2, #2, x]]"},
    {"x_1", "plus[times[x_1]]"},
    {"a <= b", "compare<=[plus[times[a]], plus[times[b]]]"},
    {"a<=b", "compare<=[plus[times[a]], plus[times[b]]]"},
    {"a>=b", "compare>=[plus[times[a]], plus[times[b]]]"},
    {"a < b", "compare<[plus[times[a]], plus[times[b]]]"},
    {"x = 1", "compare=[plus[times[x]], plus[times[#1]]]"},
    {"f[x, y+1]", "plus[times[function[f, plus[times[x]], plus[times[y], times[#1]]]]]"},
    {"f [x]", "plus[times[function[f, plus[times[x]]]]]"},
    {"(a+b)^2", "plus[times[power[plus[times[a], times[b]], #2]]]"},
    {"n!", "plus[times[factorial[n]]]"},
    {"true", "plus[times[true]]"},
    {"false", "plus[times[false]]"},
    {"pi", "plus[times[kxPi]]"},
    {"pie", "plus[times[kxPi, e]]"},
    {"pi2", "plus[times[kxPi, #2]]"},
    {"pi[x]", "plus[times[function[pi, plus[times[x]]]]]"},
    {"Pi TRUE", "plus[times[Pi, TRUE]]"},
    {"exp[x]", "plus[times[power[e, plus[times[x]]]]]"},
    {"exp [x]", "plus[times[function[exp, plus[times[x]]]]]"},
    {"Exp[x]", "plus[times[function[Exp, plus[times[x]]]]]"},
    {"sqrt[x+1]", "plus[times[sqrt[plus[times[x], times[#1]]]]]"},
    {"sqrt [x]", "plus[times[function[sqrt, plus[times[x]]]]]"},
    {"3.14", "plus[times[#3.14]]"},
    {"1e5", "plus[times[#1, e5]]"},
    {"sin x/2", "plus[times[sin, fraction[x, #2]]]"},
    // '*' writes out the same product as juxtaposition.
    {"3*x", "plus[times[#3, x]]"},
    {"3*x^2", "plus[times[#3, power[x, #2]]]"},
    {"a * b*c", "plus[times[a, b, c]]"},
    {"2*-3", "plus[times[#2, #-3]]"},
    {"a/b*c", "plus[times[fraction[a, b], c]]"},
    {"2*(x+1)", "plus[times[#2, plus[times[x], times[#1]]]]"},
    {"x*y-3*z", "plus[times[x, y], negation[times[#3, z]]]"},
    {"f[2*x]", "plus[times[function[f, plus[times[#2, x]]]]]"},
};

} // namespace

TEST_F(PLineParserTest, BuildsTheTreeOfEachForm)
{
    for (const TreeCase& c : treeCases) {
        SCOPED_TRACE(c.text);
        PLineParser parser(c.text);
        ScriptNode* tree = parser.doParse();
        EXPECT_FALSE(parser.hasError());
        EXPECT_EQ(parser.errorOffset(), -1);
        EXPECT_EQ(treeForm(tree), c.tree);
    }
}

TEST_F(PLineParserTest, KeywordsGiveTheSharedAtoms)
{
    const struct {
        const char* text;
        ScriptAtom* atom;
    } cases[] = {{"true", ScriptAtom::trueNode}, {"false", ScriptAtom::falseNode}};
    for (const auto& c : cases) {
        PLineParser parser(c.text);
        auto* sum = dynamic_cast<ScriptCompositeObject*>(parser.doParse());
        ASSERT_TRUE(sum);
        auto* product = dynamic_cast<ScriptCompositeObject*>(sum->firstArg());
        ASSERT_TRUE(product);
        EXPECT_EQ(product->firstArg(), c.atom);
    }
}

TEST_F(PLineParserTest, DifferencesEvaluateAsSubtraction)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {{"2-3", -1}, {"10-2-3", 5}, {"2 - 3", -1}, {"-2-3", -5}, {"6/2-1", 2}, {"2^3-1", 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        PLineParser parser(c.text);
        ScriptObject* tree = dynamic_cast<ScriptObject*>(parser.doParse());
        ASSERT_TRUE(tree);
        std::unique_ptr<MathEvaluator> evaluator(tree->makeEvaluator(nullptr));
        ASSERT_TRUE(evaluator);
        EXPECT_DOUBLE_EQ(evaluator->evaluate(), c.value);
    }
}

namespace {

struct ErrorCase {
    const char* text;
    int offset;
};

const ErrorCase errorCases[] = {
    {"", 0},
    {"   ", 3},
    {"*x", 0},
    {".5", 0},
    {"_x", 0},
    {"--x", 0},
    // Text after a readable beginning is an error at its first byte, not
    // silently dropped.
    {"a**b", 1},
    {"x*", 1},
    {"x^2^3", 3},
    {"a<b<c", 3},
    {"a == b", 2},
    {"f[]", 1},
    {"n!!", 2},
    {"3.", 1},
    {"x α", 2},
    {"x; quit()", 1},
    {"x + 1 )", 6},
    {"f[x", 1},
    {"(x", 0},
};

} // namespace

TEST_F(PLineParserTest, ReportsTheFirstUnreadByteAndNeverALiteral)
{
    for (const ErrorCase& c : errorCases) {
        SCOPED_TRACE(c.text);
        PLineParser parser(c.text);
        ScriptNode* tree = parser.doParse();
        EXPECT_TRUE(parser.hasError());
        EXPECT_EQ(parser.errorOffset(), c.offset);
        // Unreadable text must never travel on as a literal of itself: the
        // engine writers would send it verbatim as engine code.
        EXPECT_EQ(treeForm(tree), "Error");
        EXPECT_TRUE(dynamic_cast<ScriptSymbolObject*>(tree));
    }
}

// A plot's bound is read with numbers as a bound writes them: an exponent
// and a point at either end make one number, kept as written; e stays
// Euler's number where no digits follow it. Every other line keeps the
// notation's own reading, in which 1.5e-3 is 1.5 times e, less 3.
TEST_F(PLineParserTest, ABoundReadsNumbersWithExponents)
{
    const struct {
        const char* text;
        const char* bound; // the tree, or "Error@offset"
        const char* line;
    } cases[] = {
        {"1.5e-3", "plus[times[#1.5e-3]]", "plus[times[#1.5, e], negation[times[#3]]]"},
        {"-1.5e-3", "plus[negation[times[#1.5e-3]]]", "plus[negation[times[#1.5, e]], negation[times[#3]]]"},
        {"1e-3", "plus[times[#1e-3]]", "plus[times[#1, e], negation[times[#3]]]"},
        {"1e3", "plus[times[#1e3]]", "plus[times[#1, e3]]"},
        {"2E6", "plus[times[#2E6]]", "plus[times[#2, E6]]"},
        {"1e+3", "plus[times[#1e+3]]", "plus[times[#1, e], times[#3]]"},
        // A sign read with a number is its negation, which a writer sends
        // as it sends any other.
        {"1/-2e-3", "plus[times[fraction[#1, negation[#2e-3]]]]",
         "plus[times[fraction[#1, #-2], e], negation[times[#3]]]"},
        {"x^ -2", "plus[times[power[x, negation[#2]]]]", "plus[times[power[x, #-2]]]"},
        {".5", "plus[times[#.5]]", "Error@0"},
        {"5.", "plus[times[#5.]]", "Error@1"},
        {"5.e3", "plus[times[#5.e3]]", "Error@1"},
        {"3pi/.5", "plus[times[#3, fraction[kxPi, #.5]]]", "Error@3"},
        // Without digits after it the e is Euler's number.
        {"2e", "plus[times[#2, e]]", "plus[times[#2, e]]"},
        {"2e-x", "plus[times[#2, e], negation[times[x]]]", "plus[times[#2, e], negation[times[x]]]"},
        {"2e - 3", "plus[times[#2, e], negation[times[#3]]]", "plus[times[#2, e], negation[times[#3]]]"},
        {"2exp[1]", "plus[times[#2, power[e, plus[times[#1]]]]]",
         "plus[times[#2, power[e, plus[times[#1]]]]]"},
        // A point after a number is no second number: 1.2.3 is no product.
        {"1.2.3", "Error@0", "Error@3"},
        {"5..", "Error@0", "Error@1"},
        {"1e3.5", "Error@0", "Error@3"},
    };
    auto read = [](const char* text, PLineParser::Numbers numbers) {
        PLineParser parser(text, nullptr, numbers);
        ScriptNode* tree = parser.doParse();
        return parser.hasError() ? "Error@" + std::to_string(parser.errorOffset()) : treeForm(tree);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(read(c.text, PLineParser::Numbers::kBound), c.bound);
        EXPECT_EQ(read(c.text, PLineParser::Numbers::kPlain), c.line);
    }
}

TEST_F(PLineParserTest, ParsesAgainFromScratch)
{
    PLineParser parser("x+");
    parser.doParse();
    EXPECT_EQ(parser.errorOffset(), 1);
    parser.doParse();
    EXPECT_EQ(parser.errorOffset(), 1);
    PLineParser good("x");
    good.doParse();
    EXPECT_FALSE(good.hasError());
}

TEST_F(PLineParserTest, NestsToTheDepthLimitAndRefusesBeyond)
{
    auto nest = [](int depth, const std::string& open, const std::string& close) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += open;
        text += "x";
        for (int i = 0; i < depth; ++i)
            text += close;
        return text;
    };
    // inside: where the inside of a bracket starts within one level's opening.
    const struct {
        std::string open, close;
        int inside;
    } brackets[] = {{"(", ")", 1}, {"f[", "]", 2}, {"sqrt[", "]", 5}, {"exp[", "]", 4}, {"(1/", ")", 1}};
    for (const auto& b : brackets) {
        SCOPED_TRACE(b.open);
        PLineParser deep(nest(200, b.open, b.close));
        deep.doParse();
        EXPECT_FALSE(deep.hasError());

        // Unclosed brackets fail at every level; each level must still be
        // read only once.
        PLineParser unclosed(nest(200, b.open, ""));
        unclosed.doParse();
        EXPECT_TRUE(unclosed.hasError());

        PLineParser tooDeep(nest(5000, b.open, b.close));
        ScriptNode* tree = tooDeep.doParse();
        EXPECT_TRUE(tooDeep.hasError());
        EXPECT_EQ(treeForm(tree), "Error");
        // The refusal is reported inside the first bracket beyond the limit.
        EXPECT_EQ(tooDeep.errorOffset(), static_cast<int>(PLineParser::maxDepth_ * b.open.size()) + b.inside);
    }
}
