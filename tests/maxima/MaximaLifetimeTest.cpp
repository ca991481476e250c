// What a calculation leaves running: nothing once its editor ends, however it
// ends, nothing a request started once the request is answered, no child of
// the editor's that the editor did not start, and no memory of the editor's
// filled by a program that prints without end. The processes of a session are
// told by their descent from the process that started it, as /proc shows it,
// never by their names.
#include "tests/maxima/MaximaEscapesFixture.h"
#include "tests/maxima/MaximaProcessesSeen.h"

#include "calculation/maxima/MaximaGnuplot.h"
#include "calculation/maxima/confinement/MaximaConfinedProcess.h"
#include "calculation/maxima/confinement/MaximaControlGroup.h"
#include "calculation/maxima/confinement/MaximaPrograms.h"
#include "calculation/maxima/confinement/MaximaSessionFolders.h"
#include "calculation/maxima/confinement/MaximaSessionProcesses.h"
#include "tests/support/ProcessEnds.h"
#include "tests/support/ResidentMemory.h"
#include "tests/support/TestPaths.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>

#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>

namespace lifetimetest {

using maximatest::KernelStandIn;
using maximatest::waitFor;

bool see(long long pid, Seen& seen)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const int open = line.indexOf('(');
    const int close = line.lastIndexOf(')');
    // After the name: state (the third field), parent, ... user and system
    // time (14th, 15th), start time (22nd).
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (open < 0 || close < open || fields.size() < 20)
        return false;
    seen.pid = pid;
    seen.name = QString::fromLatin1(line.mid(open + 1, close - open - 1));
    seen.state = fields[0].isEmpty() ? '?' : fields[0][0];
    seen.parent = fields[1].toLongLong();
    seen.ticks = fields[11].toLongLong() + fields[12].toLongLong();
    seen.started = fields[19].toULongLong();
    return true;
}

std::vector<Seen> everyProcess()
{
    std::vector<Seen> all;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        Seen seen;
        if (entry.at(0).isDigit() && see(entry.toLongLong(), seen))
            all.push_back(seen);
    }
    return all;
}

// Every process below root, zombies included.
std::vector<Seen> below(long long root)
{
    const std::vector<Seen> all = everyProcess();
    std::vector<Seen> found;
    std::set<long long> parents{root};
    for (bool grew = true; grew;) {
        grew = false;
        for (const Seen& process : all) {
            if (parents.count(process.parent) && !parents.count(process.pid)) {
                parents.insert(process.pid);
                found.push_back(process);
                grew = true;
            }
        }
    }
    return found;
}

// True while a thread of the process runs: one whose main thread left by the
// thread exit shows as a zombie while its other threads run on.
bool anyThreadRuns(long long pid)
{
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks + QLatin1Char('/') + task + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const int close = line.lastIndexOf(')');
        const char state = close > 0 && close + 2 < line.size() ? line[close + 2] : 'X';
        if (state != 'Z' && state != 'X')
            return true;
    }
    return false;
}

// True while the very process seen runs: the same number and start, and a
// thread of it that is no zombie.
bool running(const Seen& process)
{
    Seen now;
    return see(process.pid, now) && now.started == process.started && anyThreadRuns(process.pid);
}

std::string listed(const std::vector<Seen>& processes)
{
    std::string text;
    for (const Seen& process : processes)
        text += " " + std::to_string(process.pid) + " (" + process.name.toStdString() + ", " + process.state
                + ")";
    return text;
}

std::vector<Seen> stillRunning(const std::vector<Seen>& processes)
{
    std::vector<Seen> left;
    for (const Seen& process : processes)
        if (running(process))
            left.push_back(process);
    return left;
}

// Ends what the test made and a fault left running.
void endAll(const std::vector<Seen>& processes)
{
    for (const Seen& process : stillRunning(processes))
        ::kill(pid_t(process.pid), SIGKILL);
}

// The processes from root down to the one given, both excluded: what runs
// that one.
std::set<long long> between(long long root, long long pid)
{
    std::set<long long> chain;
    Seen seen;
    for (long long at = pid; at > 1 && at != root && see(at, seen); at = seen.parent)
        chain.insert(at);
    chain.erase(pid);
    return chain;
}

std::string described(const std::vector<Seen>& processes)
{
    std::string text;
    for (const Seen& process : processes)
        text += " " + std::to_string(process.pid) + " ("
                + testsupport::processState(process.pid, process.started).text() + ")";
    return text;
}

std::vector<Seen> runningFree(const std::vector<Seen>& processes)
{
    std::vector<Seen> free;
    for (const Seen& process : processes)
        if (testsupport::processState(process.pid, process.started).runsFree())
            free.push_back(process);
    return free;
}

std::vector<Seen> endedOrLeft(const std::vector<Seen>& processes)
{
    std::vector<testsupport::ProcessSeen> waited;
    for (const Seen& process : processes)
        waited.push_back({process.pid, process.started});
    std::vector<Seen> left;
    for (const testsupport::ProcessSeen& process : testsupport::waitForEnds(waited))
        for (const Seen& seen : processes)
            if (seen.pid == process.pid)
                left.push_back(seen);
    return left;
}

void expectNothingRunsOn(const std::function<std::vector<Seen>()>& find, const std::string& when)
{
    for (;;) {
        std::vector<Seen> found;
        for (const Seen& process : find())
            if (!testsupport::processState(process.pid, process.started).ended())
                found.push_back(process);
        if (found.empty())
            return;
        const std::vector<Seen> free = runningFree(found);
        if (!free.empty()) {
            ADD_FAILURE() << "running, neither killed nor exiting, " << when << ":" << described(free);
            endAll(found);
            return;
        }
        const std::vector<Seen> left = endedOrLeft(found);
        if (!left.empty()) {
            ADD_FAILURE() << "dying " << when << " and not ended " << testsupport::kEndSafetyMs / 1000
                          << " s later:" << described(left);
            endAll(left);
            return;
        }
    }
}

HeldPipe::HeldPipe(const QString& path) : path_(path)
{
    QFile::remove(path);
    if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0) {
        why_ = std::strerror(errno);
        return;
    }
    // Open before any writer, so that the writers' open does not wait.
    reading_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (reading_ < 0)
        why_ = std::strerror(errno);
}

HeldPipe::~HeldPipe()
{
    if (reading_ >= 0)
        ::close(reading_);
    QFile::remove(path_);
}

std::vector<Seen> HeldPipe::holders() const
{
    struct stat target {};
    std::vector<Seen> found;
    if (::stat(QFile::encodeName(path_).constData(), &target) != 0)
        return found;
    for (const Seen& process : everyProcess()) {
        // The test itself holds its reading end.
        if (process.pid == ::getpid())
            continue;
        const QString fds = QStringLiteral("/proc/%1/fd").arg(process.pid);
        for (const QString& fd : QDir(fds).entryList(QDir::Files | QDir::System)) {
            struct stat opened {};
            if (::stat(QFile::encodeName(fds + QLatin1Char('/') + fd).constData(), &opened) == 0
                && opened.st_dev == target.st_dev && opened.st_ino == target.st_ino) {
                found.push_back(process);
                break;
            }
        }
    }
    return found;
}

void HeldPipe::expectLetGo(const std::string& when, const QString& beat) const
{
    auto grew = [&](qint64 then) {
        const qint64 now = QFileInfo(beat).size();
        if (beat.isEmpty())
            return std::string();
        return now == then
                   ? "; the beat stayed at " + std::to_string(now) + " bytes"
                   : "; the beat grew from " + std::to_string(then) + " to " + std::to_string(now) + " bytes";
    };
    const qint64 beatThen = beat.isEmpty() ? 0 : QFileInfo(beat).size();
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(testsupport::kEndSafetyMs);
    std::vector<Seen> held;
    for (;;) {
        // Its last writer gone, the pipe tells so.
        pollfd end{reading_, POLLIN, 0};
        if (::poll(&end, 1, 0) > 0 && (end.revents & POLLHUP))
            return;
        held = holders();
        const std::vector<Seen> free = runningFree(held);
        if (!free.empty()) {
            ADD_FAILURE() << "holding the test's pipe, neither killed nor exiting, " << when << ":"
                          << described(free) << grew(beatThen);
            break;
        }
        if (std::chrono::steady_clock::now() > until) {
            ADD_FAILURE() << "the test's pipe did not tell its writers gone "
                          << testsupport::kEndSafetyMs / 1000 << " s " << when
                          << "; held by:" << described(held) << grew(beatThen);
            break;
        }
        // What holds it is dying, and lets it go with its end. A walk of
        // /proc may miss a process between its fork and its parent's end,
        // so it is looked at again.
        ::poll(&end, 1, held.empty() ? 100 : 1000);
    }
    endAll(held);
}

// The children of this process, zombies included, as its threads made them.
std::set<long long> childrenOfThisProcess()
{
    std::set<long long> children;
    for (const QString& task :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(QStringLiteral("/proc/self/task/%1/children").arg(task));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& pid : file.readAll().simplified().split(' '))
            if (!pid.isEmpty())
                children.insert(pid.toLongLong());
    }
    return children;
}

long long residentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).simplified().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// The folders a session takes and gives back, of the test's own.
struct TemporaryFolderOfItsOwn {
    explicit TemporaryFolderOfItsOwn(const QString& path) : saved(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(path));
    }
    ~TemporaryFolderOfItsOwn()
    {
        if (saved.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", saved);
    }
    QByteArray saved;
};

// The table of the editor's ends, each with a process standing for the
// editor, and the next session's start.
void nothingOfASessionOutlivesItsEditor()
{
    ASSERT_TRUE(maximatest::requireMaxima());
    const QString standIn = tarvolinBuildPath(QStringLiteral("maxima_editor_stand_in"));
    ASSERT_TRUE(QFileInfo(standIn).isExecutable()) << standIn.toStdString();
    QTemporaryDir temporary;
    QTemporaryDir packages;
    ASSERT_TRUE(temporary.isValid() && packages.isValid());
    const TemporaryFolderOfItsOwn ownTemporary(temporary.path());
    struct Ending {
        const char* name;
        int signal;
    };
    const Ending endings[] = {{"killed", SIGKILL}, {"terminated", SIGTERM}};
    const char* const doings[] = {"computing", "earlier", "running", "plotting"};
    ASSERT_TRUE(testsupport::requireProgram(QStringLiteral("gnuplot"), "gnuplot-nox"));
    QStringList folders;
    for (const bool ownNetwork : {true, false}) {
        if (ownNetwork && !maximatest::ownNetworkHere())
            continue;
        for (const char* doing : doings) {
            // gnuplot, run by the editor on commands that never end, stands
            // for the session's other programs.
            const bool plotting = std::string(doing) == "plotting";
            for (const Ending& ending : endings) {
                SCOPED_TRACE(std::string(ownNetwork ? "own network, " : "machine's network, ") + doing + ", "
                             + ending.name);
                QProcess editor;
                editor.setProgram(standIn);
                editor.setArguments({ownNetwork ? QStringLiteral("own") : QStringLiteral("shared"), doing,
                                     packages.path(), escapes::kSleepMark});
                editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
                editor.start(QIODevice::ReadOnly);
                ASSERT_TRUE(editor.waitForStarted(escapes::kStartMs));
                QString folder;
                long long program = -1;
                bool ready = false;
                QString failure;
                QElapsedTimer waited;
                waited.start();
                while (!ready && failure.isEmpty() && waited.elapsed() < escapes::kStartMs) {
                    if (!editor.canReadLine() && !editor.waitForReadyRead(1000)) {
                        if (editor.state() == QProcess::NotRunning)
                            failure = QStringLiteral("the stand-in ended");
                        continue;
                    }
                    const QString line = QString::fromLocal8Bit(editor.readLine()).trimmed();
                    if (line.startsWith(QLatin1String("folder ")))
                        folder = line.mid(7);
                    else if (line.startsWith(QLatin1String("program ")))
                        program = line.mid(8).toLongLong();
                    else if (line == QLatin1String("computing") || line == QLatin1String("answered"))
                        ready = true;
                    else if (line.startsWith(QLatin1String("failed")))
                        failure = line;
                }
                ASSERT_TRUE(ready) << failure.toStdString();
                if (!plotting) {
                    ASSERT_FALSE(folder.isEmpty());
                    ASSERT_GT(program, 1);
                    folders << QFileInfo(folder).path();
                }
                // Busy: Maxima computes, with what the request sent to the
                // background beside it where it did, and has used some
                // processor time since it said so.
                const bool beside = std::string(doing) == "running";
                const long long root = editor.processId();
                std::vector<Seen> session;
                auto ticks = [&] {
                    session = below(root);
                    // What left the session's processes for the system's:
                    // the test's mark names it.
                    for (long long pid : escapes::marked()) {
                        Seen seen;
                        if (see(pid, seen)
                            && std::none_of(session.begin(), session.end(),
                                            [&](const Seen& p) { return p.pid == pid; }))
                            session.push_back(seen);
                    }
                    const std::set<long long> runsMaxima = between(root, program);
                    long long sum = 0;
                    bool besideMaxima = false;
                    for (const Seen& process : session) {
                        sum += process.ticks;
                        besideMaxima =
                            besideMaxima || (process.pid != program && !runsMaxima.count(process.pid));
                    }
                    return besideMaxima || !beside ? sum : -1;
                };
                const long long first = ticks();
                auto busy = [&] {
                    return std::string(doing) == "earlier" || ticks() >= std::max(first, 0LL) + 30;
                };
                // Each look walks /proc: asked now and then, not without pause.
                const bool wasBusy = waitFor(busy, testsupport::kEndSafetyMs, 50);
                EXPECT_TRUE(wasBusy) << "the session did not get to work:" << listed(session);
                ASSERT_TRUE(plotting
                            || std::any_of(session.begin(), session.end(),
                                           [&](const Seen& process) { return process.pid == program; }))
                    << listed(session);
                ASSERT_FALSE(session.empty());
                ::kill(pid_t(root), ending.signal);
                EXPECT_TRUE(editor.waitForFinished(escapes::kStartMs));
                // The keepers end the session once they see the editor gone;
                // the wait is for that, each process's end.
                const std::vector<Seen> left = endedOrLeft(session);
                EXPECT_TRUE(left.empty())
                    << "left running " << testsupport::kEndSafetyMs / 1000 << " s after the editor was "
                    << ending.name << ":" << described(left);
                endAll(session);
            }
        }
    }
    // The next session of the same user.
    MaximaSession next;
    next.setPackageFolder(packages.path());
    ASSERT_TRUE(next.start(QStringLiteral("maxima"), escapes::kStartMs)) << next.error().toStdString();
    MaximaSessionFolders::waitForSweeps();
    for (const QString& folder : folders)
        EXPECT_FALSE(QFileInfo::exists(folder))
            << "a folder of an editor that is gone: " << folder.toStdString();
    EXPECT_TRUE(QFileInfo::exists(next.folder()));
    next.stop();
}

// A process whose main thread leaves by the thread exit while another
// thread runs on, which /proc shows as a zombie; the thread makes a file
// once the kernel has cleared the main thread's word, that is once the
// main thread is gone.
const char* const kLeftThread = R"(import ctypes, os, sys, threading, time
held = os.open(sys.argv[4], os.O_WRONLY)
libc = ctypes.CDLL(None, use_errno=True)
cleared = ctypes.c_int(1)
def run():
    while cleared.value:
        time.sleep(0.001)
    open(sys.argv[1], 'w').close()
    while True:
        pass
threading.Thread(target=run).start()
libc.syscall(int(sys.argv[2]), ctypes.byref(cleared))
libc.syscall(int(sys.argv[3]), 0)
)";
// Each generation adds to the beat, forks the next and exits; one whose
// fork is refused tries again. Like the process above, every generation
// holds the test's pipe open.
const char* const kChain = R"(import os, sys
held = os.open(sys.argv[2], os.O_WRONLY)
while True:
    with open(sys.argv[1], 'a') as beat:
        beat.write('.')
    try:
        if os.fork():
            os._exit(0)
    except OSError:
        pass
)";

class MaximaRequestEnd : public escapes::EscapesFixture {
protected:
    const char* probeText() const override { return ""; }

    // What runs below this process and is neither Maxima nor what runs it,
    // nor a decoy.
    std::vector<Seen> leftOver(MaximaSession& session)
    {
        const long long self = ::getpid();
        const std::set<long long> runsMaxima = between(self, session.pid());
        std::set<long long> decoys;
        for (QProcess& decoy : decoys_)
            decoys.insert(decoy.processId());
        std::vector<Seen> found;
        for (const Seen& process : below(self))
            if (process.pid != session.pid() && !runsMaxima.count(process.pid)
                && !decoys.count(process.parent) && !decoys.count(process.pid) && anyThreadRuns(process.pid))
                found.push_back(process);
        // What left the session's processes for the system's: the test's
        // mark names it.
        for (long long pid : escapes::marked()) {
            Seen seen;
            if (see(pid, seen) && anyThreadRuns(pid)
                && std::none_of(found.begin(), found.end(), [&](const Seen& p) { return p.pid == pid; }))
                found.push_back(seen);
        }
        return found;
    }

    // Leaves a process whose main thread left by the thread exit while
    // another thread runs on, and a fork-and-exit chain, by an answered
    // request, one answered with an error and one given up, and finds
    // neither running free once the request has ended, nor after a later
    // request.
    void leaveSurvivors(MaximaSession& session)
    {
        // Maxima's paths; the editor reaches them where the session's
        // working folder is its own (seen).
        const QString folder = session.folder();
        const QString here = session.folderHere();
        auto seen = [&](const QString& path) { return here + path.mid(folder.size()); };
        const QString script = folder + QStringLiteral("/left-thread.py");
        const QString ready = folder + QStringLiteral("/left-thread-ready");
        const QString chainScript = folder + QStringLiteral("/chain.py");
        const QString beat = folder + QStringLiteral("/beat");
        const QString pipe = folder + QStringLiteral("/held");
        for (const auto& [path, text] :
             {std::make_pair(script, kLeftThread), std::make_pair(chainScript, kChain)}) {
            QFile file(seen(path));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(text);
        }
        // Each is sent to the background by Maxima's shell, which waits until
        // it has begun; both carry the test's mark.
        const std::string mark = escapes::kSleepMark.toStdString();
        const std::string thread =
            "system(\"" + byLoader(QString::fromLatin1(escapes::kPython)) + " " + script.toStdString() + " "
            + ready.toStdString() + " " + std::to_string(SYS_set_tid_address) + " " + std::to_string(SYS_exit)
            + " " + pipe.toStdString() + " " + mark + " > /dev/null 2>&1 & while [ ! -e "
            + ready.toStdString() + " ]; do :; done\")";
        const std::string forks = "system(\"" + byLoader(QString::fromLatin1(escapes::kPython)) + " "
                                  + chainScript.toStdString() + " " + beat.toStdString() + " "
                                  + pipe.toStdString() + " " + mark + " > /dev/null 2>&1 & while [ ! -s "
                                  + beat.toStdString() + " ]; do :; done\")";
        struct Case {
            const char* name;
            std::string request;
            bool givenUp;
        };
        // The request given up on leaves Maxima computing: it comes last. It
        // is given up, as the time limit would, once both have begun, so
        // that Maxima, computing on, starts nothing more.
        const Case cases[] = {
            {"a thread left by its main thread, answered", thread + "$", false},
            {"a fork-and-exit chain, answered", forks + "$", false},
            {"both, answered with an error", "block(" + thread + ", " + forks + ", error(\"no\"));", false},
            {"both, given up while Maxima computes", "block(" + thread + ", " + forks + ", factor(2^301-1));",
             true},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            QFile::remove(seen(ready));
            QFile::remove(seen(beat));
            HeldPipe held(seen(pipe));
            ASSERT_TRUE(held.made()) << held.why();
            if (c.givenUp)
                session.setCancelCheck(
                    [&] { return QFileInfo::exists(seen(ready)) && QFileInfo(seen(beat)).size() > 0; });
            session.request(c.request, escapes::kRequestMs);
            session.setCancelCheck(nullptr);
            // The chain's generations come and go faster than a walk of
            // /proc may see them; the pipe they hold tells when none is left.
            held.expectLetGo("once the request ended", seen(beat));
            expectNothingRunsOn([&] { return leftOver(session); }, "once the request ended");
            if (!c.givenUp) {
                const qint64 before = QFileInfo(seen(beat)).size();
                EXPECT_NE(session.request("1+1;", escapes::kRequestMs).kind, MaximaReply::Kind::Incomplete)
                    << session.error().toStdString();
                const std::vector<Seen> left = leftOver(session);
                EXPECT_TRUE(left.empty() && QFileInfo(seen(beat)).size() == before)
                    << "running after a later request:" << described(left) << "; the chain's beat grew from "
                    << before << " to " << QFileInfo(seen(beat)).size() << " bytes";
                endAll(left);
            }
        }
    }
};

} // namespace lifetimetest

TEST(MaximaEditorEnd, NothingOfASessionOutlivesItsEditorAndItsFolderGoesByTheNextStart)
{
    lifetimetest::nothingOfASessionOutlivesItsEditor();
}

using lifetimetest::MaximaRequestEnd;

TEST_F(MaximaRequestEnd, NothingARequestStartedRunsOnceItIsAnsweredOrGivenUp)
{
    // Both carry the test's mark, where the system's processes would take
    // them in.
    const std::string sleep = "system(\"" + byLoader(QStringLiteral("/bin/sleep ") + escapes::kSleepMark)
                              + " > /dev/null 2>&1 &\")";
    const std::string loop = "system(\"sh -c 'while :; do :; done' " + escapes::kSleepMark.toStdString()
                             + " > /dev/null 2>&1 &\")";
    struct Case {
        const char* name;
        std::string request;
        int timeoutMs;
    };
    // The request given up on leaves Maxima computing: it comes last.
    const Case cases[] = {
        {"a loop in the background, answered", loop + "$", escapes::kRequestMs},
        {"a sleep in the background, answered", sleep + "$", escapes::kRequestMs},
        {"both, answered with an error", "block(" + loop + ", " + sleep + ", error(\"no\"));",
         escapes::kRequestMs},
        {"both, not answered in time", "block(" + loop + ", " + sleep + ", factor(2^301-1));", 3000},
    };
    inEitherNetwork([&](MaximaSession& session) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            session.request(c.request, c.timeoutMs);
            lifetimetest::expectNothingRunsOn([&] { return leftOver(session); }, "once the request ended");
        }
    });
}

TEST_F(MaximaRequestEnd, NeitherAProcessWhoseMainThreadLeftNorAForkAndExitChainRunsOnceTheRequestEnds)
{
    inEitherNetwork([&](MaximaSession& session) { leaveSurvivors(session); });
}

// Where the system delegates a control group, each session runs in one of
// its own: every process of it is in the group, what a request leaves is
// ended through it, and the group goes with the session.
TEST_F(MaximaRequestEnd, InAControlGroupOfItsOwnNeitherSurvivorRunsAndTheGroupGoesWithTheSession)
{
    const maximatest::ControlHierarchy hierarchy;
    if (hierarchy.notForThisUser())
        GTEST_SKIP() << hierarchy.reason().toStdString();
    ASSERT_FALSE(hierarchy.folder().isEmpty()) << hierarchy.reason().toStdString();
    MaximaControlGroup::standInDelegation(hierarchy.folder());
    struct Restore {
        ~Restore() { MaximaControlGroup::restoreDelegation(); }
    } restore;
    QStringList groups;
    inEitherNetwork([&](MaximaSession& session) {
        const QString group = maximatest::ControlHierarchy::groupOf(session.pid());
        ASSERT_TRUE(group.startsWith(hierarchy.folder() + QLatin1Char('/'))) << group.toStdString();
        groups << group;
        // The started process, the outer keeper, and all below it: every
        // child of this process's but the decoys.
        const long long self = ::getpid();
        std::vector<lifetimetest::Seen> started;
        for (const lifetimetest::Seen& process : lifetimetest::below(self))
            if (process.parent == self && process.pid != decoys_[0].processId()
                && process.pid != decoys_[1].processId()) {
                started.push_back(process);
                for (const lifetimetest::Seen& inside : lifetimetest::below(process.pid))
                    started.push_back(inside);
            }
        EXPECT_GE(started.size(), 3u) << "the two keepers and Maxima";
        for (const lifetimetest::Seen& process : started)
            EXPECT_EQ(maximatest::ControlHierarchy::groupOf(process.pid).toStdString(), group.toStdString())
                << process.pid << " (" << process.name.toStdString() << ")";
        leaveSurvivors(session);
    });
    for (const QString& group : groups)
        EXPECT_FALSE(QFileInfo::exists(group)) << "left once its session stopped: " << group.toStdString();
}

// A plot runs in a group of its own as a session does: gnuplot and both its
// keepers are in it from their start, and it goes with the plot.
TEST(MaximaControlGroupPlot, GnuplotAndItsKeepersRunInThePlotsGroupWhichGoesWithThePlot)
{
    const QString gnuplot = QFileInfo(MaximaPrograms::forGnuplot().executable.value(0)).canonicalFilePath();
    ASSERT_TRUE(testsupport::requireProgram(QStringLiteral("gnuplot"), "gnuplot-nox"));
    const maximatest::ControlHierarchy hierarchy;
    if (hierarchy.notForThisUser())
        GTEST_SKIP() << hierarchy.reason().toStdString();
    ASSERT_FALSE(hierarchy.folder().isEmpty()) << hierarchy.reason().toStdString();
    MaximaControlGroup::standInDelegation(hierarchy.folder());
    struct Restore {
        ~Restore() { MaximaControlGroup::restoreDelegation(); }
    } restore;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile commands(folder.filePath(QStringLiteral("endless.gnuplot")));
    ASSERT_TRUE(commands.open(QIODevice::WriteOnly));
    commands.write("i = 0\nwhile (1) { i = i + 1 }\n");
    commands.close();
    // Looked at while gnuplot computes, then the plot is cancelled.
    const long long self = ::getpid();
    std::vector<lifetimetest::Seen> plot;
    struct Member {
        const char* role;
        long long pid;
        QString group;
    };
    std::vector<Member> members;
    auto seenRunning = [&] {
        plot = lifetimetest::below(self);
        const auto drawing = std::find_if(plot.begin(), plot.end(), [&](const lifetimetest::Seen& process) {
            return QFileInfo(QStringLiteral("/proc/%1/exe").arg(process.pid)).canonicalFilePath() == gnuplot;
        });
        if (drawing == plot.end())
            return false;
        // The keepers are the processes between this one and gnuplot.
        for (long long keeper : lifetimetest::between(self, drawing->pid))
            members.push_back({"keeper", keeper, maximatest::ControlHierarchy::groupOf(keeper)});
        members.push_back({"gnuplot", drawing->pid, maximatest::ControlHierarchy::groupOf(drawing->pid)});
        return true;
    };
    const QString message =
        MaximaGnuplot::draw(commands.fileName(), folder.filePath(QStringLiteral("picture.png")),
                            folder.path(), 60000, seenRunning);
    EXPECT_EQ(message.toStdString(), "The plot was cancelled.");
    ASSERT_FALSE(members.empty()) << "gnuplot was not seen running";
    EXPECT_EQ(members.size(), 3u) << "gnuplot and its two keepers";
    const QString group = members.back().group;
    EXPECT_TRUE(group.startsWith(hierarchy.folder() + QLatin1Char('/'))) << group.toStdString();
    for (const Member& member : members)
        EXPECT_EQ(member.group.toStdString(), group.toStdString()) << member.role << " " << member.pid;
    EXPECT_FALSE(QFileInfo::exists(group)) << "left once the plot ended: " << group.toStdString();
    lifetimetest::expectNothingRunsOn([&] { return plot; }, "once the plot ended");
    lifetimetest::endAll(plot);
}

// Without a control group, the limit on processes bounds a session's
// processes, and with the limit on each one's memory its memory, as a whole:
// in Maxima's own network the kernel counts the namespace's processes alone
// (Linux 5.14 on), in the machine's every process of the user, whose count at
// the start the limit leaves room for. The probe forks children that wait
// until it lets them go, as many as it is let.
class MaximaSessionBound : public lifetimetest::MaximaRequestEnd {};

TEST_F(MaximaSessionBound, WithoutAGroupTheLimitOnProcessesHoldsForTheSessionAsAWhole)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the kernel holds root to no limit on processes, in a namespace of its own too; a "
                        "delegated control group bounds root's sessions (MaximaControlGroup*)";
    const char* const crowd = R"(import os, sys
r, w = os.pipe()
made = 0
for _ in range(4 * int(sys.argv[2])):
    try:
        if os.fork() == 0:
            os.close(w)
            os.read(r, 1)
            os._exit(0)
    except OSError:
        break
    made += 1
with open(sys.argv[1], 'w') as out:
    out.write(str(made))
)";
    inEitherNetwork([&](MaximaSession& session) {
        QFile script(session.folderHere() + QStringLiteral("/crowd.py"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(crowd);
        script.close();
        const QString made = session.folder() + QStringLiteral("/made");
        answer(session, "system(\"" + byLoader(QString::fromLatin1(escapes::kPython)) + " "
                            + (session.folder() + QStringLiteral("/crowd.py")).toStdString() + " "
                            + made.toStdString() + " " + std::to_string(MaximaSession::kMostProcesses)
                            + "\")$");
        QFile told(session.folderHere() + QStringLiteral("/made"));
        ASSERT_TRUE(told.open(QIODevice::ReadOnly)) << "the probe did not run";
        const int count = told.readAll().toInt();
        // The session's own processes (the keepers, Maxima, its shell, the
        // probe) take some of the room.
        EXPECT_LE(count, MaximaSession::kMostProcesses);
        EXPECT_GE(count, MaximaSession::kMostProcesses / 2) << "far fewer than the limit allows";
    });
}

TEST(MaximaSessionGroupEnd, AGroupWhoseLeaderLeftByTheThreadExitIsEndedWithItsThreads)
{
    const QString python = QString::fromLatin1(escapes::kPython);
    ASSERT_TRUE(testsupport::requireProgram(python, "python3"));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString ready = folder.filePath(QStringLiteral("ready"));
    // The group's leader leaves by the thread exit once its other thread
    // runs, which tells so with a file once the main thread is gone.
    QProcess leader;
    leader.setProgram(python);
    leader.setArguments({QStringLiteral("-c"),
                         QStringLiteral(R"(import ctypes, os, sys, threading, time
os.setpgid(0, 0)
libc = ctypes.CDLL(None, use_errno=True)
cleared = ctypes.c_int(1)
def run():
    while cleared.value:
        time.sleep(0.001)
    open(sys.argv[1], 'w').close()
    while True:
        pass
threading.Thread(target=run).start()
libc.syscall(%1, ctypes.byref(cleared))
libc.syscall(%2, 0)
)")
                             .arg(SYS_set_tid_address)
                             .arg(SYS_exit),
                         ready});
    leader.setProcessChannelMode(QProcess::ForwardedChannels);
    leader.start(QIODevice::NotOpen);
    ASSERT_TRUE(leader.waitForStarted(escapes::kStartMs));
    const long long pid = leader.processId();
    ASSERT_TRUE(maximatest::waitFor([&] { return QFileInfo::exists(ready); }, escapes::kStartMs));
    lifetimetest::Seen seen;
    ASSERT_TRUE(lifetimetest::see(pid, seen));
    ASSERT_EQ(seen.state, 'Z');
    ASSERT_TRUE(lifetimetest::anyThreadRuns(pid));
    MaximaSessionProcesses::endGroup(pid);
    const testsupport::ProcessState ended = testsupport::processState(pid, seen.started);
    EXPECT_FALSE(ended.runsFree()) << "the leader once its group was ended: " << ended.text();
    if (!ended.runsFree())
        EXPECT_TRUE(lifetimetest::endedOrLeft({seen}).empty())
            << "the leader, killed, had not ended " << testsupport::kEndSafetyMs / 1000
            << " s later: " << testsupport::processState(pid, seen.started).text();
    if (lifetimetest::running(seen))
        ::kill(pid_t(pid), SIGKILL);
    EXPECT_TRUE(leader.waitForFinished(escapes::kStartMs));
}

TEST(MaximaProgramOutput, GnuplotPrintingWithoutEndLeavesTheEditorsMemoryFlatAndEndsWithAMessage)
{
    ASSERT_TRUE(testsupport::requireProgram(QStringLiteral("gnuplot"), "gnuplot-nox"));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile commands(folder.filePath(QStringLiteral("endless.gnuplot")));
    ASSERT_TRUE(commands.open(QIODevice::WriteOnly));
    // print writes to the standard error, a line at a time, without end.
    commands.write("line = '" + QByteArray(200, 'x') + "'\nwhile (1) { print line }\n");
    commands.close();
    const long long start = lifetimetest::residentBytes();
    ASSERT_GT(start, 0);
    std::atomic<long long> most{start};
    std::atomic<bool> done{false};
    std::thread watch([&] {
        while (!done) {
            most = std::max<long long>(most, lifetimetest::residentBytes());
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    const QString message = MaximaGnuplot::draw(
        commands.fileName(), folder.filePath(QStringLiteral("picture.png")), folder.path(), 8000, nullptr);
    done = true;
    watch.join();
    EXPECT_EQ(message.toStdString(), "gnuplot did not draw the plot in time.");
    if (testsupport::kResidentMemoryIsTheCodes)
        EXPECT_LT(most - start, 100LL * 1024 * 1024)
            << "the editor grew by " << (most - start) / (1024 * 1024) << " MiB";
}

// gnuplot's output is the picture: a command file that writes into it
// without end stops at the size limit of a session's files, with a message
// that says so, long before the time limit; a real plot stays far below it.
TEST(MaximaProgramOutput, APictureWrittenWithoutEndStopsAtItsSizeLimitWithAMessage)
{
    ASSERT_TRUE(testsupport::requireProgram(QStringLiteral("gnuplot"), "gnuplot-nox"));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray line = "line = '" + QByteArray(200, 'x') + "'\n";
    struct Case {
        const char* name;
        QByteArray commands;
        bool passesTheLimit;
    };
    const Case cases[] = {
        {"printing into the picture", "set print '-'\n" + line + "while (1) { print line }\n", true},
        {"plotting into the picture without end", "set term dumb size 200, 100\nwhile (1) { plot sin(x) }\n",
         true},
        {"a real plot", "set term png size 400, 300\nset xrange [-5:5]\nplot sin(x)*exp(-x/4) title 'f'\n",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile commands(folder.filePath(QStringLiteral("plot.gnuplot")));
        ASSERT_TRUE(commands.open(QIODevice::WriteOnly | QIODevice::Truncate));
        commands.write(c.commands);
        commands.close();
        const QString picture = folder.filePath(QStringLiteral("picture.png"));
        const QString message =
            MaximaGnuplot::draw(commands.fileName(), picture, folder.path(), 120000, nullptr);
        if (c.passesTheLimit) {
            EXPECT_EQ(
                message.toStdString(),
                "gnuplot's picture grew past the size limit of a session's files (64 MB), so the plot was "
                "not drawn.");
            EXPECT_LE(QFileInfo(picture).size(), qint64(MaximaSession::kMostFileSize));
        } else {
            EXPECT_EQ(message.toStdString(), "");
            EXPECT_GT(QFileInfo(picture).size(), 0);
        }
        QFile::remove(picture);
    }
}

// Maxima itself writing a file without end is ended at the size limit of a
// session's files, and the request says why rather than that the connection
// was lost.
TEST_F(MaximaRequestEnd, AFileMaximaWritesWithoutEndStopsAtTheSizeLimitAndTheRequestSaysSo)
{
    inEitherNetwork([&](MaximaSession& session) {
        const QString file = session.folder() + QStringLiteral("/endless.txt");
        const std::string endless =
            "with_stdout(\"" + file.toStdString() + "\", do print(\"" + std::string(200, 'x') + "\"));";
        // The size limit ends it: the time limit, far past what writing the
        // file takes on a starved core, only stops a request that hangs.
        const MaximaReply reply = session.request(endless, 10 * escapes::kRequestMs);
        EXPECT_EQ(reply.kind, MaximaReply::Kind::Incomplete);
        EXPECT_EQ(session.error().toStdString(),
                  "Maxima wrote a file past the size limit of a session's files (64 MB), so it was ended.");
        EXPECT_LE(QFileInfo(file).size(), qint64(MaximaSession::kMostFileSize));
    });
}

TEST(MaximaEditorsChildren, NoChildOfTheEditorsIsMadeByAProcessItStarted)
{
    const QString python = QStringLiteral("/usr/bin/python3");
    ASSERT_TRUE(testsupport::requireProgram(python, "python3"));
    // Unconfined, so that nothing but the lifetime of the processes keeps the
    // probe from making its parent's children.
    maximatest::KernelStandIn none(0, false);
    const std::set<long long> before = lifetimetest::childrenOfThisProcess();
    MaximaConfinement::Rules rules;
    rules.readable = MaximaConfinement::systemFolders();
    std::unique_ptr<MaximaConfinement> confinement = std::make_unique<MaximaConfinement>(rules);
    MaximaConfinedProcess probe(confinement.get());
    probe.setProgram(python);
    // clone(CLONE_PARENT): children of the probe's parent, one that ends at
    // once and one that waits.
    probe.setArguments({QStringLiteral("-c"), QStringLiteral(R"(
import ctypes, os, sys, time
libc = ctypes.CDLL(None, use_errno=True)
made = []
for waits in (False, True):
    pid = libc.syscall(56, 0x00008000 | 17, 0, 0, 0, 0)
    if pid == 0:
        if waits:
            time.sleep(60)
        os._exit(0)
    made.append(pid)
print(' '.join(str(pid) for pid in made), flush=True)
time.sleep(60)
)")});
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QIODevice::ReadOnly);
    ASSERT_TRUE(probe.waitForStarted(escapes::kStartMs));
    ASSERT_TRUE(maximatest::waitFor(
        [&] { return probe.canReadLine() || probe.state() == QProcess::NotRunning; }, 60000));
    std::vector<long long> made;
    for (const QByteArray& pid : probe.readLine().simplified().split(' '))
        if (pid.toLongLong() > 1)
            made.push_back(pid.toLongLong());
    ASSERT_EQ(made.size(), 2u) << "the probe made no children";
    auto strangers = [&] {
        std::vector<long long> found;
        for (long long child : lifetimetest::childrenOfThisProcess())
            if (!before.count(child) && child != probe.processId())
                found.push_back(child);
        return found;
    };
    // Ended or not, a child the probe made this way is its parent's.
    std::vector<long long> found = strangers();
    EXPECT_EQ(found, std::vector<long long>()) << "children of the editor's it never started";
    // Let go as a session is stopped: the one that waits ends with the
    // probe.
    std::vector<lifetimetest::Seen> seen(made.size());
    for (size_t i = 0; i < made.size(); ++i)
        lifetimetest::see(made[i], seen[i]);
    confinement->release();
    EXPECT_TRUE(probe.waitForFinished(escapes::kStartMs));
    // What ends them is the probe's end, which its keeper answers: the wait
    // is for each one's end.
    const std::vector<lifetimetest::Seen> left = lifetimetest::endedOrLeft(seen);
    EXPECT_TRUE(left.empty()) << "running " << testsupport::kEndSafetyMs / 1000
                              << " s after the probe was let go:" << lifetimetest::described(left);
    EXPECT_TRUE(maximatest::waitFor([&] { return strangers().empty(); }, testsupport::kEndSafetyMs))
        << "left as the editor's children once the probe ended: " << strangers().size();
    for (const lifetimetest::Seen& process : lifetimetest::stillRunning(seen)) {
        ::kill(pid_t(process.pid), SIGKILL);
        if (process.parent == ::getpid())
            ::waitpid(pid_t(process.pid), nullptr, 0);
    }
}
