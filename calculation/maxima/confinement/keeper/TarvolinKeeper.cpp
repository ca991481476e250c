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
#include <cstdlib>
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
    // Whether the inner keeper answers the program's signals.
    bool signals = false;
    // Whether notices of the program's calls come to the inner keeper.
    bool notices() const { return port != 0 || signals; }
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
    told.signals = same(argv[5], protocol::kAnswersSignals);
    if (!told.signals && !same(argv[5], protocol::kLeavesSignals))
        return false;
    struct stat seen {};
    if (told.notices()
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

// The /proc folder, opened; -1 where it cannot be.
int procFolder()
{
    return ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// Calls each with the number of every process the /proc folder lists, read
// as it stands when it is called.
template <typename Each>
long eachProcess(int proc, Each each)
{
    const int folder = ::openat(proc, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return -1;
    const long got = MaximaFolderListing::forEachName(folder, [&](const char* name) {
        pid_t pid = 0;
        if (processNumber(name, pid))
            each(pid);
    });
    ::close(folder);
    return got;
}

// Calls each with every child of that keeper (a single thread, so its own
// thread's list is all of them) that the kernel lists in that /proc; how
// many it was called with, or -1 where the list cannot be read.
template <typename Each>
int eachChildListed(int proc, pid_t keeper, Each each)
{
    char path[64];
    std::snprintf(path, sizeof path, "%d/task/%d/children", int(keeper), int(keeper));
    const int fd = ::openat(proc, path, O_RDONLY | O_CLOEXEC);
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

// A stat of the /proc folder, by the path below it.
MaximaProcessStat statAt(int folder, const char* path)
{
    const int fd = ::openat(folder, path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return MaximaProcessStat();
    char line[1024];
    ssize_t got;
    do
        got = ::read(fd, line, sizeof line);
    while (got < 0 && errno == EINTR);
    ::close(fd);
    return got > 0 ? MaximaProcessStat::parse(line, got) : MaximaProcessStat();
}

// The same from every process's stat, for kernels that list no children.
template <typename Each>
int eachChildSeen(int proc, pid_t keeper, Each each)
{
    int called = 0;
    const long got = eachProcess(proc, [&](pid_t pid) {
        char path[32];
        std::snprintf(path, sizeof path, "%d/stat", int(pid));
        if (statAt(proc, path).parent == keeper) {
            each(pid);
            ++called;
        }
    });
    return got < 0 ? -1 : called;
}

template <typename Each>
int eachChild(int proc, pid_t keeper, Each each)
{
    const int called = eachChildListed(proc, keeper, each);
    return called >= 0 ? called : eachChildSeen(proc, keeper, each);
}

// The flags of pidfd_send_signal from Linux 6.9, and of pidfd_open, which a
// system's headers may not have yet.
constexpr unsigned kToThread = 1U << 0;       // PIDFD_SIGNAL_THREAD
constexpr unsigned kToProcessGroup = 1U << 2; // PIDFD_SIGNAL_PROCESS_GROUP

// A process's folder in that /proc, opened: a handle through which a signal
// reaches that process or none (pidfd_send_signal takes it as a pidfd),
// and through which only its files are read, however soon its number comes
// round again to another.
int handleOf(int proc, pid_t pid)
{
    char name[24];
    std::snprintf(name, sizeof name, "%d", int(pid));
    return ::openat(proc, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

long sendThrough(int handle, int signal, unsigned flags)
{
    return ::syscall(SYS_pidfd_send_signal, handle, signal, nullptr, flags);
}

// Whether the handle's process has a thread that has not ended: one whose
// first thread left while the others run shows as a zombie itself.
bool runs(int handle)
{
    const int tasks = ::openat(handle, "task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (tasks < 0)
        return false;
    bool any = false;
    MaximaFolderListing::forEachName(tasks, [&](const char* name) {
        if (any || *name < '0' || *name > '9')
            return;
        char path[32];
        std::snprintf(path, sizeof path, "%s/stat", name);
        const MaximaProcessStat stat = statAt(tasks, path);
        any = stat.complete && !stat.zombie();
    });
    ::close(tasks);
    return any;
}

// Lets a moment pass before a walk is made again.
void shortly()
{
    pollfd none{-1, 0, 0};
    ::poll(&none, 1, 5);
}

// Kills the process group the child leads, where it leads one other than
// the keepers': the program's, or one that a process it started made where
// nothing kept it in the program's (a program run unconfined). The kernel
// signals a group as a whole, a fork under way included (its child gets the
// signal too), so a chain that forks again wherever a place comes free ends
// at once, however long. The child is this keeper's and not yet taken, so
// the group's number is still that group's, however soon numbers come round
// again.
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
    const int proc = procFolder();
    for (;;) {
        int killed = 0;
        eachChild(proc, self, [&](pid_t child) {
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
            break;
        // A child that could not be listed or signalled: once more, shortly.
        if (killed <= 0)
            shortly();
    }
    if (proc >= 0)
        ::close(proc);
}

// The processes below the inner keeper as the outer one reads them: the
// /proc it reads, and the inner keeper's number there. In processes of the
// program's own that is the namespace's /proc, which the inner keeper
// mounted over the machine's in the keepers' mount namespace (there it is
// the first process, 1, and the outer keeper, outside, has no number);
// where the system refused it one, the machine's.
struct Below {
    int proc = -1;
    pid_t inner = -1;
    // The /proc lists the namespace's processes alone.
    bool namespaceOnly = false;
};

Below below(const Told& told)
{
    Below seen{procFolder(), told.child, false};
    char link[32];
    if (told.ownProcesses && seen.proc >= 0 && ::readlinkat(seen.proc, "self", link, sizeof link) < 0
        && errno == ENOENT) {
        seen.inner = 1;
        seen.namespaceOnly = true;
    }
    return seen;
}

// Before Linux 6.9: every process of the group the leader leads, killed
// through a handle of its own, round by round until none of the group
// runs, since one not yet killed may fork again. A process is taken as the
// group's by the group's number read through its handle, and only while the
// leader, which that number names, is seen not yet taken by its parent,
// after that read: until then no other group can have that number. The
// leader's parent takes it only once it has killed the whole group itself.
void endGroup(int proc, int leader, pid_t group)
{
    for (int living = 1; living > 0;) {
        living = 0;
        eachProcess(proc, [&](pid_t pid) {
            const int handle = handleOf(proc, pid);
            if (handle < 0)
                return;
            if (statAt(handle, "stat").group == group && statAt(leader, "stat").complete && runs(handle)) {
                ++living;
                sendThrough(handle, SIGKILL, 0);
            }
            ::close(handle);
        });
        if (!statAt(leader, "stat").complete)
            return;
        if (living > 0)
            shortly();
    }
}

// Kills the group each child of the inner keeper leads (the program's, and
// any other that a process the program started made where nothing kept it
// in the program's), through a handle on that child, which names that
// process and no later one of its number: from Linux 6.9 the kernel
// signals the group the handle's process leads as a whole, a fork under way
// included, so a chain that forks again wherever a place comes free ends at
// once, however long; before, each process of the group is killed through
// a handle of its own (endGroup). Neither needs the inner keeper to run, or
// holds it still: on a machine loaded enough it is not scheduled for many
// seconds, and the program's group would run on until it is.
void killLedGroups(const Below& below)
{
    eachChild(below.proc, below.inner, [&](pid_t child) {
        const int handle = handleOf(below.proc, child);
        if (handle < 0)
            return;
        const MaximaProcessStat stat = statAt(handle, "stat");
        if (stat.complete && stat.parent == below.inner && stat.group == child
            && sendThrough(handle, SIGKILL, kToProcessGroup) != 0 && (errno == EINVAL || errno == ENOSYS))
            endGroup(below.proc, handle, child);
        ::close(handle);
    });
}

// Whether the child has ended; its end is left to be taken.
bool hasEnded(pid_t child)
{
    siginfo_t info{};
    return ::waitid(P_PID, id_t(child), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == child;
}

// In processes of the program's own: every process of the namespace but its
// first, the inner keeper, killed through a handle of its own, round by
// round until none runs or the namespace has ended with the inner keeper:
// what a program run unconfined started outside its group, and the group
// itself where the kernel signals no group through a handle.
void endNamespace(const Below& below, pid_t inner)
{
    for (int living = 1; living > 0 && !hasEnded(inner);) {
        living = 0;
        eachProcess(below.proc, [&](pid_t pid) {
            const int handle = handleOf(below.proc, pid);
            if (handle >= 0 && runs(handle)) {
                ++living;
                sendThrough(handle, SIGKILL, 0);
            }
            if (handle >= 0)
                ::close(handle);
        });
        if (living > 0)
            shortly();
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

// The calls the program's filter hands to the inner keeper, where nothing
// else bounds them. Its connects: one to the editor's port on this
// machine's loopback is made here, by a socket of the keeper's that is
// connected to the editor and then takes the place of the program's, so
// that neither what the program changes in its memory once the address was
// read nor what it sets on the socket changes where it connects; any other
// is refused. Its signals to a process by number, where neither Landlock
// nor processes of its own keep them to its own: one to a process of the
// program's group is sent here, through a handle on that process, and the
// call answered as the signal was sent; one to any other process is refused
// as Landlock refuses it, so that nothing the program runs ends or signals
// the editor, the keepers of another program (a plot's, a compilation's) or
// any other process of the user's. One to the caller itself goes on as the
// caller made it.
class Notices {
public:
    explicit Notices(const Told& told) : port_(told.port), signals_(told.signals), group_(told.child)
    {
        seccomp_notif_sizes sizes{};
        // The kernel's structures may have grown past the headers': it
        // writes and reads as many bytes as it says.
        sizesFit_ = ::syscall(SYS_seccomp, SECCOMP_GET_NOTIF_SIZES, 0, &sizes) == 0
                    && sizes.seccomp_notif <= sizeof request_ && sizes.seccomp_notif_resp <= sizeof response_;
    }
    ~Notices()
    {
        if (listener_ >= 0)
            ::close(listener_);
    }

    // What to wait on: the channel until the notices' descriptor comes,
    // then that; -1 for neither.
    int waitedOn() const { return !answering() ? -1 : listener_ >= 0 ? listener_ : channel_; }

    // The descriptor waited on is ready, as poll told.
    void ready(short events)
    {
        if (listener_ < 0) {
            receive();
        } else if (events & POLLIN) {
            answer();
        } else {
            // Every process of the filter's has ended.
            stop();
        }
    }

private:
    // What a call is answered: an error number, or that it goes on as made.
    struct Answer {
        int error = 0;
        bool goesOn = false;
    };

    bool answering() const { return port_ != 0 || signals_; }
    void stop()
    {
        if (listener_ >= 0)
            ::close(listener_);
        listener_ = -1;
        port_ = 0;
        signals_ = false;
    }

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
        // call that comes here at all), the channel has served.
        ::close(channel_);
        channel_ = -1;
        if (listener_ < 0)
            stop();
    }

    void answer()
    {
        std::memset(request_, 0, sizeof request_);
        if (!sizesFit_ || ::ioctl(listener_, SECCOMP_IOCTL_NOTIF_RECV, request_) != 0) {
            // The caller gone meanwhile (ENOENT), or a signal: the next one.
            if (!sizesFit_ || (errno != ENOENT && errno != EINTR))
                stop();
            return;
        }
        seccomp_notif notice;
        std::memcpy(&notice, request_, sizeof notice);
        Answer answer{ECONNREFUSED, false};
        const int target = int(notice.data.args[0]);
        if (notice.data.nr == __NR_connect) {
            if (port_ != 0 && target >= 0 && toEditor(notice)) {
                answer.error = 0;
                connectFor(notice, target, answer.error);
            }
        } else if (signals_) {
            answer = signal(notice);
        } else {
            answer.error = EPERM;
        }
        std::memset(response_, 0, sizeof response_);
        seccomp_notif_resp response{};
        response.id = notice.id;
        response.error = answer.goesOn ? 0 : -answer.error;
        response.flags = answer.goesOn ? SECCOMP_USER_NOTIF_FLAG_CONTINUE : 0;
        std::memcpy(response_, &response, sizeof response);
        ::ioctl(listener_, SECCOMP_IOCTL_NOTIF_SEND, response_);
    }

    // Whether the notice is still the caller's call, which it is for as
    // long as the caller waits in it: what was read of the caller meanwhile
    // was read of that process.
    bool stillWaits(const seccomp_notif& notice) const
    {
        std::uint64_t id = notice.id;
        return ::ioctl(listener_, SECCOMP_IOCTL_NOTIF_ID_VALID, &id) == 0;
    }

    // The start of a small file of /proc, at most the size less one, ended
    // by a zero; false where nothing could be read.
    static bool readText(const char* path, char* text, size_t size)
    {
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const ssize_t got = ::read(fd, text, size - 1);
        ::close(fd);
        if (got <= 0)
            return false;
        text[got] = 0;
        return true;
    }

    // A number /proc/<pid>/status gives (its "Tgid:", say); -1 where it
    // gives none.
    static long long statusNumber(pid_t pid, const char* name)
    {
        char path[64];
        std::snprintf(path, sizeof path, "/proc/%d/status", int(pid));
        char text[2048];
        if (!readText(path, text, sizeof text))
            return -1;
        const size_t length = std::strlen(name);
        for (const char* line = text; *line;) {
            if (std::strncmp(line, name, length) == 0)
                return std::strtoll(line + length, nullptr, 10);
            const char* end = std::strchr(line, '\n');
            if (!end)
                break;
            line = end + 1;
        }
        return -1;
    }

    // A signal the program sends to a process or a thread by its number
    // (kill, tkill, tgkill, rt_sigqueueinfo, rt_tgsigqueueinfo), or the
    // process it sets as a descriptor's I/O signals' owner (fcntl's
    // F_SETOWN): the filter hands over only those aimed at a positive
    // number, the keepers' refused already.
    Answer signal(const seccomp_notif& notice) const
    {
        const auto& args = notice.data.args;
        const int call = notice.data.nr;
        const pid_t caller = pid_t(notice.pid);
        const long long callersProcess = statusNumber(caller, "Tgid:");
        if (!stillWaits(notice))
            return {ESRCH, false};
        if (call == __NR_fcntl) {
            // An owner keeps its signals coming long after the call: it is
            // set only to the caller's own process, which no check of
            // another could hold to the number checked.
            const pid_t owner = pid_t(int(args[2]));
            return owner == caller || owner == callersProcess ? Answer{0, true} : Answer{EPERM, false};
        }
        const bool toThread = call == __NR_tkill || call == __NR_tgkill || call == __NR_rt_tgsigqueueinfo;
        const bool inGroup = call == __NR_tgkill || call == __NR_rt_tgsigqueueinfo;
        const bool queued = call == __NR_rt_sigqueueinfo || call == __NR_rt_tgsigqueueinfo;
        if (!toThread && !queued && call != __NR_kill)
            return {EPERM, false};
        const pid_t process = pid_t(int(args[0]));
        const pid_t target = inGroup ? pid_t(int(args[1])) : process;
        const int number = int(inGroup ? args[2] : args[1]);
        if (toThread ? target == caller : target == callersProcess)
            return {0, true};
        siginfo_t info{};
        if (queued && !callersInfo(notice, inGroup ? args[3] : args[2], info))
            return {EFAULT, false};
        info.si_signo = number;
        // A thread's handle from Linux 6.9; before, a thread other than the
        // caller's is not signalled, for lack of a handle that holds it.
        const int handle = int(::syscall(SYS_pidfd_open, target, toThread ? O_EXCL : 0));
        if (handle < 0)
            return {errno == ESRCH ? ESRCH : EPERM, false};
        // Its group, read by its number: the handle's process's as long as
        // that has not been taken by its parent, which the signal, sent
        // through the handle, shows: sent, it was not, so what was read was
        // its. The program's group keeps its number while this keeper runs:
        // it takes the program's end only as it ends.
        const MaximaProcessStat stat = MaximaProcessStat::of(target);
        Answer answer{EPERM, false};
        if (stat.complete && stat.group == group_) {
            if (inGroup && statusNumber(target, "Tgid:") != process)
                answer.error = ESRCH;
            else if (::syscall(SYS_pidfd_send_signal, handle, number, queued ? &info : nullptr,
                               toThread ? kToThread : 0U)
                     == 0)
                answer.error = 0;
            else
                answer.error = errno;
        }
        ::close(handle);
        return answer;
    }

    // The signal's information a queued signal carries, read from the
    // caller's memory while its call is still the one told of.
    bool callersInfo(const seccomp_notif& notice, unsigned long long at, siginfo_t& info) const
    {
        char path[64];
        std::snprintf(path, sizeof path, "/proc/%u/mem", unsigned(notice.pid));
        const int memory = ::open(path, O_RDONLY | O_CLOEXEC);
        if (memory < 0)
            return false;
        const ssize_t got = ::pread(memory, &info, sizeof info, off_t(at));
        ::close(memory);
        return got == ssize_t(sizeof info) && stillWaits(notice);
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
        if (got != ssize_t(length) || !stillWaits(notice))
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
        char text[256];
        if (!readText(path, text, sizeof text))
            return -1;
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
    bool signals_;
    // The program's group, which the program leads: its number stays the
    // group's while this keeper watches, since it takes the program's end
    // last.
    pid_t group_;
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
Ending watch(int signals, bool outer, Ended ended, Notices* notices = nullptr)
{
    Ending ending;
    while (!ended()) {
        pollfd watched[4] = {{protocol::kEditorDescriptor, POLLIN, 0},
                             {signals, POLLIN, 0},
                             // The inner keeper's end of the report tells
                             // it the outer one is gone.
                             {outer ? -1 : protocol::kReportDescriptor, 0, 0},
                             {notices ? notices->waitedOn() : -1, POLLIN, 0}};
        const int ready = ::poll(watched, 4, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0) {
            ending.signal = SIGKILL;
            break;
        }
        if (notices && (watched[3].revents & (POLLIN | POLLHUP | POLLERR)))
            notices->ready(watched[3].revents);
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
    if (!innerEnded) {
        // The program's group is ended here, before the inner keeper. The
        // inner keeper ends it too as it sees the editor gone, but where it
        // never gets to it (killed, stopped, or not scheduled on a loaded
        // machine) the program dies with it and what the program started
        // runs on, where killing it one by one never ends a chain that
        // fills every place coming free; in processes of their own, until
        // the inner keeper runs and ends, the namespace with it.
        const Below seen = below(told);
        if (seen.proc >= 0)
            killLedGroups(seen);
        ::kill(told.child, SIGKILL);
        if (seen.namespaceOnly)
            endNamespace(seen, told.child);
        if (seen.proc >= 0)
            ::close(seen.proc);
    }
    // What the inner keeper left comes to this keeper: in processes of
    // their own, nothing outlives the namespace's first.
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
    Notices notices(told);
    const Ending ending = watch(signals, false, ended, &notices);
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
        told.notices() ? protocol::kNoticeDescriptor + 1 : protocol::kReportDescriptor + 1, false);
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
