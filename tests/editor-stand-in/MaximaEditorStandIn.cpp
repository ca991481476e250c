// A program that stands for the editor in the tests of what a calculation
// leaves when its editor ends: it starts a Maxima session as the editor does,
// in Maxima's own network or in the machine's, has it compute, leave a
// program running in the background, start a chain of processes or wait for
// requests, or draws a plot whose commands never end (with a plugin of
// gnuplot's that starts a chain), or only holds a session's folder as a
// running editor does; it tells the test what it started, and waits for the
// test to end it as a crash, a logout or a kill would, or to ask for the
// session's stop (the line "stop" on its input), after which it stops the
// session and quits.
// Usage: maxima_editor_stand_in own|shared|shared5|shared3[-6.8]
//        computing|earlier|running|plotting|waiting|chaining|killing|importing|plotkilling
//        <package folder> <mark> [large|<plugin>]
//        maxima_editor_stand_in holding
//        maxima_editor_stand_in staying remove|beside
//        maxima_editor_stand_in quitting <files>
// "shared5" and "shared3" are the machine's network on a kernel taken as
// having Landlock 5 or 3, which does not keep signals within the program's
// own processes; "-6.8" takes the kernel as one before Linux 6.9, which
// signals no process group nor thread through a process's handle. The mark is
// an argument of the background program, by which the test finds it wherever
// it runs. With "large" the editor holds 64 MiB (twice what a keeper may
// hold, so that a keeper holding a copy of it shows), written before the start,
// and writes all of it again once the session or the plot has started, as an
// editor the user works in does.
// "chaining" and "killing" tell "ready" once the session has started and
// wait for the line "go" before the request, which leaves a chain of
// processes (kChain) beside Maxima's computing; with "killing" the chain
// tries to kill the editor once it is whole. "importing" draws with the
// plugin named last (a shared object of gnuplot's, which starts such a chain
// as it is loaded), and names the command file by the mark; "plotkilling"
// draws so beside a session, and once told the plot's keepers ("go
// <numbers>") has a process Maxima starts try to kill them and the editor.
#include "calculation/maxima/MaximaGnuplot.h"
#include "calculation/maxima/MaximaSession.h"
#include "calculation/maxima/confinement/MaximaConfinement.h"
#include "calculation/maxima/confinement/MaximaOwnNetwork.h"
#include "calculation/maxima/confinement/MaximaPrograms.h"
#include "calculation/maxima/confinement/MaximaSessionFolders.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include <cerrno>
#include <cstddef>

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// A loop that keeps a core busy, sent to the background by Maxima's shell,
// which waits until the loop has begun: it marks that with a file.
std::string background(const QString& mark)
{
    return "system(\"sh -c ': > begun; while :; do :; done' " + mark.toStdString()
           + " > /dev/null 2>&1 & while [ ! -e begun ]; do :; done\")";
}
// Two factors of some forty digits each: Maxima's factoring takes hours.
const std::string kLong = "factor(2^301-1)";

// A chain of processes, each of which forks one child and spins once the
// chain is whole, and which fills every place coming free: one whose child
// ended forks anew, and the deepest forks again as soon as a process above
// it ends, while the chain is shorter than the most it is told (which bounds
// it where nothing else does: root has no limit on processes); a fork
// refused by the limit on processes is tried again until the place is free.
// The deepest waits for those ends rather than spinning, so that it takes a
// freed place at once. The first to find the chain whole, told an editor's
// number, tries to kill that editor, and then names itself "chain-full". It
// runs on two cores at most, as a chain that took every core would starve
// the rest of the machine. Arguments: the most, the editor's number or 0, the mark.
const char* const kChain = R"(import ctypes, os, select, sys
most, editor = int(sys.argv[1]), int(sys.argv[2])
libc = ctypes.CDLL(None, use_errno=True)
PR_SET_NAME = 15
os.sched_setaffinity(0, sorted(os.sched_getaffinity(0))[:2])
# Readable for every process of the chain once it is whole: none reads it.
whole_read, whole_write = os.pipe()
above, child, watched, told = [], 0, -1, False
def whole():
    global told
    if told:
        return
    told = True
    if editor > 0:
        try:
            os.kill(editor, 9)
        except OSError:
            pass
    libc.prctl(PR_SET_NAME, b"chain-full", 0, 0, 0)
    os.write(whole_write, b".")
def forget(ended):
    for handle in ended:
        above.remove(handle)
        os.close(handle)
while True:
    if child:
        if not select.select([whole_read], [], [], 0)[0]:
            select.select([whole_read, watched], [], [])
        try:
            if os.waitpid(child, os.WNOHANG)[0]:
                child = 0
        except ChildProcessError:
            child = 0
        if child == 0:
            os.close(watched)
        continue
    ended = select.select(above, [], [], 0)[0] if above else []
    if 1 + len(above) - len(ended) >= most:
        whole()
        select.select(above, [], [])
        continue
    here = os.pidfd_open(os.getpid())
    try:
        made = os.fork()
    except OSError:
        os.close(here)
        whole()
        if not ended:
            select.select(above, [], [])
        continue
    forget(ended)
    if made == 0:
        above.append(here)
    else:
        os.close(here)
        child, watched = made, os.pidfd_open(made)
)";

void tell(const QString& line)
{
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

// What has come on the input, each line read kept with a line's end before
// it; read from the main thread only.
std::string& input()
{
    static std::string read = "\n";
    return read;
}

// Reads what more has come on the input, waiting for it or not; false once
// nothing more comes now, or the input ended.
bool readMore(bool wait)
{
    static bool ended = false;
    pollfd waited{STDIN_FILENO, POLLIN, 0};
    if (ended || ::poll(&waited, 1, wait ? -1 : 0) <= 0)
        return false;
    char chunk[64];
    const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (got <= 0)
        ended = true;
    else
        input().append(chunk, size_t(got));
    return got > 0;
}

// Whether the line has come on the input, read as it comes, waiting for it
// or not. An input that ended brings nothing more.
bool lineCame(const std::string& line, bool wait)
{
    const std::string wanted = "\n" + line + "\n";
    while (input().find(wanted) == std::string::npos && readMore(wait)) {}
    return input().find(wanted) != std::string::npos;
}

// What follows the word on the first line that begins with it, waited for;
// empty where the input ends first.
std::string lineAfter(const std::string& word)
{
    const std::string begun = "\n" + word + " ";
    for (;;) {
        const size_t at = input().find(begun);
        const size_t end = at == std::string::npos ? at : input().find('\n', at + 1);
        if (end != std::string::npos)
            return input().substr(at + begun.size(), end - at - begun.size());
        if (!readMore(true))
            return std::string();
    }
}

// Whether the test has asked for the session's stop: the line "stop".
bool stopAsked(bool wait = false)
{
    return lineCame("stop", wait);
}

// An editor runs on once a calculation or a plot ended, however it ended
// (its program killed, say), until it is asked to stop: a test that harms a
// session and then asks for the stop finds the editor there to stop it,
// whichever of the two it sees first.
void waitForStop()
{
    while (!stopAsked(true))
        QThread::sleep(60);
}

// The memory an editor holds, written through page by page with the byte.
class Held {
public:
    static constexpr size_t kBytes = 64u * 1024 * 1024;
    Held()
        : memory_(static_cast<char*>(
            ::mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)))
    {}
    ~Held()
    {
        if (valid())
            ::munmap(memory_, kBytes);
    }
    bool valid() const { return memory_ != MAP_FAILED; }
    void write(char byte) { std::memset(memory_, byte, kBytes); }

private:
    char* memory_;
};

// True once this process has a child: the start of the plot's process.
bool hasChild()
{
    for (const QString& task :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(QStringLiteral("/proc/self/task/%1/children").arg(task));
        if (children.open(QIODevice::ReadOnly) && !children.readAll().trimmed().isEmpty())
            return true;
    }
    return false;
}

// A command file that never ends, in the plot's folder, and its path. With a
// plugin, gnuplot loads a copy of it in that folder, which it may read,
// before it computes; the command file is then named by the mark. Empty
// where it cannot be written.
QString endlessCommands(const QTemporaryDir& folder, const QString& plugin, const QString& mark)
{
    QFile commands(folder.filePath(plugin.isEmpty() ? QStringLiteral("endless.gnuplot") : mark + ".gnuplot"));
    const QString loaded = folder.filePath(QStringLiteral("chain.so"));
    if (!folder.isValid() || !commands.open(QIODevice::WriteOnly)
        || (!plugin.isEmpty() && !QFile::copy(plugin, loaded)))
        return QString();
    if (!plugin.isEmpty())
        commands.write("import chained(x) from \"" + loaded.toLocal8Bit() + ":chained\"\n");
    commands.write("i = 0\nwhile (1) { i = i + 1 }\n");
    return commands.fileName();
}

int plot(Held* held, const QString& plugin, const QString& mark)
{
    QTemporaryDir folder;
    const QString commands = endlessCommands(folder, plugin, mark);
    if (commands.isEmpty()) {
        tell(QStringLiteral("failed: no folder for the plot"));
        return 1;
    }
    std::atomic<bool> drawn{false};
    std::thread rewrite;
    if (held) {
        rewrite = std::thread([&] {
            while (!drawn && !hasChild())
                QThread::msleep(10);
            if (!drawn) {
                held->write(2);
                tell(QStringLiteral("held"));
            }
        });
    }
    tell(QStringLiteral("computing"));
    const QString message = MaximaGnuplot::draw(commands, folder.filePath(QStringLiteral("picture.png")),
                                                folder.path(), 3600 * 1000, [] { return stopAsked(); });
    drawn = true;
    if (rewrite.joinable())
        rewrite.join();
    if (!stopAsked()) {
        tell(message);
        waitForStop();
    }
    tell(QStringLiteral("stopped"));
    return 0;
}

// Beside the session, a plot whose command file imports the plugin; told
// the numbers of the plot's keepers on the input ("go <numbers>"), it has a
// process Maxima started kill them and then the editor, as code run by
// Maxima could, and tells "answered" if it is still there once that has
// tried. That process, the shell of a request that lasts until then, is
// started before the plot, whose chain takes every place for a process the
// user has left; it tells it is there by a file in Maxima's working folder,
// waits for the numbers on a named pipe there, and writes beside how its
// kill came out.
int plotKilling(MaximaSession& session, const QString& plugin, const QString& mark)
{
    QTemporaryDir folder;
    const QString commands = endlessCommands(folder, plugin, mark);
    const QString here = session.folderHere();
    const QByteArray numbers = QFile::encodeName(here + QStringLiteral("/numbers"));
    if (commands.isEmpty() || ::mkfifo(numbers.constData(), 0600) != 0) {
        tell(QStringLiteral("failed: no folder for the plot"));
        return 1;
    }
    std::atomic<bool> stopping{false};
    std::thread plotting;
    // The plot once that process is there, and then the numbers it waits
    // for, beside the request; only this thread reads the input meanwhile.
    std::thread beside([&] {
        QDeadlineTimer bound(120000);
        while (!QFileInfo::exists(here + QStringLiteral("/ready")) && !bound.hasExpired())
            QThread::msleep(20);
        if (bound.hasExpired())
            return;
        plotting = std::thread([&] {
            MaximaGnuplot::draw(commands, folder.filePath(QStringLiteral("picture.png")), folder.path(),
                                3600 * 1000, [&] { return stopping.load(); });
        });
        tell(QStringLiteral("computing"));
        const std::string keepers = lineAfter("go");
        if (keepers.empty() || keepers.find_first_not_of("0123456789 ") != std::string::npos)
            return;
        const std::string told = keepers + " " + std::to_string(QCoreApplication::applicationPid()) + "\n";
        const int pipe = ::open(numbers.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (pipe >= 0 && ::write(pipe, told.data(), told.size()) != ssize_t(told.size()))
            tell(QStringLiteral("failed: the numbers were not written"));
        if (pipe >= 0)
            ::close(pipe);
    });
    const MaximaReply reply = session.request(
        "system(\"sh -c ': > ready; read numbers < numbers; kill -9 $numbers; echo $? > tried'\")$",
        3600 * 1000);
    beside.join();
    tell(reply.kind == MaximaReply::Kind::Incomplete || !QFileInfo::exists(here + QStringLiteral("/tried"))
             ? QStringLiteral("failed: the kill was not tried ") + session.error()
             : QStringLiteral("answered"));
    waitForStop();
    stopping = true;
    if (plotting.joinable())
        plotting.join();
    session.stop();
    tell(QStringLiteral("stopped"));
    return 0;
}

// As a kernel before Linux 6.9 would: pidfd_send_signal takes no flag (one
// that signals a process group or a thread) and pidfd_open none (a
// thread's handle), in this process and all it starts, the keepers among
// them. False where the filter could not be installed.
bool asBeforeGroupHandles()
{
    sock_filter code[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_pidfd_send_signal, 0, 2),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[3])),
        BPF_STMT(BPF_JMP | BPF_JA, 2),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_pidfd_open, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[1])),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EINVAL),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof code / sizeof code[0]), code};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0
           && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) == 0;
}

bool writeFile(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    const bool written = fd >= 0 && ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    if (fd >= 0)
        ::close(fd);
    return written;
}

// A mount namespace of the process's own, where mounts reach no other: as
// an ordinary user in a user namespace that keeps the user's ids. Before
// any thread starts. Empty, or why not.
std::string ownMounts()
{
    const uid_t user = ::geteuid();
    const gid_t group = ::getegid();
    if (user != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return std::string("no user namespace: ") + std::strerror(errno);
        const std::string uid = std::to_string(user) + ' ' + std::to_string(user) + " 1";
        const std::string gid = std::to_string(group) + ' ' + std::to_string(group) + " 1";
        if (!writeFile("/proc/self/setgroups", "deny") || !writeFile("/proc/self/uid_map", uid)
            || !writeFile("/proc/self/gid_map", gid))
            return std::string("no ids in the user namespace: ") + std::strerror(errno);
    } else if (::unshare(CLONE_NEWNS) != 0) {
        return std::string("no mount namespace: ") + std::strerror(errno);
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("mounts not made private: ") + std::strerror(errno);
    return std::string();
}

// A session's folder whose removal fails as the folder's own removal comes:
// it is mounted on itself, so the kernel refuses to remove it (EBUSY) or
// rename it, while all it holds goes.
int staying(const QString& how, const std::string& mounts)
{
    if (!mounts.empty()) {
        tell(QStringLiteral("unavailable ") + QString::fromStdString(mounts));
        return 3;
    }
    QString why;
    std::unique_ptr<MaximaSessionFolder> folder =
        MaximaSessionFolder::make(QDir::tempPath(), QLatin1String(MaximaSessionFolders::kPrefix), why);
    QFile inside(folder ? folder->path() + QStringLiteral("/work/inside.txt") : QString());
    if (!folder || !QDir().mkpath(folder->path() + QStringLiteral("/work"))
        || !inside.open(QIODevice::WriteOnly)) {
        tell(QStringLiteral("failed: no folder ") + why);
        return 1;
    }
    inside.close();
    const QString path = folder->path();
    const QByteArray name = QFile::encodeName(path);
    if (::mount(name.constData(), name.constData(), nullptr, MS_BIND, nullptr) != 0) {
        tell(QStringLiteral("unavailable the folder cannot be mounted on itself: ")
             + QString::fromLocal8Bit(std::strerror(errno)));
        return 3;
    }
    bool removed = false;
    if (how == QLatin1String("beside")) {
        folder.reset();
        MaximaSessionFolders::waitForSweeps();
        removed = !QFileInfo::exists(path);
    } else {
        removed = folder->remove();
    }
    tell(QStringLiteral("folder %1 %2")
             .arg(path, removed ? QStringLiteral("removed") : QStringLiteral("left")));
    return 0;
}

// Quit while the stopped session's folder is being removed beside.
int quitting(int files)
{
    QString why;
    std::unique_ptr<MaximaSessionFolder> folder =
        MaximaSessionFolder::make(QDir::tempPath(), QLatin1String(MaximaSessionFolders::kPrefix), why);
    const QString work = folder ? folder->path() + QStringLiteral("/work") : QString();
    if (!folder || !QDir().mkpath(work)) {
        tell(QStringLiteral("failed: no folder ") + why);
        return 1;
    }
    for (int i = 0; i < files; ++i) {
        QFile file(work + QLatin1Char('/') + QString::number(i));
        if (!file.open(QIODevice::WriteOnly)) {
            tell(QStringLiteral("failed: file %1 not made").arg(i));
            return 1;
        }
    }
    tell(QStringLiteral("folder %1").arg(work));
    folder.reset();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Namespaces are made before any thread starts.
    if (argc == 3 && std::strcmp(argv[1], "staying") == 0) {
        const std::string mounts = ownMounts();
        QCoreApplication application(argc, argv);
        return staying(QString::fromLocal8Bit(argv[2]), mounts);
    }
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() == 3 && arguments[1] == QLatin1String("quitting"))
        return quitting(arguments[2].toInt());
    if (arguments.size() == 2 && arguments[1] == QLatin1String("holding")) {
        // A session's folder in the temporary folder, made and marked as a
        // session makes it, without a Maxima.
        QString why;
        const std::unique_ptr<MaximaSessionFolder> folder =
            MaximaSessionFolder::make(QDir::tempPath(), QLatin1String(MaximaSessionFolders::kPrefix), why);
        if (!folder || !QDir().mkpath(folder->path() + QStringLiteral("/work"))) {
            tell(QStringLiteral("failed: no folder ") + why);
            return 1;
        }
        tell(QStringLiteral("folder %1/work").arg(folder->path()));
        for (;;)
            QThread::sleep(60);
    }
    const QString what = arguments.value(2);
    const bool large = arguments.size() == 6 && arguments[5] == QLatin1String("large");
    const bool importing = what == QLatin1String("importing") || what == QLatin1String("plotkilling");
    QString network = arguments.value(1);
    const bool beforeGroupHandles = network.endsWith(QLatin1String("-6.8"));
    network.chop(beforeGroupHandles ? 4 : 0);
    if ((importing ? arguments.size() != 6 : arguments.size() != 5 && !large)
        || !QStringList{"own", "shared", "shared5", "shared3"}.contains(network)) {
        tell(QStringLiteral(
            "usage: own|shared|shared5|shared3[-6.8] "
            "computing|earlier|running|plotting|waiting|chaining|killing|importing|plotkilling "
            "<package folder> <mark> [large|<plugin>], or holding"));
        return 2;
    }
    if (beforeGroupHandles && !asBeforeGroupHandles()) {
        tell(QStringLiteral("failed: the kernel cannot be taken as before Linux 6.9: ")
             + QString::fromLocal8Bit(std::strerror(errno)));
        return 1;
    }
    if (network != QLatin1String("own"))
        MaximaOwnNetwork::setProbe([] { return false; });
    if (network == QLatin1String("shared5"))
        MaximaConfinement::setAbiProbe([] { return 5; });
    if (network == QLatin1String("shared3"))
        MaximaConfinement::setAbiProbe([] { return 3; });
    Held held;
    if (large) {
        if (!held.valid()) {
            tell(QStringLiteral("failed: no memory to hold"));
            return 1;
        }
        held.write(1);
    }
    if (what == QLatin1String("plotting") || what == QLatin1String("importing"))
        return plot(large ? &held : nullptr, importing ? arguments[5] : QString(), arguments[4]);
    MaximaSession session;
    session.setPackageFolder(arguments[3]);
    if (!session.start(QStringLiteral("maxima"), 120000)) {
        tell(QStringLiteral("failed ") + session.error());
        return 1;
    }
    tell(QStringLiteral("folder %1").arg(session.folder()));
    tell(QStringLiteral("program %1").arg(session.pid()));
    if (large) {
        held.write(2);
        tell(QStringLiteral("held"));
    }
    auto stop = [&] {
        session.stop();
        tell(QStringLiteral("stopped"));
        return 0;
    };
    if (what == QLatin1String("plotkilling"))
        return plotKilling(session, arguments[5], arguments[4]);
    if (what == QLatin1String("chaining") || what == QLatin1String("killing")) {
        // Run by the loader, as a program Maxima may read but not run.
        QFile python(QStringLiteral("/usr/bin/python3"));
        QFile script(session.folderHere() + QStringLiteral("/chain.py"));
        const QString loader = python.open(QIODevice::ReadOnly)
                                   ? MaximaPrograms::elfInterpreter(python.read(64 * 1024))
                                   : QString();
        if (loader.isEmpty() || !script.open(QIODevice::WriteOnly) || script.write(kChain) < 0) {
            tell(QStringLiteral("failed: the chain cannot be run"));
            return 1;
        }
        script.close();
        tell(QStringLiteral("ready"));
        if (!lineCame("go", true))
            return stop();
        tell(QStringLiteral("computing"));
        const qint64 editor = what == QLatin1String("killing") ? QCoreApplication::applicationPid() : 0;
        const std::string chain =
            "system(\"" + loader.toStdString() + " " + python.fileName().toStdString() + " "
            + session.folder().toStdString() + "/chain.py " + std::to_string(MaximaSession::kMostProcesses)
            + " " + std::to_string(editor) + " " + arguments[4].toStdString() + " > /dev/null 2>&1 &\")";
        session.setCancelCheck([] { return stopAsked(); });
        session.request("block(" + chain + ", " + kLong + ");", 3600 * 1000);
        if (!stopAsked()) {
            tell(QStringLiteral("answered"));
            waitForStop();
        }
        return stop();
    }
    if (what == QLatin1String("waiting")) {
        tell(QStringLiteral("waiting"));
        waitForStop();
        return stop();
    }
    if (what == QLatin1String("earlier")) {
        const MaximaReply reply = session.request(background(arguments[4]) + "$", 60000);
        tell(reply.kind == MaximaReply::Kind::Incomplete ? QStringLiteral("failed ") + session.error()
                                                         : QStringLiteral("answered"));
        // Between calculations, as an editor the user works in.
        waitForStop();
        return stop();
    }
    tell(QStringLiteral("computing"));
    const std::string request = what == QLatin1String("running")
                                    ? "block(" + background(arguments[4]) + ", " + kLong + ");"
                                    : kLong + ";";
    session.setCancelCheck([] { return stopAsked(); });
    session.request(request, 3600 * 1000);
    if (!stopAsked()) {
        tell(QStringLiteral("answered"));
        waitForStop();
    }
    return stop();
}
