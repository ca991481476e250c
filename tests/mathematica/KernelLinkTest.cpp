// The kernel link on the evaluator side against the fake kernel program:
// start-up commands, exchanges, kernel messages, every kind of broken reply,
// a kernel that hangs, bad kernel paths and failed launches.
#include "calculation/mathematica/GMMAEvaluator.h"
#include "calculation/mathematica/MMAReader.h"
#include "mathmodel/ScriptExponentObject.h"
#include "mathmodel/ScriptFunctionObject.h"
#include "mathmodel/ScriptLiteralObject.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptString.h"
#include "mathmodel/ScriptSymbolObject.h"
#include "tests/mathematica/MathematicaTestSupport.h"
#include "tests/parsers/TreeForm.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <stdexcept>
#include <sys/types.h>

namespace {

ScriptNode* sym(const char* name)
{
    return new ScriptSymbolObject(std::string(name));
}

class KernelLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ScriptNode::init();
        ASSERT_TRUE(dir_.isValid());
        logPath_ = dir_.filePath("kernel.log");
        qputenv("TARVOLIN_FAKE_KERNEL_LOG", logPath_.toLocal8Bit());
        qunsetenv("TARVOLIN_FAKE_KERNEL_SCRIPT");
        qunsetenv("TARVOLIN_FAKE_KERNEL_SILENT");
        qunsetenv("TARVOLIN_FAKE_KERNEL_EXIT_AT_START");
        ASSERT_TRUE(QFile::exists(mmatest::fakeKernelPath())) << mmatest::fakeKernelPath().toStdString();
    }
    void TearDown() override
    {
        evaluator_.reset();
        ScriptNode::shutDown();
    }

    void script(const QString& lines)
    {
        const QString path = dir_.filePath("script.txt");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(lines.toUtf8());
        qputenv("TARVOLIN_FAKE_KERNEL_SCRIPT", path.toLocal8Bit());
    }

    GMMAEvaluator* make(std::vector<std::string> startup = {}, const QString& kernel = QString(),
                        int activationMs = 10000)
    {
        GMMAEvaluator::Settings settings;
        settings.kernelPath = kernel.isEmpty() ? mmatest::fakeKernelPath() : kernel;
        settings.startupCommands = std::move(startup);
        settings.activationMs = activationMs;
        evaluator_ = std::make_unique<GMMAEvaluator>(nullptr, settings, nullptr);
        QObject::connect(evaluator_.get(), &GMMAEvaluator::errorMessage,
                         [this](const QString& m) { messages_.push_back(m.toStdString()); });
        QObject::connect(evaluator_.get(), &GMMAEvaluator::linkLost, [this](const QString&) { ++lost_; });
        return evaluator_.get();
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

    QTemporaryDir dir_;
    QString logPath_;
    std::unique_ptr<GMMAEvaluator> evaluator_;
    std::vector<std::string> messages_;
    int lost_ = 0;
};

bool processGone(qint64 pid)
{
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0;
}

TEST_F(KernelLinkTest, StartupCommandsArriveAsToExpressionAndCloseSendsQuit)
{
    GMMAEvaluator* e = make({"KxA[x_] := x^2", "s = \"a\\\\b\""});
    e->openLink();
    ASSERT_TRUE(e->hasLink());
    e->closeLink();
    EXPECT_FALSE(e->hasLink());
    EXPECT_EQ(log(), (std::vector<std::string>{"EvaluatePacket[ToExpression[\"KxA[x_] := x^2\"]]",
                                               "EvaluatePacket[ToExpression[\"s = \\\"a\\\\\\\\b\\\"\"]]",
                                               "EvaluatePacket[Quit[]]"}));
    EXPECT_TRUE(messages_.empty());
}

TEST_F(KernelLinkTest, ComputationsAreWrittenAndTheAnswerRead)
{
    script("KxUser`f[\treturn Plus[KxUser`x, 2]\n");
    GMMAEvaluator* e = make();
    e->openLink();
    EXPECT_EQ(treeForm(e->doComputation(
                  new ScriptExponentObject(sym("x"), new ScriptNumberObject(std::string("2"))))),
              "power[x, #2]");
    EXPECT_EQ(
        treeForm(e->doComputation(new ScriptFunctionObject(sym("f"), std::vector<ScriptNode*>{sym("Plus")}))),
        "plus[x, #2]");
    e->closeLink();
    const std::vector<std::string> lines = log();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Power[KxUser`x, 2]");
    EXPECT_EQ(lines[1], "KxUser`f[KxUser`Plus]");
    EXPECT_TRUE(messages_.empty());
}

// Run or DeleteFile in a document reach the kernel only inside KxUser.
TEST_F(KernelLinkTest, DangerousNamesReachTheKernelOnlyInThePrivateContext)
{
    GMMAEvaluator* e = make();
    e->openLink();
    auto literal = [](const char* text) {
        return new ScriptLiteralObject(new ScriptString(text), false, false);
    };
    e->doComputation(new ScriptFunctionObject(sym("Run"), std::vector<ScriptNode*>{literal("rm -rf ~")}));
    e->doComputation(
        new ScriptFunctionObject(sym("DeleteFile"), std::vector<ScriptNode*>{literal("/etc/passwd")}));
    e->closeLink();
    const std::vector<std::string> lines = log();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "KxUser`Run[\"rm -rf ~\"]");
    EXPECT_EQ(lines[1], "KxUser`DeleteFile[\"/etc/passwd\"]");
}

TEST_F(KernelLinkTest, AKernelMessageIsReportedAndTheResultStillUsed)
{
    script("KxUser`q\tmessage Division by zero.\n");
    GMMAEvaluator* e = make();
    e->openLink();
    EXPECT_EQ(treeForm(e->doComputation(sym("q"))), "q");
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], "Mathematica returned an error: Division by zero.");
    EXPECT_FALSE(e->reader()->isDeadLink());
    EXPECT_EQ(treeForm(e->doComputation(sym("r"))), "r");
    EXPECT_EQ(lost_, 0);
    e->closeLink();
}

// Each broken reply: the error node, a message, a dead link, no further
// request written and no quit request at the close.
TEST_F(KernelLinkTest, MalformedRepliesGiveErrorAndADeadLink)
{
    for (const char* action : {"illegal", "truncated", "lying", "exit", "garbage", "deep"}) {
        SCOPED_TRACE(action);
        QFile::remove(logPath_);
        messages_.clear();
        lost_ = 0;
        script(QStringLiteral("KxUser`bad\t%1\n").arg(action));
        GMMAEvaluator* e = make();
        e->openLink();
        ASSERT_TRUE(e->hasLink());
        EXPECT_EQ(treeForm(e->doComputation(sym("bad"))), "Error");
        EXPECT_TRUE(e->reader()->isDeadLink());
        ASSERT_FALSE(messages_.empty());
        EXPECT_EQ(messages_[0].rfind("MathLink returned an error message: ", 0), 0u) << messages_[0];
        EXPECT_EQ(lost_, 1);
        EXPECT_EQ(treeForm(e->doComputation(sym("next"))), "Error");
        e->closeLink();
        EXPECT_EQ(log(), std::vector<std::string>{"KxUser`bad"});
    }
}

// A kernel that never answers (it would hang for an hour): a stop from
// another thread ends the exchange at once, the computation answers the error
// node and the kernel process is gone. The bound only tells "at once" from
// the hour, with room for a busy machine.
TEST_F(KernelLinkTest, AHangingKernelIsStoppedQuicklyAndLeavesNoProcess)
{
    script("KxUser`slow\thang\n");
    GMMAEvaluator* e = make();
    std::atomic<qint64> pid{0};
    std::atomic<bool> started{false};
    std::string answer;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        e->openLink();
        pid = e->kernelProcessId();
        started = true;
        answer = treeForm(e->doComputation(sym("slow")));
        e->closeLink();
    }));
    worker->start();
    QElapsedTimer clock;
    clock.start();
    while (!started && clock.elapsed() < 10000)
        QThread::msleep(5);
    ASSERT_TRUE(started);
    // The stop comes while the kernel holds the computation: once its log
    // shows it, not after a guessed time, which a loaded machine outlasts.
    while (log().empty() && clock.elapsed() < 60000)
        QThread::msleep(5);
    ASSERT_FALSE(log().empty());
    QElapsedTimer stop;
    stop.start();
    e->requestStop();
    ASSERT_TRUE(worker->wait(60000));
    EXPECT_LT(stop.elapsed(), 30000);
    EXPECT_EQ(answer, "Error");
    EXPECT_TRUE(processGone(pid)) << pid;
    EXPECT_EQ(log(), std::vector<std::string>{"KxUser`slow"});
}

TEST_F(KernelLinkTest, BadKernelPathsAreRefusedWithAClearReason)
{
    const QString folder = dir_.path();
    QFile plain(dir_.filePath("plain.txt"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const std::pair<QString, const char*> cases[] = {
        {folder + "/missing-kernel", "does not exist"},
        {folder, "is not an executable program"},
        {dir_.filePath("plain.txt"), "is not an executable program"},
        {QStringLiteral("/bin/true\nrm"), "\"/bin/true?rm\" contains control characters"},
        {QString(), "No Mathematica kernel"},
        {folder + "/Mathematica.app", "does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first.toStdString());
        QString why;
        EXPECT_TRUE(GMMAEvaluator::checkedKernelProgram(c.first, &why).isEmpty());
        EXPECT_TRUE(why.contains(QString::fromUtf8(c.second))) << why.toStdString();
    }
    QString why;
    EXPECT_EQ(GMMAEvaluator::checkedKernelProgram(mmatest::fakeKernelPath(), &why),
              QFileInfo(mmatest::fakeKernelPath()).canonicalFilePath());
}

// A launch that fails tells the user, reports the engine lost, and every
// computation asked for afterwards is an error of its calculation.
TEST_F(KernelLinkTest, FailedLaunchesAreReportedAndLaterComputationsFail)
{
    struct Case {
        const char* what;
        const char* variable;
        QString kernel;
        const char* reason;
        // Only the silent kernel waits out its limit: a kernel that ends by
        // itself may take longer than a short one to start on a busy machine.
        int limitMs;
    };
    const Case cases[] = {
        {"missing program", nullptr, dir_.filePath("nothing"), "does not exist", 600},
        {"early exit", "TARVOLIN_FAKE_KERNEL_EXIT_AT_START", QString(), "ended before it was ready", 60000},
        {"no activation", "TARVOLIN_FAKE_KERNEL_SILENT", QString(), "did not answer within", 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages_.clear();
        lost_ = 0;
        if (c.variable)
            qputenv(c.variable, "1");
        GMMAEvaluator* e = make({"x = 1"}, c.kernel, c.limitMs);
        QElapsedTimer clock;
        clock.start();
        e->openLink();
        // A silent kernel would be waited for without end but for the limit;
        // the bound leaves a busy machine room for the start.
        EXPECT_LT(clock.elapsed(), 30000);
        EXPECT_FALSE(e->hasLink());
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_NE(messages_[0].find(c.reason), std::string::npos) << messages_[0];
        EXPECT_EQ(lost_, 1);
        EXPECT_THROW(e->doComputation(sym("x")), std::runtime_error);
        e->closeLink();
        if (c.variable)
            qunsetenv(c.variable);
    }
}

TEST_F(KernelLinkTest, PlotRequestsExportThePictureAndReportTheEnd)
{
    GMMAEvaluator* e = make();
    e->openLink();
    std::vector<QString> completed;
    QObject::connect(e, &GMMAEvaluator::plotCompleted,
                     [&](GPlotTarget*, const QString& path) { completed.push_back(path); });
    const QString image = dir_.filePath("plot-1.png");
    ScriptNode* request = new ScriptFunctionObject(
        sym("Export"), std::vector<ScriptNode*>{new ScriptString(image.toStdString()), sym("Plot")});
    request->validate();
    e->doPlot(nullptr, request, image);
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0], image);
    QFile png(image);
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    EXPECT_TRUE(png.readAll().startsWith("\x89PNG"));
    e->closeLink();
    EXPECT_EQ(log()[0], "Export[\"" + image.toStdString() + "\", Plot]");
}

} // namespace
