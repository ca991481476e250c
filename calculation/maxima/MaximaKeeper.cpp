// The keeper between the editor and a confined program. It runs between
// fork and exec in a copy of the editor, so it makes only async-signal-safe
// calls and never allocates: what it reads of /proc stays on its stack.
#include "calculation/maxima/MaximaKeeper.h"

#include "calculation/maxima/MaximaAfterFork.h"
#include "calculation/maxima/MaximaFolderListing.h"
#include "calculation/maxima/MaximaProcessStat.h"

#include <cerrno>
#include <cstring>
#include <initializer_list>

#ifdef __linux__
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#ifdef __linux__

namespace {

// Ends this process as the wait status says another ended: with the same
// code, or by the same signal, so that the editor sees the program's end.
[[noreturn]] void endAs(int status) noexcept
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
        ::_exit(128 + signal);
    }
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 127);
}

// Kills every child of the keeper (a single thread) that the kernel lists;
// the number signalled, or -1 where the list cannot be read.
int killChildrenListed() noexcept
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
int killChildrenSeen() noexcept
{
    const int folder = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return -1;
    const pid_t self = ::getpid();
    int killed = 0;
    MaximaFolderListing::forEachName(folder, [&](const char* name) {
        if (*name < '1' || *name > '9')
            return;
        char path[64] = "/proc/";
        size_t end = 6;
        for (const char* c = name; *c && end < 48; ++c)
            path[end++] = *c;
        std::memcpy(path + end, "/stat", 6);
        const int stat = ::open(path, O_RDONLY | O_CLOEXEC);
        if (stat < 0)
            return;
        char line[512];
        const ssize_t read = ::read(stat, line, sizeof line);
        ::close(stat);
        if (read <= 0)
            return;
        long long pid = 0;
        for (const char* c = name; *c >= '0' && *c <= '9'; ++c)
            pid = pid * 10 + (*c - '0');
        if (MaximaProcessStat::parse(line, read).parent == self && ::kill(pid_t(pid), SIGKILL) == 0)
            ++killed;
    });
    ::close(folder);
    return killed;
}

// Ends every process below the keeper. In processes of their own, the
// namespace ends with its first process, the keeper's one child; elsewhere
// the keeper kills its children round by round, and each one's own children
// come to the keeper as it ends.
void endAllBelow(pid_t below, bool belowEnded, bool ownProcesses) noexcept
{
    if (ownProcesses) {
        // Its /proc is now the namespace's, where the keeper is not seen.
        if (!belowEnded)
            ::kill(below, SIGKILL);
        for (;;)
            if (::waitpid(-1, nullptr, 0) < 0 && errno != EINTR)
                return;
    }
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

// The keeper's watch: the editor's pipe, the signals that end a process,
// and the ends of its children. Descriptors 0, 1 and 2 are the pipe, the
// report of the program's end from the namespace's first process, and the
// signals.
[[noreturn]] void watch(pid_t below, bool ownProcesses) noexcept
{
    constexpr int kEditor = 0;
    constexpr int kEnded = 1;
    constexpr int kSignals = 2;
    int status = 0;
    bool belowEnded = false;
    auto reap = [&] {
        for (;;) {
            int wait = 0;
            const pid_t gone = ::waitpid(-1, &wait, WNOHANG);
            if (gone < 0 && errno == EINTR)
                continue;
            if (gone <= 0)
                return;
            if (gone == below) {
                belowEnded = true;
                status = wait;
            }
        }
    };
    int signalled = 0;
    for (;;) {
        reap();
        if (belowEnded)
            break;
        pollfd watched[2] = {{kEditor, POLLIN, 0}, {kSignals, POLLIN, 0}};
        const int ready = ::poll(watched, 2, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            break;
        if (watched[1].revents & POLLIN) {
            signalfd_siginfo info{};
            if (::read(kSignals, &info, sizeof info) == ssize_t(sizeof info) && info.ssi_signo != SIGCHLD)
                signalled = int(info.ssi_signo);
        }
        // The editor never writes: readable or ended, it is gone or let go.
        if (signalled || (watched[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)))
            break;
    }
    if (belowEnded && ownProcesses) {
        // The namespace's first process wrote how the program ended.
        int programs = 0;
        ssize_t got;
        do
            got = ::read(kEnded, &programs, sizeof programs);
        while (got < 0 && errno == EINTR);
        if (got == ssize_t(sizeof programs))
            status = programs;
    }
    endAllBelow(below, belowEnded, ownProcesses);
    if (belowEnded)
        endAs(status);
    ::_exit(128 + (signalled ? signalled : SIGKILL));
}

} // namespace

MaximaKeeper::MaximaKeeper()
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) == 0) {
        keeperEnd_ = ends[0];
        editorEnd_ = ends[1];
    }
}

MaximaKeeper::~MaximaKeeper()
{
    release();
    if (keeperEnd_ >= 0)
        ::close(keeperEnd_);
}

void MaximaKeeper::release()
{
    if (editorEnd_ >= 0)
        ::close(editorEnd_);
    editorEnd_ = -1;
}

bool MaximaKeeper::keep(bool ownProcesses) const noexcept
{
    if (keeperEnd_ < 0 || editorEnd_ < 0) {
        errno = EBADF;
        return false;
    }
    // The editor's handler of its children's ends (Qt's) is no business of
    // these processes.
    MaximaAfterFork::setSignalDefault(SIGCHLD);
    // The process below tells the keeper how the program ended; the keeper
    // holding the other end tells it that the keeper is still there.
    int ended[2];
    if (::pipe2(ended, O_CLOEXEC) != 0)
        return false;
    const pid_t below = ::fork();
    if (below < 0) {
        const int error = errno;
        ::close(ended[0]);
        ::close(ended[1]);
        errno = error;
        return false;
    }
    if (below == 0) {
        ::close(ended[0]);
        ::close(keeperEnd_);
        // The program, or the namespace's first process that ends the rest
        // as it ends, dies with the keeper, even a keeper killed.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0);
        pollfd keeper{ended[1], 0, 0};
        if (::poll(&keeper, 1, 0) > 0 && (keeper.revents & POLLERR))
            ::_exit(127); // the keeper ended before the death signal was asked for
        told_ = ended[1];
        return true;
    }

    // The keeper: it adopts what the processes below leave behind, and
    // waits for the signals that would end it as events, ending all below
    // first. Every other signal does as it would to a new process: the
    // handlers are the editor's.
    for (int signal = 1; signal < NSIG; ++signal)
        MaximaAfterFork::setSignalDefault(signal);
    sigset_t waited;
    sigemptyset(&waited);
    for (int signal : {SIGCHLD, SIGTERM, SIGHUP, SIGINT, SIGQUIT})
        sigaddset(&waited, signal);
    ::sigprocmask(SIG_BLOCK, &waited, nullptr);
    const int signalEvents = ::signalfd(-1, &waited, SFD_CLOEXEC);
    ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
    // It holds nothing but what it watches: Qt's pipes end with the program,
    // whose start is seen when its exec closes the last copy. All three are
    // above 2, which the child's standard channels hold.
    if (signalEvents < 0 || ::dup2(keeperEnd_, 0) != 0 || ::dup2(ended[0], 1) != 1
        || ::dup2(signalEvents, 2) != 2) {
        ::kill(below, SIGKILL);
        ::_exit(127);
    }
    MaximaAfterFork::closeDescriptors(3, false);
    watch(below, ownProcesses);
}

#else

MaximaKeeper::MaximaKeeper() = default;
MaximaKeeper::~MaximaKeeper() = default;
void MaximaKeeper::release() {}
bool MaximaKeeper::keep(bool) const noexcept
{
    return true;
}

#endif
