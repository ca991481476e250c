// The Maxima input writer: the text of each form with its parentheses, the
// translated names, function heads, and the guard that keeps document text
// from becoming Maxima commands. Answers read by the output parser and
// written again must give Maxima the same expression.
#include "calculation/maxima/MathMaximaMaker.h"
#include "calculation/maxima/PMaximaParser.h"

#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptComparisonObject.h"
#include "mathmodel/ScriptExponentObject.h"
#include "mathmodel/ScriptFactorialObject.h"
#include "mathmodel/ScriptFractionObject.h"
#include "mathmodel/ScriptFunctionObject.h"
#include "mathmodel/ScriptGroupObject.h"
#include "mathmodel/ScriptIfExpression.h"
#include "mathmodel/ScriptLimitObject.h"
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
#include "mathmodel/ScriptSumObject.h"
#include "mathmodel/ScriptSymbolObject.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class MathMaximaMakerTest : public ::testing::Test {
protected:
    ScriptEnable nodes_;

    static ScriptNode* sym(const char* name) { return new ScriptSymbolObject(std::string(name)); }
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
    static ScriptNode* call(ScriptNode* head, ScriptNode* arg) { return new ScriptFunctionObject(head, arg); }
    static std::string write(ScriptNode* tree, bool translate = false)
    {
        return MathMaximaMaker::write(tree, translate);
    }
};

} // namespace

TEST_F(MathMaximaMakerTest, EnclosesEachFormByItsPosition)
{
    EXPECT_EQ(write(sum({sym("a"), prod({sym("b"), sym("c")})})), "a+b*c");
    EXPECT_EQ(write(prod({sum({sym("a"), sym("b")}), sym("c")})), "(a+b)*c");
    EXPECT_EQ(write(prod({new ScriptGroupObject(sum({sym("a"), sym("b")}), false, false), sym("c")})),
              "((a+b))*c");
    EXPECT_EQ(write(sum({sym("a"), neg(sym("b"))})), "a-(b)");
    EXPECT_EQ(write(sum({neg(sym("a")), sym("b")})), "-(a)+b");
    EXPECT_EQ(write(sum({sym("a"), sum({sym("b"), sym("c")})})), "a+(b+c)");
    EXPECT_EQ(write(frac(sym("a"), sum({sym("b"), sym("c")}))), "a/(b+c)");
    EXPECT_EQ(write(frac(prod({sym("a"), sym("b")}), prod({sym("c"), sym("d")}))), "(a*b)/(c*d)");
    EXPECT_EQ(write(prod({frac(sym("a"), sym("b")), sym("c")})), "a/b*c");
    EXPECT_EQ(write(frac(frac(sym("a"), sym("b")), sym("c"))), "(a/b)/c");
    EXPECT_EQ(write(pow(sym("x"), sum({sym("n"), num("1")}))), "x^(n+1)");
    EXPECT_EQ(write(pow(prod({sym("a"), sym("b")}), num("2"))), "(a*b)^2");
    EXPECT_EQ(write(pow(sym("a"), pow(sym("b"), sym("c")))), "a^b^c");
    EXPECT_EQ(write(new ScriptFactorialObject(pow(sym("n"), num("2")), false, false)), "(n^2)!");
    EXPECT_EQ(write(new ScriptRootObject(sym("x"), prod({sym("a"), sym("b")}))), "x^(1/(a*b))");
    ScriptNode* matrix = new ScriptMatrixObject(
        std::vector<ScriptNode*>{new ScriptListObject(std::vector<ScriptNode*>{num("1"), num("2")}),
                                 new ScriptListObject(std::vector<ScriptNode*>{num("3"), num("4")})});
    EXPECT_EQ(write(pow(matrix, num("2"))), "matrix([1,2],[3,4])^^2");
    EXPECT_EQ(write(new ScriptListObject()), "[]");
    EXPECT_EQ(write(new ScriptIfExpression(sym("c"), sym("a"), sym("b"))), "if c then a else b");
}

// Maxima must read what the tree means: a negated base is the base.
TEST_F(MathMaximaMakerTest, NegatedBasesAreEnclosed)
{
    EXPECT_EQ(write(pow(neg(sym("a")), num("2"))), "(-(a))^2");
    EXPECT_EQ(write(new ScriptFactorialObject(neg(sym("n")), false, false)), "(-(n))!");
    EXPECT_EQ(write(pow(sym("a"), neg(sym("b")))), "a^(-(b))");
}

TEST_F(MathMaximaMakerTest, TranslatesNamesBothWays)
{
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
    const char* const functions[][2] = {
        {"arcsin", "asin(x)"}, {"arccos", "acos(x)"},   {"arctan", "atan(x)"},
        {"ln", "log(x)"},      {"ArcTan", "ArcTan(x)"},
    };
    for (const auto& f : functions) {
        SCOPED_TRACE(f[0]);
        EXPECT_EQ(write(call(sym(f[0]), sym("x"))), f[1]);
    }
    // And back: what Maxima answers reads as the document's names.
    for (const char* answer : {"asin(x)", "acos(x)", "atan(x)", "log(x)"}) {
        SCOPED_TRACE(answer);
        EXPECT_EQ(write(PMaximaParser(answer).doParse()), answer);
    }
}

TEST_F(MathMaximaMakerTest, WritesFunctionHeads)
{
    EXPECT_EQ(write(call(sym("sin"), new ScriptGroupObject(sum({sym("x"), num("1")}), false, false))),
              "sin(x+1)");
    EXPECT_EQ(write(call(call(sym("f"), sym("a")), sym("b"))), "(f(a))(b)");
    EXPECT_EQ(write(call(pow(sym("sin"), num("2")), sym("x"))), "(sin(x))^2");
    EXPECT_EQ(write(call(pow(sym("sin"), sym("e")), sym("x"))), "(sin(x))^%e");
    EXPECT_EQ(write(call(new ScriptPrimeObject(sym("f"), num("1")), sym("a"))), "at(diff(f(x),x,1),x=a)");
    ScriptNameRegistry::getInstance()->put("defVar", sym("t"));
    EXPECT_EQ(write(call(new ScriptPrimeObject(sym("f"), num("1")), sym("a"))), "at(diff(f(t),t,1),t=a)");
    ScriptNameRegistry::getInstance()->clearAll();
    EXPECT_EQ(write(new ScriptLimitObject(sym("f"), sym("x"), num("0"), ScriptAtom::aboveNode)),
              "limit(f,x,0,plus)");
    EXPECT_EQ(write(new ScriptLimitObject(sym("f"), sym("x"), num("0"), ScriptAtom::belowNode)),
              "limit(f,x,0,minus)");
}

// Document text reaches Maxima only as strings, names and numbers: no
// statement end, line end, Lisp escape or assignment outside a string.
TEST_F(MathMaximaMakerTest, DocumentTextNeverBecomesACommand)
{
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
        ScriptNode* trees[] = {
            lit(text),
            sym(text),
            num(text),
            call(sym(text), lit(text)),
            new ScriptComparisonObject(text, sym("a"), sym("b")),
            new ScriptListObject(std::vector<ScriptNode*>{lit(text), sym(text), num(text)}),
        };
        for (ScriptNode* tree : trees) {
            std::string request = write(tree);
            EXPECT_TRUE(MathMaximaMaker::isSingleExpression(request)) << request;
        }
    }
    EXPECT_EQ(write(lit("say \"hi\"")), "\"say \\\"hi\\\"\"");
    // Written as it stands; the allow list refuses it before it is sent.
    EXPECT_EQ(write(call(sym("system"), lit("touch FILE"))), "system(\"touch FILE\")");
    EXPECT_EQ(write(num("1.0E-5")), "1.0E-5");
    EXPECT_EQ(write(num("1;2")), "\"1;2\"");
}

TEST_F(MathMaximaMakerTest, RequestGuardFindsCommandsOutsideStrings)
{
    EXPECT_TRUE(MathMaximaMaker::isSingleExpression("f(\"a;b$c\")"));
    EXPECT_TRUE(MathMaximaMaker::isSingleExpression("\"a\\\";\""));
    EXPECT_FALSE(MathMaximaMaker::isSingleExpression("a;b"));
    EXPECT_FALSE(MathMaximaMaker::isSingleExpression("\"a\";b"));
    EXPECT_FALSE(MathMaximaMaker::isSingleExpression("a$"));
    EXPECT_FALSE(MathMaximaMaker::isSingleExpression("a\nb"));
    EXPECT_FALSE(MathMaximaMaker::isSingleExpression("\"open"));
    EXPECT_FALSE(MathMaximaMaker::isSingleExpression("x:1"));
}

TEST_F(MathMaximaMakerTest, AnswersWriteBackAsTheSameExpression)
{
    const char* const answers[][2] = {
        {"2*x*sin(x)+(2-x^2)*cos(x)", "2*x*sin(x)+(2-(x^2))*cos(x)"},
        {"x^(1-a)/(1-a)", "x^(1-(a))/(1-(a))"},
        {"[x = 3,x = 2]", "[x=3,x=2]"},
        {"%e^-x*sqrt(%pi)", "%e^(-(x))*sqrt(%pi)"},
        {"3.1E+20*minf", "3.1E+20*-(inf)"},
        {"'integrate(f(x),x,0,1)", "integrate(f(x),x,0,1)"},
        {"matrix([1,2],[3,4])", "matrix([1,2],[3,4])"},
        {"\"say \\\"hi\\\" \\\\o/\"", "\"say \\\"hi\\\" \\\\o/\""},
    };
    for (const auto& a : answers) {
        SCOPED_TRACE(a[0]);
        EXPECT_EQ(write(PMaximaParser(a[0]).doParse()), a[1]);
    }
}
