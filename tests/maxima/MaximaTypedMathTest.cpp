// Mathematics typed as the user types it, read by the document-math parser
// and worked out by a rule of the project's rule file against the real
// Maxima: the square of sin(x) after its bracket, a limit over a quotient
// typed with '/', and a symbolic sum. Skipped where maxima is not on PATH (CI
// has it).
#include "tests/document/DocModelSupport.h"
#include "tests/maxima/MaximaTestSupport.h"

#include "calculation/GPlotTarget.h"
#include "calculation/GRule.h"
#include "calculation/GRuleSet.h"
#include "calculation/maxima/GMaximaGateway.h"
#include "calculation/maxima/PMaximaParser.h"
#include "document/ECharacterComp.h"
#include "document/ECompList.h"
#include "document/EStyleDictionary.h"
#include "document/EStyleEntry.h"
#include "math/BoundedSymbol.h"
#include "math/Exponent.h"
#include "math/Limit.h"
#include "mathmodel/GEvaluator.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptNode.h"
#include "parsers/PMathParser.h"
#include "tests/parsers/TreeForm.h"

#include <QFile>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

using namespace maximatest;

namespace typed_math {

// The characters of the text as typed in mathematics, one by one.
std::vector<ETextComp*> characters(const char* text)
{
    std::vector<ETextComp*> run;
    for (QChar c : QString::fromUtf8(text))
        run.push_back(gStyles->getMathStyle()->getComponent(c));
    return run;
}

// A slot holding typed characters and constructs in order.
ECompList* typed(std::initializer_list<std::vector<ETextComp*>> runs)
{
    auto* list = new ECompList();
    for (const std::vector<ETextComp*>& run : runs)
        for (ETextComp* part : run)
            list->insertComponent(list->getCount(), part);
    return list;
}

// A construct inserted from the toolbar or the keyboard.
std::vector<ETextComp*> one(ETextComp* construct)
{
    return {construct};
}

class MaximaTypedMath : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(requireMaxima());
        docmodel::startModel();
        usePrivateSettings();
        testsupport::MaximaSettings wanted;
        wanted.defaultVariable = QStringLiteral("x");
        testsupport::useMaximaSettings(wanted);
        ScriptNode::init();
        gateway_ = testsupport::makeMaximaGateway();
        ASSERT_TRUE(testsupport::openMaxima(gateway_, &view_, 120000));
    }
    void TearDown() override
    {
        if (!gateway_)
            return;
        GGateway::setEngine(QStringLiteral("None"));
        gateway_ = nullptr;
        ScriptNode::shutDown();
    }

    // Parses the slot as the paragraph's math, applies the rule of that tag
    // to the whole of it and answers Maxima's result in the tree form.
    std::string apply(const char* tag, ECompList* slot)
    {
        slots_.emplace_back(slot);
        PMathParser parser(slot, true);
        ScriptNode* tree = parser.doParse();
        EXPECT_FALSE(parser.hasErrors()) << "does not parse";
        if (parser.hasErrors())
            return "syntax error";
        std::vector<GEvalRule*> offered;
        GRuleSet::getInstance()->evaluateEval(tree, tree, offered);
        for (GEvalRule* rule : offered) {
            if (rule->getTag() != tag)
                continue;
            ScriptNode* request = GRuleSet::getInstance()->doEval(tree, tree, rule);
            std::shared_ptr<Outcome> outcome = evaluateOnEngine(request);
            EXPECT_TRUE(waitFor([&] { return outcome->finished; }, 60000)) << "no answer";
            EXPECT_EQ(outcome->error, "");
            return outcome->tree;
        }
        ADD_FAILURE() << tag << " is not offered for " << treeForm(tree);
        return std::string();
    }

    // Evaluates the request on the engine's thread as a calculation does:
    // the parts the rule hands to the engine are worked out there.
    std::shared_ptr<Outcome> evaluateOnEngine(ScriptNode* request)
    {
        request->validate();
        return runOnEngine(gateway_, [request](GEvaluator* evaluator) { return request->eval(evaluator); });
    }

    // Maxima's text as a tree, worked out by the engine's evaluator as a
    // rule's computation is; the answer in the tree form, or the error.
    std::string compute(const char* maximaText)
    {
        PMaximaParser parser{std::string(maximaText)};
        ScriptNode* tree = parser.doParse();
        EXPECT_FALSE(parser.failed()) << maximaText;
        if (!gateway_->getEvaluator())
            return "no engine thread";
        std::shared_ptr<Outcome> outcome =
            runOnEngine(gateway_, [tree](GEvaluator* evaluator) { return evaluator->doComputation(tree); });
        // A package's first load may compile it.
        EXPECT_TRUE(waitFor([&] { return outcome->finished; }, 180000)) << "no answer";
        return outcome->error.empty() ? outcome->tree : "error: " + outcome->error;
    }

    RecordingView view_;
    GMaximaGateway* gateway_ = nullptr;
    std::vector<std::unique_ptr<ECompList>> slots_;
};

// sin(x), Ctrl+E, 2: the square of the sine, whose derivative is
// 2 sin x cos x, and whose sum with the square of the cosine simplifies to 1
// (a rational simplification alone knows no trigonometric identity).
TEST_F(MaximaTypedMath, TheSquareOfSinAfterItsBracketIsTheSquareOfTheApplication)
{
    const std::string derivative =
        apply("Differentiate",
              typed({characters("sin(x)"), one(new Exponent(new ECompList(QStringLiteral("2"))))}));
    EXPECT_EQ(derivative, "compare=[derivative[power[function[sin, group[x]], #2], x, #1], "
                          "times[#2, function[cos, x], function[sin, x]]]");

    EXPECT_EQ(apply("Simplify",
                    typed({characters("sin(x)"), one(new Exponent(new ECompList(QStringLiteral("2")))),
                           characters(" + cos(x)"), one(new Exponent(new ECompList(QStringLiteral("2"))))})),
              "#1");
}

// Without a trigonometric function Simplify is the rational simplification
// it always was; with one, the trigonometric form is taken only where it is
// the shorter.
TEST_F(MaximaTypedMath, SimplifyKeepsTheRationalAnswerWhereTrigonometryDoesNotShortenIt)
{
    EXPECT_EQ(
        apply("Simplify", typed({characters("(x"), one(new Exponent(new ECompList(QStringLiteral("2")))),
                                 characters(" - 1)/(x - 1)")})),
        "plus[x, #1]");
    EXPECT_EQ(apply("Simplify", typed({characters("sin(x)/x + 1/x")})),
              "fraction[plus[function[sin, x], #1], x]");
}

// The toolbar's limit, x → 0 in its slot, then sin(x)/x typed with '/'.
TEST_F(MaximaTypedMath, TheLimitOfSinXOverXTypedWithASlashIsOne)
{
    auto* limit = new Limit(new ECompList(QString::fromUtf8("x → 0")));
    EXPECT_EQ(apply("Evaluate", typed({one(limit), characters("sin(x)/x")})), "#1");
}

// Σ k for k = 1 to n works out; a sum Maxima cannot work out stays a sum.
TEST_F(MaximaTypedMath, ASymbolicSumIsWorkedOutWhereMaximaCan)
{
    auto sum = [](const char* body) {
        return typed(
            {one(new Summation(new ECompList(QStringLiteral("n")), new ECompList(QStringLiteral("k = 1")))),
             characters(body)});
    };
    const std::string worked = apply("Evaluate", sum("k"));
    EXPECT_TRUE(worked == "fraction[plus[power[n, #2], n], #2]"
                || worked == "fraction[times[n, group[plus[n, #1]]], #2]")
        << worked;
    EXPECT_EQ(apply("Evaluate", sum("1/k")), "summation[fraction[#1, k], k, #1, n]");
}

// Functions of Maxima's share packages work as Maxima's other functions: the
// program loads the package once, before the first request that calls one.
// A user's variable spelled like one of them stays the user's variable.
// The statistics here are distrib's: the first load of descriptive compiles
// Maxima's draw package into the user's shared cache, which takes half a
// minute and must not happen twice at once in tests run side by side.
TEST_F(MaximaTypedMath, AFunctionOfAPackageIsWorkedOutAndItsNameAsAVariableStaysTheUsers)
{
    EXPECT_EQ(compute("mean+var+std"), "plus[var, std, mean]");
    EXPECT_EQ(compute("cdf_normal(0,0,1)"), "fraction[#1, #2]");
    EXPECT_EQ(compute("mean_binomial(10,1/2)+cdf_normal(0,0,1)"), "fraction[#11, #2]");
    EXPECT_EQ(compute("2*var+std"), "plus[times[#2, var], std]");
    EXPECT_EQ(compute("solve_rec(a[n]=2*a[n-1],a[n],a[0]=1)"), "compare=[subscript[a, n], power[#2, n]]");
}

// A plot of a package's function: the package is loaded before the plot.
TEST_F(MaximaTypedMath, APlotOfAPackagesFunctionIsDrawn)
{
    E2dPlotSettings range{"x", "", "-3", "3", "", ""};
    RecordingPlot plot;
    auto* density = new ScriptList(GGateway::parseTextLine(QStringLiteral("pdf_normal[x, 0, 1]")));
    density->validate();
    gateway_->do2dPlot(&plot, &range, density);
    ASSERT_TRUE(waitFor([&] { return plot.completed.size() + plot.failures.size() == 1; }, 180000));
    ASSERT_EQ(plot.completed.size(), 1u) << plot.failures.front().toStdString();
    QFile::remove(plot.completed.front());
}

} // namespace typed_math
