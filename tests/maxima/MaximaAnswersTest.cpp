// Answers a student can check against plain Maxima, through the rule file's
// items and the real Maxima as a calculation runs them: every item on an
// ordinary differential equation solves it, and a decimal value still works
// out what the document shows. Skipped where maxima is not on PATH (CI has
// it). What Maxima's own functions declare lasts for one request, a word of
// Maxima's where a function reads one is Maxima's, continued fractions are
// mathematics, every name comes back as itself, and what the user is told
// names what the user wrote.
#include "tests/maxima/MaximaTestSupport.h"

#include "calculation/maxima/GMaximaGateway.h"
#include "calculation/maxima/PMaximaParser.h"
#include "mathmodel/ScriptComparisonObject.h"
#include "mathmodel/ScriptFunctionObject.h"
#include "mathmodel/ScriptIntegralObject.h"
#include "mathmodel/ScriptListObject.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptPrimeObject.h"
#include "mathmodel/ScriptProductObject.h"
#include "mathmodel/ScriptSumObject.h"
#include "mathmodel/ScriptSymbolObject.h"
#include "mathmodel/ScriptTableObject.h"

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
            "ode2",
            {new ScriptComparisonObject(
                 "=", new ScriptSumObject(std::vector<ScriptNode*>{primed(2), name("y")}), number("0")),
             name("y"), name("x")});
    };
    const std::function<ScriptNode*()> growth = [] {
        return maxima_answers::applied(
            "ode2", {new ScriptComparisonObject("=", primed(1), name("y")), name("y"), name("x")});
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
                        && outcome.tree.compare(outcome.tree.size() - c.solution.size() - 1,
                                                c.solution.size(), c.solution)
                               == 0))
            << outcome.tree;
    }
    // The control: a decimal value still works an integral the document shows out.
    ScriptNode* integral = new ScriptIntegralObject(GGateway::parseTextLine(QStringLiteral("x^2")), name("x"),
                                                    number("0"), number("1"));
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
    ScriptNode* started =
        maxima_answers::applied("ic2", {PMaximaParser("y = %k1*sin(x)+%k2*cos(x)").doParse(),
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

// cf evaluates its argument, which the writer has judged like any other:
// plain Maxima answers [1,2,2] for the list and [1,2] for sqrt(2). What an
// expression gives, called inside it, is refused, naming cf.
TEST_F(MaximaAnswers, ContinuedFractionsAreComputed)
{
    const struct {
        const char* call;
        const char* tree;
        const char* refusal;
    } cases[] = {
        {"cf([1,2,2])", "list[#1, #2, #2]", ""},
        {"cf(sqrt(2))", "list[#1, #2]", ""},
        {"cfdisrep(cf(3/7))", "fraction[#1, plus[#2, fraction[#1, #3]]]", ""},
        {"cf(1+f(x)(y))", "",
         "\u201ccf\u201d evaluates the parts of its argument's value a second time, which would "
         "call what an expression in it gives; it is not sent to Maxima."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        const Outcome outcome = compute(PMaximaParser(c.call).doParse());
        EXPECT_EQ(outcome.error, c.refusal);
        EXPECT_EQ(outcome.tree, c.tree);
    }
}

// Every name a document can hold is the user's own and comes back as itself:
// one with a Cyrillic letter (a look-alike of system) or a zero-width space,
// called or as a variable, doubled by Simplify and defined in the engine,
// as a Greek one does.
TEST_F(MaximaAnswers, EveryNameADocumentHoldsComesBackAsItself)
{
    const struct {
        const char* what;
        std::string name;
    } cases[] = {
        {"a Cyrillic letter", "\xD1\x95ystem"},
        {"a zero-width space", "sys\xE2\x80\x8Btem"},
        {"a blank and a quote", "a b\"c"},
        {"a Greek letter", "kxAlpha"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto call = [&c] { return maxima_answers::applied(c.name, {name("x")}); };
        ScriptNode* calls = new ScriptSumObject(std::vector<ScriptNode*>{call(), call()});
        const Outcome called = applied("Simplify", calls);
        EXPECT_EQ(called.error, "");
        EXPECT_EQ(called.tree, "times[#2, function[" + c.name + ", x]]");
        ScriptNode* values = new ScriptSumObject(std::vector<ScriptNode*>{name(c.name), name(c.name)});
        const Outcome valued = applied("Simplify", values);
        EXPECT_EQ(valued.error, "");
        EXPECT_EQ(valued.tree, "times[#2, " + c.name + "]");
        ScriptNode* definition = new ScriptComparisonObject("=", name(c.name), number("5"));
        EXPECT_EQ(applied("Define in the engine", definition).error, "");
        ScriptNode* used = new ScriptSumObject(std::vector<ScriptNode*>{name(c.name), number("1")});
        EXPECT_EQ(applied("Simplify", used).tree, "#6");
    }
}

// What the user is told names what the user wrote: the mean of a table (which
// mean does not take) says why without Maxima's backtrace of mean and the
// table's private form, a number beyond Maxima's decimals is refused naming
// it, and a decimal answer that overflows says so, never Lisp's #<inf>.
TEST_F(MaximaAnswers, MessagesAndAnswersNameWhatTheUserWrote)
{
    const struct {
        const char* what;
        const char* tag;
        std::function<ScriptNode*()> tree;
        const char* message; // a part of the message
    } cases[] = {
        {"the mean of a table", "Evaluate",
         [] {
             return maxima_answers::applied(
                 "mean", {new ScriptTableObject(
                             std::vector<ScriptNode*>{new ScriptListObject(std::vector<ScriptNode*>{
                                 number("1"), number("2"), number("3"), number("4"), number("10")})})});
         },
         "Input to 'mean' must be a list of expressions or a matrix"},
        {"a stored number beyond Maxima's decimals", "Simplify",
         [] {
             return new ScriptSumObject(std::vector<ScriptNode*>{name("aa"), number("1e999999999")});
         },
         "The number \u201c1e999999999\u201d is beyond the range of Maxima's decimal numbers"},
        {"a decimal answer that overflows", "Simplify",
         [] {
             return new ScriptProductObject(std::vector<ScriptNode*>{number("1.0e308"), number("10")});
         },
         "The answer is beyond the range of Maxima's decimal numbers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = applied(c.tag, c.tree());
        EXPECT_NE(outcome.error.find(c.message), std::string::npos) << outcome.error << outcome.tree;
        for (const char* hidden : {"kx_", "#0:", "#<"}) {
            EXPECT_EQ(outcome.error.find(hidden), std::string::npos) << outcome.error;
            EXPECT_EQ(outcome.tree.find(hidden), std::string::npos) << outcome.tree;
        }
    }
    // A decimal value beyond the range of Maxima's decimals is one of its
    // bigfloats, never the false that float answers for it.
    const std::string large = applied("Numeric value", maxima_answers::applied("exp", {number("1000")})).tree;
    EXPECT_EQ(large.find("false"), std::string::npos) << large;
    EXPECT_NE(large.find("1.970071114017047"), std::string::npos) << large;
    // The control: the mean of a list, and a decimal value within range.
    EXPECT_EQ(compute(PMaximaParser("mean([1,2,3,4,10])").doParse()).tree, "#4");
    EXPECT_EQ(applied("Numeric value", maxima_answers::applied("exp", {number("1")})).tree,
              "compare=[function[exp, #1], #2.718281828459045]");
}

} // namespace maxima_answers
