// The Maxima output parser over answers as Maxima prints them with
// display2d:false: each linear form, Maxima's constants and noun forms, floats
// with exponents, and answers that are not entirely an expression, which must
// come back whole as a literal.
#include "calculation/maxima/PMaximaParser.h"

#include "mathmodel/ScriptNode.h"
#include "tests/parsers/TreeForm.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Fixture shared by the parser tests. GoogleTest builds a new one for each test, so no state
// passes from one test to the next. Each test makes its own parser over one answer, calls
// doParse() once, and then checks two separate results: failed(), and the tree as treeForm()
// spells it.
class PMaximaParserTest : public ::testing::Test {
protected:
    // No test names this member. Being in the fixture, it is constructed before a test's body and
    // destroyed after it, so it outlives the parsers and the tree pointers used there, which the
    // tests never delete.
    ScriptEnable nodes_;
};

// One answer and the exact text treeForm() must give for its tree. In that text a number is
// written with a leading #, an inner node as its name with its children in brackets, and a literal
// in single quotes: "2*x" reads as times[#2, x]. A change to treeForm()'s spelling therefore
// breaks rows whose parse is still right.
struct TreeCase {
    const char* answer;
    const char* tree;
};

// Many rows come in pairs that fix a boundary. Division groups to the left and powers to the
// right: a/b/c is fraction[fraction[a, b], c], a^b^c is power[a, power[b, c]]. A minus sign binds
// looser than a power, so -a^2 negates the whole square. Names match whole: inf is the constant,
// infx a plain name. The argument count also decides: log(x) becomes ln, log(x,2) stays log.
// Numbers keep their spelling, as 2.50 does.
const TreeCase treeCases[] = {
    {" 2*x", "times[#2, x]"},
    {"x = 1", "compare=[x, #1]"},
    {"a-b+c", "plus[a, negation[b], c]"},
    {"-a", "negation[a]"},
    {"-a^2", "negation[power[a, #2]]"},
    {"-a*b", "negation[times[a, b]]"},
    {"a/b/c", "fraction[fraction[a, b], c]"},
    {"a*b/c", "times[a, fraction[b, c]]"},
    {"2*x*y", "times[#2, x, y]"},
    {"a^b^c", "power[a, power[b, c]]"},
    {"a^-b", "power[a, negation[b]]"},
    {"%e^x", "power[kxE, x]"},
    {"exp(x+1)", "power[kxE, plus[x, #1]]"},
    {"sqrt(2)", "sqrt[#2]"},
    {"a . b . c", "dot[a, b, c]"},
    {"kx_dot(a,b)", "dot[a, b]"},
    {"kx_dot(a,-b)", "function[kx_dot, a, negation[b]]"},
    {"3.000000000000001E-5", "#3.000000000000001E-5"},
    {"3.1E+20", "#3.1E+20"},
    {"1.0b-5", "#1.0b-5"},
    {"1.5b0", "#1.5b0"},
    {".5", "#.5"},
    {"12.", "#12."},
    {"2.50", "#2.50"},
    {"inf", "kxInfinity"},
    {"minf", "negation[kxInfinity]"},
    {"-inf", "negation[kxInfinity]"},
    {"infinity", "infinity"},
    {"infx", "infx"},
    {"minfo+inf", "plus[minfo, kxInfinity]"},
    {"%pi*%i", "times[kxPi, kxI]"},
    {"%k2", "%k2"},
    {"%c", "%c"},
    {"n!", "factorial[n]"},
    {"(n+1)!", "factorial[plus[n, #1]]"},
    {"x[1]", "subscript[x, #1]"},
    {"x[1,2]", "subscript[x, #1, #2]"},
    {"f[1](x)", "function[subscript[f, #1], x]"},
    {"log(x)", "function[ln, x]"},
    {"log(x,2)", "function[log, x, #2]"},
    {"'f(x)", "function['f, x]"},
    {"f(x = 1)", "function[f, compare=[x, #1]]"},
    {"'diff(y,x,2)", "derivative[y, x, #2]"},
    {"diff(y,x)", "function[diff, y, x]"},
    {"%at('diff(f(x),x,1),x = 2)", "function[prime[f, #1], #2]"},
    {"'integrate(f(x),x)", "integral[function[f, x], x]"},
    {"'integrate(f(x),x,0,1)", "integral[function[f, x], x, #0, #1]"},
    {"'sum(k^2,k,1,n)", "summation[power[k, #2], k, #1, n]"},
    {"matrix([1,2],[3,4])", "matrix[list[#1, #2], list[#3, #4]]"},
    {"kx_table([1,2])", "table[list[#1, #2]]"},
    {"kx_or(x = 1,x = 2)", "or[compare=[x, #1], compare=[x, #2]]"},
    {"[kx_or(x = 1,x = 2)]", "list[function[kx_or, compare=[x, #1], compare=[x, #2]]]"},
    {"kx_eqnset(x = 1,y = 2)", "eqnset[compare=[x, #1], compare=[y, #2]]"},
    {"kx_two_d_table(f,[1,2],[3,4],true,[[5,6],[7,8]])",
     "table2d[f, list[#1, #2], list[#3, #4], true, list[list[#5, #6], list[#7, #8]]]"},
    {"kx_two_d_table(f,[1,2],[3,4],x<y,[[5,6],[7,8]])",
     "table2d[f, list[#1, #2], list[#3, #4], compare<[x, y], list[list[#5, #6], list[#7, #8]]]"},
    {"kx_piecewise([x,y])", "function[kx_piecewise, list[x, y]]"},
    {"\"a b\"", "'a b'"},
    {"\"say \\\"hi\\\"\"", "'say \"hi\"'"},
    {"[x = 3,x = 2]", "list[compare=[x, #3], compare=[x, #2]]"},
    {"2*x*sin(x)+(2-x^2)*cos(x)",
     "plus[times[#2, x, function[sin, x]], times[plus[#2, negation[power[x, #2]]], "
     "function[cos, x]]]"},
    {"x^(1-a)/(1-a)", "fraction[power[x, plus[#1, negation[a]]], plus[#1, negation[a]]]"},
};

// Every form Maxima's answers to its own test files show: relations also
// inside calls and lists, constants, sets, empty lists, strings and calls,
// indices and calls on calls, logic, nouns, and the names the input writer
// translates, which read back as the document's.
const TreeCase answerFormCases[] = {
    {"x < 1", "compare<[x, #1]"},
    {"x # 1", "compare#[x, #1]"},
    {"x <= 1", "compare<=[x, #1]"},
    {"x >= 1", "compare>=[x, #1]"},
    {"x > 1", "compare>[x, #1]"},
    {"f(x < 1)", "function[f, compare<[x, #1]]"},
    {"[x > 1,x < 2]", "list[compare>[x, #1], compare<[x, #2]]"},
    {"(a = b) = c", "compare=[compare=[a, b], c]"},
    {"%gamma", "%gamma"},
    {"%phi", "%phi"},
    {"%r1", "%r1"},
    {"%emode", "%emode"},
    {"{a,b}", "function[set, a, b]"},
    {"{}", "function[set]"},
    {"[]", "list[]"},
    {"\"\"", "''"},
    {"f()", "function[f]"},
    {"a[1,2,3]", "subscript[a, #1, #2, #3]"},
    {"a[1][2]", "subscript[subscript[a, #1], #2]"},
    {"f(x)(y)", "function[function[f, x], y]"},
    {"p[2](5)", "function[subscript[p, #2], #5]"},
    {"a^^2", "function[^^, a, #2]"},
    {"matrix([1,2],[3,4])^^2", "power[matrix[list[#1, #2], list[#3, #4]], #2]"},
    {"+a", "a"},
    {"a*-b", "times[a, negation[b]]"},
    {"x^-a*b", "times[power[x, negation[a]], b]"},
    {"a or b", "or[a, b]"},
    {"a or b and c", "or[a, function[and, b, c]]"},
    {"not a", "function[not, a]"},
    {"not a = b", "function[not, compare=[a, b]]"},
    {"(a or b)*c", "times[or[a, b], c]"},
    {"[a and b,not c]", "list[function[and, a, b], function[not, c]]"},
    {"f(a or b)", "function[f, or[a, b]]"},
    {"n!!", "function[!!, n]"},
    {"asin(x)", "function[arcsin, x]"},
    {"acos(x)", "function[arccos, x]"},
    {"atan(x)", "function[arctan, x]"},
    {"'product(1/k,k,1,n)", "function['product, fraction[#1, k], k, #1, n]"},
    {"'at(f(x),x = 1)", "function['at, function[f, x], compare=[x, #1]]"},
    {"'at('diff(f(u),u,1),u = 0)", "function['at, derivative[function[f, u], u, #1], compare=[u, #0]]"},
    {"'diff(f(x,y),x,1,y,1)", "function['diff, function[f, x, y], x, #1, y, #1]"},
    {"-a . b", "negation[dot[a, b]]"},
    {"2 . a", "dot[#2, a]"},
    {"true", "true"},
    {"x^(1/3)", "power[x, fraction[#1, #3]]"},
    // The private form of a user's name comes back in the user's spelling,
    // as the user's own: never one of Maxima's forms.
    {"kx_u_domain+2*kx_u_values", "plus[domain, times[#2, values]]"},
    {"kx_u_kx_define(a)", "function[kx_define, a]"},
    {"kx_u_kx_u_a", "kx_u_a"},
    {"'kx_u_load(x)", "function['load, x]"},
    {"kx_u_sum(f,i,1,n)", "function[sum, f, i, #1, n]"},
    {"kx_u_log(x)", "function[log, x]"},
    {"kx_u_minf", "minf"},
    {"%f[2,1]([a,b],[c],z)", "function[subscript[%f, #2, #1], list[a, b], list[c], z]"},
    {"%determinant(m)", "function[%determinant, m]"},
    {"%1*%2", "times[%1, %2]"},
};

} // namespace

TEST_F(PMaximaParserTest, ReadsEveryFormOfMaximasAnswers)
{
    // The trace names the answer in a failure's report. The checks are EXPECT, so one bad row does
    // not hide the rows after it.
    for (const TreeCase& c : answerFormCases) {
        SCOPED_TRACE(c.answer);
        PMaximaParser parser(c.answer);
        ScriptNode* tree = parser.doParse();
        // The flag is checked as well as the tree, because a literal alone does not tell success
        // from failure: the quoted empty string reads as '' and succeeds, while an empty answer
        // gives the same '' and fails.
        EXPECT_FALSE(parser.failed());
        EXPECT_EQ(treeForm(tree), c.tree);
    }
}

TEST_F(PMaximaParserTest, BuildsTheTreeOfEachForm)
{
    for (const TreeCase& c : treeCases) {
        SCOPED_TRACE(c.answer);
        PMaximaParser parser(c.answer);
        ScriptNode* tree = parser.doParse();
        EXPECT_FALSE(parser.failed());
        EXPECT_EQ(treeForm(tree), c.tree);
    }
}

// Whatever the grammar cannot read to its end is given back whole, so an
// error message or an unknown form reaches the document as text.
TEST_F(PMaximaParserTest, UnreadableAnswersComeBackWholeAsText)
{
    // Several of these begin with something readable, such as "x y" or "1.0e-5 garbage(", so
    // accepting a valid beginning would lose the rest. Others are near misses of accepted forms: x
    // = 1 = 2 is refused though (a = b) = c is read, and 5(x) though f(x)(y) is. The last ends in
    // a byte outside ASCII.
    const char* const answers[] = {
        "",
        "x = 1 = 2",
        "x y",
        "aorb or",
        "f(x):=x^2",
        "x:1",
        "?foo",
        "a\\-b",
        "f(x)[1",
        "5(x)",
        "if a then",
        "expt: undefined: 0 to a negative exponent.",
        "f(x",
        "\"unterminated",
        "matrix([1,2],)",
        "1.0e-5 garbage(",
        "x\xe9",
    };
    for (const char* answer : answers) {
        SCOPED_TRACE(answer);
        PMaximaParser parser(answer);
        ScriptNode* tree = parser.doParse();
        EXPECT_TRUE(parser.failed());
        // The expected literal is the untouched answer between single quotes, so x y must give 'x
        // y', and an unterminated string keeps its opening double quote.
        EXPECT_EQ(treeForm(tree), std::string("'") + answer + "'");
    }
}

TEST_F(PMaximaParserTest, DeepNestingIsRefusedNotOverflowed)
{
    // The brackets balance, so depth is the only reason to refuse this text. A parser that
    // recursed once per bracket without a limit could exhaust the stack here and end the whole
    // test program.
    std::string deep(100000, '(');
    deep += "x";
    deep += std::string(100000, ')');
    PMaximaParser parser(deep);
    // Even a refusal must return a tree. ASSERT stops the test at a null one.
    ASSERT_NE(parser.doParse(), nullptr);
    EXPECT_TRUE(parser.failed());

    // The other side of the limit: 50 levels must still be read, so the limit cannot be lowered
    // below that. The brackets leave no node of their own, hence plain x.
    std::string shallow = std::string(50, '(') + "x" + std::string(50, ')');
    PMaximaParser readable(shallow);
    EXPECT_EQ(treeForm(readable.doParse()), "x");
    EXPECT_FALSE(readable.failed());
}

// Unclosed brackets that each alternative reads again must not make the
// work grow exponentially with their number.
TEST_F(PMaximaParserTest, UnclosedNestingEndsPromptly)
{
    // Each round opens four brackets and closes none, 240 in all. If every round were read just
    // twice, the work would be 2^60 readings. The test sets no time limit, so such a regression
    // shows as a run that does not end.
    std::string nested;
    for (int i = 0; i < 60; ++i)
        nested += "u[m(kx_two_d_table(f,[";
    PMaximaParser parser(nested);
    ScriptNode* tree = parser.doParse();
    EXPECT_TRUE(parser.failed());
    EXPECT_EQ(treeForm(tree), "'" + nested + "'");
}
