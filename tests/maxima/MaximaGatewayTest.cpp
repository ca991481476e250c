// The Maxima gateway against the real Maxima: start to ready, answers and
// error texts, a question put to the user, document text that must stay data
// in every slot, plots with a picture of their own, and an engine killed or
// stopped in the middle of a long calculation. Skipped where maxima is not on
// PATH (CI has it).
#include "tests/maxima/MaximaTestSupport.h"

#include "calculation/GPlotTarget.h"
#include "calculation/GRuleSet.h"
#include "calculation/maxima/GMaximaGateway.h"
#include "mathmodel/ScriptExponentObject.h"
#include "mathmodel/ScriptFractionObject.h"
#include "mathmodel/ScriptFunctionObject.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptListObject.h"
#include "mathmodel/ScriptLiteralObject.h"
#include "mathmodel/ScriptNameRegistry.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptProductObject.h"
#include "mathmodel/ScriptString.h"
#include "mathmodel/ScriptSymbolObject.h"
#include "mathmodel/ScriptTableObject.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>

using namespace maximatest;

namespace {

QString rulesFile()
{
    return QString::fromLocal8Bit(qgetenv("TARVOLIN_TEST_DATA"))
           + QStringLiteral("/../../resources/Calculation/maxima.kxs");
}

bool processAlive(long long pid)
{
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0;
}

class MaximaGateway : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!haveMaxima())
            GTEST_SKIP() << "maxima is not installed";
        usePrivateSettings();
        QSettings settings;
        settings.remove(QStringLiteral("math"));
        settings.setValue(QStringLiteral("math/maximaPath"), QStringLiteral("maxima"));
        settings.setValue(QStringLiteral("math/rulesPath"), QFileInfo(rulesFile()).absoluteFilePath());
        ScriptNode::init();
        makeGateway();
    }
    void TearDown() override
    {
        if (!gateway_)
            return;
        // Closes the engine and deletes the gateway.
        GGateway::setEngine(QStringLiteral("None"));
        gateway_ = nullptr;
        ScriptNode::shutDown();
    }

    // The current gateway, as the window makes it.
    void makeGateway()
    {
        GGateway::setEngine(QStringLiteral("None"));
        GMaximaGateway::registerEngine();
        GGateway::setEngine(QStringLiteral("Maxima"));
        gateway_ = dynamic_cast<GMaximaGateway*>(GGateway::getInstance());
        ASSERT_NE(gateway_, nullptr);
        gateway_->setPlotSize(400, 300);
    }

    // Opens and waits until Maxima has answered every start-up command.
    void openAndWait()
    {
        int ready = 0;
        QObject::connect(gateway_, &GGateway::engineReady, [&ready] { ++ready; });
        ASSERT_TRUE(gateway_->open(&view_));
        ASSERT_TRUE(waitFor([&] { return gateway_->isOpen() || !gateway_->isStarting(); }))
            << "start-up did not end";
        ASSERT_TRUE(gateway_->isOpen()) << gateway_->lastError().toStdString();
        EXPECT_EQ(ready, 1);
    }

    Outcome compute(ScriptNode* tree, int milliseconds = 60000)
    {
        std::shared_ptr<Outcome> outcome = computeOnEngine(gateway_, tree);
        EXPECT_TRUE(waitFor([&] { return outcome->finished; }, milliseconds));
        return *outcome;
    }

    static ScriptNode* call(const char* head, ScriptNode* argument)
    {
        return new ScriptFunctionObject(new ScriptSymbolObject(std::string(head)), argument);
    }

    RecordingView view_;
    GMaximaGateway* gateway_ = nullptr;
};

} // namespace

TEST_F(MaximaGateway, StartsComputesReportsErrorsAndStopsMaxima)
{
    openAndWait();
    const long long pid = gateway_->maximaPid();
    EXPECT_TRUE(processAlive(pid));
    EXPECT_FALSE(GRuleSet::getInstance()->isEmpty()) << "the rule file is loaded";

    // x^2*sin(x), built as an equation's tree would be.
    auto* x = [] { return new ScriptSymbolObject(std::string("x")); }();
    ScriptNode* integrand = new ScriptProductObject(std::vector<ScriptNode*>{
        new ScriptExponentObject(x, GGateway::parseTextLine("2")), call("sin", x->clone())});
    struct Case {
        const char* what;
        ScriptNode* tree;
        const char* answer;
        const char* error;
    };
    const Case cases[] = {
        {"a sum", GGateway::parseTextLine("1+1"), "#2", ""},
        {"an integral",
         new ScriptFunctionObject(new ScriptSymbolObject(std::string("integrate")),
                                  std::vector<ScriptNode*>{integrand, x->clone()}),
         "plus[times[#2, x, function[sin, x]], times[plus[#2, negation[power[x, #2]]], function[cos, x]]]",
         ""},
        {"an error message", GGateway::parseTextLine("0^(-1)"), "",
         "expt: undefined: 0 to a negative exponent."},
        {"an expansion", call("expand", GGateway::parseTextLine("(a+b)^2")),
         "plus[power[b, #2], times[#2, a, b], power[a, #2]]", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome outcome = compute(c.tree);
        ASSERT_TRUE(outcome.finished);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(outcome.tree, c.answer);
    }

    // The default variable goes back into the settings, Maxima ends.
    ScriptNameRegistry::getInstance()->put("defVar", new ScriptSymbolObject(std::string("t")));
    ScriptNameRegistry::getInstance()->get("defVar")->validate();
    gateway_->close();
    EXPECT_FALSE(gateway_->isOpen());
    EXPECT_TRUE(waitFor([&] { return !processAlive(pid); }, 5000));
    EXPECT_EQ(QSettings().value("math/defVar").toString(), "t");
}

TEST_F(MaximaGateway, AQuestionOffersTheAnswersItsKindAcceptsAndTakesTheChosenOne)
{
    openAndWait();
    QuestionAnswerer answerer(QStringLiteral("no"));
    Outcome outcome = compute(new ScriptFunctionObject(
        new ScriptSymbolObject(std::string("integrate")),
        std::vector<ScriptNode*>{
            new ScriptFractionObject(GGateway::parseTextLine("1"),
                                     new ScriptExponentObject(new ScriptSymbolObject(std::string("x")),
                                                              new ScriptSymbolObject(std::string("a")))),
            new ScriptSymbolObject(std::string("x"))}));
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.error, "");
    // Maxima words it from its own normal form of the exponent.
    EXPECT_TRUE(answerer.question.contains(QLatin1String("equal to"))) << answerer.question.toStdString();
    EXPECT_EQ(answerer.offered, (QStringList{"yes", "no"}));
    EXPECT_EQ(outcome.tree, "fraction[power[x, plus[#1, negation[a]]], plus[#1, negation[a]]]");
}

TEST_F(MaximaGateway, DocumentTextNeverRunsAsMaximaCommands)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString marker = folder.filePath(QStringLiteral("FILE"));
    const std::string attack = "f(\"a\");system(\"touch " + marker.toStdString() + "\");(\"\")";
    openAndWait();

    // As typed into an equation, as a name and as text.
    std::vector<ScriptNode*> equations{
        GGateway::parseTextLine(QString::fromStdString(attack)),
        new ScriptSymbolObject(attack),
        new ScriptLiteralObject(new ScriptString(attack), false, false),
        call("f", new ScriptLiteralObject(new ScriptString(attack), false, false)),
    };
    for (ScriptNode* tree : equations)
        compute(tree);

    // As a plot range and inside a 2-d table of data points.
    RecordingPlot plot;
    E2dPlotSettings range{"x", "", "0", QString::fromStdString(attack), "", ""};
    auto* list = new ScriptList(call("sin", new ScriptSymbolObject(std::string("x"))));
    list->validate();
    gateway_->do2dPlot(&plot, &range, list);

    RecordingPlot tablePlot;
    E2dPlotSettings tableRange{"x", "y", "0", "5", "", ""};
    auto* header = new ScriptListObject(std::vector<ScriptNode*>{new ScriptSymbolObject(std::string("x")),
                                                                 new ScriptSymbolObject(std::string("y"))});
    auto* row = new ScriptListObject(std::vector<ScriptNode*>{
        GGateway::parseTextLine(QString::fromStdString(attack)), new ScriptSymbolObject(attack)});
    auto* table = new ScriptTableObject(std::vector<ScriptNode*>{header, row});
    auto* tableList = new ScriptList(table);
    tableList->validate();
    gateway_->do2dPlot(&tablePlot, &tableRange, tableList);
    ASSERT_TRUE(waitFor([&] {
        return plot.completed.size() + plot.failures.size() == 1
               && tablePlot.completed.size() + tablePlot.failures.size() == 1;
    }));

    // The engine still answers, and nothing ran.
    Outcome after = compute(GGateway::parseTextLine(QStringLiteral("2+4")));
    EXPECT_EQ(after.tree, "#6");
    EXPECT_FALSE(QFileInfo::exists(marker)) << "a document ran a Maxima command";
}

TEST_F(MaximaGateway, EveryPlotGetsAFreshPictureInAPrivateFolder)
{
    openAndWait();
    const QFileInfo folder(GMaximaGateway::plotFolder());
    EXPECT_EQ(folder.permissions()
                  & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                     | QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());

    RecordingPlot first;
    RecordingPlot second;
    RecordingPlot broken;
    E2dPlotSettings range{"x", "", "0", "10", "", ""};
    for (RecordingPlot* plot : {&first, &second}) {
        auto* list = new ScriptList(call("sin", new ScriptSymbolObject(std::string("x"))));
        list->validate();
        gateway_->do2dPlot(plot, &range, list);
    }
    // A range Maxima refuses gives no picture, and says so.
    E2dPlotSettings refused{"x", "", "0", "\"abc\"", "", ""};
    auto* list = new ScriptList(call("sin", new ScriptSymbolObject(std::string("x"))));
    list->validate();
    gateway_->do2dPlot(&broken, &refused, list);
    ASSERT_TRUE(waitFor([&] {
        return first.completed.size() + first.failures.size() == 1
               && second.completed.size() + second.failures.size() == 1
               && broken.completed.size() + broken.failures.size() == 1;
    }));
    ASSERT_EQ(first.completed.size(), 1u) << (first.failures.empty() ? "" : first.failures[0].toStdString());
    ASSERT_EQ(second.completed.size(), 1u);
    EXPECT_NE(first.completed[0], second.completed[0]);
    for (const QString& path : {first.completed[0], second.completed[0]}) {
        EXPECT_EQ(QFileInfo(path).absolutePath(), folder.absoluteFilePath());
        QImage image(path);
        EXPECT_EQ(image.size(), QSize(400, 300));
    }
    EXPECT_TRUE(broken.completed.empty());
    ASSERT_EQ(broken.failures.size(), 1u);
    EXPECT_FALSE(broken.failures[0].isEmpty());

    // A plot deleted before its answer is not told anything.
    {
        auto gone = std::make_unique<RecordingPlot>();
        auto* again = new ScriptList(call("cos", new ScriptSymbolObject(std::string("x"))));
        again->validate();
        gateway_->do2dPlot(gone.get(), &range, again);
    }
    Outcome after = compute(GGateway::parseTextLine(QStringLiteral("1+2")));
    EXPECT_EQ(after.tree, "#3");
}

TEST_F(MaximaGateway, AKilledMaximaEndsTheCalculationAndClosesTheEngineWithAMessage)
{
    openAndWait();
    int lost = 0;
    QObject::connect(gateway_, &GGateway::engineLost, [&lost] { ++lost; });
    const long long pid = gateway_->maximaPid();
    std::shared_ptr<Outcome> outcome =
        computeOnEngine(gateway_, call("factor", GGateway::parseTextLine("2^301-1")));
    QThread::msleep(300);
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    ASSERT_TRUE(waitFor([&] { return outcome->finished && lost == 1; }, 20000));
    EXPECT_FALSE(outcome->error.empty());
    EXPECT_FALSE(gateway_->isOpen());
    EXPECT_FALSE(gateway_->lastError().isEmpty());
    ASSERT_FALSE(view_.messages.empty());
    EXPECT_EQ(view_.messages.back(), gateway_->lastError());
    auto* box = view_.dialogParent()->findChild<QMessageBox*>(QStringLiteral("maximaMessage"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
}

TEST_F(MaximaGateway, StoppingDuringALongCalculationDoesNotWaitForIt)
{
    openAndWait();
    const long long pid = gateway_->maximaPid();
    std::shared_ptr<Outcome> outcome =
        computeOnEngine(gateway_, call("factor", GGateway::parseTextLine("2^301-1")));
    QThread::msleep(300);
    QElapsedTimer clock;
    clock.start();
    gateway_->close();
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_FALSE(processAlive(pid));
    EXPECT_FALSE(gateway_->isOpen());
}

TEST_F(MaximaGateway, AProgramThatCannotStartLeavesTheEngineClosedWithAMessage)
{
    QSettings().setValue(QStringLiteral("math/maximaPath"), QStringLiteral("/nonexistent/maxima"));
    makeGateway();
    int lost = 0;
    QObject::connect(gateway_, &GGateway::engineLost, [&lost] { ++lost; });
    ASSERT_TRUE(gateway_->open(&view_)) << "launched; the failure comes later";
    ASSERT_TRUE(waitFor([&] { return lost == 1; }, 20000));
    EXPECT_FALSE(gateway_->isOpen());
    EXPECT_FALSE(gateway_->isStarting());
    EXPECT_TRUE(gateway_->lastError().contains("Maxima")) << gateway_->lastError().toStdString();
}
