// What the user is told beside an answer of the real Maxima: the status line
// says which share package Maxima loads while it loads it for the first time,
// the reason Maxima printed before an answer reaches the status line, and an
// answer made of Maxima's intermediate labels holds what they stand for.
// Skipped where maxima is not on PATH (CI has it).
#include "tests/maxima/MaximaTestSupport.h"

#include "calculation/maxima/GMaximaEvaluator.h"
#include "calculation/maxima/GMaximaGateway.h"
#include "mathmodel/ScriptFunctionObject.h"
#include "mathmodel/ScriptListObject.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptSumObject.h"
#include "mathmodel/ScriptSymbolObject.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace maximatest;

namespace answer_messages {

ScriptNode* symbol(const char* name)
{
    return new ScriptSymbolObject(std::string(name));
}

ScriptNode* call(const char* head, std::vector<ScriptNode*> arguments)
{
    return new ScriptFunctionObject(symbol(head), arguments);
}

class MaximaAnswerMessages : public OpenMaximaGateway {
protected:
    Outcome compute(ScriptNode* tree) { return OpenMaximaGateway::compute(tree, 300000); }

    int shown(const QString& message) const
    {
        return static_cast<int>(std::count(view_.messages.begin(), view_.messages.end(), message));
    }
};

TEST(MaximaLoadingMessage, NamesTheStatisticsPackageOrThePackageLoaded)
{
    const QString statistics =
        QStringLiteral("Maxima is preparing its statistics package; this happens once");
    EXPECT_EQ(GMaximaEvaluator::loadingMessage({"descriptive"}), statistics);
    EXPECT_EQ(GMaximaEvaluator::loadingMessage({"distrib"}), statistics);
    EXPECT_EQ(GMaximaEvaluator::loadingMessage({"fourie", "stats"}), statistics);
    EXPECT_EQ(GMaximaEvaluator::loadingMessage({"fourie"}),
              QStringLiteral("Maxima is loading its fourie package"));
    EXPECT_EQ(GMaximaEvaluator::loadingMessage({}), QString());
}

// The first call of a statistics function makes Maxima prepare the package,
// which may take minutes on a busy machine: the status line says so while it
// happens, once; another package is named by its name.
TEST_F(MaximaAnswerMessages, TheStatusLineSaysWhichPackageMaximaIsLoading)
{
    const QString statistics =
        QStringLiteral("Maxima is preparing its statistics package; this happens once");
    auto numbers = [] {
        return new ScriptListObject(std::vector<ScriptNode*>{
            GGateway::parseTextLine("1"), GGateway::parseTextLine("2"), GGateway::parseTextLine("6")});
    };
    Outcome mean = compute(call("mean", {numbers()}));
    ASSERT_TRUE(mean.finished);
    EXPECT_EQ(mean.error, "");
    EXPECT_EQ(mean.tree, "#3");
    EXPECT_EQ(shown(statistics), 1);
    const auto cleared = std::find(view_.messages.begin(), view_.messages.end(), statistics);
    ASSERT_NE(cleared, view_.messages.end());
    ASSERT_NE(cleared + 1, view_.messages.end());
    EXPECT_EQ(*(cleared + 1), QString()) << "the message goes once the package is there";

    Outcome again = compute(call("median", {numbers()}));
    EXPECT_EQ(again.tree, "#2");
    EXPECT_EQ(shown(statistics), 1) << "a package is prepared once a session";

    Outcome series = compute(call("fourier", {symbol("x"), symbol("x"), symbol("kxPi")}));
    EXPECT_EQ(series.error, "");
    EXPECT_EQ(shown(QStringLiteral("Maxima is loading its fourie package")), 1);
}

// ode2 answers false when the equation is none it can solve, and prints why
// before the answer: the reason reaches the status line with the answer.
TEST_F(MaximaAnswerMessages, TheReasonMaximaPrintsBeforeAnAnswerIsShown)
{
    Outcome answer =
        compute(call("ode2", {new ScriptSumObject(std::vector<ScriptNode*>{symbol("y"), symbol("x")}),
                              symbol("y"), symbol("x")}));
    ASSERT_TRUE(answer.finished);
    EXPECT_EQ(answer.error, "");
    EXPECT_EQ(answer.tree, "false");
    ASSERT_TRUE(
        waitFor([&] { return shown(QStringLiteral("Maxima: not a proper differential equation")) == 1; }));
}

// fourier answers with the labels of the coefficients it printed; the answer
// holds the coefficients' equations themselves.
TEST_F(MaximaAnswerMessages, AnAnswerOfIntermediateLabelsHoldsWhatTheyStandFor)
{
    Outcome series = compute(call("fourier", {symbol("x"), symbol("x"), symbol("kxPi")}));
    ASSERT_TRUE(series.finished);
    EXPECT_EQ(series.error, "");
    EXPECT_EQ(series.tree,
              "list[compare=[subscript[a, #0], #0], compare=[subscript[a, n], #0], compare=[subscript[b, n], "
              "fraction[times[#2, plus[fraction[function[sin, times[kxPi, n]], power[n, #2]], "
              "negation[fraction[times[kxPi, function[cos, times[kxPi, n]]], n]]]], kxPi]]]");
}

} // namespace answer_messages
