// Answers a student can check against plain Maxima, through the rule file's
// items and the real Maxima as a calculation runs them: every item on an
// ordinary differential equation solves it, and a decimal value still works
// out what the document shows. Skipped where maxima is not on PATH (CI has
// it). What Maxima's own functions declare lasts for one request, and a
// word of Maxima's where a function reads one is Maxima's.
#include "tests/maxima/MaximaTestSupport.h"

#include "calculation/maxima/GMaximaGateway.h"
#include "calculation/maxima/PMaximaParser.h"
#include "mathmodel/ScriptComparisonObject.h"
#include "mathmodel/ScriptFunctionObject.h"
#include "mathmodel/ScriptIntegralObject.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptPrimeObject.h"
#include "mathmodel/ScriptSumObject.h"
#include "mathmodel/ScriptSymbolObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace maximatest;

namespace maxima_answers {

ScriptNode* name(const std::string& text)
{
    return new ScriptSymbolObject(text);
}
ScriptNode* number(const char* text)
{
    return new ScriptNumberObject(std::string(text));
}
ScriptNode* applied(const std::string& head, const std::vector<ScriptNode*>& args)
{
    return new ScriptFunctionObject(name(head), args);
}
// y with the order of primes the document shows.
ScriptNode* primed(int order)
{
    return new ScriptPrimeObject(name("y"), number(std::to_string(order).c_str()));
}

class MaximaAnswers : public OpenMaximaGateway {
protected:
    void configure() override
    {
        testsupport::MaximaSettings wanted;
        wanted.defaultVariable = QStringLiteral("x");
        testsupport::useMaximaSettings(wanted);
    }

    // The rule applied to the whole tree, selected whole.
    Outcome applied(const char* tag, ScriptNode* tree) { return rule(tag, tree, tree); }
};

// ode2[y'' + y = 0, y, x] and ode2[y' = y, y, x] with the derivatives as the
// document shows them: Evaluate, Simplify and Numeric value each hand ode2
// the equation, so each answers the solution, never false.
TEST_F(MaximaAnswers, EveryItemOnAnOrdinaryDifferentialEquationSolvesIt)
{
    const std::function<ScriptNode*()> oscillation = [] {
        return maxima_answers::applied(
            "ode2", {new ScriptComparisonObject(
                         "=", new ScriptSumObject(std::vector<ScriptNode*>{primed(2), name("y")}), number("0")),
                     name("y"), name("x")});
    };
    const std::function<ScriptNode*()> growth = [] {
        return maxima_answers::applied("ode2", {new ScriptComparisonObject("=", primed(1), name("y")), name("y"),
                                                name("x")});
    };
    const std::string sines = "compare=[y, plus[times[%k1, function[sin, x]], times[%k2, function[cos, x]]]]";
    const struct {
        const char* what;
        const std::function<ScriptNode*()>& equation;
        const char* tag;
        std::string solution;
    } cases[] = {
        {"y'' + y = 0", oscillation, "Evaluate", sines},
        {"y'' + y = 0", oscillation, "Simplify", sines},
        {"y'' + y = 0", oscillation, "Numeric value", sines},
        {"y' = y", growth, "Evaluate", "compare=[y, times[%c, power[kxE, x]]]"},
        {"y' = y", growth, "Simplify", "compare=[y, times[%c, power[kxE, x]]]"},
        {"y' = y", growth, "Numeric value", "compare=[y, times[%c, power[#2.718281828459045, x]]]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", " + c.tag);
        const Outcome outcome = applied(c.tag, c.equation());
        EXPECT_EQ(outcome.error, "");
        // Numeric value shows the call = its value.
        EXPECT_TRUE(outcome.tree == c.solution
                    || (outcome.tree.compare(0, 9, "compare=[") == 0
                        && outcome.tree.size() > c.solution.size() + 1
                        && outcome.tree.compare(outcome.tree.size() - c.solution.size() - 1, c.solution.size(),
                                                c.solution)
                               == 0))
            << outcome.tree;
    }
    // The control: a decimal value still works an integral the document shows out.
    ScriptNode* integral = new ScriptIntegralObject(
        GGateway::parseTextLine(QStringLiteral("x^2")), name("x"), number("0"), number("1"));
    const std::string decimal = applied("Numeric value", integral).tree;
    EXPECT_NE(decimal.find(", #0.3333333333333333]"), std::string::npos) << decimal;
}

// ic2 declares that its y depends on x, which Maxima keeps for the session:
// after it, Differentiate of x y answered x dy/dx + y and minpack_solve over
// x and y failed. Each answers after ic2 what it answered before.
TEST_F(MaximaAnswers, WhatMaximasFunctionsDeclareLastsOneRequest)
{
    auto product = [] { return GGateway::parseTextLine(QStringLiteral("x y")); };
    auto solved = [this] {
        return compute(PMaximaParser("minpack_solve([x+y-3,x-y-1],[x,y],[0,0])").doParse()).tree;
    };
    const std::string differentiated = applied("Differentiate", product()).tree;
    EXPECT_EQ(differentiated.substr(differentiated.size() - 10), "x, #1], y]") << differentiated;
    const std::string roots = solved();
    EXPECT_EQ(roots.compare(0, 20, "list[list[#2.0, #1.0"), 0) << roots;
    ScriptNode* started = maxima_answers::applied(
        "ic2", {PMaximaParser("y = %k1*sin(x)+%k2*cos(x)").doParse(),
                new ScriptComparisonObject("=", name("x"), number("0")),
                new ScriptComparisonObject("=", name("y"), number("0")),
                new ScriptComparisonObject("=", primed(1), number("1"))});
    EXPECT_EQ(applied("Evaluate", started).tree, "compare=[y, function[sin, x]]");
    EXPECT_EQ(applied("Differentiate", product()).tree, differentiated);
    EXPECT_EQ(solved(), roots);
}

// lapack's dlange takes the norm's name, which is Maxima's word there: plain
// Maxima answers 4.0, 6.0, 7.0 and sqrt(30) for [[1,2],[3,4]]. A user's
// variable of the same name elsewhere is still the user's. (zlange is
// written alike, but GCL's Maxima 5.46 fails inside it on its own.)
TEST_F(MaximaAnswers, TheNormOfLapackIsNamedInMaximasWords)
{
    const struct {
        const char* call;
        const char* value;
    } cases[] = {
        {"dlange(max,matrix([1,2],[3,4]))", "#4.0"},
        {"dlange(one_norm,matrix([1,2],[3,4]))", "#6.0"},
        {"dlange(inf_norm,matrix([1,2],[3,4]))", "#7.0"},
        {"dlange(frobenius,matrix([1,2],[3,4]))", "#5.477225575051661"},
        {"[dlange(max,matrix([1])),max]", "list[#1.0, max]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        // The first load of lapack compiles it, which takes minutes.
        const Outcome outcome = compute(PMaximaParser(c.call).doParse(), 900000);
        EXPECT_EQ(outcome.error, "");
        EXPECT_EQ(outcome.tree, c.value);
    }
}

} // namespace maxima_answers
