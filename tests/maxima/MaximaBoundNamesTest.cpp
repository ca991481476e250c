// Names a construct binds, and derivatives a document shows, against the real
// Maxima with the translate setting on (a free e and i are Euler's number and
// the imaginary unit): a part selected inside a sum, product, integral, limit
// or derivative keeps the names those bind; a variable named i or e of the
// functions that take one stays that variable; a derivative goes to Maxima
// as a noun, so the function it is handed to sees it unevaluated, while
// Evaluate and Differentiate work it out. Skipped where maxima is not on
// PATH (CI has it).
#include "tests/maxima/MaximaTestSupport.h"

#include "calculation/maxima/GMaximaGateway.h"
#include "calculation/maxima/MaximaAllowList.h"
#include "calculation/maxima/PMaximaParser.h"
#include "mathmodel/ScriptComparisonObject.h"
#include "mathmodel/ScriptDerivativeObject.h"
#include "mathmodel/ScriptExponentObject.h"
#include "mathmodel/ScriptFunctionObject.h"
#include "mathmodel/ScriptIntegralObject.h"
#include "mathmodel/ScriptLimitObject.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptPrimeObject.h"
#include "mathmodel/ScriptSumObject.h"
#include "mathmodel/ScriptSummationObject.h"
#include "mathmodel/ScriptSymbolObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace maximatest;

namespace bound_names {

ScriptNode* boundSymbol(const char* name)
{
    return new ScriptSymbolObject(std::string(name));
}
ScriptNode* boundNumber(const char* text)
{
    return new ScriptNumberObject(std::string(text));
}
ScriptNode* squared(ScriptNode* base)
{
    return new ScriptExponentObject(base, boundNumber("2"));
}

class MaximaBoundNames : public OpenMaximaGateway {
protected:
    void configure() override
    {
        testsupport::MaximaSettings wanted;
        wanted.defaultVariable = QStringLiteral("x");
        testsupport::useMaximaSettings(wanted);
        QSettings().setValue(QStringLiteral("math/maximaTranslate"), true);
    }

    using OpenMaximaGateway::compute;
    Outcome compute(const char* maximaText) { return compute(PMaximaParser(maximaText).doParse()); }
};

// Simplify of the body alone, inside each construct that binds i or e: the
// body comes back as it was, where %i^2 would have made it -1 and %e^2 a
// number.
TEST_F(MaximaBoundNames, APartSelectedInsideAConstructKeepsTheNamesItBinds)
{
    struct Case {
        const char* what;
        std::function<ScriptNode*(ScriptNode* body)> around;
        const char* name;
    };
    const Case cases[] = {
        {"a sum",
         [](ScriptNode* body) {
             return new ScriptSummationObject(body, boundSymbol("i"), boundNumber("1"), boundSymbol("n"));
         },
         "i"},
        {"a sum over e",
         [](ScriptNode* body) {
             return new ScriptSummationObject(body, boundSymbol("e"), boundNumber("1"), boundSymbol("n"));
         },
         "e"},
        {"a product",
         [](ScriptNode* body) {
             return new ScriptFunctionObject(
                 boundSymbol("product"),
                 std::vector<ScriptNode*>{body, boundSymbol("i"), boundNumber("1"), boundSymbol("n")});
         },
         "i"},
        {"an integral",
         [](ScriptNode* body) {
             return new ScriptIntegralObject(body, boundSymbol("i"), boundNumber("0"), boundNumber("1"));
         },
         "i"},
        {"a limit",
         [](ScriptNode* body) {
             return new ScriptLimitObject(body, boundSymbol("e"), boundNumber("0"), nullptr);
         },
         "e"},
        {"a derivative",
         [](ScriptNode* body) {
             return new ScriptDerivativeObject(body, boundSymbol("i"), boundNumber("1"));
         },
         "i"},
        {"a sum inside a sum",
         [](ScriptNode* body) {
             return new ScriptSummationObject(
                 new ScriptSummationObject(body, boundSymbol("e"), boundNumber("1"), boundSymbol("m")),
                 boundSymbol("i"), boundNumber("1"), boundSymbol("n"));
         },
         "i"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptNode* body = squared(boundSymbol(c.name));
        ScriptNode* whole = c.around(body);
        Outcome simplified = rule("Simplify", whole, body);
        EXPECT_EQ(simplified.error, "");
        EXPECT_NE(simplified.tree.find("power[" + std::string(c.name) + ", #2]"), std::string::npos)
            << simplified.tree;
    }
    // Elsewhere a free i is still the imaginary unit.
    ScriptNode* free = squared(boundSymbol("i"));
    EXPECT_EQ(rule("Simplify", free, free).tree, "negation[#1]");
}

// A variable named i or e in the variable's place of a function that takes
// one is that variable, on both sides of desolve's equation too.
TEST_F(MaximaBoundNames, AVariableNamedIOrEIsTheVariableOfTheFunctionsThatTakeOne)
{
    EXPECT_EQ(MaximaAllowList::userText(compute("taylor(sin(i),i,0,3)").tree).find("%i"), std::string::npos);
    EXPECT_EQ(compute("taylor(sin(i),i,0,3)").tree, "plus[i, negation[fraction[power[i, #3], #6]]]");
    EXPECT_EQ(compute("solve(e^2 = 4,e)").tree, "list[compare=[e, negation[#2]], compare=[e, #2]]");
    EXPECT_EQ(compute("desolve(diff(f(i),i) = f(i),f(i))").tree,
              "compare=[function[f, i], times[function[f, #0], power[kxE, i]]]");
    EXPECT_EQ(compute("find_root(e^2-2,e,0,2)").tree.substr(0, 5), "#1.41");
    EXPECT_EQ(compute("powerseries(1/(1-i),i,0)").tree.find("%i"), std::string::npos);
    EXPECT_EQ(compute("laplace(e^(-t)*i,t,s)").tree, "fraction[kxI, plus[s, #1]]");
    // A free e is Euler's number beside them.
    EXPECT_EQ(compute("solve(x^2 = e^2,x)").tree, "list[compare=[x, negation[kxE]], compare=[x, kxE]]");
}

// y'' and y' of a variable reach ode2 and ic2 as nouns; an answer holding
// 'diff sent again is the same equation; Evaluate and Differentiate still
// work a derivative out.
TEST_F(MaximaBoundNames, DerivativesAreSentAsTheDocumentShowsThem)
{
    auto prime = [](int order) {
        return new ScriptPrimeObject(boundSymbol("y"), boundNumber(std::to_string(order).c_str()));
    };
    auto ode2 = [&](ScriptNode* equation) {
        return new ScriptFunctionObject(
            boundSymbol("ode2"), std::vector<ScriptNode*>{equation, boundSymbol("y"), boundSymbol("x")});
    };
    ScriptNode* secondOrder = new ScriptComparisonObject(
        "=", new ScriptSumObject(std::vector<ScriptNode*>{prime(2), boundSymbol("y")}), boundNumber("0"));
    Outcome oscillation = compute(ode2(secondOrder));
    EXPECT_EQ(oscillation.tree,
              "compare=[y, plus[times[%k1, function[sin, x]], times[%k2, function[cos, x]]]]");
    Outcome growth = compute(ode2(new ScriptComparisonObject("=", prime(1), boundSymbol("y"))));
    EXPECT_EQ(growth.tree, "compare=[y, times[%c, power[kxE, x]]]");
    // ic2 of the oscillation with y(0) = 0 and y'(0) = 1.
    Outcome started = compute(new ScriptFunctionObject(
        boundSymbol("ic2"),
        std::vector<ScriptNode*>{PMaximaParser("y = %k1*sin(x)+%k2*cos(x)").doParse(),
                                 new ScriptComparisonObject("=", boundSymbol("x"), boundNumber("0")),
                                 new ScriptComparisonObject("=", boundSymbol("y"), boundNumber("0")),
                                 new ScriptComparisonObject("=", prime(1), boundNumber("1"))}));
    EXPECT_EQ(started.tree, "compare=[y, function[sin, x]]");
    // Maxima's answer with a derivative in it, sent again: the same equation.
    Outcome again = compute("'diff(y,x,1)+y = 0");
    EXPECT_EQ(again.tree, "compare=[plus[derivative[y, x, #1], y], #0]");
    // Evaluate of a derivative, and Differentiate, work it out.
    ScriptNode* cube = new ScriptExponentObject(boundSymbol("x"), boundNumber("3"));
    ScriptNode* derivative = new ScriptDerivativeObject(cube, boundSymbol("x"), boundNumber("1"));
    EXPECT_EQ(rule("Evaluate", derivative, derivative).tree, "times[#3, power[x, #2]]");
    ScriptNode* differentiated = new ScriptExponentObject(boundSymbol("x"), boundNumber("3"));
    EXPECT_NE(rule("Differentiate", differentiated, differentiated).tree.find("times[#3, power[x, #2]]"),
              std::string::npos);
}

} // namespace bound_names
