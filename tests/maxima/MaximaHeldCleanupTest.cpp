// Stop Engine and the editor's quit answer at once while the engine's thread
// is in a request's cleanup that waits on what the kernel holds: a process
// the request left, killed by the cleanup, that does not end. The test holds
// it so itself: it traces the process, which the kernel then stops at its
// exit until the tracer lets it go. The request is a start-up command of a
// rule file of the test's, which starts the process and waits until the test
// traces it. Once the test lets it go the engine's thread ends, and nothing
// of the session is left.
#include "tests/maxima/MaximaEscapesFixture.h"
#include "tests/maxima/MaximaProcessesSeen.h"
#include "tests/maxima/MaximaTestSupport.h"

#include "calculation/maxima/GMaximaGateway.h"
#include "calculation/maxima/confinement/MaximaPrograms.h"
#include "mathmodel/ScriptNode.h"
#include "tests/support/ProcessEnds.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

namespace heldcleanup {

// A Maxima line that runs the shell command, written without a double quote,
// as a rule file's strings hold none: the command's characters by their
// codes.
std::string systemLine(const std::string& command)
{
    std::string codes;
    for (unsigned char c : command)
        codes += (codes.empty() ? "" : ", ") + std::to_string(int(c));
    return "system(simplode(map(ascii, [" + codes + "])))$";
}

// The process the request leaves: a sleep, run by the loader, carrying the
// test's mark; the request waits until the test has traced it and says so,
// with a file in Maxima's working folder.
std::string leftover(const QString& loader)
{
    return loader.toStdString() + " /bin/sleep " + escapes::kSleepMark.toStdString()
           + " > /dev/null 2>&1 & while [ ! -e traced ]; do :; done";
}

// Makes the file in the working folder of that process, however the test
// reaches that folder.
bool tell(long long pid, const char* name)
{
    const QByteArray folder = QFile::encodeName(QStringLiteral("/proc/%1/cwd").arg(pid));
    const int at = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    const int made = at >= 0 ? ::openat(at, name, O_WRONLY | O_CREAT | O_CLOEXEC, 0600) : -1;
    if (made >= 0)
        ::close(made);
    if (at >= 0)
        ::close(at);
    return made >= 0;
}

// Traces a process from the thread that makes it (the test's): it stops at
// its end, killed or not, until let go.
class TracedEnd {
public:
    explicit TracedEnd(long long pid) : pid_(pid_t(pid))
    {
        traced_ = ::ptrace(PTRACE_SEIZE, pid_, nullptr, PTRACE_O_TRACEEXIT) == 0;
    }
    ~TracedEnd() { letGo(); }
    bool traced() const { return traced_; }
    // True once it has stopped at its end, as the kernel told. A stop of
    // another kind (the cleanup's stop, delivered) is left as it is: a kill
    // ends it all the same.
    bool atItsEnd()
    {
        int status = 0;
        while (traced_ && !atEnd_ && ::waitpid(pid_, &status, __WALL | WNOHANG) == pid_) {
            if (!WIFSTOPPED(status))
                traced_ = false;
            else if ((status >> 16) == PTRACE_EVENT_EXIT)
                atEnd_ = true;
        }
        return atEnd_;
    }
    void letGo()
    {
        if (traced_)
            ::ptrace(PTRACE_DETACH, pid_, nullptr, nullptr);
        traced_ = false;
    }

private:
    pid_t pid_;
    bool traced_ = false;
    bool atEnd_ = false;
};

} // namespace heldcleanup

TEST(MaximaHeldCleanup, StopAndQuitAnswerAtOnceWhileARequestsCleanupWaitsOnAProcessThatDoesNotEnd)
{
    using namespace heldcleanup;
    if (!maximatest::haveMaxima())
        GTEST_SKIP() << "maxima is not installed";
    if (MaximaConfinement::kernelAbi() == 0)
        GTEST_SKIP() << "the kernel offers no Landlock, so Maxima cannot be confined here";
    QFile sleep(QStringLiteral("/bin/sleep"));
    ASSERT_TRUE(sleep.open(QIODevice::ReadOnly));
    const QString loader = MaximaPrograms::elfInterpreter(sleep.read(64 * 1024));
    ASSERT_FALSE(loader.isEmpty());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString rules = folder.filePath(QStringLiteral("rules.kxs"));
    QFile file(rules);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(("load(\"" + systemLine(leftover(loader)) + "\")\n").c_str());
    file.close();
    maximatest::usePrivateSettings();
    for (const auto& [ownNetwork, quitting] : {std::make_pair(true, false), std::make_pair(true, true),
                                               std::make_pair(false, false), std::make_pair(false, true)}) {
        if (ownNetwork && !MaximaOwnNetwork::available())
            continue;
        SCOPED_TRACE(std::string(ownNetwork ? "in its own network, " : "in the machine's network, ")
                     + (quitting ? "quitting" : "stopping the engine"));
        maximatest::KernelStandIn kernel(MaximaConfinement::kernelAbi(), ownNetwork);
        testsupport::useMaximaSettings();
        QSettings().setValue(QStringLiteral("math/rulesPath"), rules);
        ScriptNode::init();
        maximatest::RecordingView view;
        GMaximaGateway* gateway = testsupport::makeMaximaGateway(QSize(400, 300));
        ASSERT_NE(gateway, nullptr);
        ASSERT_TRUE(gateway->open(&view));
        // The start-up command's process, traced; the command then ends,
        // and its cleanup kills the process, which stops at its end.
        std::vector<long long> marked;
        ASSERT_TRUE(
            maximatest::waitFor([&] { return !(marked = escapes::marked()).empty(); }, escapes::kStartMs, 10))
            << gateway->lastError().toStdString();
        ASSERT_EQ(marked.size(), 1u);
        TracedEnd held(marked.front());
        ASSERT_TRUE(held.traced()) << "the test cannot trace the process it holds";
        ASSERT_TRUE(tell(marked.front(), "traced"));
        ASSERT_TRUE(maximatest::waitFor([&] { return held.atItsEnd(); }, testsupport::kEndSafetyMs, 10))
            << "the cleanup did not end the process";
        const long long self = ::getpid();
        const std::vector<lifetimetest::Seen> session = lifetimetest::below(self);
        if (quitting)
            GGateway::setEngine(QStringLiteral("None"));
        else
            gateway->close();
        EXPECT_TRUE(GGateway::engineEnding()) << "the stop waited for the cleanup";
        EXPECT_TRUE(held.atItsEnd()) << "the process the cleanup waits on ended before the stop answered";
        held.letGo();
        EXPECT_TRUE(maximatest::waitFor([] { return !GGateway::engineEnding(); }, testsupport::kEndSafetyMs));
        lifetimetest::expectNothingRunsOn([&] { return session; }, "once the engine's thread ended");
        if (!quitting)
            GGateway::setEngine(QStringLiteral("None"));
        ScriptNode::shutDown();
    }
}
