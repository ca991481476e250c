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
// of its own below them, so nothing it sends to its group reaches them, and
// which either keeper ends as a whole, the outer one before it ends the
// inner one.
// Where nothing else bounds where the program connects, the inner keeper
// makes its connections: the program's filter hands each connect here.
#include "calculation/maxima/confinement/MaximaAfterFork.h"
#include "calculation/maxima/confinement/MaximaFolderListing.h"
#include "calculation/maxima/confinement/MaximaProcessStat.h"
#include "calculation/maxima/confinement/keeper/MaximaKeeperProtocol.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include <fcntl.h>
#include <linux/seccomp.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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
    // The editor's port, whose connects the inner keeper makes; 0 for none.
    unsigned port = 0;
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
    pid_t port = 0;
    if (!same(argv[4], "0") && (!processNumber(argv[4], port) || port > 65535))
        return false;
    told.port = unsigned(port);
    struct stat seen {};
    if (told.port != 0
        && (told.outer || ::fstat(protocol::kNoticeDescriptor, &seen) != 0 || !S_ISSOCK(seen.st_mode)))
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

// Calls each with every child of that keeper (a single thread, so its own
// thread's list is all of them) that the kernel lists; how many it was
// called with, or -1 where the list cannot be read.
template <typename Each>
int eachChildListed(pid_t keeper, Each each)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/task/%d/children", int(keeper), int(keeper));
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    int called = 0;
    char text[512];
    long long partial = 0;
    bool inNumber = false;
    auto call = [&](long long pid) {
        if (pid > 1) {
            each(pid_t(pid));
            ++called;
        }
    };
    ssize_t got;
    while ((got = ::read(fd, text, sizeof text)) > 0 || (got < 0 && errno == EINTR))
        if (got > 0)
            MaximaAfterFork::eachNumber(text, got, partial, inNumber, call);
    if (inNumber)
        call(partial);
    ::close(fd);
    return called;
}

// The same from every process's stat, for kernels that list no children.
template <typename Each>
int eachChildSeen(pid_t keeper, Each each)
{
    const int folder = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return -1;
    int called = 0;
    MaximaFolderListing::forEachName(folder, [&](const char* name) {
        pid_t pid = 0;
        if (processNumber(name, pid) && MaximaProcessStat::of(pid).parent == keeper) {
            each(pid);
            ++called;
        }
    });
    ::close(folder);
    return called;
}

template <typename Each>
int eachChild(pid_t keeper, Each each)
{
    const int called = eachChildListed(keeper, each);
    return called >= 0 ? called : eachChildSeen(keeper, each);
}

// Kills the process group the child leads, where it leads one other than
// the keepers': the program's, or one that a process it started made where
// nothing kept it in the program's (a program run unconfined). The kernel
// signals a group as a whole, a fork under way included (its child gets the
// signal too), so a chain that forks again wherever a place comes free ends
// at once, however long. The child is not yet taken: only its parent takes
// it, this keeper or one this keeper holds stopped, so the group's number is
// still that group's, however soon numbers come round again.
void killLedGroup(pid_t child)
{
    const MaximaProcessStat stat = MaximaProcessStat::of(child);
    if (stat.complete && stat.group == child && stat.group != ::getpgrp())
        ::kill(-child, SIGKILL);
}

// Kills this keeper's children, and the groups they lead, round by round
// until it has none: what a killed one leaves behind comes to this keeper,
// which adopts it.
void endChildren()
{
    const pid_t self = ::getpid();
    for (;;) {
        int killed = 0;
        eachChild(self, [&](pid_t child) {
            killLedGroup(child);
            if (::kill(child, SIGKILL) == 0)
                ++killed;
        });
        // One end waited for where something was killed, then every end
        // that came meanwhile.
        pid_t gone = ::waitpid(-1, nullptr, killed > 0 ? 0 : WNOHANG);
        while (gone > 0)
            gone = ::waitpid(-1, nullptr, WNOHANG);
        if (gone < 0 && errno == ECHILD)
            return;
        if (killed <= 0) {
            // A child that could not be listed or signalled: once more,
            // shortly.
            pollfd none{-1, 0, 0};
            ::poll(&none, 1, 5);
        }
    }
}

// Stops the inner keeper and waits until it is stopped or has ended: either
// way it takes no end any more, so each process it has not taken keeps its
// number, and the group it leads the group's. One continued meanwhile is
// stopped again: the kernel continues, with a hang-up, the stopped
// processes of a group that is left without a parent in its session, as the
// keepers' is by the editor's end. True where it ended (its end is taken
// here).
bool holdStill(pid_t inner)
{
    ::kill(inner, SIGSTOP);
    for (;;) {
        siginfo_t info{};
        if (::waitid(P_PID, id_t(inner), &info, WSTOPPED | WCONTINUED | WEXITED) != 0) {
            if (errno == EINTR)
                continue;
            return true;
        }
        if (info.si_code == CLD_STOPPED)
            return false;
        if (info.si_code != CLD_CONTINUED)
            return true;
        ::kill(inner, SIGSTOP);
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

// The program's connects, where its filter hands them to the inner keeper:
// one to the editor's port on this machine's loopback is made here, by a
// socket of the keeper's that is connected to the editor and then takes the
// place of the program's, so that neither what the program changes in its
// memory once the address was read nor what it sets on the socket changes
// where it connects; any other is refused.
class Connects {
public:
    explicit Connects(unsigned port) : port_(port)
    {
        seccomp_notif_sizes sizes{};
        // The kernel's structures may have grown past the headers': it
        // writes and reads as many bytes as it says.
        sizesFit_ = ::syscall(SYS_seccomp, SECCOMP_GET_NOTIF_SIZES, 0, &sizes) == 0
                    && sizes.seccomp_notif <= sizeof request_ && sizes.seccomp_notif_resp <= sizeof response_;
    }
    ~Connects()
    {
        if (listener_ >= 0)
            ::close(listener_);
    }

    // What to wait on: the channel until the notices' descriptor comes,
    // then that; -1 for neither.
    int waitedOn() const { return port_ == 0 ? -1 : listener_ >= 0 ? listener_ : channel_; }

    // The descriptor waited on is ready, as poll told.
    void ready(short events)
    {
        if (listener_ < 0) {
            receive();
        } else if (events & POLLIN) {
            answer();
        } else {
            // Every process of the filter's has ended.
            ::close(listener_);
            listener_ = -1;
            port_ = 0;
        }
    }

private:
    void receive()
    {
        char data = 0;
        iovec part{&data, 1};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t got = ::recvmsg(channel_, &message, MSG_CMSG_CLOEXEC);
        if (got < 0 && errno == EINTR)
            return;
        const cmsghdr* header = got > 0 ? CMSG_FIRSTHDR(&message) : nullptr;
        if (header && header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_RIGHTS
            && header->cmsg_len == CMSG_LEN(sizeof(int)))
            std::memcpy(&listener_, CMSG_DATA(header), sizeof(int));
        // Once it came, or the program went on without it (it then makes no
        // connection at all), the channel has served.
        ::close(channel_);
        channel_ = -1;
        if (listener_ < 0)
            port_ = 0;
    }

    void answer()
    {
        std::memset(request_, 0, sizeof request_);
        if (!sizesFit_ || ::ioctl(listener_, SECCOMP_IOCTL_NOTIF_RECV, request_) != 0) {
            // The caller gone meanwhile (ENOENT), or a signal: the next one.
            if (!sizesFit_ || (errno != ENOENT && errno != EINTR)) {
                ::close(listener_);
                listener_ = -1;
                port_ = 0;
            }
            return;
        }
        seccomp_notif notice;
        std::memcpy(&notice, request_, sizeof notice);
        int error = ECONNREFUSED;
        const int target = int(notice.data.args[0]);
        if (notice.data.nr == __NR_connect && target >= 0 && toEditor(notice)) {
            error = 0;
            connectFor(notice, target, error);
        }
        std::memset(response_, 0, sizeof response_);
        seccomp_notif_resp response{};
        response.id = notice.id;
        response.error = -error;
        std::memcpy(response_, &response, sizeof response);
        ::ioctl(listener_, SECCOMP_IOCTL_NOTIF_SEND, response_);
    }

    // Whether the address the call names is the editor's port on this
    // machine's loopback, read from the caller's memory while its call is
    // still the one told of.
    bool toEditor(const seccomp_notif& notice) const
    {
        const unsigned long long length = notice.data.args[2];
        if (length < sizeof(sockaddr_in) || length > sizeof(sockaddr_in6))
            return false;
        char path[64];
        std::snprintf(path, sizeof path, "/proc/%u/mem", unsigned(notice.pid));
        const int memory = ::open(path, O_RDONLY | O_CLOEXEC);
        if (memory < 0)
            return false;
        sockaddr_in6 address{};
        const ssize_t got = ::pread(memory, &address, size_t(length), off_t(notice.data.args[1]));
        ::close(memory);
        std::uint64_t id = notice.id;
        if (got != ssize_t(length) || ::ioctl(listener_, SECCOMP_IOCTL_NOTIF_ID_VALID, &id) != 0)
            return false;
        if (address.sin6_family == AF_INET) {
            sockaddr_in four{};
            std::memcpy(&four, &address, sizeof four);
            return ntohs(four.sin_port) == port_ && (ntohl(four.sin_addr.s_addr) >> 24) == 127;
        }
        if (address.sin6_family != AF_INET6 || length < sizeof(sockaddr_in6)
            || ntohs(address.sin6_port) != port_)
            return false;
        static const unsigned char kLoopback[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
        static const unsigned char kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
        const unsigned char* bytes = address.sin6_addr.s6_addr;
        return std::memcmp(bytes, kLoopback, 16) == 0
               || (std::memcmp(bytes, kMapped, 12) == 0 && bytes[12] == 127);
    }

    // Connects a socket of the keeper's to the editor, and only then puts it
    // in place of the caller's descriptor, with its flags: nothing of the
    // program's touches it before its connection is made. The answer the
    // call gets, as an error number.
    void connectFor(const seccomp_notif& notice, int target, int& error) const
    {
        const int flags = descriptorFlags(notice.pid, target);
        if (flags < 0) {
            error = EBADF;
            return;
        }
        // Not waited for longer than a moment: meanwhile the keeper watches
        // nothing else. The editor listens before the program starts.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) {
            error = errno;
            return;
        }
        // The editor checks whose the connection is once it takes it, and
        // must find it the program's. Set on a connecting socket, this
        // option holds back the last packet of the handshake, without which
        // the editor sees no connection, until the first data goes out (the
        // program's, once it has the socket) or the kernel's delay for an
        // acknowledgement (a fifth of a second) runs out; the connection is
        // made all the same.
        const int held = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_DEFER_ACCEPT, &held, sizeof held);
        sockaddr_in editor{};
        editor.sin_family = AF_INET;
        editor.sin_port = htons(std::uint16_t(port_));
        editor.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&editor), sizeof editor) != 0) {
            error = errno;
            if (error == EINPROGRESS) {
                pollfd made{fd, POLLOUT, 0};
                socklen_t size = sizeof error;
                if (::poll(&made, 1, kMostConnectingMs) != 1
                    || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
                    error = ETIMEDOUT;
            }
        }
        // The program's socket blocks or not as the one it made did; the
        // flag is the open socket's, which the program shares.
        if (error == 0 && !(flags & O_NONBLOCK))
            ::fcntl(fd, F_SETFL, 0);
        seccomp_notif_addfd added{};
        added.id = notice.id;
        added.flags = SECCOMP_ADDFD_FLAG_SETFD;
        added.srcfd = std::uint32_t(fd);
        added.newfd = std::uint32_t(target);
        added.newfd_flags = (flags & O_CLOEXEC) ? O_CLOEXEC : 0;
        if (error == 0 && ::ioctl(listener_, SECCOMP_IOCTL_NOTIF_ADDFD, &added) < 0)
            error = errno != 0 ? errno : ECONNREFUSED;
        ::close(fd);
    }

    // The flags of a descriptor of that process, as its fdinfo shows them
    // (octal, with close-on-exec among them); -1 where it has none.
    static int descriptorFlags(unsigned pid, int fd)
    {
        char path[64];
        std::snprintf(path, sizeof path, "/proc/%u/fdinfo/%d", pid, fd);
        const int info = ::open(path, O_RDONLY | O_CLOEXEC);
        if (info < 0)
            return -1;
        char text[256];
        const ssize_t got = ::read(info, text, sizeof text - 1);
        ::close(info);
        if (got <= 0)
            return -1;
        text[got] = 0;
        const char* flags = std::strstr(text, "flags:");
        if (!flags)
            return -1;
        int value = 0;
        for (const char* c = flags + 6; *c; ++c) {
            if (*c >= '0' && *c <= '7')
                value = value * 8 + (*c - '0');
            else if (*c != ' ' && *c != '\t')
                break;
        }
        return value;
    }

    // How long a connection to the editor may take, which on this machine's
    // loopback is at once.
    static constexpr int kMostConnectingMs = 5000;

    unsigned port_;
    int channel_ = protocol::kNoticeDescriptor;
    int listener_ = -1;
    bool sizesFit_ = false;
    alignas(8) char request_[512];
    alignas(8) char response_[256];
};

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
Ending watch(int signals, bool outer, Ended ended, Connects* connects = nullptr)
{
    Ending ending;
    while (!ended()) {
        pollfd watched[4] = {{protocol::kEditorDescriptor, POLLIN, 0},
                             {signals, POLLIN, 0},
                             // The inner keeper's end of the report tells
                             // it the outer one is gone.
                             {outer ? -1 : protocol::kReportDescriptor, 0, 0},
                             {connects ? connects->waitedOn() : -1, POLLIN, 0}};
        const int ready = ::poll(watched, 4, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0) {
            ending.signal = SIGKILL;
            break;
        }
        if (connects && (watched[3].revents & (POLLIN | POLLHUP | POLLERR)))
            connects->ready(watched[3].revents);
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
// it. It takes no end but the inner keeper's while it watches: whatever
// comes to it once the inner keeper is gone (the program among them, where
// the inner keeper had not taken it) keeps its number, and the program's
// group its own, until that group is ended.
[[noreturn]] void keepOuter(const Told& told, int signals)
{
    int status = 0;
    bool innerEnded = false;
    auto ended = [&] {
        for (;;) {
            int wait = 0;
            const pid_t gone = ::waitpid(told.child, &wait, WNOHANG);
            if (gone < 0 && errno == EINTR)
                continue;
            if (gone == told.child) {
                innerEnded = true;
                status = wait;
            }
            return innerEnded;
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
    }
    if (told.ownProcesses) {
        // The namespace ends with the inner keeper, its first process.
        if (!innerEnded)
            ::kill(told.child, SIGKILL);
        reapAll();
    } else {
        // The program's group is ended here, before the inner keeper. The
        // inner keeper ends it too as it sees the editor gone, but where it
        // never gets to it (killed, stopped, or slower than this keeper on a
        // loaded machine) the program dies with it and what the program
        // started runs on, where killing it one by one never ends a chain
        // that fills every place coming free. Held still, the inner keeper
        // leaves the program where it is: its child, or, once it has ended,
        // this keeper's.
        const bool innerGone = innerEnded || holdStill(told.child);
        eachChild(innerGone ? ::getpid() : told.child, killLedGroup);
        if (!innerGone)
            ::kill(told.child, SIGKILL);
        endChildren();
    }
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
    Connects connects(told.port);
    const Ending ending = watch(signals, false, ended, &connects);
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
    MaximaAfterFork::closeDescriptors(
        told.port != 0 ? protocol::kNoticeDescriptor + 1 : protocol::kReportDescriptor + 1, false);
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
