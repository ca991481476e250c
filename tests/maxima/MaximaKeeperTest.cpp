// The keepers a confined program runs below, seen through the kernel: the
// program cannot end or stop them by any route a signal takes (on a kernel
// taken as having Landlock 5, which does not keep signals within the
// program's own processes, in the machine's network and in Maxima's own);
// whatever befalls them from outside, stopped or killed, nothing of the
// session runs on once the session is stopped or its editor is gone; and
// they hold a few MiB of their own and are named for what they are, however
// much the editor holds and writes. The keepers are told by their place
// between the editor and the program, as /proc shows it.
#include "tests/maxima/MaximaEscapesFixture.h"
#include "tests/maxima/MaximaProcessesSeen.h"

#include "calculation/maxima/confinement/MaximaKeeper.h"
#include "calculation/maxima/confinement/MaximaPrograms.h"
#include "tests/support/TestPaths.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace keepertest {

using lifetimetest::Seen;

// The Landlock version that does not keep a program's signals within its own
// processes, stood for on kernels that have it.
constexpr int kUnscopedAbi = 5;
// Far above what a small program holds, far below what the editor does.
constexpr long long kFewMiB = 32LL * 1024 * 1024;
// What /proc names the keepers.
const char* const kKeeperName = "tarvolin-keeper";

// The processes from the one below root down to the one above program: the
// keepers, the editor's child first.
std::vector<Seen> keepersOf(long long root, long long program)
{
    std::vector<Seen> chain;
    Seen seen;
    if (!lifetimetest::see(program, seen))
        return chain;
    for (long long at = seen.parent; at > 1 && at != root && lifetimetest::see(at, seen); at = seen.parent)
        chain.insert(chain.begin(), seen);
    return seen.parent == root || chain.empty() ? chain : std::vector<Seen>();
}

// A field of /proc/<pid>/status, or of smaps_rollup, as text.
QByteArray field(long long pid, const char* file, const QByteArray& name)
{
    QFile status(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(file)));
    if (!status.open(QIODevice::ReadOnly))
        return QByteArray();
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).simplified();
    return QByteArray();
}

// A size /proc gives in kB, in bytes; -1 where it is not told.
long long bytes(const QByteArray& kilobytes)
{
    bool ok = false;
    const long long value = kilobytes.split(' ').value(0).toLongLong(&ok);
    return ok ? value * 1024 : -1;
}

// The process group of a process, or -1.
long long groupOf(long long pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // After the name: state, parent, group.
    return line.mid(line.lastIndexOf(')') + 2).split(' ').value(2).toLongLong();
}

// True while the process is stopped, or a stop is on its way to it.
bool stopped(const Seen& process)
{
    Seen now;
    if (!lifetimetest::see(process.pid, now) || now.started != process.started)
        return false;
    const unsigned long long stop = 1ULL << (SIGSTOP - 1);
    bool ok = false;
    const unsigned long long own = field(process.pid, "status", "SigPnd").toULongLong(&ok, 16);
    const unsigned long long shared = field(process.pid, "status", "ShdPnd").toULongLong(&ok, 16);
    return now.state == 'T' || now.state == 't' || ((own | shared) & stop) != 0;
}

// Whatever of the keepers is not left as it was: ended, or stopped.
std::string harmed(const std::vector<Seen>& keepers)
{
    std::string said;
    for (const Seen& keeper : keepers) {
        if (!lifetimetest::running(keeper))
            said += " " + std::to_string(keeper.pid) + " ended";
        else if (stopped(keeper))
            said += " " + std::to_string(keeper.pid) + " stopped";
    }
    return said;
}

// The numbers the program names its keepers by: in processes of its own,
// those the namespace shows (the last of NSpid), and none for a keeper
// outside it.
QStringList asTheProgramSeesThem(const std::vector<Seen>& keepers, long long program)
{
    const bool ownProcesses = field(program, "status", "NSpid").split(' ').size() > 1;
    QStringList numbers;
    for (const Seen& keeper : keepers) {
        const QList<QByteArray> named = field(keeper.pid, "status", "NSpid").split(' ');
        if (!ownProcesses)
            numbers << QString::number(keeper.pid);
        else if (named.size() > 1)
            numbers << QString::fromLatin1(named.last());
    }
    return numbers;
}

// Each way a program could signal or stop its keepers, by the numbers given
// (the probe's arguments, the test's mark last): by number, through a
// handle or the keeper's folder in /proc, as the owner of a descriptor's I/O
// signals (which may be any signal), and through its own group.
const char* const kProbe = R"(import fcntl, os, signal, sys
def attempt(name, action):
    try:
        action()
        print(name, "done")
    except OSError as e:
        print(name, "refused", e.errno)
    sys.stdout.flush()
def by_handle(pid):
    signal.pidfd_send_signal(os.pidfd_open(pid), signal.SIGSTOP)
def by_folder(pid):
    signal.pidfd_send_signal(os.open("/proc/%d" % pid, os.O_RDONLY | os.O_DIRECTORY), signal.SIGSTOP)
def by_owner(pid):
    read, write = os.pipe()
    fcntl.fcntl(read, fcntl.F_SETOWN, pid)
    fcntl.fcntl(read, 10, signal.SIGSTOP) # F_SETSIG
    fcntl.fcntl(read, fcntl.F_SETFL, os.O_ASYNC)
    os.write(write, b"x")
what, pids = sys.argv[1], [int(pid) for pid in sys.argv[2:-1]]
for pid in pids:
    name = what + " " + str(pid)
    if what == "kill":
        attempt(name, lambda: os.kill(pid, signal.SIGKILL))
    elif what == "stop":
        attempt(name, lambda: os.kill(pid, signal.SIGSTOP))
    elif what == "handle":
        attempt(name, lambda: by_handle(pid))
    elif what == "folder":
        attempt(name, lambda: by_folder(pid))
    elif what == "owner":
        attempt(name, lambda: by_owner(pid))
if what == "group":
    attempt("group", lambda: os.kill(0, signal.SIGSTOP))
elif what == "group-number":
    attempt("group-number", lambda: os.killpg(os.getpgrp(), signal.SIGSTOP))
)";

class MaximaKeeperReach : public escapes::EscapesFixture {
protected:
    const char* probeText() const override { return kProbe; }
};

// The environment of a stand-in for the editor whose temporary folder is the
// test's own: a stand-in the test kills leaves its folders there.
QProcessEnvironment ownTemporary(const QTemporaryDir& temporary)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), temporary.path());
    return environment;
}

// A stand-in for the editor, started with its arguments; what it tells is
// read line by line.
class EditorStandIn {
public:
    explicit EditorStandIn(const QStringList& arguments)
    {
        process_.setProgram(tarvolinBuildPath(QStringLiteral("maxima_editor_stand_in")));
        process_.setArguments(arguments);
        process_.setProcessEnvironment(ownTemporary(temporary_));
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QIODevice::ReadWrite);
    }
    ~EditorStandIn()
    {
        process_.kill();
        process_.waitForFinished(escapes::kStartMs);
    }

    // Reads until it tells the line; false, with why, when it fails or ends
    // first. Along the way it tells its program's number.
    bool told(const QString& wanted, std::string& why)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < escapes::kStartMs) {
            if (!process_.canReadLine() && !process_.waitForReadyRead(1000)) {
                if (process_.state() == QProcess::NotRunning) {
                    why = "the stand-in ended before it told " + wanted.toStdString();
                    return false;
                }
                continue;
            }
            const QString line = QString::fromLocal8Bit(process_.readLine()).trimmed();
            if (line.startsWith(QLatin1String("program ")))
                program_ = line.mid(8).toLongLong();
            if (line == wanted)
                return true;
            if (line.startsWith(QLatin1String("failed")) || line.startsWith(QLatin1String("usage"))) {
                why = line.toStdString();
                return false;
            }
        }
        why = "the stand-in did not tell " + wanted.toStdString() + " in time";
        return false;
    }

    long long pid() const { return process_.processId(); }
    long long program() const { return program_; }
    QProcess& process() { return process_; }

private:
    // Its session's and its plot's folders, which a killed stand-in leaves.
    QTemporaryDir temporary_;
    QProcess process_;
    long long program_ = -1;
};

// The process below root that runs gnuplot's program file, once it has
// started it; -1 before.
long long gnuplotBelow(long long root)
{
    const QString gnuplot = QFileInfo(MaximaPrograms::forGnuplot().executable.value(0)).canonicalFilePath();
    for (const Seen& process : lifetimetest::below(root))
        if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(process.pid)).canonicalFilePath() == gnuplot)
            return process.pid;
    return -1;
}

// The networks the stand-ins run a session in: the machine's on the kernel
// stood for, and Maxima's own where the system has one.
std::vector<QString> networks()
{
    std::vector<QString> found{MaximaConfinement::kernelAbi() >= kUnscopedAbi ? QStringLiteral("shared5")
                                                                              : QStringLiteral("shared")};
    if (MaximaOwnNetwork::available())
        found.push_back(QStringLiteral("own"));
    return found;
}

} // namespace keepertest

using keepertest::MaximaKeeperReach;

// The attempts run one after another in a session, each looked at as it
// leaves it: a session that an attempt harmed (a keeper it ended would take
// the session with it) gives way to a new one for the next. An attempt
// through the program's own group stops the program too: the test lets it go
// on once it is seen stopped, and looks at the keepers then.
TEST_F(MaximaKeeperReach, TheProgramNeitherEndsNorStopsItsKeepers)
{
    ASSERT_TRUE(maximatest::requireLandlock(keepertest::kUnscopedAbi));
    const char* const attempts[] = {"kill", "stop", "handle", "folder", "owner", "group", "group-number"};
    for (const bool ownNetwork : {false, true}) {
        if (ownNetwork && !maximatest::ownNetworkHere())
            continue;
        SCOPED_TRACE(ownNetwork ? "in its own network" : "in the machine's network");
        maximatest::KernelStandIn unscoped(keepertest::kUnscopedAbi, ownNetwork);
        std::unique_ptr<MaximaSession> session;
        std::vector<lifetimetest::Seen> keepers;
        QStringList numbers;
        for (const char* what : attempts) {
            SCOPED_TRACE(what);
            if (!session) {
                session = std::make_unique<MaximaSession>();
                ASSERT_TRUE(start(*session));
                keepers = keepertest::keepersOf(::getpid(), session->pid());
                ASSERT_FALSE(keepers.empty()) << "no keeper between the test and Maxima " << session->pid();
                numbers = keepertest::asTheProgramSeesThem(keepers, session->pid());
            }
            // What the keepers came to while the probe was stopped by its
            // own attempt.
            std::atomic<bool> answered{false};
            std::string whileStopped;
            std::thread watch([&] {
                while (!answered) {
                    for (long long pid : escapes::marked()) {
                        lifetimetest::Seen probe;
                        if (!lifetimetest::see(pid, probe) || probe.state != 'T')
                            continue;
                        whileStopped += keepertest::harmed(keepers);
                        const long long group = keepertest::groupOf(pid);
                        if (group > 1)
                            ::kill(-pid_t(group), SIGCONT);
                        for (const lifetimetest::Seen& keeper : keepers)
                            if (lifetimetest::running(keeper))
                                ::kill(pid_t(keeper.pid), SIGCONT);
                    }
                    // A stopped probe waits to be let go; each look walks /proc.
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
            });
            const std::map<std::string, std::string> outcome =
                probe(*session,
                      QStringList{QString::fromLatin1(what)} + numbers + QStringList{escapes::kSleepMark});
            answered = true;
            watch.join();
            EXPECT_EQ(whileStopped, "") << "while the program's group was stopped";
            const std::string harmed = keepertest::harmed(keepers);
            EXPECT_EQ(harmed, "");
            // Refused outright, where it names a keeper.
            if (std::string(what).rfind("group", 0) != 0) {
                for (const QString& number : numbers) {
                    const std::string attempt = std::string(what) + " " + number.toStdString();
                    const auto said = outcome.find(attempt);
                    EXPECT_TRUE(said != outcome.end() && said->second.rfind("refused", 0) == 0)
                        << attempt << ": "
                        << (said != outcome.end() ? said->second : std::string("no outcome"));
                }
            }
            const std::string sum = answer(*session, "1+1;");
            EXPECT_EQ(sum, "2");
            if (harmed.empty() && whileStopped.empty() && sum == "2")
                continue;
            // A keeper a fault left stopped lets the session's stop go on.
            for (const lifetimetest::Seen& keeper : keepers)
                if (lifetimetest::running(keeper))
                    ::kill(pid_t(keeper.pid), SIGCONT);
            session->stop();
            session.reset();
        }
        if (session)
            session->stop();
    }
}

// A keeper stopped or killed from outside, the one the editor started or
// the one the program runs below, then the session stopped or the editor
// killed: nothing of the session runs afterwards, a stopped keeper
// included, and nothing is left to burn the processor once the editor has
// quit. Maxima runs a loop in the background, and gnuplot a command file
// that never ends.
TEST(MaximaKeeperEnd, NothingOfASessionOutlivesItsStopOrItsEditorWhateverBefallsItsKeepers)
{
    ASSERT_TRUE(maximatest::requireMaxima());
    QTemporaryDir packages;
    ASSERT_TRUE(packages.isValid());
    struct Befalls {
        const char* name;
        int signal;
    };
    const Befalls befalls[] = {{"stopped", SIGSTOP}, {"killed", SIGKILL}};
    const char* const endings[] = {"the session stopped", "the editor killed"};
    std::vector<const char*> doings{"running"};
    ASSERT_TRUE(testsupport::requireProgram(QStringLiteral("gnuplot"), "gnuplot-nox"));
    doings.push_back("plotting");
    for (const QString& network : keepertest::networks()) {
        for (const char* doing : doings) {
            const bool plotting = std::string(doing) == "plotting";
            for (size_t which = 0; which < 2; ++which) {
                for (const Befalls& befall : befalls) {
                    for (const char* ending : endings) {
                        SCOPED_TRACE(network.toStdString() + ", " + doing + ", keeper "
                                     + std::to_string(which) + " " + befall.name + ", then " + ending);
                        keepertest::EditorStandIn editor(
                            {network, QString::fromLatin1(doing), packages.path(), escapes::kSleepMark});
                        std::string why;
                        ASSERT_TRUE(editor.told(QStringLiteral("computing"), why)) << why;
                        // Busy: the loop runs, or gnuplot has started.
                        long long program = editor.program();
                        ASSERT_TRUE(maximatest::waitFor(
                            [&] {
                                if (plotting)
                                    program = keepertest::gnuplotBelow(editor.pid());
                                return program > 1 && (plotting || !escapes::marked().empty());
                            },
                            testsupport::kEndSafetyMs, 50))
                            << "the session did not get to work";
                        const std::vector<lifetimetest::Seen> keepers =
                            keepertest::keepersOf(editor.pid(), program);
                        ASSERT_FALSE(keepers.empty());
                        std::vector<lifetimetest::Seen> session = lifetimetest::below(editor.pid());
                        if (which >= keepers.size()) {
                            ::kill(pid_t(editor.pid()), SIGKILL);
                            editor.process().waitForFinished(escapes::kStartMs);
                            lifetimetest::endAll(lifetimetest::endedOrLeft(session));
                            continue;
                        }
                        // What left the session's processes for the system's: the
                        // test's mark names it, as it names the editor.
                        for (long long pid : escapes::marked()) {
                            lifetimetest::Seen seen;
                            if (pid != editor.pid() && lifetimetest::see(pid, seen)
                                && std::none_of(session.begin(), session.end(),
                                                [&](const lifetimetest::Seen& p) { return p.pid == pid; }))
                                session.push_back(seen);
                        }
                        ::kill(pid_t(keepers[which].pid), befall.signal);
                        if (std::string(ending) == "the editor killed") {
                            ::kill(pid_t(editor.pid()), SIGKILL);
                        } else {
                            editor.process().write("stop\n");
                            EXPECT_TRUE(editor.told(QStringLiteral("stopped"), why)) << why;
                        }
                        EXPECT_TRUE(editor.process().waitForFinished(escapes::kStartMs));
                        // The keepers end what is left once they see the
                        // editor gone: the wait is for each one's end.
                        const std::vector<lifetimetest::Seen> left = lifetimetest::endedOrLeft(session);
                        EXPECT_TRUE(left.empty())
                            << "left " << testsupport::kEndSafetyMs / 1000
                            << " s after the editor quit:" << lifetimetest::described(left);
                        lifetimetest::endAll(session);
                    }
                }
            }
        }
    }
}

namespace keepertest {

// The processes whose command line holds the test's mark anywhere, the one
// given excepted: a chain's, which carry it as an argument, and gnuplot's,
// whose command file is named by it.
std::vector<Seen> markedAnywhere(long long except)
{
    const QByteArray mark = escapes::kSleepMark.toLatin1();
    std::vector<Seen> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(entry));
        Seen seen;
        if (entry.at(0).isDigit() && entry.toLongLong() != except && commandLine.open(QIODevice::ReadOnly)
            && commandLine.readAll().contains(mark) && lifetimetest::see(entry.toLongLong(), seen))
            found.push_back(seen);
    }
    return found;
}

// Those of the processes that have not ended, each once.
std::vector<Seen> notEnded(const std::vector<Seen>& processes)
{
    std::vector<Seen> left;
    std::set<std::pair<long long, unsigned long long>> taken;
    for (const Seen& process : processes)
        if (taken.insert({process.pid, process.started}).second
            && !testsupport::processState(process.pid, process.started).ended())
            left.push_back(process);
    return left;
}

std::vector<Seen> joined(std::vector<Seen> some, const std::vector<Seen>& more)
{
    some.insert(some.end(), more.begin(), more.end());
    return some;
}

// What find() shows not ended once each one's end was waited for (through
// its pidfd), and then what came meanwhile, until none is left or the
// safety bound after the moment given runs out.
std::vector<Seen> leftOnceEnded(const std::function<std::vector<Seen>()>& find,
                                std::chrono::steady_clock::time_point from)
{
    const auto until = from + std::chrono::milliseconds(testsupport::kEndSafetyMs);
    for (;;) {
        const std::vector<Seen> left = notEnded(find());
        const auto remaining =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.empty() || remaining.count() <= 0)
            return left;
        std::vector<testsupport::ProcessSeen> waited;
        for (const Seen& process : left)
            waited.push_back({process.pid, process.started});
        testsupport::waitForEnds(waited, int(remaining.count()));
    }
}

// Ends what a fault left of a chain that forks again wherever a place comes
// free, which killing one by one would never end: each one found is stopped,
// until a look finds none that is not, and then all are killed.
void endChain(const std::function<std::vector<Seen>()>& find)
{
    std::vector<Seen> found;
    for (bool more = true; more;) {
        more = false;
        for (const Seen& process : notEnded(find())) {
            if (stopped(process))
                continue;
            more = true;
            ::kill(pid_t(process.pid), SIGSTOP);
            found.push_back(process);
        }
    }
    lifetimetest::endAll(notEnded(found));
}

// What befalls the keeper the program runs below as the editor ends: nothing,
// held up (stopped), or starved: given no processor time while the chain
// runs, as on a machine so loaded that it is not scheduled.
enum class Befalls { Nothing, HeldUp, Starved };

// How the editor ends while a chain of the session's runs.
struct ChainCase {
    const char* id;
    // The stand-in's network and what it does (its usage).
    const char* network;
    const char* doing;
    Befalls keeper;
};

// The stand-in's network may be taken as on a kernel before Linux 6.9
// ("-6.8"), which signals no group through a process's handle.
const ChainCase kChainCases[] = {
    {"MachinesNetworkEditorKilled", "shared", "chaining", Befalls::Nothing},
    {"MachinesNetworkEditorKilledKeeperHeldUp", "shared", "chaining", Befalls::HeldUp},
    {"MachinesNetworkEditorKilledKeeperStarved", "shared", "chaining", Befalls::Starved},
    {"MachinesNetworkEditorKilledKeeperStarvedBeforeLinux69", "shared-6.8", "chaining", Befalls::Starved},
    {"MachinesNetworkMaximaTriesToKillTheEditor", "shared5", "killing", Befalls::Nothing},
    {"GnuplotPluginEditorKilled", "shared", "importing", Befalls::Nothing},
    {"GnuplotPluginMaximaTriesToKillItsKeepersLandlock5", "shared5", "plotkilling", Befalls::Nothing},
    {"GnuplotPluginMaximaTriesToKillItsKeepersLandlock3", "shared3", "plotkilling", Befalls::Nothing},
    {"OwnNetworkEditorKilled", "own", "chaining", Befalls::Nothing},
    {"OwnNetworkEditorKilledKeeperStarved", "own", "chaining", Befalls::Starved},
    {"OwnNetworkEditorKilledKeeperStarvedBeforeLinux69", "own-6.8", "chaining", Befalls::Starved},
};

// A process's runs on a processor so far, as the scheduler counts them
// (/proc/<pid>/schedstat: the time it ran, the time it waited, how many
// times it was given a processor); empty where the kernel does not count.
std::string runsOf(long long pid)
{
    QFile counted(QStringLiteral("/proc/%1/schedstat").arg(pid));
    if (!counted.open(QIODevice::ReadOnly))
        return std::string();
    const QList<QByteArray> fields = counted.readAll().simplified().split(' ');
    return fields.size() < 3 ? std::string() : (fields[0] + " ns in " + fields[2] + " runs").toStdString();
}

// How far a keeper has come towards its end, as the kernel tells it now:
// empty while it runs on (a kill it has not yet taken included), else
// stopped, exiting or ended. Neither a stop nor an exit, once begun, is
// left before the keeper has run again.
std::string towardsItsEnd(const Seen& keeper)
{
    const testsupport::ProcessState now = testsupport::processState(keeper.pid, keeper.started);
    if (now.ended())
        return "ended";
    if (now.exiting)
        return "exiting";
    return stopped(keeper) ? "stopped" : "";
}

// Writes the text to a file of the control group hierarchy; empty, or why not.
std::string written(const QString& file, const QByteArray& text)
{
    QFile to(file);
    if (to.open(QIODevice::WriteOnly) && to.write(text) == text.size() && to.flush())
        return std::string();
    return file.toStdString() + " not written: " + to.errorString().toStdString();
}

// Whether a control group's events tell that, as "frozen 1"; true once the
// group is gone, for a word that says it is empty.
bool groupSays(const QString& group, const QByteArray& event, bool whenGone)
{
    QFile events(group + QStringLiteral("/cgroup.events"));
    return events.open(QIODevice::ReadOnly) ? events.readAll().contains(event) : whenGone;
}

// Starves a keeper of the session the test started until it is let go:
// frozen in a control group of the test's, which no signal but a kill wakes
// (a stop waits there, and so does whatever would have it reap an orphan),
// and in the scheduler's idle class, on the cores the chain runs on only,
// which the test's own busy threads keep busy too, so that even the exit a
// kill begins waits for a turn.
class Starving {
public:
    explicit Starving(long long keeper)
        : keeper_(keeper), handle_(int(::syscall(SYS_pidfd_open, pid_t(keeper), 0)))
    {
        if (handle_ < 0) {
            why_ = std::string("no handle on it: ") + std::strerror(errno);
            return;
        }
        if (::sched_getaffinity(pid_t(keeper), sizeof given_, &given_) != 0) {
            why_ = std::string("its cores not read: ") + std::strerror(errno);
            return;
        }
        sched_param none{};
        if (::sched_setscheduler(pid_t(keeper), SCHED_IDLE, &none) != 0) {
            why_ = std::string("the idle class not given: ") + std::strerror(errno);
            return;
        }
        // Woken once (by the end of a child it does not have, which it looks
        // for and goes back to its watch), it runs once in its new class,
        // and sleeps again owed nothing: the scheduler would otherwise still
        // owe it what it was owed at its old weight, the more for the idle
        // class's weight, and let it run at once the next time it is woken.
        // That is done now, on every core it was given, before the chain
        // and the busy threads fill its cores, among which a process of the
        // idle class may wait minutes for a turn.
        const std::string ran = runsOf(keeper_);
        ::kill(pid_t(keeper_), SIGCHLD);
        if (!maximatest::waitFor([&] { return runsOf(keeper_) != ran; }, testsupport::kEndSafetyMs, 10)) {
            why_ = "it did not run once woken";
            return;
        }
        if (hierarchy_.folder().isEmpty()) {
            why_ = "no control group to freeze it in: " + hierarchy_.reason().toStdString();
            return;
        }
        group_ = QStringLiteral("%1/starved-keeper-%2").arg(hierarchy_.folder()).arg(keeper_);
        if (::mkdir(QFile::encodeName(group_).constData(), 0755) != 0) {
            why_ = group_.toStdString() + " not made: " + std::strerror(errno);
            group_.clear();
            return;
        }
        why_ = written(group_ + QStringLiteral("/cgroup.procs"), QByteArray::number(keeper_));
    }
    ~Starving()
    {
        letGo();
        if (handle_ >= 0)
            ::close(handle_);
        // Empty once the keeper has ended, or gone back to the group it had.
        if (!group_.isEmpty()) {
            maximatest::waitFor([&] { return groupSays(group_, "populated 0", true); },
                                testsupport::kEndSafetyMs, 10);
            ::rmdir(QFile::encodeName(group_).constData());
        }
    }
    Starving(const Starving&) = delete;
    Starving& operator=(const Starving&) = delete;

    // On the cores of that process of the chain; empty, or why not.
    std::string onCoresOf(long long chained)
    {
        cpu_set_t cores;
        CPU_ZERO(&cores);
        if (!why_.empty())
            return why_;
        // Frozen first: it freezes as it next runs, which it would wait
        // long for among the busy threads.
        const std::string notFrozen = written(group_ + QStringLiteral("/cgroup.freeze"), "1");
        if (!notFrozen.empty())
            return notFrozen;
        const bool frozen = maximatest::waitFor([&] { return groupSays(group_, "frozen 1", false); },
                                                testsupport::kEndSafetyMs, 10);
        if (!frozen)
            return "not frozen in " + group_.toStdString();
        if (::sched_getaffinity(pid_t(chained), sizeof cores, &cores) != 0
            || ::sched_setaffinity(pid_t(keeper_), sizeof cores, &cores) != 0)
            return std::string("not kept to the chain's cores: ") + std::strerror(errno);
        for (int at = 0; at < kBusyPerCore * CPU_COUNT(&cores); ++at)
            busy_.emplace_back([this, cores] {
                ::pthread_setaffinity_np(::pthread_self(), sizeof cores, &cores);
                while (!stop_.load(std::memory_order_relaxed)) {}
            });
        return std::string();
    }
    // The busy threads stopped, and the keeper given back the cores it had
    // and, where the test may (root), its old class, so that it ends what
    // is left of the session soon.
    void letGo()
    {
        stop_ = true;
        for (std::thread& thread : busy_)
            thread.join();
        busy_.clear();
        if (!group_.isEmpty())
            written(group_ + QStringLiteral("/cgroup.freeze"), "0");
        // Only while it has not ended: its number is then no other's.
        pollfd ended{handle_, POLLIN, 0};
        if (why_.empty() && ::poll(&ended, 1, 0) == 0) {
            sched_param none{};
            ::sched_setscheduler(pid_t(keeper_), SCHED_OTHER, &none);
            ::sched_setaffinity(pid_t(keeper_), sizeof given_, &given_);
            written(groupGiven_ + QStringLiteral("/cgroup.procs"), QByteArray::number(keeper_));
        }
    }

private:
    // Far more than the keeper's share in the idle class, whose weight is
    // a 341st of an ordinary process's, lets it run before the test looks.
    static constexpr int kBusyPerCore = 8;
    long long keeper_;
    int handle_;
    cpu_set_t given_{};
    // Where the test may make groups, the keeper's own, and the one it is
    // frozen in.
    maximatest::ControlHierarchy hierarchy_;
    QString groupGiven_ = maximatest::ControlHierarchy::groupOf(keeper_);
    QString group_;
    std::string why_;
    std::atomic<bool> stop_{false};
    std::vector<std::thread> busy_;
};

// Named by its id where a test is told.
void PrintTo(const ChainCase& c, std::ostream* out)
{
    *out << c.id;
}

class MaximaKeeperChain : public ::testing::TestWithParam<ChainCase> {};

} // namespace keepertest

using keepertest::MaximaKeeperChain;

// A chain of processes that fills every place that comes free (the
// stand-in's, started by a request of Maxima's, or a plugin's that gnuplot
// loads by import) is whole when the editor is killed. Where Landlock does
// not keep Maxima's signals from the editor (taken as version 5 or 3), the
// chain first tries to kill the editor, or, during a plot, a process Maxima
// starts tries to kill the plot's keepers and the editor: each is refused,
// and all of them live on until the test kills the editor. The keeper the
// program runs below may be held up
// (stopped, then continued by the kernel with a hang-up once the editor's
// end leaves the keepers' group without a parent in its session), as on a
// loaded machine, so that it sees the editor gone after the other keeper;
// or starved, given no processor time while anything else runs (the idle
// class, on the chain's cores, kept busy by the test): then all of Maxima's
// group is killed before that keeper has stopped or begun to exit, in
// processes of Maxima's own too, where that keeper is the first of them.
// Each process killed alone frees a place the chain fills again: only all
// of it ended at once ends it. So by the time that keeper has ended, none of
// the program's processes runs free, and soon nothing of the session is
// left. How long that took is printed.
TEST_P(MaximaKeeperChain, NothingOfAChainThatFillsEveryFreedPlaceOutlivesItsEditor)
{
    const keepertest::ChainCase& c = GetParam();
    const std::string doing = c.doing;
    ASSERT_TRUE(maximatest::requireMaxima());
    const std::string network = c.network;
    const int stoodFor = network.rfind("shared5", 0) == 0 ? 5 : network.rfind("shared3", 0) == 0 ? 3 : 0;
    if (stoodFor > 0)
        ASSERT_TRUE(maximatest::requireLandlock(stoodFor));
    if (doing == "importing" || doing == "plotkilling")
        ASSERT_TRUE(testsupport::requireProgram(QStringLiteral("gnuplot"), "gnuplot-nox"));
    if (network.rfind("own", 0) == 0)
        ASSERT_TRUE(maximatest::requireOwnNetwork());
    const QString plugin = tarvolinBuildPath(QStringLiteral("gnuplot_chain_plugin.so"));
    ASSERT_TRUE(QFileInfo(plugin).isReadable()) << plugin.toStdString();
    QTemporaryDir packages;
    ASSERT_TRUE(packages.isValid());
    QStringList arguments{QLatin1String(c.network), QLatin1String(c.doing), packages.path(),
                          escapes::kSleepMark};
    if (doing == "importing" || doing == "plotkilling")
        arguments << plugin;
    keepertest::EditorStandIn editor(arguments);
    // Its number once it has ended is no longer its own.
    const long long editorNumber = editor.pid();
    ASSERT_GT(editorNumber, 1);
    // The keepers and the program, once seen, and the chain.
    std::vector<lifetimetest::Seen> session;
    auto sessionNow = [&] { return keepertest::joined(session, keepertest::markedAnywhere(editorNumber)); };
    // Whatever a fault left, however the case ends.
    struct LeftEnded {
        std::function<void()> end;
        ~LeftEnded() { end(); }
    } leftEnded{[&] { keepertest::endChain(sessionNow); }};
    std::string why;
    long long program = editor.program();
    // The plot's, whose chain gnuplot's plugin starts.
    const bool plot = doing == "importing" || doing == "plotkilling";
    if (plot) {
        ASSERT_TRUE(editor.told(QStringLiteral("computing"), why)) << why;
        ASSERT_TRUE(maximatest::waitFor(
            [&] {
                program = keepertest::gnuplotBelow(editor.pid());
                return program > 1;
            },
            testsupport::kEndSafetyMs, 50))
            << "gnuplot was not seen running";
    } else {
        ASSERT_TRUE(editor.told(QStringLiteral("ready"), why)) << why;
        program = editor.program();
    }
    session = keepertest::keepersOf(editor.pid(), program);
    ASSERT_EQ(session.size(), 2u) << "the keepers between the editor and " << program;
    const std::vector<lifetimetest::Seen> keepers = session;
    const lifetimetest::Seen inner = session.back();
    lifetimetest::Seen seen;
    ASSERT_TRUE(lifetimetest::see(program, seen));
    session.push_back(seen);
    if (c.keeper == keepertest::Befalls::HeldUp) {
        ::kill(pid_t(inner.pid), SIGSTOP);
        ASSERT_TRUE(
            maximatest::waitFor([&] { return keepertest::stopped(inner); }, testsupport::kEndSafetyMs, 10));
    }
    const bool starved = c.keeper == keepertest::Befalls::Starved;
    std::unique_ptr<keepertest::Starving> starving;
    if (starved)
        starving = std::make_unique<keepertest::Starving>(inner.pid);
    if (!plot)
        editor.process().write("go\n");
    // Until the chain is whole, or the editor has ended.
    long long full = -1;
    auto editorEnded = [&] {
        return editor.process().state() == QProcess::NotRunning || editor.process().waitForFinished(0);
    };
    maximatest::waitFor(
        [&] {
            for (const lifetimetest::Seen& process : keepertest::markedAnywhere(editorNumber))
                if (process.name == QLatin1String("chain-full"))
                    full = process.pid;
            return full > 0 || editorEnded();
        },
        testsupport::kEndSafetyMs, 50);
    // Maxima's signals reach its own processes only: the chain's to the
    // editor, and those of a process Maxima starts to the plot's keepers
    // and the editor, are refused. Then the test ends the editor.
    // Should it have been, what is left is judged all the same.
    const bool endedFirst = editorEnded();
    EXPECT_FALSE(endedFirst) << (doing == "killing" ? "the chain killed the editor"
                                                    : "the editor ended before the chain grew whole");
    EXPECT_TRUE(full > 0 || endedFirst) << "the chain did not grow whole";
    if (doing == "plotkilling") {
        editor.process().write(
            QStringLiteral("go %1 %2\n").arg(keepers[0].pid).arg(keepers[1].pid).toLatin1());
        const bool answered = editor.told(QStringLiteral("answered"), why);
        EXPECT_TRUE(answered) << why << ": a process Maxima started killed the editor";
        EXPECT_EQ(keepertest::harmed(keepers), "") << "the plot's keepers";
    }
    if (starving) {
        const std::string notStarved = starving->onCoresOf(full);
        ASSERT_EQ(notStarved, "") << "the keeper the program runs below could not be starved";
    }
    const size_t many = keepertest::notEnded(sessionNow()).size();
    // What the starved keeper had run as the editor ended, told with the
    // verdict where the kernel counts it.
    const std::string ranBefore = starved ? keepertest::runsOf(inner.pid) : std::string();
    // Killed, unless a fault let Maxima end it first (and its number may be
    // another's).
    if (editor.process().state() == QProcess::Running) {
        ::kill(pid_t(editorNumber), SIGKILL);
        EXPECT_TRUE(editor.process().waitForFinished(escapes::kStartMs));
    }
    const auto ended = std::chrono::steady_clock::now();
    // However little processor time that keeper gets, nothing of Maxima's
    // group runs on: it is all killed while that keeper still runs on, its
    // end not begun. What the chain and Maxima come to is waited for, each
    // end through its pidfd.
    if (starved) {
        auto groupNow = [&] {
            return keepertest::joined({session.back()}, keepertest::markedAnywhere(editorNumber));
        };
        // What that keeper had come to by the first look that found the
        // group killed, dying or gone, read right after it.
        // Frozen, it neither stops nor runs for what kills nothing (the ends
        // of orphans it reaps); a kill alone wakes it, and its exit then
        // waits for a turn in the idle class. Where the group's end waits
        // for that keeper, the group is not killed at all while it is held,
        // or only once its exit has begun (its exit ending its namespace);
        // ended by the other keeper, it takes its own kill after the
        // group's.
        std::string cameTo = "not looked at";
        std::string ranAfter;
        // The group's leader stands for the group, which is killed with it
        // or after it (then waited for below): two small reads, so that the
        // look comes soon after the kill, before that keeper's own exit has
        // had a turn.
        const lifetimetest::Seen leader = session.back();
        const bool killed = maximatest::waitFor(
            [&] {
                const bool killed = !testsupport::processState(leader.pid, leader.started).runsFree();
                cameTo = keepertest::towardsItsEnd(inner);
                ranAfter = keepertest::runsOf(inner.pid);
                return killed;
            },
            testsupport::kEndSafetyMs, 1);
        const std::vector<lifetimetest::Seen> group = keepertest::leftOnceEnded(groupNow, ended);
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - ended);
        EXPECT_TRUE(group.empty()) << "left " << testsupport::kEndSafetyMs / 1000
                                   << " s after the editor ended:" << lifetimetest::described(group);
        EXPECT_TRUE(killed && cameTo.empty())
            << (killed ? "Maxima's group was killed only once the keeper it runs below was " + cameTo
                       : "Maxima's group was not killed while the keeper it runs below was held")
            << ", " << took.count() << " ms after the editor's end";
        std::printf("%s: Maxima's group %s %lld ms after the editor's end, the keeper it runs below %s "
                    "then (%s as the editor ended, %s then)\n",
                    c.id, group.empty() ? "ended" : "still running", static_cast<long long>(took.count()),
                    cameTo.empty() ? "running on" : cameTo.c_str(), ranBefore.c_str(), ranAfter.c_str());
        // Let go, it ends what is left.
        starving->letGo();
    }
    // The keeper the program runs below ends after what runs below it has
    // been ended, by it or by the other keeper.
    EXPECT_TRUE(lifetimetest::endedOrLeft({inner}).empty())
        << "the keeper the program runs below did not end";
    // A process between taking its kill and beginning its exit shows
    // neither for a moment: one seen free is looked at again.
    const std::vector<lifetimetest::Seen> free = lifetimetest::runningFree(lifetimetest::runningFree(
        keepertest::joined({session.back()}, keepertest::markedAnywhere(editorNumber))));
    EXPECT_TRUE(free.empty()) << "seen running free once the keeper the program runs below had ended (as "
                                 "they are now):"
                              << lifetimetest::described(free);
    // Then each one's end is waited for, and what a fault let fork
    // meanwhile.
    const std::vector<lifetimetest::Seen> left = keepertest::leftOnceEnded(sessionNow, ended);
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - ended);
    EXPECT_TRUE(left.empty()) << "left " << testsupport::kEndSafetyMs / 1000
                              << " s after the editor ended:" << lifetimetest::described(left);
    std::printf("%s: %zu processes of the session as the editor ended, %zu left %lld ms later\n", c.id, many,
                left.size(), static_cast<long long>(took.count()));
}

INSTANTIATE_TEST_SUITE_P(, MaximaKeeperChain, ::testing::ValuesIn(keepertest::kChainCases),
                         [](const ::testing::TestParamInfo<keepertest::ChainCase>& info) {
                             return std::string(info.param.id);
                         });

// The editor holds 64 MiB, written before the start, and writes it again
// once the program runs: the keepers of a session and of a plot stay small
// and are named for what they are, not for the editor's command line.
TEST(MaximaKeeperMemory, TheKeepersHoldAFewMiBWhateverTheEditorHoldsAndAreNamedForWhatTheyAre)
{
    ASSERT_TRUE(maximatest::requireMaxima());
    QTemporaryDir packages;
    ASSERT_TRUE(packages.isValid());
    std::vector<const char*> doings{"computing"};
    ASSERT_TRUE(testsupport::requireProgram(QStringLiteral("gnuplot"), "gnuplot-nox"));
    doings.push_back("plotting");
    for (const QString& network : keepertest::networks()) {
        for (const char* doing : doings) {
            SCOPED_TRACE(network.toStdString() + ", " + doing);
            const bool plotting = std::string(doing) == "plotting";
            keepertest::EditorStandIn editor(
                {network, QString::fromLatin1(doing), packages.path(), escapes::kSleepMark, "large"});
            std::string why;
            ASSERT_TRUE(editor.told(QStringLiteral("held"), why)) << why;
            const QString editorsName = QFileInfo(editor.process().program()).fileName().left(15);
            long long program = editor.program();
            std::vector<lifetimetest::Seen> keepers;
            std::string figures;
            // Until each keeper runs its own program: a keeper is a copy of
            // the editor for the moment between its fork and its exec.
            const bool small = maximatest::waitFor(
                [&] {
                    if (plotting)
                        program = keepertest::gnuplotBelow(editor.pid());
                    keepers = keepertest::keepersOf(editor.pid(), program);
                    figures.clear();
                    bool all = !keepers.empty();
                    for (const lifetimetest::Seen& keeper : keepers) {
                        const long long dirty =
                            keepertest::bytes(keepertest::field(keeper.pid, "smaps_rollup", "Private_Dirty"));
                        const long long resident =
                            keepertest::bytes(keepertest::field(keeper.pid, "status", "VmRSS"));
                        figures += " " + std::to_string(keeper.pid) + " (" + keeper.name.toStdString()
                                   + "): private " + std::to_string(dirty / 1024) + " KiB, resident "
                                   + std::to_string(resident / 1024) + " KiB;";
                        all = all && dirty >= 0 && dirty < keepertest::kFewMiB && resident >= 0
                              && resident < keepertest::kFewMiB;
                    }
                    return all;
                },
                testsupport::kEndSafetyMs, 50);
            EXPECT_TRUE(small) << "the keepers:" << figures;
            for (const lifetimetest::Seen& keeper : keepers) {
                EXPECT_EQ(keeper.name.toStdString(), keepertest::kKeeperName);
                EXPECT_NE(keeper.name, editorsName);
                QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(keeper.pid));
                ASSERT_TRUE(commandLine.open(QIODevice::ReadOnly));
                const QList<QByteArray> words = commandLine.readAll().split('\0');
                EXPECT_EQ(QFileInfo(QString::fromLocal8Bit(words.value(0))).fileName().toStdString(),
                          keepertest::kKeeperName);
                EXPECT_FALSE(words.contains(escapes::kSleepMark.toLatin1())) << "the editor's command line";
            }
            std::vector<lifetimetest::Seen> session = lifetimetest::below(editor.pid());
            ::kill(pid_t(editor.pid()), SIGKILL);
            EXPECT_TRUE(editor.process().waitForFinished(escapes::kStartMs));
            const std::vector<lifetimetest::Seen> left = lifetimetest::endedOrLeft(session);
            EXPECT_TRUE(left.empty()) << "left " << testsupport::kEndSafetyMs / 1000
                                      << " s after the editor was killed:" << lifetimetest::described(left);
            lifetimetest::endAll(session);
        }
    }
}

namespace keepertest {

// The keeper program started as the editor's child starts it, or otherwise:
// a process of the test's forks the child it is to keep (which tells its
// number and waits for its lifeline to end) and execs the program with the
// arguments and descriptors of the case. "{child}" stands for the child's
// number, "{stranger}" for a process of the test's own.
struct Started {
    int status = -1;
    long long child = -1;
};

enum class Descriptors { AsGiven, NoEditor, FileForEditor, WrongReportEnd };

Started startKeeper(const std::vector<std::string>& arguments, Descriptors descriptors, bool inner,
                    long long stranger, bool endEditor)
{
    Started started;
    int editor[2], report[2], told[2], lifeline[2];
    if (::pipe(editor) != 0 || ::pipe(report) != 0 || ::pipe(told) != 0 || ::pipe(lifeline) != 0)
        return started;
    const QByteArray program = QFile::encodeName(tarvolinBuildPath(QLatin1String(kKeeperName)));
    const pid_t keeper = ::fork();
    if (keeper == 0) {
        // As the editor's child: a group of its own, then the child.
        ::setpgid(0, 0);
        const pid_t child = ::fork();
        if (child == 0) {
            // It holds nothing but its lifeline, so that the keeper alone
            // holds the pipes it is given.
            ::dup2(lifeline[0], 0);
            ::closefrom(1);
            char byte;
            while (::read(0, &byte, 1) != 0) {}
            ::_exit(0);
        }
        const long long number = child;
        if (::write(told[1], &number, sizeof number) != ssize_t(sizeof number))
            ::_exit(98);
        int reportEnd = inner ? report[1] : report[0];
        if (descriptors == Descriptors::WrongReportEnd)
            reportEnd = inner ? report[0] : report[1];
        const int file = ::open("/dev/null", O_RDONLY);
        const int editorEnd = descriptors == Descriptors::FileForEditor ? file : editor[0];
        ::dup2(editorEnd, 20);
        ::dup2(reportEnd, 21);
        ::close(3);
        if (descriptors != Descriptors::NoEditor)
            ::dup2(20, 3);
        ::dup2(21, 4);
        ::closefrom(5);
        std::vector<std::string> words{kKeeperName};
        for (const std::string& argument : arguments)
            words.push_back(argument == "{child}"      ? std::to_string(child)
                            : argument == "{stranger}" ? std::to_string(stranger)
                                                       : argument);
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        char* const environment[] = {nullptr};
        ::execve(program.constData(), argv.data(), environment);
        ::_exit(99);
    }
    ::close(editor[0]);
    ::close(report[0]);
    ::close(report[1]);
    ::close(told[1]);
    ::close(lifeline[0]);
    long long number = -1;
    if (::read(told[0], &number, sizeof number) == ssize_t(sizeof number))
        started.child = number;
    ::close(told[0]);
    if (endEditor)
        ::close(editor[1]);
    // A keeper that keeps what it should have refused is seen not to end,
    // and ended through its editor's pipe.
    const bool ended = maximatest::waitFor(
        [&] { return ::waitpid(keeper, &started.status, WNOHANG) == keeper; }, escapes::kRequestMs);
    if (!endEditor)
        ::close(editor[1]);
    if (!ended) {
        started.status = -1;
        ::waitpid(keeper, nullptr, 0);
    }
    // A child the keeper left ends with its lifeline.
    ::close(lifeline[1]);
    return started;
}

} // namespace keepertest

// What the program is given is checked: its role, the child's number (one
// of its own children), the kind of processes, the port whose connects it
// makes and whether it answers the program's signals (the inner keeper's
// alone, with the socket their notices come on), and the two pipes at their
// places and ends. Given anything else it keeps nothing and says so; given
// what the editor's child gives it, it keeps its child until the editor's
// pipe ends, and then ends it.
TEST(MaximaKeeperProgram, KeepsOnlyWhatItIsGivenAsTheEditorsChildGivesIt)
{
    using keepertest::Descriptors;
    QProcess stranger;
    stranger.start(QStringLiteral("/bin/sleep"), {QStringLiteral("6007.25")}, QIODevice::NotOpen);
    ASSERT_TRUE(stranger.waitForStarted(escapes::kStartMs));
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        Descriptors descriptors;
        bool keeps;
    };
    const Case cases[] = {
        {"run by hand", {}, Descriptors::AsGiven, false},
        {"another role", {"middle", "{child}", "shared", "0", "no-signals"}, Descriptors::AsGiven, false},
        {"no process's number", {"outer", "0", "shared", "0", "no-signals"}, Descriptors::AsGiven, false},
        {"the first process", {"outer", "1", "shared", "0", "no-signals"}, Descriptors::AsGiven, false},
        {"a negative number", {"outer", "-3", "shared", "0", "no-signals"}, Descriptors::AsGiven, false},
        {"a number and more", {"outer", "12x", "shared", "0", "no-signals"}, Descriptors::AsGiven, false},
        {"a number past every process",
         {"outer", "99999999999", "shared", "0", "no-signals"},
         Descriptors::AsGiven,
         false},
        {"a process not its child",
         {"outer", "{stranger}", "shared", "0", "no-signals"},
         Descriptors::AsGiven,
         false},
        {"another kind of processes",
         {"outer", "{child}", "mine", "0", "no-signals"},
         Descriptors::AsGiven,
         false},
        {"one argument more",
         {"outer", "{child}", "shared", "0", "no-signals", "more"},
         Descriptors::AsGiven,
         false},
        {"one argument less", {"outer", "{child}", "shared", "0"}, Descriptors::AsGiven, false},
        {"a port past every port",
         {"inner", "{child}", "shared", "65536", "no-signals"},
         Descriptors::AsGiven,
         false},
        {"a port and more",
         {"inner", "{child}", "shared", "4165x", "no-signals"},
         Descriptors::AsGiven,
         false},
        {"another word for the signals",
         {"inner", "{child}", "shared", "0", "some"},
         Descriptors::AsGiven,
         false},
        // The notices of the program's connects and signals come on a
        // socket at a fixed place, to the inner keeper only.
        {"a port without the notices' socket",
         {"inner", "{child}", "shared", "4165", "no-signals"},
         Descriptors::AsGiven,
         false},
        {"signals without the notices' socket",
         {"inner", "{child}", "shared", "0", "signals"},
         Descriptors::AsGiven,
         false},
        {"the outer keeper told a port",
         {"outer", "{child}", "shared", "4165", "no-signals"},
         Descriptors::AsGiven,
         false},
        {"the outer keeper told signals",
         {"outer", "{child}", "shared", "0", "signals"},
         Descriptors::AsGiven,
         false},
        {"no editor's pipe", {"outer", "{child}", "shared", "0", "no-signals"}, Descriptors::NoEditor, false},
        {"a device for the editor's pipe",
         {"outer", "{child}", "shared", "0", "no-signals"},
         Descriptors::FileForEditor,
         false},
        {"the report's other end",
         {"outer", "{child}", "shared", "0", "no-signals"},
         Descriptors::WrongReportEnd,
         false},
        {"the inner keeper, the report's other end",
         {"inner", "{child}", "shared", "0", "no-signals"},
         Descriptors::WrongReportEnd,
         false},
        {"the outer keeper", {"outer", "{child}", "shared", "0", "no-signals"}, Descriptors::AsGiven, true},
        {"the inner keeper", {"inner", "{child}", "shared", "0", "no-signals"}, Descriptors::AsGiven, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool inner = !c.arguments.empty() && c.arguments[0] == "inner";
        const keepertest::Started started =
            keepertest::startKeeper(c.arguments, c.descriptors, inner, stranger.processId(), c.keeps);
        ASSERT_GT(started.child, 1);
        ASSERT_NE(started.status, -1) << "it kept what it was given";
        if (c.keeps) {
            // Ended by the editor's end, not refused, its child ended first.
            EXPECT_FALSE(WIFEXITED(started.status) && WEXITSTATUS(started.status) == 2) << started.status;
            lifetimetest::Seen child;
            EXPECT_FALSE(lifetimetest::see(started.child, child) && child.state != 'Z')
                << "its child runs on";
        } else {
            EXPECT_TRUE(WIFEXITED(started.status) && WEXITSTATUS(started.status) == 2) << started.status;
        }
    }
    EXPECT_EQ(stranger.state(), QProcess::Running) << "a process not the keeper's was ended";
    stranger.kill();
    stranger.waitForFinished(escapes::kStartMs);
}

// The editor finds the keeper program beside itself, as in the build folder,
// or where an installation puts it below its prefix; without it, it starts
// no program and says why. A copy of the editor's stand-in stands for the
// editor in each layout.
TEST(MaximaKeeperProgram, TheEditorFindsItBesideItselfOrInstalledAndStartsNothingWithoutIt)
{
    ASSERT_TRUE(maximatest::requireMaxima());
    QTemporaryDir packages;
    ASSERT_TRUE(packages.isValid());
    const QString keeper = tarvolinBuildPath(QLatin1String(keepertest::kKeeperName));
    const QString standIn = tarvolinBuildPath(QStringLiteral("maxima_editor_stand_in"));
    struct Layout {
        const char* name;
        const char* editor;
        bool keeper;
    };
    const Layout layouts[] = {
        {"beside it", "maxima_editor_stand_in", true},
        {"installed", "bin/maxima_editor_stand_in", true},
        {"missing", "bin/maxima_editor_stand_in", false},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString editor = folder.filePath(QLatin1String(layout.editor));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(editor).path()) && QFile::copy(standIn, editor));
        // Beside it, or where the installation puts it below the prefix.
        const QStringList places = MaximaKeeper::places(QFileInfo(editor).path());
        ASSERT_EQ(places.size(), 2);
        const bool beside = QFileInfo(editor).path() == folder.path();
        const QString installed = places[1];
        EXPECT_TRUE(beside || installed.startsWith(folder.path() + QLatin1Char('/')))
            << installed.toStdString();
        if (layout.keeper) {
            const QString copy = beside ? places[0] : installed;
            ASSERT_TRUE(QDir().mkpath(QFileInfo(copy).path()) && QFile::copy(keeper, copy));
        }
        QTemporaryDir temporary;
        ASSERT_TRUE(temporary.isValid());
        QProcess started;
        started.setProgram(editor);
        started.setProcessEnvironment(keepertest::ownTemporary(temporary));
        started.setArguments(
            {QStringLiteral("shared"), QStringLiteral("computing"), packages.path(), escapes::kSleepMark});
        started.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        started.start(QIODevice::ReadOnly);
        ASSERT_TRUE(started.waitForStarted(escapes::kStartMs));
        QString told;
        while (told.isEmpty() || told.startsWith(QLatin1String("folder"))
               || told.startsWith(QLatin1String("program"))) {
            if (!started.canReadLine() && !started.waitForReadyRead(escapes::kStartMs))
                break;
            told = QString::fromLocal8Bit(started.readLine()).trimmed();
        }
        if (layout.keeper) {
            EXPECT_EQ(told.toStdString(), "computing");
        } else {
            EXPECT_TRUE(
                told.startsWith(QStringLiteral("failed Maxima could not be confined, so it was not started. "
                                               "Its processes of their own could not be made: the program "
                                               "that keeps them, tarvolin-keeper, was not found")))
                << told.toStdString();
            EXPECT_TRUE(told.contains(installed)) << told.toStdString();
        }
        std::vector<lifetimetest::Seen> session = lifetimetest::below(started.processId());
        started.kill();
        started.waitForFinished(escapes::kStartMs);
        const std::vector<lifetimetest::Seen> left = lifetimetest::endedOrLeft(session);
        EXPECT_TRUE(left.empty()) << "running " << testsupport::kEndSafetyMs / 1000
                                  << " s after its editor ended:" << lifetimetest::described(left);
        lifetimetest::endAll(session);
    }
}
