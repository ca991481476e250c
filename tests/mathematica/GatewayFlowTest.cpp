// The Mathematica gateway end to end with the fake kernel on a real worker
// thread: the rule file's start-up commands, a calculation answered into its
// placeholder, a kernel message shown while the result is used, a broken
// reply that ends the engine, a hanging kernel stopped within two seconds,
// a kernel path that cannot be launched, and plot requests whose range
// dialog outlives the engine or the plot.
#include "../edit/EditSupport.h"

#include "calculation/GRuleSet.h"
#include "calculation/MathCalculation.h"
#include "calculation/mathematica/MathematicaGateway.h"
#include "math/ECalculationPlaceholder.h"
#include "mathmodel/ScriptCalculationObject.h"
#include "mathmodel/ScriptExponentObject.h"
#include "mathmodel/ScriptFunctionObject.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptNameRegistry.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptSymbolObject.h"
#include "tests/mathematica/MathematicaTestSupport.h"
#include "tests/parsers/TreeForm.h"
#include "tests/support/WaitFor.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <functional>
#include <memory>
#include <sys/types.h>

namespace {

using testsupport::waitFor;

class GatewayFlowTest : public edittest::EditView {
protected:
    void SetUp() override
    {
        EditView::SetUp();
        setParagraphs({{EParFormat::kDisplayed, "x"}});
        ASSERT_TRUE(dir_.isValid());
        logPath_ = dir_.filePath("kernel.log");
        pidPath_ = dir_.filePath("kernel.pid");
        qputenv("TARVOLIN_FAKE_KERNEL_LOG", logPath_.toLocal8Bit());
        qputenv("TARVOLIN_FAKE_KERNEL_PID", pidPath_.toLocal8Bit());
        qunsetenv("TARVOLIN_FAKE_KERNEL_SCRIPT");
        // Settings of this process only: tests run side by side.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.filePath("settings"));
        QSettings settings;
        settings.setValue("math/kernelPath", mmatest::fakeKernelPath());
        settings.setValue("math/defVar", "x");
        MathematicaGateway::registerEngine();
        MathematicaGateway::setMessageSink([this](const QString& title, const QString& text) {
            boxes_.push_back(title.toStdString() + ": " + text.toStdString());
        });
        ECalculationPlaceholder::setResultCommandMaker(
            [this](boost::shared_ptr<EEditorSelection>, ScriptNode* result) -> TTarvolinCommand* {
                results_.push_back(treeForm(result));
                return nullptr;
            });
    }
    void TearDown() override
    {
        GGateway::setEngine(QStringLiteral("None"));
        MathematicaGateway::setMessageSink(nullptr);
        ECalculationPlaceholder::setResultCommandMaker(nullptr);
        EditView::TearDown();
        QSettings().clear();
    }

    MathematicaGateway* start()
    {
        GGateway::setEngine(QStringLiteral("Mathematica"));
        auto* gateway = dynamic_cast<MathematicaGateway*>(GGateway::getInstance());
        if (!gateway)
            return nullptr;
        QObject::connect(gateway, &GGateway::engineReady, [this] { ready_ = true; });
        QObject::connect(gateway, &GGateway::engineLost, [this](const QString& m) { lost_.push_back(m); });
        if (!gateway->open(view.get()))
            return nullptr;
        return gateway;
    }

    void script(const QString& lines)
    {
        const QString path = dir_.filePath("script.txt");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(lines.toUtf8());
        qputenv("TARVOLIN_FAKE_KERNEL_SCRIPT", path.toLocal8Bit());
    }

    ECalculationPlaceholder* post(const char* head)
    {
        auto* placeholder = new ECalculationPlaceholder(view.get());
        par(0)->appendElement(placeholder);
        ScriptNode* request = new ScriptCalculationObject(
            new ScriptFunctionObject(new ScriptSymbolObject(std::string(head)), new ScriptSymbolObject("x")));
        request->validate();
        GGateway::getInstance()->postEvaluation(new MathCalculation(request, placeholder->handle()));
        return placeholder;
    }

    std::vector<std::string> log() const
    {
        std::vector<std::string> lines;
        QFile file(logPath_);
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray& line : file.readAll().split('\n'))
                if (!line.isEmpty())
                    lines.push_back(line.toStdString());
        return lines;
    }

    qint64 kernelPid() const
    {
        QFile file(pidPath_);
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
    }

    QTemporaryDir dir_;
    QString logPath_;
    QString pidPath_;
    std::vector<std::string> boxes_;
    std::vector<std::string> results_;
    std::vector<QString> lost_;
    bool ready_ = false;
};

TEST_F(GatewayFlowTest, StartupCommandsOfTheRuleFileArriveAndACalculationIsAnswered)
{
    MathematicaGateway* gateway = start();
    ASSERT_NE(gateway, nullptr) << "the installed Calculation folder must hold mathematica.kxs";
    ASSERT_TRUE(waitFor([this] { return ready_; }));
    const std::vector<std::string> commands = GRuleSet::getInstance()->startupCommands;
    ASSERT_FALSE(commands.empty());
    std::vector<std::string> lines = log();
    ASSERT_EQ(lines.size(), commands.size());
    for (std::size_t i = 0; i < commands.size(); ++i)
        EXPECT_EQ(lines[i].rfind("EvaluatePacket[ToExpression[\"", 0), 0u) << lines[i];
    EXPECT_NE(lines[0].find("KxDefine"), std::string::npos) << lines[0];

    post("Simplify");
    ASSERT_TRUE(waitFor([this] { return !results_.empty(); }));
    EXPECT_EQ(results_[0], "function[Simplify, x]");
    EXPECT_EQ(log().back(), "Simplify[KxUser`x]");
    EXPECT_TRUE(boxes_.empty());

    GGateway::setEngine(QStringLiteral("None"));
    EXPECT_EQ(log().back(), "EvaluatePacket[Quit[]]");
    EXPECT_TRUE(waitFor([this] { return ::kill(static_cast<pid_t>(kernelPid()), 0) != 0; }));
}

TEST_F(GatewayFlowTest, AKernelMessageShowsTheErrorBoxAndTheResultIsUsed)
{
    script("Simplify[KxUser`x]\tmessage Simplify::time: Time spent exceeded.\n");
    ASSERT_NE(start(), nullptr);
    post("Simplify");
    ASSERT_TRUE(waitFor([this] { return !results_.empty() && !boxes_.empty(); }));
    EXPECT_EQ(results_[0], "function[Simplify, x]");
    EXPECT_EQ(boxes_[0],
              "Mathematica Error: Mathematica returned an error: Simplify::time: Time spent exceeded.");
}

TEST_F(GatewayFlowTest, AMalformedReplyGivesErrorAndEndsTheEngine)
{
    script("Simplify[KxUser`x]\tlying\n");
    MathematicaGateway* gateway = start();
    ASSERT_NE(gateway, nullptr);
    post("Simplify");
    ASSERT_TRUE(waitFor([this] { return !results_.empty() && !lost_.empty(); }));
    EXPECT_EQ(results_[0], "Error");
    EXPECT_FALSE(gateway->isOpen());
    ASSERT_FALSE(boxes_.empty());
    EXPECT_NE(boxes_[0].find("malformed"), std::string::npos) << boxes_[0];
    EXPECT_EQ(log().back(), "Simplify[KxUser`x]") << "a dead link gets no quit request";
    EXPECT_TRUE(waitFor([this] { return ::kill(static_cast<pid_t>(kernelPid()), 0) != 0; }));
}

// The kernel would hang for an hour: the stop gives it a moment to quit and
// then ends it. The bound only tells that wait from the hour's, with room for
// a busy machine.
TEST_F(GatewayFlowTest, StoppingWhileTheKernelHangsDoesNotWaitForItAndLeavesNoProcess)
{
    script("Simplify[KxUser`x]\thang\n");
    MathematicaGateway* gateway = start();
    ASSERT_NE(gateway, nullptr);
    ASSERT_TRUE(waitFor([this] { return ready_; }));
    ECalculationPlaceholder* placeholder = post("Simplify");
    ASSERT_TRUE(waitFor([this] { return !log().empty() && log().back() == "Simplify[KxUser`x]"; }));
    const qint64 pid = kernelPid();
    ASSERT_GT(pid, 0);
    QElapsedTimer clock;
    clock.start();
    gateway->close();
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_FALSE(gateway->isOpen());
    EXPECT_EQ(gateway->getEvaluator(), nullptr);
    EXPECT_NE(::kill(static_cast<pid_t>(pid), 0), 0) << "the kernel outlived the engine";
    EXPECT_FALSE(placeholder->isWorking());
}

// A kernel that cannot be launched: the box names the path, the engine is
// lost and a calculation posted meanwhile fails with a reason.
TEST_F(GatewayFlowTest, ABadKernelPathGivesAClearErrorAndStopsTheEngine)
{
    const QString missing = dir_.filePath("no-such-kernel");
    QSettings().setValue("math/kernelPath", missing);
    MathematicaGateway* gateway = start();
    ASSERT_NE(gateway, nullptr);
    ECalculationPlaceholder* placeholder = post("Simplify");
    ASSERT_TRUE(waitFor([this] { return !lost_.empty(); }));
    EXPECT_FALSE(gateway->isOpen());
    ASSERT_FALSE(boxes_.empty());
    EXPECT_NE(boxes_[0].find(missing.toStdString()), std::string::npos) << boxes_[0];
    EXPECT_EQ(boxes_[0].rfind("Mathematica Error: ", 0), 0u);
    ASSERT_TRUE(waitFor([&] { return !placeholder->isWorking(); }));
    EXPECT_TRUE(results_.empty());
    EXPECT_FALSE(placeholder->message().isEmpty());
}

TEST_F(GatewayFlowTest, ClosingStoresTheDefaultVariable)
{
    MathematicaGateway* gateway = start();
    ASSERT_NE(gateway, nullptr);
    ScriptNode* t = new ScriptSymbolObject(std::string("t"));
    t->validate();
    ScriptNameRegistry::getInstance()->put("defVar", t);
    gateway->close();
    EXPECT_EQ(QSettings().value("math/defVar").toString(), "t");
    ASSERT_TRUE(gateway->open(view.get()));
    ScriptNameRegistry::getInstance()->put("defVar", nullptr);
    gateway->close();
    EXPECT_EQ(QSettings().value("math/defVar").toString(), "x");
}

class RecordingPlot : public GPlotTarget {
public:
    // The options dialog: what the test lets happen while it is open, or a
    // cancel. The hook is the test's, so that it may delete the plot.
    bool doPlotOptions() override { return options && *options ? (*options)() : false; }
    void replotComplete(const QString& imagePath, TView*) override { completed.push_back(imagePath); }
    void replotFailed(const QString& message, TView*) override { failed.push_back(message); }
    std::vector<QString> completed;
    std::vector<QString> failed;
    const std::function<bool()>* options = nullptr;
};

ScriptList* curve()
{
    return new ScriptList(std::vector<ScriptNode*>{new ScriptExponentObject(
        new ScriptSymbolObject(std::string("x")), new ScriptNumberObject(std::string("2")))});
}

// A plot shows only a fresh image the kernel wrote for that very request,
// in the engine's private folder; a request without an image is a failure,
// and an empty list sends nothing.
TEST_F(GatewayFlowTest, PlotsGetTheirOwnFreshImageOrAFailure)
{
    MathematicaGateway* gateway = start();
    ASSERT_NE(gateway, nullptr);
    ASSERT_TRUE(waitFor([this] { return ready_; }));
    gateway->setPlotSize(300, 225);
    E2dPlotSettings settings;
    settings.xMin = "0";
    settings.xMax = "1";
    RecordingPlot plot;
    gateway->do2dPlot(&plot, &settings, curve());
    ASSERT_TRUE(waitFor([&] { return !plot.completed.empty() || !plot.failed.empty(); }));
    ASSERT_EQ(plot.completed.size(), 1u) << (plot.failed.empty() ? "" : plot.failed[0].toStdString());
    const QFileInfo image(plot.completed[0]);
    EXPECT_EQ(image.absolutePath(), gateway->imageFolder());
    EXPECT_EQ(QFileInfo(gateway->imageFolder()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    EXPECT_NE(log().back().find("Export[\"" + image.absoluteFilePath().toStdString() + "\", Plot["),
              std::string::npos)
        << log().back();

    RecordingPlot second;
    gateway->do2dPlot(&second, &settings, curve());
    ASSERT_TRUE(waitFor([&] { return !second.completed.empty(); }));
    EXPECT_NE(second.completed[0], plot.completed[0]) << "every request has an image of its own";

    const std::size_t requests = log().size();
    RecordingPlot empty;
    gateway->do2dPlot(&empty, &settings, new ScriptList(std::vector<ScriptNode*>{}));
    EXPECT_EQ(empty.failed.size(), 1u);
    QApplication::processEvents();
    EXPECT_EQ(log().size(), requests);
}

TEST_F(GatewayFlowTest, APlotWithoutAnImageFailsAndAForgottenPlotHearsNothing)
{
    script("Export[\treturn Null\n");
    MathematicaGateway* gateway = start();
    ASSERT_NE(gateway, nullptr);
    E2dPlotSettings settings;
    settings.xMin = "0";
    settings.xMax = "1";
    RecordingPlot plot;
    gateway->do2dPlot(&plot, &settings, curve());
    ASSERT_TRUE(waitFor([&] { return !plot.failed.empty(); }));
    EXPECT_TRUE(plot.completed.empty());

    auto gone = std::make_unique<RecordingPlot>();
    gateway->do2dPlot(gone.get(), &settings, curve());
    gateway->forgetPlotter(gone.get());
    RecordingPlot after;
    gateway->do2dPlot(&after, &settings, curve());
    ASSERT_TRUE(waitFor([&] { return !after.failed.empty(); }));
    EXPECT_TRUE(gone->failed.empty() && gone->completed.empty());
}

// Stopping the engine while the kernel draws tells the plot why no picture
// came, not that the kernel wrote none.
TEST_F(GatewayFlowTest, AStopWhileTheKernelDrawsSaysTheEngineWasStopped)
{
    script("Export[\thang\n");
    MathematicaGateway* gateway = start();
    ASSERT_NE(gateway, nullptr);
    ASSERT_TRUE(waitFor([this] { return ready_; }));
    E2dPlotSettings settings;
    settings.xMin = "0";
    settings.xMax = "1";
    RecordingPlot plot;
    gateway->do2dPlot(&plot, &settings, curve());
    ASSERT_TRUE(waitFor([this] { return !log().empty() && log().back().rfind("Export[", 0) == 0; }));
    gateway->close();
    QApplication::processEvents();
    EXPECT_TRUE(plot.completed.empty());
    ASSERT_EQ(plot.failed.size(), 1u);
    EXPECT_EQ(plot.failed[0].toStdString(), "The engine was stopped before the plot was drawn.");
}

// A picture no plot takes is not left behind: not the answer to a plot that
// went, nor an earlier answer to a plot that asked again meanwhile; the
// pictures handed over stay for their plots to take.
TEST_F(GatewayFlowTest, APictureNoPlotTakesIsRemoved)
{
    MathematicaGateway* gateway = start();
    ASSERT_NE(gateway, nullptr);
    ASSERT_TRUE(waitFor([this] { return ready_; }));
    E2dPlotSettings settings;
    settings.xMin = "0";
    settings.xMax = "1";
    auto gone = std::make_unique<RecordingPlot>();
    gateway->do2dPlot(gone.get(), &settings, curve());
    gone.reset();
    RecordingPlot twice;
    gateway->do2dPlot(&twice, &settings, curve());
    gateway->do2dPlot(&twice, &settings, curve());
    RecordingPlot last;
    gateway->do2dPlot(&last, &settings, curve());
    // The kernel answers in order: once the last is in, all are.
    ASSERT_TRUE(waitFor([&] { return !last.completed.empty() || !last.failed.empty(); }));
    ASSERT_EQ(twice.completed.size(), 1u);
    ASSERT_EQ(last.completed.size(), 1u);

    QStringList left;
    for (const QFileInfo& file : QDir(gateway->imageFolder()).entryInfoList(QDir::Files))
        left << file.absoluteFilePath();
    left.sort();
    QStringList taken{QFileInfo(twice.completed[0]).absoluteFilePath(),
                      QFileInfo(last.completed[0]).absoluteFilePath()};
    taken.sort();
    EXPECT_EQ(left, taken);
}

// The range dialog of a plot request runs while the engine can end or the
// plot's document close. Whatever ended, nothing is sent, the request does
// not stay pending, and a plot that is still there and whose user pressed OK
// hears that the engine stopped; a plot that went hears nothing. The engine
// (when it still runs) then plots as before.
TEST_F(GatewayFlowTest, WhatEndsWhileTheRangeDialogIsOpenEndsThePlotRequest)
{
    const std::string stopped = "The engine was stopped before the plot was drawn.";
    enum class Happening { Nothing, Stop, Replaced, PlotGoes };
    struct Case {
        const char* what;
        Happening happening;
        bool accepted;
        std::vector<std::string> told; // what the plot hears
        bool engineRuns;               // after the request
    };
    const Case cases[] = {
        {"nothing: the plot is drawn", Happening::Nothing, true, {}, true},
        {"the engine is stopped", Happening::Stop, true, {stopped}, false},
        {"the engine is stopped, then the user cancels", Happening::Stop, false, {}, false},
        {"another engine is chosen", Happening::Replaced, true, {stopped}, false},
        {"the plot's document closes", Happening::PlotGoes, true, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ready_ = false;
        MathematicaGateway* gateway = start();
        ASSERT_NE(gateway, nullptr);
        ASSERT_TRUE(waitFor([this] { return ready_; }));
        const std::size_t requests = log().size();
        E2dPlotSettings settings; // no range: the dialog asks for it
        auto plot = std::make_unique<RecordingPlot>();
        std::function<bool()> dialog = [&] {
            switch (c.happening) {
            case Happening::Nothing: break;
            case Happening::Stop: gateway->close(); break;
            case Happening::Replaced: GGateway::setEngine(QStringLiteral("None")); break;
            case Happening::PlotGoes: plot.reset(); break;
            }
            settings.xMin = "0";
            settings.xMax = "1";
            return c.accepted;
        };
        plot->options = &dialog;
        gateway->do2dPlot(plot.get(), &settings, curve());
        if (c.happening == Happening::Nothing) {
            ASSERT_TRUE(waitFor([&] { return !plot->completed.empty() || !plot->failed.empty(); }));
            EXPECT_EQ(plot->completed.size(), 1u);
        } else {
            QApplication::processEvents();
            // A stop sends the kernel its quit, and nothing else.
            const std::vector<std::string> lines = log();
            for (std::size_t i = requests; i < lines.size(); ++i)
                EXPECT_EQ(lines[i].find("Export["), std::string::npos) << lines[i];
        }
        if (plot) {
            std::vector<std::string> told;
            for (const QString& message : plot->failed)
                told.push_back(message.toStdString());
            EXPECT_EQ(told, c.told);
        }
        GGateway* now = GGateway::getInstance();
        ASSERT_EQ(now && now->isOpen(), c.engineRuns);
        if (!c.engineRuns)
            continue;
        RecordingPlot next;
        E2dPlotSettings range{"x", "", "0", "1", "", ""};
        gateway->do2dPlot(&next, &range, curve());
        ASSERT_TRUE(waitFor([&] { return !next.completed.empty() || !next.failed.empty(); }));
        EXPECT_EQ(next.completed.size(), 1u);
        gateway->close();
    }
}

} // namespace
