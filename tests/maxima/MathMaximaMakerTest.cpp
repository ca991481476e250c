// The Maxima input writer: the text of each form with its parentheses, the
// translated names, function heads, and the guard that keeps document text
// from becoming Maxima commands. Answers read by the output parser and
// written again must give Maxima the same expression.
#include "calculation/maxima/MathMaximaMaker.h"
#include "calculation/maxima/MaximaAllowList.h"
#include "calculation/maxima/PMaximaParser.h"

#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptComparisonObject.h"
#include "mathmodel/ScriptDotObject.h"
#include "mathmodel/ScriptExponentObject.h"
#include "mathmodel/ScriptFactorialObject.h"
#include "mathmodel/ScriptFractionObject.h"
#include "mathmodel/ScriptFunctionObject.h"
#include "mathmodel/ScriptGroupObject.h"
#include "mathmodel/ScriptIfExpression.h"
#include "mathmodel/ScriptLimitObject.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptListObject.h"
#include "mathmodel/ScriptLiteralObject.h"
#include "mathmodel/ScriptMatrixObject.h"
#include "mathmodel/ScriptNameRegistry.h"
#include "mathmodel/ScriptNegationObject.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptPrimeObject.h"
#include "mathmodel/ScriptProductObject.h"
#include "mathmodel/ScriptRootObject.h"
#include "mathmodel/ScriptString.h"
#include "mathmodel/ScriptSubscriptObject.h"
#include "mathmodel/ScriptSumObject.h"
#include "mathmodel/ScriptSymbolObject.h"
#include "tests/parsers/TreeForm.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds small expression trees by hand, or reads them from Maxima text with PMaximaParser, has
// MathMaximaMaker write them and compares the result character by character, spaces included. The
// static helpers return bare nodes, so calls nest the way the expression does. Most checks go
// through write(), which shows names in the user's spelling. The tests of document text and of the
// request guard look at the request as it is sent, because what matters there is the form Maxima
// itself would read.
class MathMaximaMakerTest : public ::testing::Test {
protected:
    // gtest makes a new fixture for each test, so this exists before the test body builds its
    // first node and goes after the body ends.
    ScriptEnable nodes_;

    static ScriptNode* sym(const char* name) { return new ScriptSymbolObject(std::string(name)); }
    // Takes the number as text, so a test can fix a spelling such as 1.0E-5 or pass something that
    // is no number, such as 1;2.
    static ScriptNode* num(const char* text) { return new ScriptNumberObject(std::string(text)); }
    static ScriptNode* neg(ScriptNode* node) { return new ScriptNegationObject(node, false, false); }
    static ScriptNode* sum(std::vector<ScriptNode*> terms) { return new ScriptSumObject(terms); }
    static ScriptNode* prod(std::vector<ScriptNode*> factors) { return new ScriptProductObject(factors); }
    static ScriptNode* pow(ScriptNode* a, ScriptNode* b) { return new ScriptExponentObject(a, b); }
    static ScriptNode* frac(ScriptNode* a, ScriptNode* b) { return new ScriptFractionObject(a, b); }
    static ScriptNode* lit(const char* text)
    {
        return new ScriptLiteralObject(new ScriptString(text), false, false);
    }
    // The head is a node, not a name, so a power, a prime or another call can stand where the
    // function name does.
    static ScriptNode* call(ScriptNode* head, ScriptNode* arg) { return new ScriptFunctionObject(head, arg); }
    // The forms in the user's spelling: every name of a document goes in a
    // private form (MaximaNameRolesTest.cpp says which).
    static std::string write(ScriptNode* tree, bool translate = false)
    {
        // A variable x is sent as kx_u_x and compared here as x. An expected text therefore cannot
        // show whether a name went out in its private form or as Maxima's own.
        return MaximaAllowList::userText(MathMaximaMaker::write(tree, translate));
    }
};

} // namespace

TEST_F(MathMaximaMakerTest, EnclosesEachFormByItsPosition)
{
    EXPECT_EQ(write(sum({sym("a"), prod({sym("b"), sym("c")})})), "a+b*c");
    EXPECT_EQ(write(prod({sum({sym("a"), sym("b")}), sym("c")})), "(a+b)*c");
    // The group writes its own pair and the sum is enclosed as well; Maxima reads the doubled
    // parentheses like a single pair.
    EXPECT_EQ(write(prod({new ScriptGroupObject(sum({sym("a"), sym("b")}), false, false), sym("c")})),
              "((a+b))*c");
    // A negated term replaces the plus sign, giving a-(b) and not a+-(b), and its operand is
    // enclosed even when it is a single name.
    EXPECT_EQ(write(sum({sym("a"), neg(sym("b"))})), "a-(b)");
    EXPECT_EQ(write(sum({neg(sym("a")), sym("b")})), "-(a)+b");
    EXPECT_EQ(write(sum({sym("a"), sum({sym("b"), sym("c")})})), "a+(b+c)");
    EXPECT_EQ(write(frac(sym("a"), sum({sym("b"), sym("c")}))), "a/(b+c)");
    // The denominator needs its pair: a*b/c*d would be read as ((a*b)/c)*d.
    EXPECT_EQ(write(frac(prod({sym("a"), sym("b")}), prod({sym("c"), sym("d")}))), "(a*b)/(c*d)");
    // Maxima reads / and * from left to right, so a quotient as the first factor already means
    // (a/b)*c and stays bare.
    EXPECT_EQ(write(prod({frac(sym("a"), sym("b")), sym("c")})), "a/b*c");
    EXPECT_EQ(write(frac(frac(sym("a"), sym("b")), sym("c"))), "(a/b)/c");
    EXPECT_EQ(write(pow(sym("x"), sum({sym("n"), num("1")}))), "x^(n+1)");
    EXPECT_EQ(write(pow(prod({sym("a"), sym("b")}), num("2"))), "(a*b)^2");
    // The power operator groups to the right, so a^b^c already means a^(b^c).
    EXPECT_EQ(write(pow(sym("a"), pow(sym("b"), sym("c")))), "a^b^c");
    // The factorial binds tighter than the power: with n = 3, (n^2)! is 9!, while n^2! would be
    // 3^(2!) = 9.
    EXPECT_EQ(write(new ScriptFactorialObject(pow(sym("n"), num("2")), false, false)), "(n^2)!");
    // The radicand comes first and the index second. Without the inner pair, 1/a*b would be read
    // as (1/a)*b.
    EXPECT_EQ(write(new ScriptRootObject(sym("x"), prod({sym("a"), sym("b")}))), "x^(1/(a*b))");
    ScriptNode* matrix = new ScriptMatrixObject(
        std::vector<ScriptNode*>{new ScriptListObject(std::vector<ScriptNode*>{num("1"), num("2")}),
                                 new ScriptListObject(std::vector<ScriptNode*>{num("3"), num("4")})});
    // A matrix base takes ^^, the matrix power, which gives [7,10],[15,22] here. With ^ Maxima by
    // default squares each entry and gives [1,4],[9,16].
    EXPECT_EQ(write(pow(matrix, num("2"))), "matrix([1,2],[3,4])^^2");
    EXPECT_EQ(write(new ScriptListObject()), "[]");
    EXPECT_EQ(write(new ScriptIfExpression(sym("c"), sym("a"), sym("b"))), "if c then a else b");
}

// Maxima must read what the tree means: a negated base is the base.
TEST_F(MathMaximaMakerTest, NegatedBasesAreEnclosed)
{
    // Maxima reads -a^2 as -(a^2): with a = 3 that is -9, whereas the tree means (-3)^2 = 9.
    EXPECT_EQ(write(pow(neg(sym("a")), num("2"))), "(-(a))^2");
    EXPECT_EQ(write(new ScriptFactorialObject(neg(sym("n")), false, false)), "(-(n))!");
    EXPECT_EQ(write(pow(sym("a"), neg(sym("b")))), "a^(-(b))");
}

TEST_F(MathMaximaMakerTest, TranslatesNamesBothWays)
{
    // Among these names the flag decides for e and i, while the kx names and otherwise are mapped
    // with the flag off. Case counts: E stays E even when translating.
    const struct {
        const char* name;
        bool translate;
        const char* text;
    } symbols[] = {
        {"kxPi", false, "%pi"},
        {"otherwise", false, "true"},
        {"kxInfinity", false, "inf"},
        {"e", true, "%e"},
        {"e", false, "e"},
        {"E", true, "E"},
        {"i", true, "%i"},
        {"kxI", false, "%i"},
    };
    for (const auto& c : symbols) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(write(sym(c.name), c.translate), c.text);
    }
    // Maxima's log is the natural logarithm, hence ln becomes log. ArcTan differs from arctan in
    // case and keeps its spelling.
    const char* const functions[][2] = {
        {"arcsin", "asin(x)"}, {"arccos", "acos(x)"},   {"arctan", "atan(x)"},
        {"ln", "log(x)"},      {"ArcTan", "ArcTan(x)"},
    };
    for (const auto& f : functions) {
        SCOPED_TRACE(f[0]);
        EXPECT_EQ(write(call(sym(f[0]), sym("x"))), f[1]);
    }
    // And back: what Maxima answers reads as the document's names, and
    // those are written as Maxima's again.
    const char* const answers[][2] = {
        {"asin(x)", "function[arcsin, x]"},
        {"acos(x)", "function[arccos, x]"},
        {"atan(x)", "function[arctan, x]"},
        {"log(x)", "function[ln, x]"},
    };
    for (const auto& a : answers) {
        SCOPED_TRACE(a[0]);
        ScriptNode* tree = PMaximaParser(a[0]).doParse();
        // Writing back alone would also succeed if reader and writer both left asin untouched; the
        // tree form makes sure the document's name stands in between.
        EXPECT_EQ(treeForm(tree), a[1]);
        EXPECT_EQ(write(tree), a[0]);
    }
}

// Maxima reads x^(1/3)^2 as x^(1/9) and a*b . c as a*(b . c): a power or a
// root as a base, and a product or a quotient as a factor of a dot product,
// are enclosed; so is a factorial's factorial (n!! is the double factorial)
// and a quotient after the first factor.
TEST_F(MathMaximaMakerTest, EnclosesBasesAndDotFactorsAsMaximaReadsThem)
{
    auto dot = [](std::vector<ScriptNode*> factors) {
        return new ScriptDotObject(new ScriptList(factors), false, false);
    };
    // Each pair keeps an operand whole: a+b[1] would index b alone, a=b+c would compare a with
    // b+c, and a bare condition would take *d into its else branch. The dot binds tighter than *,
    // so b . c*a needs no pair. The spaces around the dot matter beside digits, where 2.3 would be
    // a decimal number.
    const struct {
        const char* what;
        ScriptNode* tree;
        const char* text;
    } cases[] = {
        {"root as a base", pow(new ScriptRootObject(sym("x"), num("3")), num("2")), "(x^(1/3))^2"},
        {"power as a base", pow(pow(sym("z"), sym("a")), sym("b")), "(z^a)^b"},
        {"power as a root's base", new ScriptRootObject(pow(sym("z"), sym("a")), sym("n")), "(z^a)^(1/n)"},
        {"power as an exponent", pow(sym("z"), pow(sym("a"), sym("b"))), "z^a^b"},
        {"product as a dot factor", dot({prod({sym("a"), sym("b")}), sym("c")}), "(a*b) . c"},
        {"quotient as a dot factor", dot({sym("c"), frac(sym("a"), sym("b"))}), "c . (a/b)"},
        {"dot product as a factor", prod({dot({sym("b"), sym("c")}), sym("a")}), "b . c*a"},
        {"number as a dot factor", dot({num("2"), sym("a")}), "2 . a"},
        {"factorial of a factorial",
         new ScriptFactorialObject(new ScriptFactorialObject(sym("n"), false, false), false, false), "(n!)!"},
        {"quotient after the first factor", prod({sym("p"), frac(sym("a"), sym("b"))}), "p*(a/b)"},
        {"sum as an index's base", new ScriptSubscriptObject(sum({sym("a"), sym("b")}), num("1")),
         "(a+b)[1]"},
        {"relation in a sum", sum({new ScriptComparisonObject("=", sym("a"), sym("b")), sym("c")}),
         "(a=b)+c"},
        {"condition in a product", prod({new ScriptIfExpression(sym("c"), sym("a"), sym("b")), sym("d")}),
         "(if c then a else b)*d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(write(c.tree), c.text);
    }
}

// Heads Maxima prints as nouns or with an index are written back as those
// heads: a noun stays unevaluated, and p[2] is a function of its own.
TEST_F(MathMaximaMakerTest, WritesNounAndSubscriptedHeadsBack)
{
    // The text is written anew from the tree, so spacing may change, as in x = 1, but the quote
    // and the index have to survive.
    const char* const answers[][2] = {
        {"'f(x)", "'f(x)"},
        {"'product(1/k,k,1,n)", "'product(1/k,k,1,n)"},
        {"'limit(1/x,x,0,plus)", "'limit(1/x,x,0,plus)"},
        {"'at(f(x),x = 1)", "'at(f(x),x=1)"},
        {"p[2](5)", "p[2](5)"},
        {"li[3](z)", "li[3](z)"},
        {"psi[0](x)", "psi[0](x)"},
        {"'f[1](x)", "'f[1](x)"},
        {"'f[1]", "'f[1]"},
    };
    for (const auto& a : answers) {
        SCOPED_TRACE(a[0]);
        EXPECT_EQ(write(PMaximaParser(a[0]).doParse()), a[1]);
    }
}

TEST_F(MathMaximaMakerTest, WritesFunctionHeads)
{
    // The parentheses of the call take the place of the group's, so the result is not sin((x+1)).
    EXPECT_EQ(write(call(sym("sin"), new ScriptGroupObject(sum({sym("x"), num("1")}), false, false))),
              "sin(x+1)");
    // The pair around the lambda makes (b) apply to the whole function, not to its body.
    EXPECT_EQ(write(call(new ScriptFunctionObject(
                             sym("lambda"),
                             std::vector<ScriptNode*>{
                                 new ScriptListObject(std::vector<ScriptNode*>{sym("u")}), sym("u")}),
                         sym("b"))),
              "(lambda([u],u))(b)");
    // Any other expression as a head: the inert form, quoted.
    EXPECT_EQ(write(call(call(sym("f"), sym("a")), sym("b"))), "'((f(a))(b))");
    // An exponent on the function name moves outside the call, so sin^2 applied to x is the square
    // of sin(x).
    EXPECT_EQ(write(call(pow(sym("sin"), num("2")), sym("x"))), "(sin(x))^2");
    // In this place e is written as %e although translation is off; the bare symbol e above stays
    // e with the same flag.
    EXPECT_EQ(write(call(pow(sym("sin"), sym("e")), sym("x"))), "(sin(x))^%e");
    EXPECT_EQ(write(call(new ScriptPrimeObject(sym("f"), num("1")), sym("a"))), "'at('diff(f(x),x,1),x=a)");
    // The registered defVar replaces x as that variable. The registry is reached through
    // getInstance() and not through the fixture, so it is cleared below to keep t out of later
    // checks.
    ScriptNameRegistry::getInstance()->put("defVar", sym("t"));
    EXPECT_EQ(write(call(new ScriptPrimeObject(sym("f"), num("1")), sym("a"))), "'at('diff(f(t),t,1),t=a)");
    ScriptNameRegistry::getInstance()->clearAll();
    // The arguments are body, variable and point; aboveNode gives plus, the approach from the
    // right, and belowNode gives minus.
    EXPECT_EQ(write(new ScriptLimitObject(sym("f"), sym("x"), num("0"), ScriptAtom::aboveNode)),
              "'limit(f,x,0,plus)");
    EXPECT_EQ(write(new ScriptLimitObject(sym("f"), sym("x"), num("0"), ScriptAtom::belowNode)),
              "'limit(f,x,0,minus)");
}

// Document text reaches Maxima only as strings, names and numbers: no
// statement end, line end, Lisp escape or assignment outside a string.
TEST_F(MathMaximaMakerTest, DocumentTextNeverBecomesACommand)
{
    // The second text already holds a backslash before its quote. Escaping just the quote would
    // give two backslashes and a quote, which Maxima reads as an escaped backslash followed by the
    // end of the string, so backslashes have to be escaped too.
    const char* const hostile[] = {
        "f(\"a\");system(\"touch FILE\");(\"\")",
        "a\\\";system(\"touch FILE\");\"",
        "x$y",
        "line\nfeed",
        ":lisp (run)",
        "?system",
    };
    for (const char* text : hostile) {
        SCOPED_TRACE(text);
        // The same text takes every role in turn: string, name, number, function head, comparison
        // operator and list element, because each may be written by different rules.
        ScriptNode* trees[] = {
            lit(text),
            sym(text),
            num(text),
            call(sym(text), lit(text)),
            new ScriptComparisonObject(text, sym("a"), sym("b")),
            new ScriptListObject(std::vector<ScriptNode*>{lit(text), sym(text), num(text)}),
        };
        for (ScriptNode* tree : trees) {
            // As sent: a name that is no identifier goes in escapes, which
            // the user's spelling undoes.
            std::string request = MathMaximaMaker::write(tree, false);
            EXPECT_TRUE(MathMaximaMaker::isSingleExpression(request)) << request;
        }
    }
    EXPECT_EQ(write(lit("say \"hi\"")), "\"say \\\"hi\\\"\"");
    // Never written as Maxima's: the request is refused and not sent.
    EXPECT_EQ(write(call(sym("system"), lit("touch FILE"))), "unknown(\"touch FILE\")");
    EXPECT_EQ(write(num("1.0E-5")), "1.0E-5");
    // Text that is no number goes out as a string, where the semicolon ends nothing.
    EXPECT_EQ(write(num("1;2")), "\"1;2\"");
}

// True means the whole text is one expression. In the first case a scan that overlooked comments
// would take the quote inside the comment as the start of a string and believe system( to lie
// within it.
TEST_F(MathMaximaMakerTest, RequestGuardFindsCommandsOutsideStrings)
{
    // Maxima reads a comment as nothing, quotes inside it included.
    EXPECT_FALSE(MathMaximaMaker::isSingleExpression("/* \" */ system(\"id\") /* \" */"));
    // A comment outside a string is refused even when it holds nothing of note.
    EXPECT_FALSE(MathMaximaMaker::isSingleExpression("a/*b*/"));
    EXPECT_TRUE(MathMaximaMaker::isSingleExpression("f(\"/* not a comment */\")"));
    // Maxima drops the backslash before a letter and reads the name system.
    EXPECT_FALSE(MathMaximaMaker::isSingleExpression("sys\\tem(x)"));
    // Two single quotes make Maxima evaluate while it reads; one quote, as in 'f(x) below, merely
    // marks a noun and passes.
    EXPECT_FALSE(MathMaximaMaker::isSingleExpression("''(x)"));
    EXPECT_FALSE(MathMaximaMaker::isSingleExpression("?system(x)"));
    // The length 11 counts the zero byte; without it the string would end after "ra" and the byte
    // would never reach the guard.
    EXPECT_FALSE(MathMaximaMaker::isSingleExpression(std::string("ra\0map(sin)", 11)));
    EXPECT_TRUE(MathMaximaMaker::isSingleExpression("'f(x)+a[1] . b#c"));
    EXPECT_TRUE(MathMaximaMaker::isSingleExpression("f(\"a;b$c\")"));
    // The escaped quote does not close the string, so the semicolon still lies inside. In "a";b
    // below, the string has ended before it.
    EXPECT_TRUE(MathMaximaMaker::isSingleExpression("\"a\\\";\""));
    EXPECT_FALSE(MathMaximaMaker::isSingleExpression("a;b"));
    EXPECT_FALSE(MathMaximaMaker::isSingleExpression("\"a\";b"));
    EXPECT_FALSE(MathMaximaMaker::isSingleExpression("a$"));
    EXPECT_FALSE(MathMaximaMaker::isSingleExpression("a\nb"));
    // With an unclosed string Maxima would go on reading whatever is sent next as part of the
    // text.
    EXPECT_FALSE(MathMaximaMaker::isSingleExpression("\"open"));
    EXPECT_FALSE(MathMaximaMaker::isSingleExpression("x:1"));
}

TEST_F(MathMaximaMakerTest, AnswersWriteBackAsTheSameExpression)
{
    // The expected text may differ in spacing and parentheses but not in meaning: 2-x^2 and
    // 2-(x^2) are both -2 for x = 2. A subtracted inf comes back as an added minf, and the
    // exponent -x gains the pair that a negation gets.
    const char* const answers[][2] = {
        {"2*x*sin(x)+(2-x^2)*cos(x)", "2*x*sin(x)+(2-(x^2))*cos(x)"},
        {"x^(1-a)/(1-a)", "x^(1-(a))/(1-(a))"},
        {"[x = 3,x = 2]", "[x=3,x=2]"},
        {"%e^-x*sqrt(%pi)", "%e^(-(x))*sqrt(%pi)"},
        {"3.1E+20*minf", "3.1E+20*minf"},
        {"a-inf", "a+minf"},
        {"'integrate(f(x),x,0,1)", "'integrate(f(x),x,0,1)"},
        {"matrix([1,2],[3,4])", "matrix([1,2],[3,4])"},
        {"\"say \\\"hi\\\" \\\\o/\"", "\"say \\\"hi\\\" \\\\o/\""},
    };
    for (const auto& a : answers) {
        SCOPED_TRACE(a[0]);
        EXPECT_EQ(write(PMaximaParser(a[0]).doParse()), a[1]);
    }
}
