// tarvolin-keeper: the two keepers a confined program of the editor's runs
// below (Maxima, gnuplot, a package's compilation), each a process of this
// small program, started by exec so that it holds none of the editor's
// memory. The outer keeper is the editor's child; the inner one is the
// program's parent (in processes of the program's own, their namespace's
// first process). Each adopts what the processes below it leave behind,
// watches the editor's pipe and the signals that end a process, and ends
// everything below it when the editor goes, when the other keeper goes or
// when the program ends; the outer one then ends as the program ended, so
// that the editor sees the program's end. The program leads a process group
// of its own below them, so nothing it sends to its group reaches them.
#include "calculation/maxima/confinement/MaximaAfterFork.h"
#include "calculation/maxima/confinement/MaximaFolderListing.h"
#include "calculation/maxima/confinement/MaximaProcessStat.h"
#include "calculation/maxima/confinement/keeper/MaximaKeeperProtocol.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <initializer_list>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace protocol = MaximaKeeperProtocol;

// What the keeper is told by its arguments.
struct Told {
    bool outer = false;
    // The one child it keeps: the inner keeper, or the program.
    pid_t child = -1;
    bool ownProcesses = false;
};

bool same(const char* a, const char* b)
{
    return std::strcmp(a, b) == 0;
}

// A process number as the kernel writes it: decimal digits, above 1 and
// within the highest number a process can have.
bool processNumber(const char* text, pid_t& number)
{
    constexpr long long kMost = 1 << 22;
    long long value = 0;
    if (*text < '1' || *text > '9')
        return false;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9' || value > kMost)
            return false;
        value = value * 10 + (*c - '0');
    }
    number = pid_t(value);
    return value > 1 && value <= kMost;
}

// The descriptor is open on a pipe with that access (O_RDONLY, O_WRONLY).
bool pipeEnd(int fd, int access)
{
    struct stat seen {};
    const int flags = ::fcntl(fd, F_GETFL);
    return ::fstat(fd, &seen) == 0 && S_ISFIFO(seen.st_mode) && flags >= 0 && (flags & O_ACCMODE) == access;
}

// The arguments and descriptors, each checked: a keeper run by hand, or
// given anything else, keeps nothing.
bool readTold(int argc, char** argv, Told& told)
{
    if (argc != protocol::kArguments)
        return false;
    told.outer = same(argv[1], protocol::kOuter);
    if (!told.outer && !same(argv[1], protocol::kInner))
        return false;
    if (!processNumber(argv[2], told.child))
        return false;
    told.ownProcesses = same(argv[3], protocol::kOwnProcesses);
    if (!told.ownProcesses && !same(argv[3], protocol::kSharedProcesses))
        return false;
    // The child is this process's: a number of anyone else's is no child.
    siginfo_t info{};
    if (::waitid(P_PID, id_t(told.child), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return false;
    return pipeEnd(protocol::kEditorDescriptor, O_RDONLY)
           && pipeEnd(protocol::kReportDescriptor, told.outer ? O_RDONLY : O_WRONLY);
}

// Ends this process as the wait status says another ended: with the same
// code, or by the same signal, so that the editor sees the program's end.
[[noreturn]] void endAs(int status)
{
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        // The program's core, if any, is written already.
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        MaximaAfterFork::setSignalDefault(signal);
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, signal);
        ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
        ::kill(::getpid(), signal);
        // A namespace's first process is not ended by its own signal.
        ::_exit(128 + signal);
    }
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 127);
}

// Kills every child of this process (a single thread) that the kernel
// lists; the number signalled, or -1 where the list cannot be read.
int killChildrenListed()
{
    const int fd = ::open("/proc/thread-self/children", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    int killed = 0;
    char text[512];
    long long partial = 0;
    bool inNumber = false;
    auto kill = [&](long long pid) {
        if (pid > 1 && ::kill(pid_t(pid), SIGKILL) == 0)
            ++killed;
    };
    ssize_t got;
    while ((got = ::read(fd, text, sizeof text)) > 0 || (got < 0 && errno == EINTR))
        if (got > 0)
            MaximaAfterFork::eachNumber(text, got, partial, inNumber, kill);
    if (inNumber)
        kill(partial);
    ::close(fd);
    return killed;
}

// The same from every process's stat, for kernels that list no children.
int killChildrenSeen()
{
    const int folder = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return -1;
    const pid_t self = ::getpid();
    int killed = 0;
    MaximaFolderListing::forEachName(folder, [&](const char* name) {
        pid_t pid = 0;
        if (!processNumber(name, pid))
            return;
        if (MaximaProcessStat::of(pid).parent == self && ::kill(pid, SIGKILL) == 0)
            ++killed;
    });
    ::close(folder);
    return killed;
}

// Kills this process's children round by round until it has none: what a
// killed one leaves behind comes to this process, which adopts it.
void endChildren()
{
    for (;;) {
        int killed = killChildrenListed();
        if (killed < 0)
            killed = killChildrenSeen();
        const pid_t gone = ::waitpid(-1, nullptr, killed > 0 ? 0 : WNOHANG);
        if (gone < 0 && errno == ECHILD)
            return;
        if (gone == 0 && killed <= 0) {
            // A child that could not be listed or signalled: once more,
            // shortly.
            pollfd none{-1, 0, 0};
            ::poll(&none, 1, 5);
        }
    }
}

// Waits for every child to end.
void reapAll()
{
    while (::waitpid(-1, nullptr, 0) >= 0 || errno == EINTR) {}
}

// A wait status as waitpid gives it, from what waitid told.
int statusOf(const siginfo_t& info)
{
    if (info.si_code == CLD_EXITED)
        return (info.si_status & 0xff) << 8;
    return (info.si_status & 0x7f) | (info.si_code == CLD_DUMPED ? 0x80 : 0);
}

// What ends a watch: the editor's pipe, the other keeper's end, a signal.
struct Ending {
    bool editor = false;
    bool otherKeeper = false;
    int signal = 0;
    bool any() const { return editor || otherKeeper || signal != 0; }
};

// Waits until the keeper is told to end or its child ends (ended() says so
// after each wake); the editor's pipe is readable or ended only when the
// editor is gone or let the start go, as the editor never writes to it.
template <typename Ended>
Ending watch(int signals, bool outer, Ended ended)
{
    Ending ending;
    while (!ended()) {
        pollfd watched[3] = {{protocol::kEditorDescriptor, POLLIN, 0},
                             {signals, POLLIN, 0},
                             // The inner keeper's end of the report tells
                             // it the outer one is gone.
                             {outer ? -1 : protocol::kReportDescriptor, 0, 0}};
        const int ready = ::poll(watched, 3, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0) {
            ending.signal = SIGKILL;
            break;
        }
        if (watched[1].revents & POLLIN) {
            signalfd_siginfo info{};
            if (::read(signals, &info, sizeof info) == ssize_t(sizeof info) && info.ssi_signo != SIGCHLD)
                ending.signal = int(info.ssi_signo);
        }
        ending.editor = (watched[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
        ending.otherKeeper = (watched[2].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
        if (ending.any())
            break;
    }
    return ending;
}

// The outer keeper: its child is the inner one. It ends as the program
// ended, told by the inner one; ended otherwise, it ends everything below
// it, the inner keeper first.
[[noreturn]] void keepOuter(const Told& told, int signals)
{
    int status = 0;
    bool innerEnded = false;
    auto ended = [&] {
        for (;;) {
            int wait = 0;
            const pid_t gone = ::waitpid(-1, &wait, WNOHANG);
            if (gone < 0 && errno == EINTR)
                continue;
            if (gone <= 0)
                return innerEnded;
            if (gone == told.child) {
                innerEnded = true;
                status = wait;
            }
        }
    };
    const Ending ending = watch(signals, true, ended);
    if (innerEnded) {
        int program = 0;
        ssize_t got;
        do
            got = ::read(protocol::kReportDescriptor, &program, sizeof program);
        while (got < 0 && errno == EINTR);
        if (got == ssize_t(sizeof program))
            status = program;
    } else {
        ::kill(told.child, SIGKILL);
    }
    // In processes of the program's own the namespace ends with the inner
    // keeper, its first process; elsewhere what the program left comes here.
    if (told.ownProcesses)
        reapAll();
    else
        endChildren();
    if (innerEnded)
        endAs(status);
    ::_exit(128 + (ending.signal ? ending.signal : SIGKILL));
}

// The inner keeper: its child is the program, which leads a group of its
// own. The program's number stays taken, and with it its group's, until
// this keeper takes the program's end, which it does last.
[[noreturn]] void keepInner(const Told& told, int signals)
{
    siginfo_t info{};
    // Takes the ends of the processes it adopted as they come, which would
    // otherwise count against the program's processes; the program's is
    // only looked at.
    auto ended = [&] {
        for (;;) {
            info = siginfo_t{};
            if (::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0 && errno == EINTR)
                continue;
            if (info.si_pid == 0)
                return false;
            if (info.si_pid == told.child)
                return true;
            ::waitpid(info.si_pid, nullptr, WNOHANG);
        }
    };
    const Ending ending = watch(signals, false, ended);
    const bool programEnded = !ending.any();
    const int status = statusOf(info);
    if (programEnded) {
        ssize_t written;
        do
            written = ::write(protocol::kReportDescriptor, &status, sizeof status);
        while (written < 0 && errno == EINTR);
    }
    if (told.ownProcesses) {
        // Every process of the namespace but this one.
        ::kill(-1, SIGKILL);
        reapAll();
    } else {
        ::kill(-told.child, SIGKILL);
        endChildren();
    }
    // The editor gone, the outer keeper may be unable to see it (stopped):
    // it ends too, with the group the two keepers share, which the outer
    // keeper leads (in processes of the program's own both lie outside, and
    // are seen as 0).
    if (ending.editor && !programEnded && ::getpgrp() == ::getppid())
        ::kill(0, SIGKILL);
    if (programEnded)
        endAs(status);
    ::_exit(128 + (ending.signal ? ending.signal : SIGKILL));
}

} // namespace

int main(int argc, char** argv)
{
    ::prctl(PR_SET_NAME, protocol::kName, 0, 0, 0);
    Told told;
    if (!readTold(argc, argv, told)) {
        static const char kUsage[] =
            "tarvolin-keeper is started by the Tarvolin editor for each program it confines, and keeps "
            "nothing when run otherwise.\n";
        const ssize_t written = ::write(STDERR_FILENO, kUsage, sizeof kUsage - 1);
        (void)written;
        return 2;
    }
    // Nothing of the editor's reaches the standard channels: they are
    // closed when the keeper starts.
    for (int fd = 0; fd < 3; ++fd)
        if (::fcntl(fd, F_GETFD) < 0 && ::open("/dev/null", O_RDWR | O_CLOEXEC) != fd)
            break;
    MaximaAfterFork::closeDescriptors(protocol::kReportDescriptor + 1, false);
    // The signals that would end it are events it reads, and end all below
    // it first; every other signal does what it does to a new process.
    for (int signal = 1; signal < NSIG; ++signal)
        MaximaAfterFork::setSignalDefault(signal);
    // The inner keeper's report to an outer one that is gone fails, and
    // does not end it.
    ::signal(SIGPIPE, SIG_IGN);
    sigset_t waited;
    sigemptyset(&waited);
    for (int signal : {SIGCHLD, SIGTERM, SIGHUP, SIGINT, SIGQUIT})
        sigaddset(&waited, signal);
    ::sigprocmask(SIG_SETMASK, &waited, nullptr);
    const int signals = ::signalfd(-1, &waited, SFD_CLOEXEC);
    // What the program's processes leave behind comes to the nearest keeper
    // (set before the exec too, which keeps it).
    ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
    if (signals < 0) {
        ::kill(told.child, SIGKILL);
        return 127;
    }
    if (told.outer)
        keepOuter(told, signals);
    keepInner(told, signals);
}
