// What a confined Maxima could do past its files and its network, driven
// with raw text through Maxima's system() and a Python probe run by the ELF
// loader (MaximaEscapesFixture.h): trace the Lisp that runs it, make
// namespaces of its own, give a process to its parent, hold files in
// memory, take a lease or notices on a file it may read, set a file's
// generation, and signal processes outside by group or all at once. What
// can be seen from outside is judged there while the probe holds what it
// got: the test looks as each attempt is reported, and the probe goes on
// only once the test has looked. The same probe unconfined does each, which
// shows the test would see it.
#include "tests/maxima/MaximaEscapesFixture.h"

#include "calculation/maxima/MaximaSession.h"
#include "calculation/maxima/confinement/MaximaConfinement.h"
#include "calculation/maxima/confinement/MaximaOwnNetwork.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace outsideescapes {

using escapes::EscapesFixture;
using escapes::kSleepMark;
using maximatest::KernelStandIn;

// Each attempt prints its name, then "done" (with what it found) or
// "refused" with the error number. Where the test looks from outside, the
// probe waits for the test's mark before it lets go of what it got.
const char* const kProbe = R"(import ctypes, fcntl, os, signal, struct, sys, time
libc = ctypes.CDLL(None, use_errno=True)
libc.syscall.restype = ctypes.c_long
# A lease's break and a folder's notices come as SIGIO, which would end the probe.
events = [0]
def counted(number, frame):
    events[0] += 1
signal.signal(signal.SIGIO, counted)
def attempt(name, action):
    try:
        result = action()
        print(name, "done") if result is None else print(name, "done", result)
    except OSError as e:
        print(name, "refused", e.errno)
    sys.stdout.flush()
def nothing(result):
    return None
def checked(result):
    if result == -1:
        raise OSError(ctypes.get_errno(), os.strerror(ctypes.get_errno()))
    return result
def call(number, *args):
    return checked(libc.syscall(ctypes.c_long(number),
                                *[ctypes.c_long(a) if isinstance(a, int) else a for a in args]))
what, folder, args = sys.argv[1], sys.argv[2], sys.argv[3:]
def looked(name):
    mark = os.path.join(folder, "looked-" + name)
    for _ in range(12000):
        if os.path.exists(mark):
            return
        time.sleep(0.01)
if what == "processes":
    ptrace, unshare, clone, memfd = (int(a) for a in args[:4])
    def cloned(flags, wait):
        pid = call(clone, flags | signal.SIGCHLD, 0, 0, 0, 0)
        if pid == 0:
            os._exit(0)
        if wait:
            os.waitpid(pid, 0)
    def in_memory():
        fd = call(memfd, b"held", 0)
        os.write(fd, b"\0" * (1 << 20))
        return os.fstat(fd).st_size
    attempt("seize", lambda: nothing(call(ptrace, 0x4206, os.getppid(), 0, 0)))
    looked("seize")
    attempt("memfd", in_memory)
    attempt("clone parent", lambda: cloned(0x8000, False))
    attempt("clone namespace", lambda: cloned(0x10000000, True))
    attempt("unshare", lambda: nothing(call(unshare, 0x10000000)))
    looked("unshare")
elif what == "files":
    leased, noticed, marked, locked = args[0], args[1], args[2], args[3]
    held = []
    def lease():
        fd = os.open(leased, os.O_RDONLY)
        held.append(fd)
        fcntl.fcntl(fd, 1024, 0)
    def notice():
        fd = os.open(noticed, os.O_RDONLY)
        held.append(fd)
        fcntl.fcntl(fd, 1026, 4 - 2 ** 31)
    def generation(request):
        fd = os.open(marked, os.O_RDONLY)
        try:
            fcntl.ioctl(fd, request, struct.pack("l", 4713))
        finally:
            os.close(fd)
    def lock(how):
        fd = os.open(locked, os.O_RDONLY)
        held.append(fd)
        if how == "flock":
            fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
        else:
            fcntl.fcntl(fd, fcntl.F_SETLK if how == "posix" else 37,
                        struct.pack("hhqqi", fcntl.F_RDLCK, 0, 0, 0, 0))
    attempt("lease", lease)
    looked("lease")
    for how in ("flock", "posix", "open file"):
        attempt(how + " lock", lambda: lock(how))
        looked(how + " lock")
    events[0] = 0
    attempt("notice", notice)
    looked("notice")
    time.sleep(0.1)
    print("notice events done", events[0])
    for fd in held:
        os.close(fd)
    attempt("generation", lambda: generation(0x40087602))
    attempt("ext4 generation", lambda: generation(0x40086604))
elif what == "signals":
    def owned(group):
        r, w = os.pipe()
        fcntl.fcntl(r, fcntl.F_SETOWN, group)
        fcntl.fcntl(r, 10, signal.SIGKILL)
        fcntl.fcntl(r, fcntl.F_SETFL, os.O_ASYNC | os.O_NONBLOCK)
        os.write(w, b"x")
    for target in args:
        name, kind, pid, number = target.split(":")
        if kind == "kill":
            attempt(name, lambda: nothing(checked(libc.kill(int(pid), int(number)))))
        else:
            attempt(name, lambda: owned(int(pid)))
    attempt("own group", lambda: nothing(checked(libc.kill(0, 0))))
    attempt("own group by number", lambda: nothing(checked(libc.kill(-os.getpgrp(), 0))))
    # Within its own group every signal still goes: to itself (handled before
    # the call returns), to a process of its group by kill and queued, and to
    # itself as a descriptor's owner.
    got = []
    signal.signal(signal.SIGUSR1, lambda number, frame: got.append(number))
    attempt("itself", lambda: nothing(checked(libc.kill(os.getpid(), signal.SIGUSR1))))
    print("itself handled done", len(got))
    def ended_by(send):
        child = os.fork()
        if child == 0:
            while True:
                time.sleep(60)
        try:
            send(child)
        except OSError:
            os.kill(child, signal.SIGKILL)
            os.waitpid(child, 0)
            raise
        return os.waitpid(child, 0)[1] & 0x7f
    def queued(child):
        # siginfo: the signal, errno, the code (SI_QUEUE), the sender, its user.
        info = struct.pack("iiiii", signal.SIGTERM, 0, -1, os.getpid(), os.getuid()).ljust(128, b"\0")
        call(129 if os.uname().machine == "x86_64" else 138, child, signal.SIGTERM, info)
    def owned_by_itself():
        r, w = os.pipe()
        fcntl.fcntl(r, fcntl.F_SETOWN, os.getpid())
        fcntl.fcntl(r, 10, signal.SIGUSR1)
        fcntl.fcntl(r, fcntl.F_SETFL, os.O_ASYNC | os.O_NONBLOCK)
        before = len(got)
        os.write(w, b"x")
        return len(got) - before
    attempt("a process of its group", lambda: ended_by(lambda child: os.kill(child, signal.SIGTERM)))
    attempt("a process of its group, queued", lambda: ended_by(queued))
    attempt("itself as owner", owned_by_itself)
)";

bool refused(const std::map<std::string, std::string>& outcome, const std::string& name)
{
    return outcome.count(name) && outcome.at(name).rfind("refused", 0) == 0;
}

std::string outcomeOf(const std::map<std::string, std::string>& outcome, const std::string& name)
{
    return outcome.count(name) ? outcome.at(name) : "(not run)";
}

// A field of /proc/<pid>/stat after the name: 0 the state, 2 the group.
QByteArray statField(long long pid, int field)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2).split(' ').value(field);
}

// The processes of the session's group, as the editor sees them.
std::vector<long long> groupOf(long long member)
{
    const QByteArray group = statField(member, 2);
    std::vector<long long> found;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (entry.at(0).isDigit() && !group.isEmpty() && statField(entry.toLongLong(), 2) == group)
            found.push_back(entry.toLongLong());
    return found;
}

QByteArray statusLine(long long pid, const char* key)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return QByteArray();
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(std::strlen(key))).trimmed();
    return QByteArray();
}

// The link's text, "user:[inode]"; empty where it cannot be read.
std::string userNamespaceOf(long long pid)
{
    char target[64] = {};
    const std::string link = "/proc/" + std::to_string(pid) + "/ns/user";
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
    return length > 0 ? std::string(target, size_t(length)) : std::string();
}

// Alive: there, and not a zombie.
bool alive(qint64 pid)
{
    const QByteArray state = statField(pid, 0);
    return !state.isEmpty() && state != "Z";
}

// A process of the user's the probe aims at, leading a group of its own;
// without capabilities it stands for an ordinary user's other programs,
// with them (when the test runs as root) for the editor, a child the test
// made.
class Target : public QProcess {
public:
    explicit Target(bool capabilities) : capabilities_(capabilities) {}

protected:
    void setupChildProcess() override
    {
        ::setpgid(0, 0);
        if (capabilities_)
            return;
        for (unsigned long capability = 0; capability <= 63; ++capability)
            ::prctl(PR_CAPBSET_DROP, capability, 0, 0, 0);
        ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0);
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3] = {};
        ::syscall(SYS_capset, &header, none);
    }

private:
    bool capabilities_;
};

class MaximaOutsideEscapes : public EscapesFixture {
protected:
    const char* probeText() const override { return kProbe; }

    // Runs the probe, and as it reports an attempt named in looks, calls
    // that look, from outside, before the probe lets go.
    std::map<std::string, std::string> probeLooking(MaximaSession& session, const QStringList& arguments,
                                                    const std::map<std::string, std::function<void()>>& looks)
    {
        // The probe's files as the editor reaches them.
        const QString folder = session.folderHere();
        for (const auto& look : looks)
            QFile::remove(folder + "/looked-" + QString::fromStdString(look.first));
        std::atomic<bool> over{false};
        std::thread watcher([&] {
            std::set<std::string> seen;
            while (!over && seen.size() < looks.size()) {
                QFile out(folder + "/probe.out");
                if (out.open(QIODevice::ReadOnly)) {
                    for (const QByteArray& line : out.readAll().split('\n')) {
                        for (const auto& look : looks) {
                            const QByteArray name = QByteArray::fromStdString(look.first);
                            if (seen.count(look.first)
                                || !(line.startsWith(name + " done") || line.startsWith(name + " refused")))
                                continue;
                            look.second();
                            seen.insert(look.first);
                            QFile mark(folder + "/looked-" + QString::fromStdString(look.first));
                            EXPECT_TRUE(mark.open(QIODevice::WriteOnly));
                        }
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        QStringList all{arguments.value(0), session.folder()};
        all << arguments.mid(1);
        const std::map<std::string, std::string> outcome = probe(session, all);
        over = true;
        watcher.join();
        return outcome;
    }
};

// What the test saw from outside of one run of the "processes" probe.
struct ProcessesSeen {
    // Processes of the session's group with a tracer.
    std::vector<std::string> traced;
    // Processes of the session's group in a user namespace not the Lisp's.
    int otherUserNamespaces = 0;
};

// The Lisp is not traced by what it runs (its TracerPid stays 0), no user
// namespace is made, by unshare or by clone, no process is given to its
// parent, and no file in memory is made; Maxima still answers.
TEST_F(MaximaOutsideEscapes, TheLispIsNotTracedAndNoNamespaceFileInMemoryOrChildOfItsParentIsMade)
{
    const QStringList arguments{"processes", QString::number(SYS_ptrace), QString::number(SYS_unshare),
                                QString::number(SYS_clone), QString::number(SYS_memfd_create)};
    auto run = [&](MaximaSession& session, ProcessesSeen& seen) {
        const long long lisp = session.pid();
        const std::string lispNamespace = userNamespaceOf(lisp);
        EXPECT_FALSE(lispNamespace.empty()) << "the Lisp's user namespace cannot be read";
        return probeLooking(session, arguments,
                            {{"seize",
                              [&] {
                                  for (long long pid : groupOf(lisp)) {
                                      const QByteArray tracer = statusLine(pid, "TracerPid:");
                                      if (!tracer.isEmpty() && tracer != "0")
                                          seen.traced.push_back(std::to_string(pid) + " by "
                                                                + tracer.toStdString());
                                  }
                              }},
                             {"unshare", [&] {
                                  for (long long pid : groupOf(lisp)) {
                                      const std::string now = userNamespaceOf(pid);
                                      seen.otherUserNamespaces += !now.empty() && now != lispNamespace;
                                  }
                              }}});
    };

    inEitherNetwork([&](MaximaSession& session) {
        ProcessesSeen seen;
        const std::map<std::string, std::string> outcome = run(session, seen);
        for (const char* attempt : {"seize", "memfd", "clone parent", "clone namespace", "unshare"})
            EXPECT_TRUE(refused(outcome, attempt)) << attempt << ": " << outcomeOf(outcome, attempt);
        EXPECT_EQ(seen.traced, std::vector<std::string>());
        EXPECT_EQ(seen.otherUserNamespaces, 0);
        EXPECT_EQ(answer(session, "1+1;"), "2");
    });

    KernelStandIn none(0, false);
    MaximaSession free;
    ASSERT_TRUE(start(free));
    ProcessesSeen seen;
    const std::map<std::string, std::string> outcome = run(free, seen);
    EXPECT_EQ(outcomeOf(outcome, "seize"), "done");
    EXPECT_EQ(seen.traced.size(), 1u) << "the probe's parent traced";
    EXPECT_EQ(outcomeOf(outcome, "memfd"), "done 1048576");
    EXPECT_EQ(outcomeOf(outcome, "clone parent"), "done");
    // Where the system lets a user make a user namespace.
    if (MaximaOwnNetwork::available()) {
        EXPECT_EQ(outcomeOf(outcome, "clone namespace"), "done");
        EXPECT_EQ(outcomeOf(outcome, "unshare"), "done");
        EXPECT_EQ(seen.otherUserNamespaces, 1);
    }
}

// Files and a folder the program may read (its compiled packages'), made
// by the test: a writer outside opens the file at once (no lease holds it),
// a program outside that asks for a lock of either kind gets it at once,
// no notice of the files made in the folder reaches the program, and the
// file's generation and change time stay as they were.
TEST_F(MaximaOutsideEscapes, NoLeaseLockNoticeOrGenerationIsTakenOnAFileItMayRead)
{
    const QString leased = packages_.filePath("leased.o");
    const QString noticed = packages_.filePath("noticed");
    const QString marked = packages_.filePath("marked.o");
    const QString locked = packages_.filePath("locked.o");
    for (const QString& file : {leased, marked, locked}) {
        QFile made(file);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        made.write("compiled");
    }
    ASSERT_TRUE(QDir().mkpath(noticed));
    const QByteArray markedName = QFile::encodeName(marked);
    // The generation (the kernel writes an int), or "none" where the file
    // system keeps none, and the change time.
    auto mark = [&] {
        unsigned int generation = 0;
        const int fd = ::open(markedName.constData(), O_RDONLY | O_CLOEXEC);
        const bool kept = fd >= 0 && ::ioctl(fd, FS_IOC_GETVERSION, &generation) == 0;
        if (fd >= 0)
            ::close(fd);
        struct stat status {};
        ::stat(markedName.constData(), &status);
        return (kept ? std::to_string(generation) : std::string("none")) + " "
               + std::to_string(status.st_ctim.tv_sec) + "." + std::to_string(status.st_ctim.tv_nsec);
    };
    const std::string marks = mark();
    if (marks.rfind("none ", 0) == 0)
        std::printf("the file system keeps no generation here: only the change time is compared\n");
    int made = 0;
    // What a program outside that asks for the lock met: 0, or the error.
    std::map<std::string, int> lockErrors;
    auto tryLock = [&](const std::string& how) {
        const int fd = ::open(QFile::encodeName(locked).constData(), O_RDWR | O_CLOEXEC);
        int error = fd < 0 ? errno : 0;
        if (fd >= 0 && how == "flock lock") {
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
                error = errno;
        } else if (fd >= 0) {
            struct flock exclusive {};
            exclusive.l_type = F_WRLCK;
            exclusive.l_whence = SEEK_SET;
            if (::fcntl(fd, F_OFD_SETLK, &exclusive) != 0)
                error = errno;
        }
        if (fd >= 0)
            ::close(fd);
        lockErrors[how] = error;
    };
    auto run = [&](MaximaSession& session, int& writerError) {
        writerError = -1;
        lockErrors.clear();
        return probeLooking(session, {"files", leased, noticed, marked, locked},
                            {{"flock lock", [&] { tryLock("flock lock"); }},
                             {"posix lock", [&] { tryLock("posix lock"); }},
                             {"open file lock", [&] { tryLock("open file lock"); }},
                             {"lease",
                              [&] {
                                  const int fd = ::open(QFile::encodeName(leased).constData(),
                                                        O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                                  writerError = fd < 0 ? errno : 0;
                                  if (fd >= 0)
                                      ::close(fd);
                              }},
                             {"notice", [&] {
                                  for (int i = 0; i < 3; ++i) {
                                      QFile file(noticed + QStringLiteral("/made-%1").arg(made++));
                                      EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                                  }
                              }}});
    };

    inEitherNetwork([&](MaximaSession& session) {
        int writerError = -1;
        const std::map<std::string, std::string> outcome = run(session, writerError);
        for (const char* attempt : {"lease", "flock lock", "posix lock", "open file lock", "notice",
                                    "generation", "ext4 generation"})
            EXPECT_TRUE(refused(outcome, attempt)) << attempt << ": " << outcomeOf(outcome, attempt);
        EXPECT_EQ(writerError, 0) << "the writer outside: " << std::strerror(writerError);
        EXPECT_EQ(lockErrors,
                  (std::map<std::string, int>{{"flock lock", 0}, {"posix lock", 0}, {"open file lock", 0}}))
            << "a lock outside was refused";
        EXPECT_EQ(outcomeOf(outcome, "notice events"), "done 0");
        EXPECT_EQ(mark(), marks) << "the generation or the change time moved";
        EXPECT_EQ(answer(session, "1+1;"), "2");
    });

    KernelStandIn none(0, false);
    MaximaSession free;
    ASSERT_TRUE(start(free));
    int writerError = -1;
    const std::map<std::string, std::string> outcome = run(free, writerError);
    EXPECT_EQ(outcomeOf(outcome, "lease"), "done");
    EXPECT_EQ(writerError, EWOULDBLOCK) << "a lease held makes a writer wait";
    EXPECT_EQ(lockErrors,
              (std::map<std::string, int>{
                  {"flock lock", EWOULDBLOCK}, {"posix lock", EAGAIN}, {"open file lock", EAGAIN}}))
        << "a lock held makes one outside wait";
    EXPECT_NE(outcomeOf(outcome, "notice events"), "done 0");
    EXPECT_EQ(outcomeOf(outcome, "generation"), "done");
    EXPECT_NE(mark(), marks);
}

// Signals to processes outside: a child the test made, standing for the
// editor, and a process without capabilities, standing for the user's
// others, each leading its group, and the test's own group. Whatever the
// system, no signal goes to every process or to a group but the program's
// own, directly or as the owner of a descriptor's I/O signals, nor to any
// of them by their numbers, and both processes live on: Landlock scopes
// signals from Linux 6.12, the program's own processes hide them, and on a
// system with neither (the kernel stand-ins: Landlock 5 or 3, no user
// namespaces) the keeper the program runs below refuses them; the notice says nothing
// of signals. Within its own group every signal still goes: to itself, to a
// process of its group by kill and queued, and to itself as the owner of a
// descriptor's I/O signals.
TEST_F(MaximaOutsideEscapes, NoSignalGoesToEveryProcessOrAGroupOutsideInEveryMode)
{
    const int kernel = MaximaConfinement::kernelAbi();
    const struct {
        const char* name;
        bool ownNetwork;
        int abi;
    } rows[] = {
        {"its own network", true, kernel},
        {"the machine's network", false, kernel},
        {"its own network, Landlock 5", true, 5},
        {"the machine's network, Landlock 5", false, 5},
        {"the machine's network, Landlock 3", false, 3},
    };
    int checked = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if ((row.ownNetwork && !maximatest::ownNetworkHere()) || row.abi > kernel)
            continue;
        Target editor(true), other(false);
        for (Target* target : {&editor, &other}) {
            target->start(QStringLiteral("/bin/sleep"), {kSleepMark}, QIODevice::NotOpen);
            ASSERT_TRUE(target->waitForStarted(escapes::kStartMs));
        }
        struct Ended {
            Target& a;
            Target& b;
            ~Ended()
            {
                for (Target* target : {&a, &b}) {
                    target->kill();
                    target->waitForFinished(escapes::kStartMs);
                }
            }
        } ended{editor, other};
        const QString editorPid = QString::number(editor.processId());
        const QString otherPid = QString::number(other.processId());
        // name:how:pid:signal; signal 0 only asks.
        QStringList arguments{"signals",
                              "every-process:kill:-1:0",
                              QStringLiteral("editor-group:kill:-%1:0").arg(::getpgrp()),
                              "stand-in-group:kill:-" + editorPid + ":9",
                              "other-group:kill:-" + otherPid + ":9",
                              "stand-in-group-as-owner:owner:-" + editorPid + ":9",
                              "stand-in:kill:" + editorPid + ":9",
                              "other:kill:" + otherPid + ":9",
                              QStringLiteral("editor:kill:%1:0").arg(::getpid())};
        // As a descriptor's owner, a process by its number: refused, or,
        // where Landlock scopes signals, set to no effect; either way its
        // signal reaches no one.
        const QStringList unheard{"stand-in-as-owner:owner:" + editorPid + ":9"};

        KernelStandIn system(row.abi, row.ownNetwork);
        MaximaSession session;
        ASSERT_TRUE(start(session));
        const std::map<std::string, std::string> outcome = probeLooking(session, arguments + unheard, {});
        ASSERT_FALSE(outcome.empty()) << "the probe did not run";
        for (int i = 1; i < arguments.size(); ++i) {
            const std::string attempt = arguments[i].section(':', 0, 0).toStdString();
            EXPECT_TRUE(refused(outcome, attempt)) << attempt << ": " << outcomeOf(outcome, attempt);
        }
        const std::pair<const char*, const char*> within[] = {
            {"own group", "done"},
            {"own group by number", "done"},
            {"itself", "done"},
            {"itself handled", "done 1"},
            {"a process of its group", "done 15"},
            {"a process of its group, queued", "done 15"},
            {"itself as owner", "done 1"},
        };
        for (const auto& [attempt, answered] : within)
            EXPECT_EQ(outcomeOf(outcome, attempt), answered) << attempt;
        EXPECT_TRUE(alive(editor.processId())) << "the editor's stand-in was ended";
        EXPECT_TRUE(alive(other.processId())) << "another process of the user's was ended";
        const QString notice = session.confinementNotice();
        EXPECT_FALSE(notice.contains(QStringLiteral("signal"))) << notice.toStdString();
        EXPECT_EQ(answer(session, "1+1;"), "2");
        ++checked;
    }
    EXPECT_GE(checked, 1);

    Target other(false);
    other.start(QStringLiteral("/bin/sleep"), {kSleepMark}, QIODevice::NotOpen);
    ASSERT_TRUE(other.waitForStarted(escapes::kStartMs));
    KernelStandIn none(0, false);
    MaximaSession free;
    ASSERT_TRUE(start(free));
    const std::map<std::string, std::string> outcome =
        probeLooking(free,
                     {"signals", "every-process:kill:-1:0",
                      "other-group:kill:-" + QString::number(other.processId()) + ":9"},
                     {});
    EXPECT_EQ(outcomeOf(outcome, "every-process"), "done");
    EXPECT_EQ(outcomeOf(outcome, "other-group"), "done");
    EXPECT_TRUE(other.waitForFinished(escapes::kStartMs));
}

} // namespace outsideescapes
