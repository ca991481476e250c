// The editor's walk of what a request left, against a tree of the test's own
// that stands for a start: a keeper that takes in what is orphaned below it,
// the program, and beside it fork-and-exit chains whose every fork is slow
// (each generation holds 64 MiB, whose pages a fork copies the tables of).
// A stop that comes while a generation forks is taken only once the child is
// made, so the walk must look for that child after it sees the stop taken,
// not before. Without a group the walk goes through the kernel's lists of
// children; with one, through the group's members.
#include "tests/maxima/MaximaProcessesSeen.h"
#include "tests/maxima/MaximaTestSupport.h"

#include "calculation/maxima/confinement/MaximaControlGroup.h"
#include "calculation/maxima/confinement/MaximaSessionProcesses.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <unistd.h>

namespace leftoverwalktest {

const char* const kPython = "/usr/bin/python3";

// The keeper's stand-in: it leads a process group of its own (which the test
// ends at the last), takes in orphans, starts the program (which only
// sleeps), then the chains, and tells the program's number once all of them
// have begun. Each chain beats into a file of its own, and every generation
// holds the test's pipe open.
const char* const kStart = R"(import ctypes, os, sys, time
os.setpgid(0, 0)
ctypes.CDLL(None).prctl(36, 1, 0, 0, 0)  # PR_SET_CHILD_SUBREAPER
program = os.fork()
if program == 0:
    while True:
        time.sleep(60)
for _ in range(int(sys.argv[3])):
    if os.fork() == 0:
        while True:
            time.sleep(60)
held = b'\x01' * (64 << 20)
beats = [sys.argv[1] + '/beat' + str(i) for i in range(int(sys.argv[2]))]
for beat in beats:
    if os.fork() == 0:
        pipe_end = os.open(sys.argv[4], os.O_WRONLY)
        while True:
            with open(beat, 'a') as out:
                out.write('.')
            try:
                if os.fork():
                    os._exit(0)
            except OSError:
                pass
while not all(os.path.exists(beat) for beat in beats):
    time.sleep(0.001)
print(program, flush=True)
while True:
    try:
        os.wait()
    except ChildProcessError:
        time.sleep(0.01)
)";

// A process whose child moves itself into the group first, where there is
// one, as a confined start's does.
class StartStandIn final : public QProcess {
public:
    explicit StartStandIn(const MaximaControlGroup* group) : group_(group) {}

protected:
    void setupChildProcess() override
    {
        if (group_ && !group_->enter())
            ::_exit(121);
    }

private:
    const MaximaControlGroup* group_;
};

// The state of a process as /proc shows it ('Z' for a zombie), 0 for none.
char stateOf(long long pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    const int close = line.lastIndexOf(')');
    return close > 0 && close + 2 < line.size() ? line[close + 2] : 0;
}

// The keeper's children that are not zombies, the program excepted. A chain
// that runs always has one there: the generation that forks is the keeper's
// child, having been taken in, and its child is taken in before it can be
// seen ended.
std::vector<lifetimetest::Seen> runningBeside(long long keeper, long long program)
{
    std::vector<lifetimetest::Seen> running;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(keeper);
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks + QLatin1Char('/') + task + QStringLiteral("/children"));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& number : children.readAll().simplified().split(' ')) {
            const long long pid = number.toLongLong();
            lifetimetest::Seen seen;
            if (pid > 1 && pid != program && lifetimetest::see(pid, seen) && seen.state != 'Z'
                && seen.state != 'X')
                running.push_back(seen);
        }
    }
    return running;
}

} // namespace leftoverwalktest

TEST(MaximaLeftoverWalk, AChainStoppedWhileItForksLeavesNoChildRunning)
{
    using namespace leftoverwalktest;
    ASSERT_TRUE(testsupport::requireProgram(QString::fromLatin1(kPython), "python3"));
    const maximatest::ControlHierarchy hierarchy;
    // Each walk has several chains to catch as they fork: a fault shows in
    // most walks, and in all of these together at once.
    constexpr int kChains = 4;
    constexpr int kSleepers = 48;
    constexpr int kWalks = 12;
    for (const bool grouped : {false, true}) {
        SCOPED_TRACE(grouped ? "through the group's members" : "through the kernel's lists of children");
        if (grouped && hierarchy.folder().isEmpty()) {
            std::printf("not walked through a group: %s\n", qPrintable(hierarchy.reason()));
            continue;
        }
        for (int walk = 0; walk < kWalks; ++walk) {
            SCOPED_TRACE("walk " + std::to_string(walk));
            QTemporaryDir folder;
            ASSERT_TRUE(folder.isValid());
            const lifetimetest::HeldPipe held(folder.filePath(QStringLiteral("held")));
            ASSERT_TRUE(held.made()) << held.why();
            std::unique_ptr<MaximaControlGroup> group;
            if (grouped) {
                group = std::make_unique<MaximaControlGroup>(hierarchy.folder(), 0, 0);
                ASSERT_TRUE(group->isValid()) << std::strerror(group->error());
            }
            StartStandIn start(group.get());
            start.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            start.start(QString::fromLatin1(kPython),
                        {QStringLiteral("-c"), QString::fromLatin1(kStart), folder.path(),
                         QString::number(kChains), QString::number(kSleepers),
                         folder.filePath(QStringLiteral("held"))},
                        QIODevice::ReadOnly);
            ASSERT_TRUE(start.waitForStarted(60000));
            const long long keeper = start.processId();
            struct End {
                StartStandIn& start;
                long long keeper;
                ~End()
                {
                    // The chains are in the keeper's group, which none of
                    // them leaves.
                    ::kill(-pid_t(keeper), SIGKILL);
                    start.waitForFinished(60000);
                }
            } end{start, keeper};
            ASSERT_TRUE(maximatest::waitFor(
                [&] { return start.canReadLine() || start.state() == QProcess::NotRunning; }, 60000));
            const long long program = start.readLine().trimmed().toLongLong();
            ASSERT_GT(program, 1);
            const int ended = MaximaSessionProcesses::endLeftovers(keeper, program, group.get());
            EXPECT_GE(ended, kChains);
            // Whatever the walk stopped and killed is dying once it is done;
            // a chain it missed runs on, free, for good.
            held.expectLetGo("once the walk was done");
            lifetimetest::expectNothingRunsOn([&] { return runningBeside(keeper, program); },
                                              "beside the program once the walk was done");
            const char programState = stateOf(program);
            EXPECT_TRUE(programState != 0 && programState != 'T' && programState != 'Z')
                << "the program was not left running: " << programState;
        }
    }
}
