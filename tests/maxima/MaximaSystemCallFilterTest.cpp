// Each rule of the system call filter, seen through the kernel: a forked
// child installs the filter with a distinct error per rule and makes one
// call per branch (each socket check, socket pairs, listening and accepting,
// ioctl, io_uring, limits and scheduling of itself and of another process,
// keyrings, shared memory and queues, watches, tracing, namespaces, clone's
// flags, files in memory, leases, notices and locks, signals by the
// processes they name, timers' signals, a call newer than the filter, the
// 32-bit and x32
// tables), and the error each call got names the rule that refused it, or
// none; the program as shipped answers the same calls with the errors
// programs read. The same program run over made-up call data reaches the
// branches this kernel cannot (another architecture's table). The builder's
// labels are checked on their own: a jump it cannot make gives no program;
// and a program the kernel would refuse as malformed is told apart before
// any child tries it.
#include "calculation/maxima/confinement/MaximaSystemCallFilter.h"
#include "calculation/maxima/confinement/MaximaFilterBuilder.h"

#include "tests/support/TestPaths.h"

#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/falloc.h>
#include <linux/filter.h>
#include <linux/fs.h>
#include <linux/ioprio.h>
#include <linux/kcmp.h>
#include <linux/keyctl.h>
#include <linux/seccomp.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sched.h>
#include <spawn.h>
#include <sys/fanotify.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/ipc.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace systemcallfilter {

using MaximaSystemCallFilter::Refusal;

// What a call came to: the error it failed with, 0 when it went through.
using Call = long (*)();

long errorOf(long result)
{
    return result < 0 ? errno : 0;
}

// No process has this number (pid_max is at most 2^22): a call aimed at it
// that the filter let through would change nothing.
constexpr long kNoSuchProcess = 0x3fffffff;
// A key no System V object of this test has; a call the filter let through
// finds nothing.
constexpr long kNoSuchIpcKey = 0x7a5e0c11;

// A call that makes a descriptor, closed again.
long closed(long fd)
{
    const long error = errorOf(fd);
    if (fd >= 0)
        ::close(int(fd));
    return error;
}

// The parent of the test process, which stands for the child's outer
// keeper as the child's parent, the test, stands for the inner one.
pid_t gParentsParent = -1;

// What the 32-bit call's refusal is told apart from: the distinct errors'
// base, or 0 for the shipped program.
int gAnswerBase = 0;

long tcpSocket(int type, int protocol)
{
    const long fd = ::syscall(SYS_socket, AF_INET, type, protocol);
    const long error = errorOf(fd);
    if (fd >= 0)
        ::close(int(fd));
    return error;
}

// A call made through the 32-bit table (getpid's number there), in a child
// of its own: a kernel without that table ends the caller.
long through32BitTable()
{
#if defined(__x86_64__)
    const pid_t child = ::fork();
    if (child == 0) {
        // A sanitizer's handler would turn the fault into an exit: the
        // default action is set past its interceptors.
        struct {
            void (*handler)(int);
            unsigned long flags;
            void (*restorer)();
            unsigned long mask;
        } plain = {SIG_DFL, 0, nullptr, 0};
        ::syscall(SYS_rt_sigaction, SIGSEGV, &plain, nullptr, sizeof plain.mask);
        long result = 20;
        asm volatile("int $0x80" : "+a"(result) : : "memory", "r8", "r9", "r10", "r11");
        ::_exit(result < 0 && -result < 4096 ? int(-result - gAnswerBase) : 255);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)
        || WEXITSTATUS(status) == 255)
        return -1;
    return gAnswerBase + WEXITSTATUS(status);
#else
    return -1;
#endif
}

// What a call made in a child of its own came to when that child stopped
// instead of ending: a stop signal got through.
constexpr long kStopped = -2;

// Waits until the child ends or stops: a stopped child would never end, nor
// write what its parent reads. A stopped one is killed. True when it ended
// of itself.
bool endedOfItself(pid_t child)
{
    int status = 0;
    pid_t got = -1;
    do
        got = ::waitpid(child, &status, WUNTRACED);
    while (got < 0 && errno == EINTR);
    if (got == child && WIFSTOPPED(status)) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        return false;
    }
    return got == child;
}

// A call whose success would change the process that made it (a namespace
// entered, a process made), made in a child of its own; what it came to.
// The child writes its one number into the pipe's buffer and ends; it is
// read only then.
long apart(Call call)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        const long result = call();
        ::_exit(::write(pipe[1], &result, sizeof result) == ssize_t(sizeof result) ? 0 : 1);
    }
    ::close(pipe[1]);
    long result = -1;
    if (child > 0 && !endedOfItself(child))
        result = kStopped;
    else if (child < 0 || ::read(pipe[0], &result, sizeof result) != ssize_t(sizeof result))
        result = -1;
    ::close(pipe[0]);
    return result;
}

// clone as fork makes a process, with these flags besides: the new process
// ends at once.
template <unsigned long kFlags>
long cloned()
{
    const long pid = ::syscall(SYS_clone, kFlags | SIGCHLD, 0, 0, 0, 0);
    if (pid == 0)
        ::_exit(0);
    if (pid > 0 && !(kFlags & CLONE_PARENT))
        ::waitpid(pid_t(pid), nullptr, 0);
    return errorOf(pid);
}

// What making a timer on the monotonic clock came to, notified as told (a
// signal to the process or to this thread, or nothing), or without a
// sigevent where notify is -1; one made is deleted unarmed, never firing.
long madeTimer(int notify, int signal)
{
    sigevent event{};
    event.sigev_notify = notify;
    event.sigev_signo = signal;
    // The thread a SIGEV_THREAD_ID timer signals, which glibc names only inside.
    event._sigev_un._tid = pid_t(::syscall(SYS_gettid));
    int timer = -1;
    const long made = ::syscall(SYS_timer_create, CLOCK_MONOTONIC, notify < 0 ? nullptr : &event, &timer);
    const long error = errorOf(made);
    if (made == 0)
        ::syscall(SYS_timer_delete, timer);
    return error;
}

// A call the kernel answers EBADF for the descriptor -1 was let through.
long badDescriptor(long result)
{
    return result < 0 && errno == EBADF ? 0 : result < 0 ? errno : -1;
}

// What an ioctl on no descriptor came to, its argument an int.
long ioctlOnNothing(unsigned long request)
{
    int value = 0;
    return errorOf(::syscall(SYS_ioctl, -1, request, &value));
}

// A signal call aimed at no process that the filter let through (ESRCH).
long noSuchProcess(long result)
{
    return result < 0 && errno == ESRCH ? 0 : result < 0 ? errno : -1;
}

// clone with that signal to its parent at its end, in a child of its own:
// the new process ends at once.
template <int kExitSignal>
long clonedWithExitSignal()
{
    const long pid = ::syscall(SYS_clone, kExitSignal, 0, 0, 0, 0);
    if (pid == 0)
        ::_exit(0);
    if (pid > 0)
        ::waitpid(pid_t(pid), nullptr, __WALL);
    return errorOf(pid);
}

constexpr unsigned long kExt4SetVersion = _IOW('f', 4, long);
constexpr unsigned long kExt4SetVersion32 = _IOW('f', 4, int);
constexpr long kMemfdSecret = 447;

struct Case {
    const char* name;
    Call call;
    // The rule that refuses it, or kCount for a call let through.
    Refusal refusal;
};

const Case kCases[] = {
    {"getpid", [] { return errorOf(::syscall(SYS_getpid)); }, Refusal::kCount},
    {"a TCP socket", [] { return tcpSocket(SOCK_STREAM | SOCK_CLOEXEC, 0); }, Refusal::kCount},
    {"a TCP socket named so", [] { return tcpSocket(SOCK_STREAM, IPPROTO_TCP); }, Refusal::kCount},
    {"a UNIX socket", [] { return errorOf(::syscall(SYS_socket, AF_UNIX, SOCK_STREAM, 0)); },
     Refusal::SocketFamily},
    {"a netlink socket", [] { return errorOf(::syscall(SYS_socket, AF_NETLINK, SOCK_RAW, 0)); },
     Refusal::SocketFamily},
    {"a UDP socket", [] { return tcpSocket(SOCK_DGRAM, 0); }, Refusal::SocketType},
    {"a raw socket", [] { return tcpSocket(SOCK_RAW, IPPROTO_TCP); }, Refusal::SocketType},
    {"a Multipath TCP socket", [] { return tcpSocket(SOCK_STREAM, 262); }, Refusal::SocketProtocol},
    {"a UNIX datagram pair",
     [] {
         int pair[2];
         return errorOf(::syscall(SYS_socketpair, AF_UNIX, SOCK_DGRAM, 0, pair));
     },
     Refusal::SocketPair},
    {"a UNIX stream pair",
     [] {
         int pair[2];
         return errorOf(::syscall(SYS_socketpair, AF_UNIX, SOCK_STREAM, 0, pair));
     },
     Refusal::SocketPair},
    {"listen", [] { return errorOf(::syscall(SYS_listen, -1, 1)); }, Refusal::Listening},
    {"accept", [] { return errorOf(::syscall(SYS_accept, -1, nullptr, nullptr)); }, Refusal::Listening},
    {"accept4", [] { return errorOf(::syscall(SYS_accept4, -1, nullptr, nullptr, 0)); }, Refusal::Listening},
    {"chattr's ioctl", [] { return errorOf(::syscall(SYS_ioctl, 0, FS_IOC_SETFLAGS, nullptr)); },
     Refusal::AttributeIoctl},
    {"another ioctl", [] { return errorOf(::syscall(SYS_ioctl, -1, FIONREAD, nullptr)) == EBADF ? 0 : -1L; },
     Refusal::kCount},
    {"io_uring", [] { return errorOf(::syscall(SYS_io_uring_setup, 1, nullptr)); }, Refusal::AsyncRing},
    {"chmod", [] { return errorOf(::syscall(SYS_fchmodat, AT_FDCWD, "/nonexistent", 0)); },
     Refusal::FileAttributes},
    {"utimensat", [] { return errorOf(::syscall(SYS_utimensat, AT_FDCWD, "/nonexistent", nullptr, 0)); },
     Refusal::FileAttributes},
    {"setsid", [] { return errorOf(::syscall(SYS_setsid)); }, Refusal::ProcessGroup},
    // Its own limits, priority, affinity, scheduling and I/O priority: the C
    // library's getrlimit, setrlimit and nice name the caller as 0.
    {"getrlimit",
     [] {
         rlimit now{};
         return errorOf(::getrlimit(RLIMIT_NOFILE, &now));
     },
     Refusal::kCount},
    {"setrlimit",
     [] {
         rlimit now{};
         return ::getrlimit(RLIMIT_CORE, &now) != 0 ? -1L : errorOf(::setrlimit(RLIMIT_CORE, &now));
     },
     Refusal::kCount},
    {"nice",
     [] {
         errno = 0;
         return ::nice(0) == -1 ? long(errno) : 0L;
     },
     Refusal::kCount},
    {"its own affinity",
     [] {
         cpu_set_t set;
         return ::sched_getaffinity(0, sizeof set, &set) != 0
                    ? -1L
                    : errorOf(::sched_setaffinity(0, sizeof set, &set));
     },
     Refusal::kCount},
    {"its own scheduling",
     [] {
         sched_param parameter{};
         return errorOf(::syscall(SYS_sched_setscheduler, 0, SCHED_OTHER, &parameter));
     },
     Refusal::kCount},
    {"its own I/O priority",
     [] {
         const long now = ::syscall(SYS_ioprio_get, IOPRIO_WHO_PROCESS, 0);
         return now < 0 ? -1L : errorOf(::syscall(SYS_ioprio_set, IOPRIO_WHO_PROCESS, 0, now));
     },
     Refusal::kCount},
    {"a handle on itself", [] { return closed(::syscall(SYS_pidfd_open, ::getpid(), 0)); }, Refusal::kCount},
    // Another process's: its parent's limits read, the rest aimed at no one.
    {"prlimit of its parent",
     [] {
         rlimit now{};
         return errorOf(::syscall(SYS_prlimit64, ::getppid(), RLIMIT_NOFILE, nullptr, &now));
     },
     Refusal::OtherProcesses},
    {"prlimit of another",
     [] { return errorOf(::syscall(SYS_prlimit64, kNoSuchProcess, RLIMIT_AS, nullptr, nullptr)); },
     Refusal::OtherProcesses},
    {"setpriority of another",
     [] { return errorOf(::syscall(SYS_setpriority, PRIO_PROCESS, kNoSuchProcess, 0)); },
     Refusal::OtherProcesses},
    {"getpriority of another",
     [] { return errorOf(::syscall(SYS_getpriority, PRIO_PROCESS, kNoSuchProcess)); },
     Refusal::OtherProcesses},
    {"setpriority of a group",
     [] { return errorOf(::syscall(SYS_setpriority, PRIO_PGRP, kNoSuchProcess, 0)); },
     Refusal::OtherProcesses},
    {"setpriority of a user",
     [] { return errorOf(::syscall(SYS_setpriority, PRIO_USER, kNoSuchProcess, 0)); },
     Refusal::OtherProcesses},
    {"affinity of another",
     [] {
         cpu_set_t set;
         CPU_ZERO(&set);
         return errorOf(::syscall(SYS_sched_setaffinity, kNoSuchProcess, sizeof set, &set));
     },
     Refusal::OtherProcesses},
    {"scheduling of another",
     [] {
         sched_param parameter{};
         return errorOf(::syscall(SYS_sched_setscheduler, kNoSuchProcess, SCHED_BATCH, &parameter));
     },
     Refusal::OtherProcesses},
    {"scheduling parameters of another",
     [] {
         sched_param parameter{};
         return errorOf(::syscall(SYS_sched_setparam, kNoSuchProcess, &parameter));
     },
     Refusal::OtherProcesses},
    {"scheduling attributes of another",
     [] { return errorOf(::syscall(SYS_sched_setattr, kNoSuchProcess, nullptr, 0)); },
     Refusal::OtherProcesses},
    {"I/O priority of another",
     [] { return errorOf(::syscall(SYS_ioprio_set, IOPRIO_WHO_PROCESS, kNoSuchProcess, 0)); },
     Refusal::OtherProcesses},
    {"I/O priority of a group",
     [] { return errorOf(::syscall(SYS_ioprio_set, IOPRIO_WHO_PGRP, kNoSuchProcess, 0)); },
     Refusal::OtherProcesses},
    {"migrating another's pages",
     [] { return errorOf(::syscall(SYS_migrate_pages, kNoSuchProcess, 0, nullptr, nullptr)); },
     Refusal::OtherProcesses},
    {"moving another's pages",
     [] { return errorOf(::syscall(SYS_move_pages, kNoSuchProcess, 0, nullptr, nullptr, nullptr, 0)); },
     Refusal::OtherProcesses},
    {"reading another's memory",
     [] { return errorOf(::syscall(SYS_process_vm_readv, ::getppid(), nullptr, 0, nullptr, 0, 0)); },
     Refusal::ProcessAccess},
    {"writing another's memory",
     [] { return errorOf(::syscall(SYS_process_vm_writev, ::getppid(), nullptr, 0, nullptr, 0, 0)); },
     Refusal::ProcessAccess},
    {"comparing with another",
     [] { return errorOf(::syscall(SYS_kcmp, ::getpid(), ::getppid(), KCMP_VM, 0, 0)); },
     Refusal::ProcessAccess},
    {"another's descriptor", [] { return errorOf(::syscall(SYS_pidfd_getfd, -1, 0, 0)); },
     Refusal::ProcessAccess},
    {"advice on another's memory",
     [] { return errorOf(::syscall(SYS_process_madvise, -1, nullptr, 0, 0, 0)); }, Refusal::ProcessAccess},
    {"another's memory released", [] { return errorOf(::syscall(SYS_process_mrelease, -1, 0)); },
     Refusal::ProcessAccess},
    {"performance events", [] { return closed(::syscall(SYS_perf_event_open, nullptr, 0, -1, -1, 0)); },
     Refusal::ProcessAccess},
    // Kernel keyrings, System V and POSIX queues and shared memory, watches:
    // none of them found, made or left open if let through.
    {"keyctl",
     [] { return errorOf(::syscall(SYS_keyctl, KEYCTL_GET_KEYRING_ID, KEY_SPEC_SESSION_KEYRING, 0)); },
     Refusal::Keyrings},
    {"add_key", [] { return errorOf(::syscall(SYS_add_key, nullptr, nullptr, nullptr, 0, 0)); },
     Refusal::Keyrings},
    {"request_key", [] { return errorOf(::syscall(SYS_request_key, nullptr, nullptr, nullptr, 0)); },
     Refusal::Keyrings},
    {"shmget", [] { return errorOf(::syscall(SYS_shmget, kNoSuchIpcKey, 0, 0)); }, Refusal::SharedMemory},
    {"shmat", [] { return errorOf(::syscall(SYS_shmat, -1, nullptr, 0)); }, Refusal::SharedMemory},
    {"shmctl", [] { return errorOf(::syscall(SYS_shmctl, -1, IPC_STAT, nullptr)); }, Refusal::SharedMemory},
    {"shmdt", [] { return errorOf(::syscall(SYS_shmdt, nullptr)); }, Refusal::SharedMemory},
    {"msgget", [] { return errorOf(::syscall(SYS_msgget, kNoSuchIpcKey, 0)); }, Refusal::SharedMemory},
    {"msgsnd", [] { return errorOf(::syscall(SYS_msgsnd, -1, nullptr, 0, 0)); }, Refusal::SharedMemory},
    {"msgrcv", [] { return errorOf(::syscall(SYS_msgrcv, -1, nullptr, 0, 0, IPC_NOWAIT)); },
     Refusal::SharedMemory},
    {"msgctl", [] { return errorOf(::syscall(SYS_msgctl, -1, IPC_STAT, nullptr)); }, Refusal::SharedMemory},
    {"semget", [] { return errorOf(::syscall(SYS_semget, kNoSuchIpcKey, 0, 0)); }, Refusal::SharedMemory},
    {"semop", [] { return errorOf(::syscall(SYS_semop, -1, nullptr, 0)); }, Refusal::SharedMemory},
    {"semtimedop", [] { return errorOf(::syscall(SYS_semtimedop, -1, nullptr, 0, nullptr)); },
     Refusal::SharedMemory},
    {"semctl", [] { return errorOf(::syscall(SYS_semctl, -1, 0, IPC_STAT, nullptr)); },
     Refusal::SharedMemory},
    {"mq_open", [] { return closed(::syscall(SYS_mq_open, "tarvolin-no-such-queue", O_RDONLY, 0, nullptr)); },
     Refusal::SharedMemory},
    {"mq_unlink", [] { return errorOf(::syscall(SYS_mq_unlink, "tarvolin-no-such-queue")); },
     Refusal::SharedMemory},
    {"mq_timedsend", [] { return errorOf(::syscall(SYS_mq_timedsend, -1, "", 0, 0, nullptr)); },
     Refusal::SharedMemory},
    {"mq_timedreceive",
     [] { return errorOf(::syscall(SYS_mq_timedreceive, -1, nullptr, 0, nullptr, nullptr)); },
     Refusal::SharedMemory},
    {"mq_notify", [] { return errorOf(::syscall(SYS_mq_notify, -1, nullptr)); }, Refusal::SharedMemory},
    {"mq_getsetattr", [] { return errorOf(::syscall(SYS_mq_getsetattr, -1, nullptr, nullptr)); },
     Refusal::SharedMemory},
#ifdef SYS_inotify_init
    {"inotify_init", [] { return closed(::syscall(SYS_inotify_init)); }, Refusal::Watches},
#endif
    {"inotify_init1", [] { return closed(::syscall(SYS_inotify_init1, IN_CLOEXEC)); }, Refusal::Watches},
    {"inotify_add_watch", [] { return errorOf(::syscall(SYS_inotify_add_watch, -1, "/", IN_OPEN)); },
     Refusal::Watches},
    {"fanotify_init", [] { return closed(::syscall(SYS_fanotify_init, FAN_CLASS_NOTIF, O_RDONLY)); },
     Refusal::Watches},
    {"fanotify_mark",
     [] { return errorOf(::syscall(SYS_fanotify_mark, -1, FAN_MARK_ADD, FAN_OPEN, AT_FDCWD, "/")); },
     Refusal::Watches},
    // Tracing, namespaces, processes given another parent, clone3, files in
    // memory.
    {"ptrace", [] { return errorOf(::syscall(SYS_ptrace, PTRACE_SEIZE, kNoSuchProcess, 0, 0)); },
     Refusal::Tracing},
    {"unshare", [] { return apart([] { return errorOf(::syscall(SYS_unshare, CLONE_NEWUSER)); }); },
     Refusal::Namespaces},
    {"setns", [] { return errorOf(::syscall(SYS_setns, -1, 0)); }, Refusal::Namespaces},
    {"clone of a user namespace", [] { return apart(cloned<CLONE_NEWUSER>); }, Refusal::Namespaces},
    {"clone of a network namespace", [] { return apart(cloned<CLONE_NEWNET>); }, Refusal::Namespaces},
    {"clone of a process namespace", [] { return apart(cloned<CLONE_NEWPID>); }, Refusal::Namespaces},
    {"clone given its parent's parent", [] { return apart(cloned<CLONE_PARENT>); }, Refusal::AnotherParent},
    {"clone of a process", [] { return apart(cloned<0>); }, Refusal::kCount},
    {"clone3", [] { return errorOf(::syscall(SYS_clone3, nullptr, 0)); }, Refusal::FlagsInMemory},
    {"memfd_create", [] { return closed(::syscall(SYS_memfd_create, "held", 0)); }, Refusal::FilesInMemory},
    {"memfd_secret", [] { return closed(::syscall(kMemfdSecret, 0)); }, Refusal::FilesInMemory},
    // Leases, notices and the I/O signals' owner by fcntl, on no descriptor.
    {"a lease", [] { return errorOf(::syscall(SYS_fcntl, -1, F_SETLEASE, F_RDLCK)); },
     Refusal::LeasesAndNotices},
    {"a folder's notices", [] { return errorOf(::syscall(SYS_fcntl, -1, F_NOTIFY, DN_CREATE)); },
     Refusal::LeasesAndNotices},
    {"another fcntl", [] { return badDescriptor(::syscall(SYS_fcntl, -1, F_GETFD)); }, Refusal::kCount},
    // Advisory locks, which would make a program outside that asks for one
    // wait; asking whether a lock is held passes.
    {"flock", [] { return errorOf(::syscall(SYS_flock, -1, LOCK_SH)); }, Refusal::Locks},
    {"a POSIX lock", [] { return errorOf(::syscall(SYS_fcntl, -1, F_SETLK, nullptr)); }, Refusal::Locks},
    {"a POSIX lock, waited for", [] { return errorOf(::syscall(SYS_fcntl, -1, F_SETLKW, nullptr)); },
     Refusal::Locks},
    {"a lock of the open file", [] { return errorOf(::syscall(SYS_fcntl, -1, F_OFD_SETLK, nullptr)); },
     Refusal::Locks},
    {"a lock of the open file, waited for",
     [] { return errorOf(::syscall(SYS_fcntl, -1, F_OFD_SETLKW, nullptr)); }, Refusal::Locks},
    {"whether a lock is held", [] { return badDescriptor(::syscall(SYS_fcntl, -1, F_GETLK, nullptr)); },
     Refusal::kCount},
    {"I/O signals to a process",
     [] { return badDescriptor(::syscall(SYS_fcntl, -1, F_SETOWN, kNoSuchProcess)); }, Refusal::kCount},
    {"I/O signals to a group", [] { return errorOf(::syscall(SYS_fcntl, -1, F_SETOWN, -kNoSuchProcess)); },
     Refusal::GroupSignals},
    {"I/O signals to an owner in memory",
     [] { return errorOf(::syscall(SYS_fcntl, -1, F_SETOWN_EX, nullptr)); }, Refusal::GroupSignals},
    {"a socket's I/O signals' owner", [] { return ioctlOnNothing(FIOSETOWN); }, Refusal::GroupSignals},
    {"a socket's I/O signals' group", [] { return ioctlOnNothing(SIOCSPGRP); }, Refusal::GroupSignals},
    // The inode's generation, by every number a kernel takes it.
    {"the generation", [] { return ioctlOnNothing(FS_IOC_SETVERSION); }, Refusal::AttributeIoctl},
    {"the generation, 32-bit", [] { return ioctlOnNothing(FS_IOC32_SETVERSION); }, Refusal::AttributeIoctl},
    {"ext4's generation", [] { return ioctlOnNothing(kExt4SetVersion); }, Refusal::AttributeIoctl},
    {"ext4's generation, 32-bit", [] { return ioctlOnNothing(kExt4SetVersion32); }, Refusal::AttributeIoctl},
    {"reading the generation",
     [] { return badDescriptor(::syscall(SYS_ioctl, -1, FS_IOC_GETVERSION, nullptr)); }, Refusal::kCount},
    // Signals: to a process, its own group, by 0 or by its number, pass; to
    // every process or another group, refused. Signal 0 only asks.
    {"kill of every process", [] { return errorOf(::syscall(SYS_kill, -1, 0)); }, Refusal::GroupSignals},
    {"kill of another group", [] { return errorOf(::syscall(SYS_kill, -kNoSuchProcess, 0)); },
     Refusal::GroupSignals},
    {"kill of its own group", [] { return errorOf(::syscall(SYS_kill, 0, 0)); }, Refusal::kCount},
    {"kill of its own group by number", [] { return errorOf(::syscall(SYS_kill, -::getpgrp(), 0)); },
     Refusal::kCount},
    // Its keepers, the child's parent and the test's, by every call that
    // names a process to signal or takes a handle on one; a signal through
    // any process's descriptor, which may be a keeper's.
    {"kill of its parent", [] { return errorOf(::syscall(SYS_kill, ::getppid(), 0)); }, Refusal::Keepers},
    {"kill of its parent's parent", [] { return errorOf(::syscall(SYS_kill, gParentsParent, 0)); },
     Refusal::Keepers},
    {"tkill of its parent", [] { return errorOf(::syscall(SYS_tkill, ::getppid(), 0)); }, Refusal::Keepers},
    {"tgkill of its parent", [] { return errorOf(::syscall(SYS_tgkill, ::getppid(), ::getppid(), 0)); },
     Refusal::Keepers},
    {"rt_sigqueueinfo to its parent's parent",
     [] {
         siginfo_t info{};
         return errorOf(::syscall(SYS_rt_sigqueueinfo, gParentsParent, 0, &info));
     },
     Refusal::Keepers},
    {"rt_tgsigqueueinfo to its parent",
     [] {
         siginfo_t info{};
         return errorOf(::syscall(SYS_rt_tgsigqueueinfo, ::getppid(), ::getppid(), 0, &info));
     },
     Refusal::Keepers},
    {"I/O signals to its parent", [] { return errorOf(::syscall(SYS_fcntl, -1, F_SETOWN, ::getppid())); },
     Refusal::Keepers},
    {"a handle on its parent", [] { return closed(::syscall(SYS_pidfd_open, ::getppid(), 0)); },
     Refusal::Keepers},
    {"a handle on its parent's parent", [] { return closed(::syscall(SYS_pidfd_open, gParentsParent, 0)); },
     Refusal::Keepers},
    {"a signal through a descriptor",
     [] { return errorOf(::syscall(SYS_pidfd_send_signal, -1, 0, nullptr, 0)); }, Refusal::DescriptorSignals},
    {"tgkill of itself", [] { return errorOf(::syscall(SYS_tgkill, ::getpid(), ::syscall(SYS_gettid), 0)); },
     Refusal::kCount},
    {"tkill of a negative number", [] { return errorOf(::syscall(SYS_tkill, -kNoSuchProcess, 0)); },
     Refusal::GroupSignals},
    {"tgkill of a negative number", [] { return errorOf(::syscall(SYS_tgkill, -kNoSuchProcess, 1, 0)); },
     Refusal::GroupSignals},
    {"rt_sigqueueinfo to a group",
     [] {
         siginfo_t info{};
         return errorOf(::syscall(SYS_rt_sigqueueinfo, -kNoSuchProcess, 0, &info));
     },
     Refusal::GroupSignals},
    {"rt_tgsigqueueinfo to a group",
     [] {
         siginfo_t info{};
         return errorOf(::syscall(SYS_rt_tgsigqueueinfo, -kNoSuchProcess, 1, 0, &info));
     },
     Refusal::GroupSignals},
    // Stopping and continuing: by every call that names a signal, whatever
    // process it names; another signal passes.
    {"kill with SIGCONT", [] { return errorOf(::syscall(SYS_kill, kNoSuchProcess, SIGCONT)); },
     Refusal::StopSignals},
    {"kill of its own group with SIGCONT", [] { return errorOf(::syscall(SYS_kill, 0, SIGCONT)); },
     Refusal::StopSignals},
    {"kill with SIGSTOP", [] { return errorOf(::syscall(SYS_kill, kNoSuchProcess, SIGSTOP)); },
     Refusal::StopSignals},
    {"tkill with SIGTSTP", [] { return errorOf(::syscall(SYS_tkill, kNoSuchProcess, SIGTSTP)); },
     Refusal::StopSignals},
    {"tgkill with SIGTTIN",
     [] { return errorOf(::syscall(SYS_tgkill, kNoSuchProcess, kNoSuchProcess, SIGTTIN)); },
     Refusal::StopSignals},
    {"rt_sigqueueinfo with SIGTTOU",
     [] {
         siginfo_t info{};
         return errorOf(::syscall(SYS_rt_sigqueueinfo, kNoSuchProcess, SIGTTOU, &info));
     },
     Refusal::StopSignals},
    {"rt_tgsigqueueinfo with SIGCONT",
     [] {
         siginfo_t info{};
         return errorOf(::syscall(SYS_rt_tgsigqueueinfo, kNoSuchProcess, kNoSuchProcess, SIGCONT, &info));
     },
     Refusal::StopSignals},
    {"kill with SIGTERM", [] { return noSuchProcess(::syscall(SYS_kill, kNoSuchProcess, SIGTERM)); },
     Refusal::kCount},
    {"tgkill with SIGKILL",
     [] { return noSuchProcess(::syscall(SYS_tgkill, kNoSuchProcess, kNoSuchProcess, SIGKILL)); },
     Refusal::kCount},
    {"SIGCONT as a descriptor's I/O signal",
     [] { return errorOf(::syscall(SYS_fcntl, -1, F_SETSIG, SIGCONT)); }, Refusal::StopSignals},
    {"SIGIO as a descriptor's I/O signal",
     [] { return badDescriptor(::syscall(SYS_fcntl, -1, F_SETSIG, SIGIO)); }, Refusal::kCount},
    {"SIGCONT at its parent's end",
     [] { return errorOf(::syscall(SYS_prctl, PR_SET_PDEATHSIG, SIGCONT, 0, 0, 0)); }, Refusal::StopSignals},
    {"its signal at its parent's end",
     [] {
         int signal = 0;
         return errorOf(::syscall(SYS_prctl, PR_GET_PDEATHSIG, &signal, 0, 0, 0));
     },
     Refusal::kCount},
    {"clone that continues its parent at its end", [] { return apart(clonedWithExitSignal<SIGCONT>); },
     Refusal::StopSignals},
    {"clone that stops its parent at its end", [] { return apart(clonedWithExitSignal<SIGTSTP>); },
     Refusal::StopSignals},
    // A timer's signal is in memory the filter cannot read, and that may
    // change after any look: only a timer without a sigevent, which signals
    // SIGALRM, is made.
    {"a timer that signals SIGCONT", [] { return madeTimer(SIGEV_SIGNAL, SIGCONT); }, Refusal::TimerSignals},
    {"a timer that signals a thread", [] { return madeTimer(SIGEV_THREAD_ID, SIGUSR1); },
     Refusal::TimerSignals},
    {"a timer that signals nothing", [] { return madeTimer(SIGEV_NONE, 0); }, Refusal::TimerSignals},
    {"a timer without a sigevent", [] { return madeTimer(-1, 0); }, Refusal::kCount},
    // Space past a file's size; the space a size shows passes.
    {"fallocate that keeps the size",
     [] { return errorOf(::syscall(SYS_fallocate, -1, FALLOC_FL_KEEP_SIZE, 0, 1L << 30)); },
     Refusal::Allocation},
    {"fallocate that punches a hole",
     [] { return errorOf(::syscall(SYS_fallocate, -1, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, 0, 1)); },
     Refusal::Allocation},
    {"fallocate that zeroes a range",
     [] { return errorOf(::syscall(SYS_fallocate, -1, FALLOC_FL_ZERO_RANGE, 0, 1)); }, Refusal::Allocation},
    {"fallocate of the size", [] { return badDescriptor(::syscall(SYS_fallocate, -1, 0, 0, 1)); },
     Refusal::kCount},
    // A send that connects; a plain one, and connect, pass.
    {"sendto that connects",
     [] { return errorOf(::syscall(SYS_sendto, -1, "x", 1, MSG_FASTOPEN, nullptr, 0)); }, Refusal::FastOpen},
    {"sendmsg that connects", [] { return errorOf(::syscall(SYS_sendmsg, -1, nullptr, MSG_FASTOPEN)); },
     Refusal::FastOpen},
    {"sendmmsg that connects",
     [] { return errorOf(::syscall(SYS_sendmmsg, -1, nullptr, 0, MSG_FASTOPEN | MSG_DONTWAIT)); },
     Refusal::FastOpen},
    {"sendto", [] { return badDescriptor(::syscall(SYS_sendto, -1, "x", 1, 0, nullptr, 0)); },
     Refusal::kCount},
    {"connect", [] { return badDescriptor(::syscall(SYS_connect, -1, nullptr, 0)); }, Refusal::kCount},
    // A call newer than the filter, and one far above any.
    {"the call after the newest known",
     [] { return errorOf(::syscall(long(MaximaSystemCallFilter::kNewestKnownCall) + 1, 0, 0, 0, 0, 0, 0)); },
     Refusal::UnknownCall},
    {"call 1000", [] { return errorOf(::syscall(1000L)); }, Refusal::UnknownCall},
#if defined(__x86_64__)
    {"the x32 table", [] { return errorOf(::syscall(0x40000000L | SYS_getpid)); }, Refusal::X32Table},
    {"the 32-bit table", [] { return through32BitTable(); }, Refusal::OtherTable},
#endif
};
constexpr size_t kCaseCount = sizeof kCases / sizeof kCases[0];

// What each call came to in a child under the filter, with distinct errors
// or as shipped; empty when the child could not report.
std::vector<long>
underTheFilter(bool distinctErrors,
               MaximaSystemCallFilter::Reach reach = MaximaSystemCallFilter::Reach::Connects,
               bool signalsThroughKeeper = false)
{
    std::vector<sock_filter> filter =
        MaximaSystemCallFilter::program(distinctErrors, reach, signalsThroughKeeper);
    gAnswerBase = distinctErrors ? MaximaSystemCallFilter::kDistinctError : 0;
    int pipe[2];
    if (filter.empty() || ::pipe(pipe) != 0)
        return {};
    gParentsParent = ::getppid();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        long results[kCaseCount] = {};
        // As a confined program: it leads a group of its own, the one
        // group it may signal, below its two keepers.
        ::setpgid(0, 0);
        MaximaSystemCallFilter::setOwnGroup(filter.data(), filter.size(), ::getpgrp());
        MaximaSystemCallFilter::setKeepers(filter.data(), filter.size(), ::getppid(), gParentsParent);
        sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
        if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0
            || ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
            ::_exit(1);
        for (size_t i = 0; i < kCaseCount; ++i)
            results[i] = kCases[i].call();
        ::_exit(::write(pipe[1], results, sizeof results) == ssize_t(sizeof results) ? 0 : 1);
    }
    ::close(pipe[1]);
    // The results fit in the pipe's buffer: they are read once the child
    // has ended, which a stop signal that got through would keep it from.
    static_assert(sizeof(long) * kCaseCount <= 4096, "more than a pipe of one page, the least it has, holds");
    const bool ended = child > 0 && endedOfItself(child);
    EXPECT_TRUE(child < 0 || ended) << "the child under the filter stopped: a stop signal got through";
    long results[kCaseCount] = {};
    size_t got = 0;
    while (ended && got < sizeof results) {
        const ssize_t n = ::read(pipe[0], reinterpret_cast<char*>(results) + got, sizeof results - got);
        if (n <= 0)
            break;
        got += size_t(n);
    }
    ::close(pipe[0]);
    if (got != sizeof results)
        return {};
    for (size_t i = 0; i < kCaseCount; ++i)
        EXPECT_NE(results[i], kStopped)
            << kCases[i].name << ": the process that made the call stopped: a stop signal got through";
    return std::vector<long>(results, results + kCaseCount);
}

TEST(MaximaSystemCallFilter, EachBranchRefusesWithItsOwnAnswerAndLetsTheRestThrough)
{
    const std::vector<long> results = underTheFilter(true);
    ASSERT_EQ(results.size(), kCaseCount) << "the child could not install the filter";
    std::set<Refusal> seen;
    for (size_t i = 0; i < kCaseCount; ++i) {
        const Case& c = kCases[i];
        SCOPED_TRACE(c.name);
        if (c.refusal == Refusal::OtherTable && results[i] == -1) {
            std::printf("this kernel has no 32-bit table\n");
            continue;
        }
        if (c.refusal == Refusal::kCount) {
            EXPECT_LT(results[i], long(MaximaSystemCallFilter::kDistinctError)) << "refused";
            EXPECT_EQ(results[i], 0);
            continue;
        }
        EXPECT_EQ(results[i], long(MaximaSystemCallFilter::kDistinctError) + long(c.refusal))
            << "expected " << MaximaSystemCallFilter::name(c.refusal);
        seen.insert(c.refusal);
    }
    // Every rule has its case (the 32-bit table where the kernel has one).
    for (int i = 0; i < int(Refusal::kCount); ++i) {
        // Only a program that reaches no one refuses sockets as such.
        if (Refusal(i) == Refusal::Sockets)
            continue;
#if defined(__x86_64__)
        if (Refusal(i) == Refusal::OtherTable && !seen.count(Refusal::OtherTable))
            continue;
#else
        if (Refusal(i) == Refusal::OtherTable || Refusal(i) == Refusal::X32Table)
            continue;
#endif
        EXPECT_TRUE(seen.count(Refusal(i))) << MaximaSystemCallFilter::name(Refusal(i));
    }
}

// The program as it is shipped, through the kernel: what it lets through
// goes through, and each refusal answers the error programs read from it.
TEST(MaximaSystemCallFilter, TheShippedProgramAnswersEachCallWithItsPlainError)
{
    const std::vector<long> results = underTheFilter(false);
    ASSERT_EQ(results.size(), kCaseCount) << "the child could not install the filter";
    for (size_t i = 0; i < kCaseCount; ++i) {
        const Case& c = kCases[i];
        SCOPED_TRACE(c.name);
        if (c.refusal == Refusal::OtherTable && results[i] == -1)
            continue;
        EXPECT_EQ(results[i],
                  c.refusal == Refusal::kCount ? 0L : long(MaximaSystemCallFilter::error(c.refusal)));
    }
}

// The program for one that reaches no one (gnuplot) refuses every socket
// and otherwise answers as the shipped one; the one whose keeper makes its
// connects hands connect over, which without a keeper listening the kernel
// answers as a call it does not have.
TEST(MaximaSystemCallFilter, EachReachAnswersItsSocketsAndConnects)
{
    using MaximaSystemCallFilter::Reach;
    const std::vector<long> connects = underTheFilter(true, Reach::Connects);
    const std::vector<long> none = underTheFilter(true, Reach::None);
    const std::vector<long> keeper = underTheFilter(true, Reach::ConnectsThroughKeeper);
    ASSERT_EQ(none.size(), kCaseCount) << "the child could not install the filter";
    ASSERT_EQ(keeper.size(), kCaseCount) << "the child could not install the filter";
    ASSERT_EQ(connects.size(), kCaseCount) << "the child could not install the filter";
    const long sockets = long(MaximaSystemCallFilter::kDistinctError) + long(Refusal::Sockets);
    for (size_t i = 0; i < kCaseCount; ++i) {
        const Case& c = kCases[i];
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        if (name.find("socket") != std::string::npos && name.find("socket's") == std::string::npos) {
            EXPECT_EQ(none[i], sockets);
        } else {
            EXPECT_EQ(none[i], connects[i]);
        }
        if (name == "connect")
            EXPECT_EQ(keeper[i], long(ENOSYS));
        else
            EXPECT_EQ(keeper[i], connects[i]);
    }
}

// Where the keeper answers the program's signals, each call that aims one
// at a process or a thread by its number, or sets a process as the owner of
// a descriptor's I/O signals, is handed over, which without a keeper
// listening the kernel answers as a call it does not have; one to a
// keeper, to a group or every process, or a stop, is refused by the filter
// as before, and every other call answers as it does where the keeper
// answers none.
TEST(MaximaSystemCallFilter, SignalsToAProcessByNumberGoToTheKeeperWhereItAnswersThem)
{
    using MaximaSystemCallFilter::Reach;
    const std::set<std::string> handedOver = {"I/O signals to a process", "tgkill of itself",
                                              "kill with SIGTERM", "tgkill with SIGKILL"};
    for (const Reach reach : {Reach::Connects, Reach::ConnectsThroughKeeper, Reach::None}) {
        SCOPED_TRACE("reach " + std::to_string(int(reach)));
        const std::vector<long> direct = underTheFilter(true, reach);
        const std::vector<long> keeper = underTheFilter(true, reach, true);
        ASSERT_EQ(direct.size(), kCaseCount) << "the child could not install the filter";
        ASSERT_EQ(keeper.size(), kCaseCount) << "the child could not install the filter";
        for (size_t i = 0; i < kCaseCount; ++i) {
            const Case& c = kCases[i];
            SCOPED_TRACE(c.name);
            if (handedOver.count(c.name))
                EXPECT_EQ(keeper[i], long(ENOSYS));
            else
                EXPECT_EQ(keeper[i], direct[i]);
        }
    }
}

// The program run over made-up call data by a small interpreter of the
// instructions the builder writes: the branches a kernel may not reach here
// (another architecture's table where it has no 32-bit support) answer as
// they would.
std::uint32_t run(const std::vector<sock_filter>& program, const seccomp_data& data)
{
    std::uint32_t accumulator = 0;
    for (size_t at = 0; at < program.size(); ++at) {
        const sock_filter& instruction = program[at];
        switch (instruction.code) {
        case BPF_LD | BPF_W | BPF_ABS:
            std::memcpy(&accumulator, reinterpret_cast<const char*>(&data) + instruction.k,
                        sizeof accumulator);
            break;
        case BPF_ALU | BPF_AND | BPF_K: accumulator &= instruction.k; break;
        case BPF_JMP | BPF_JA: at += instruction.k; break;
        case BPF_JMP | BPF_JEQ | BPF_K:
            at += accumulator == instruction.k ? instruction.jt : instruction.jf;
            break;
        case BPF_JMP | BPF_JGE | BPF_K:
            at += accumulator >= instruction.k ? instruction.jt : instruction.jf;
            break;
        case BPF_RET | BPF_K: return instruction.k;
        default: ADD_FAILURE() << "an instruction the builder does not write: " << instruction.code; return 0;
        }
    }
    ADD_FAILURE() << "the program ran off its end";
    return 0;
}

TEST(MaximaSystemCallFilter, EachBranchAnswersForMadeUpCalls)
{
    const std::vector<sock_filter> program = MaximaSystemCallFilter::program(true);
    auto call = [](std::uint32_t arch, std::uint32_t number, std::uint64_t a0 = 0, std::uint64_t a1 = 0,
                   std::uint64_t a2 = 0) {
        seccomp_data data{};
        data.arch = arch;
        data.nr = int(number);
        data.args[0] = a0;
        data.args[1] = a1;
        data.args[2] = a2;
        return data;
    };
    auto refusedBy = [](Refusal refusal) {
        return SECCOMP_RET_ERRNO | std::uint32_t(MaximaSystemCallFilter::kDistinctError + int(refusal));
    };
#if defined(__x86_64__)
    const std::uint32_t native = AUDIT_ARCH_X86_64;
    const std::uint32_t other = AUDIT_ARCH_I386;
#else
    const std::uint32_t native = AUDIT_ARCH_AARCH64;
    const std::uint32_t other = AUDIT_ARCH_ARM;
#endif
    const struct {
        const char* name;
        seccomp_data data;
        std::uint32_t answer;
    } cases[] =
    { {"getpid", call(native, SYS_getpid), SECCOMP_RET_ALLOW},
      {"getpid through the 32-bit table", call(other, 20), refusedBy(Refusal::OtherTable)},
#if defined(__x86_64__)
      {"getpid through the x32 table", call(native, 0x40000000U | SYS_getpid), refusedBy(Refusal::X32Table)},
#endif
      {"TCP over IPv6", call(native, SYS_socket, AF_INET6, SOCK_STREAM | SOCK_NONBLOCK, IPPROTO_TCP),
       SECCOMP_RET_ALLOW},
      {"a vsock socket", call(native, SYS_socket, AF_VSOCK, SOCK_STREAM, 0),
       refusedBy(Refusal::SocketFamily)},
      {"a packet socket", call(native, SYS_socket, AF_PACKET, SOCK_RAW, 0), refusedBy(Refusal::SocketFamily)},
      {"SCTP's sequenced packets", call(native, SYS_socket, AF_INET, SOCK_SEQPACKET, 132),
       refusedBy(Refusal::SocketType)},
      {"SCTP as a stream", call(native, SYS_socket, AF_INET6, SOCK_STREAM, 132),
       refusedBy(Refusal::SocketProtocol)},
      {"a UNIX sequenced-packet pair", call(native, SYS_socketpair, AF_UNIX, SOCK_SEQPACKET, 0),
       refusedBy(Refusal::SocketPair)},
      {"listen", call(native, SYS_listen, 3, 1), refusedBy(Refusal::Listening)},
      {"chattr's extended ioctl", call(native, SYS_ioctl, 3, FS_IOC_FSSETXATTR),
       refusedBy(Refusal::AttributeIoctl)},
      {"a terminal's ioctl", call(native, SYS_ioctl, 1, TIOCGWINSZ), SECCOMP_RET_ALLOW},
      {"io_uring", call(native, SYS_io_uring_setup, 8, 0), refusedBy(Refusal::AsyncRing)},
      {"fchown", call(native, SYS_fchown, 3, 0, 0), refusedBy(Refusal::FileAttributes)},
      {"setpgid", call(native, SYS_setpgid, 0, 0), refusedBy(Refusal::ProcessGroup)},
      // Only the low half of an int argument is the kernel's: a caller of
      // its own process with junk above it is still the caller.
      {"prlimit of itself, high bits set", call(native, SYS_prlimit64, 0xffffffff00000000ULL, RLIMIT_AS),
       SECCOMP_RET_ALLOW},
      {"prlimit of pid 1", call(native, SYS_prlimit64, 1, RLIMIT_AS), refusedBy(Refusal::OtherProcesses)},
      {"prlimit of pid -1", call(native, SYS_prlimit64, 0xffffffffULL, RLIMIT_AS),
       refusedBy(Refusal::OtherProcesses)},
      {"setpriority of itself", call(native, SYS_setpriority, PRIO_PROCESS, 0, 5), SECCOMP_RET_ALLOW},
      {"setpriority of its own group", call(native, SYS_setpriority, PRIO_PGRP, 0, 5),
       refusedBy(Refusal::OtherProcesses)},
      {"setpriority of its own user", call(native, SYS_setpriority, PRIO_USER, 0, 5),
       refusedBy(Refusal::OtherProcesses)},
      {"ioprio_set of itself", call(native, SYS_ioprio_set, IOPRIO_WHO_PROCESS, 0, 0), SECCOMP_RET_ALLOW},
      {"ioprio_set of its own user", call(native, SYS_ioprio_set, IOPRIO_WHO_USER, 0, 0),
       refusedBy(Refusal::OtherProcesses)},
      {"sched_setattr of itself", call(native, SYS_sched_setattr, 0, 0, 0), SECCOMP_RET_ALLOW},
      {"move_pages of itself", call(native, SYS_move_pages, 0, 0, 0), SECCOMP_RET_ALLOW},
      {"process_vm_readv of itself", call(native, SYS_process_vm_readv, 0),
       refusedBy(Refusal::ProcessAccess)},
      {"keyctl", call(native, SYS_keyctl, KEYCTL_READ), refusedBy(Refusal::Keyrings)},
      {"semget", call(native, SYS_semget, 0), refusedBy(Refusal::SharedMemory)},
      {"fanotify_mark", call(native, SYS_fanotify_mark, 3), refusedBy(Refusal::Watches)},
      {"ptrace", call(native, SYS_ptrace, PTRACE_TRACEME), refusedBy(Refusal::Tracing)},
      {"unshare of nothing", call(native, SYS_unshare, 0), refusedBy(Refusal::Namespaces)},
      {"clone of a mount namespace", call(native, SYS_clone, CLONE_NEWNS | SIGCHLD),
       refusedBy(Refusal::Namespaces)},
      {"clone of a cgroup namespace", call(native, SYS_clone, CLONE_NEWCGROUP | SIGCHLD),
       refusedBy(Refusal::Namespaces)},
      {"clone of a UTS namespace", call(native, SYS_clone, CLONE_NEWUTS | SIGCHLD),
       refusedBy(Refusal::Namespaces)},
      {"clone of an IPC namespace", call(native, SYS_clone, CLONE_NEWIPC | SIGCHLD),
       refusedBy(Refusal::Namespaces)},
      {"clone of a user namespace", call(native, SYS_clone, CLONE_NEWUSER | SIGCHLD),
       refusedBy(Refusal::Namespaces)},
      {"clone of a process namespace", call(native, SYS_clone, CLONE_NEWPID | SIGCHLD),
       refusedBy(Refusal::Namespaces)},
      {"clone of a network namespace", call(native, SYS_clone, CLONE_NEWNET | SIGCHLD),
       refusedBy(Refusal::Namespaces)},
      {"clone given its parent's parent", call(native, SYS_clone, CLONE_PARENT | CLONE_VM | SIGCHLD),
       refusedBy(Refusal::AnotherParent)},
      // What fork, vfork and a thread of the C library ask for.
      {"clone as fork", call(native, SYS_clone, CLONE_CHILD_CLEARTID | CLONE_CHILD_SETTID | SIGCHLD),
       SECCOMP_RET_ALLOW},
      {"clone as vfork", call(native, SYS_clone, CLONE_VM | CLONE_VFORK | SIGCHLD), SECCOMP_RET_ALLOW},
      {"clone of a thread",
       call(native, SYS_clone,
            CLONE_VM | CLONE_FS | CLONE_FILES | CLONE_SIGHAND | CLONE_THREAD | CLONE_SYSVSEM | CLONE_SETTLS
                | CLONE_PARENT_SETTID | CLONE_CHILD_CLEARTID),
       SECCOMP_RET_ALLOW},
      // The kernel reads only the low half of clone's flags.
      {"clone as fork, high bits set", call(native, SYS_clone, 0xffffffff00000000ULL | SIGCHLD),
       SECCOMP_RET_ALLOW},
      {"clone3", call(native, SYS_clone3, 0, 88), refusedBy(Refusal::FlagsInMemory)},
      {"memfd_create", call(native, SYS_memfd_create, 0, 0), refusedBy(Refusal::FilesInMemory)},
      {"a write lease", call(native, SYS_fcntl, 3, F_SETLEASE, F_WRLCK),
       refusedBy(Refusal::LeasesAndNotices)},
      {"notices of a folder", call(native, SYS_fcntl, 3, F_NOTIFY, DN_CREATE | DN_MULTISHOT),
       refusedBy(Refusal::LeasesAndNotices)},
      {"a lock", call(native, SYS_fcntl, 3, F_SETLK, 0), refusedBy(Refusal::Locks)},
      {"flock", call(native, SYS_flock, 3, LOCK_EX), refusedBy(Refusal::Locks)},
      {"I/O signals to process 5", call(native, SYS_fcntl, 3, F_SETOWN, 5), SECCOMP_RET_ALLOW},
      {"I/O signals to group 5", call(native, SYS_fcntl, 3, F_SETOWN, 0xfffffffbULL),
       refusedBy(Refusal::GroupSignals)},
      {"the generation, 32-bit", call(native, SYS_ioctl, 3, FS_IOC32_SETVERSION),
       refusedBy(Refusal::AttributeIoctl)},
      {"ext4's generation, 32-bit", call(native, SYS_ioctl, 3, kExt4SetVersion32),
       refusedBy(Refusal::AttributeIoctl)},
      {"kill of every process", call(native, SYS_kill, 0xffffffffULL, SIGKILL),
       refusedBy(Refusal::GroupSignals)},
      {"kill of every process, as a long", call(native, SYS_kill, ~0ULL, SIGKILL),
       refusedBy(Refusal::GroupSignals)},
      {"kill of group 2", call(native, SYS_kill, 0xfffffffeULL, SIGKILL), refusedBy(Refusal::GroupSignals)},
      {"kill of process 5, high bits set", call(native, SYS_kill, 0xffffffff00000005ULL, SIGKILL),
       SECCOMP_RET_ALLOW},
      {"tgkill of process 5", call(native, SYS_tgkill, 5, 5, SIGKILL), SECCOMP_RET_ALLOW},
      {"a timer without a sigevent", call(native, SYS_timer_create, CLOCK_MONOTONIC, 0, 0x10000),
       SECCOMP_RET_ALLOW},
      {"a timer with a sigevent", call(native, SYS_timer_create, CLOCK_MONOTONIC, 0x10000, 0x20000),
       refusedBy(Refusal::TimerSignals)},
      {"a timer with a sigevent above 4 GB",
       call(native, SYS_timer_create, CLOCK_MONOTONIC, 0x100000000ULL, 0x20000),
       refusedBy(Refusal::TimerSignals)},
      {"the newest call known", call(native, MaximaSystemCallFilter::kNewestKnownCall, 0, 0),
       refusedBy(Refusal::FileAttributes)},
      {"a call newer than the filter", call(native, MaximaSystemCallFilter::kNewestKnownCall + 1),
       refusedBy(Refusal::UnknownCall)},
      {"the highest number short of x32", call(native, 0x3fffffffU), refusedBy(Refusal::UnknownCall)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(program, c.data), c.answer) << c.name;
}

// The group a program leads is set in the child: a signal to it by its
// number passes, any other group and every process stay refused, and a
// group that cannot be told (0 where the leader is not in sight, 1 where
// the negated number is "every process") sets nothing.
TEST(MaximaSystemCallFilter, TheOnlyGroupSignalledIsTheOneTheChildSets)
{
    const std::uint32_t allowed = SECCOMP_RET_ALLOW;
    const std::uint32_t refused =
        SECCOMP_RET_ERRNO
        | std::uint32_t(MaximaSystemCallFilter::kDistinctError + int(Refusal::GroupSignals));
#if defined(__x86_64__)
    const std::uint32_t native = AUDIT_ARCH_X86_64;
#else
    const std::uint32_t native = AUDIT_ARCH_AARCH64;
#endif
    auto signalled = [&](const std::vector<sock_filter>& program, long number, long pid, int at = 0) {
        seccomp_data data{};
        data.arch = native;
        data.nr = int(number);
        data.args[at] = std::uint64_t(std::uint32_t(std::int32_t(pid)));
        if (number == SYS_fcntl)
            data.args[1] = F_SETOWN;
        return run(program, data);
    };
    const struct {
        long group;
        long allowedGroup;
    } cases[] = {{4242, 4242}, {2, 2}, {0x3fffffff, 0x3fffffff}, {1, 0}, {0, 0}, {-5, 0}, {0x40000000, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("group " + std::to_string(c.group));
        std::vector<sock_filter> program = MaximaSystemCallFilter::program(true);
        MaximaSystemCallFilter::setOwnGroup(program.data(), program.size(), c.group);
        EXPECT_EQ(MaximaSystemCallFilter::problem(program), "");
        for (long number : {long(SYS_kill), long(SYS_tkill), long(SYS_tgkill), long(SYS_rt_sigqueueinfo),
                            long(SYS_rt_tgsigqueueinfo), long(SYS_fcntl)}) {
            SCOPED_TRACE("call " + std::to_string(number));
            const int at = number == SYS_fcntl ? 2 : 0;
            EXPECT_EQ(signalled(program, number, -1, at), refused);
            EXPECT_EQ(signalled(program, number, -4243, at), refused);
            EXPECT_EQ(signalled(program, number, -2, at), c.allowedGroup == 2 ? allowed : refused);
            EXPECT_EQ(signalled(program, number, 4242, at), allowed);
            EXPECT_EQ(signalled(program, number, 0, at), allowed);
            if (c.allowedGroup != 0)
                EXPECT_EQ(signalled(program, number, -c.allowedGroup, at), allowed);
        }
    }
}

// Where the keeper answers the program's signals, the filter hands it what
// it cannot judge by the number alone: a signal to a process or a thread
// (or a process as a descriptor's I/O owner), whoever it is; its own group,
// by 0 or by number, passes, and a keeper, every process, another group or
// a stop are refused as where the keeper answers none.
TEST(MaximaSystemCallFilter, OnlyASignalToAProcessByNumberIsHandedToTheKeeper)
{
    auto refusedBy = [](Refusal refusal) {
        return SECCOMP_RET_ERRNO | std::uint32_t(MaximaSystemCallFilter::kDistinctError + int(refusal));
    };
#if defined(__x86_64__)
    const std::uint32_t native = AUDIT_ARCH_X86_64;
#else
    const std::uint32_t native = AUDIT_ARCH_AARCH64;
#endif
    constexpr long kGroup = 4444, kInner = 4343, kOuter = 4242;
    const struct {
        const char* name;
        long pid;
        int signal;
        // As answered where the keeper answers the signals, and where not.
        std::uint32_t handed;
        std::uint32_t direct;
    } cases[] = {
        {"a process", 4545, SIGTERM, SECCOMP_RET_USER_NOTIF, SECCOMP_RET_ALLOW},
        {"a process, signal 0", 4545, 0, SECCOMP_RET_USER_NOTIF, SECCOMP_RET_ALLOW},
        {"its own group", 0, SIGTERM, SECCOMP_RET_ALLOW, SECCOMP_RET_ALLOW},
        {"its own group by number", -kGroup, SIGTERM, SECCOMP_RET_ALLOW, SECCOMP_RET_ALLOW},
        {"the inner keeper", kInner, SIGTERM, refusedBy(Refusal::Keepers), refusedBy(Refusal::Keepers)},
        {"the outer keeper", kOuter, 0, refusedBy(Refusal::Keepers), refusedBy(Refusal::Keepers)},
        {"every process", -1, SIGTERM, refusedBy(Refusal::GroupSignals), refusedBy(Refusal::GroupSignals)},
        {"another group", -4545, SIGTERM, refusedBy(Refusal::GroupSignals), refusedBy(Refusal::GroupSignals)},
        {"a process, stopped", 4545, SIGSTOP, refusedBy(Refusal::StopSignals),
         refusedBy(Refusal::StopSignals)},
    };
    for (const bool handed : {true, false}) {
        std::vector<sock_filter> program =
            MaximaSystemCallFilter::program(true, MaximaSystemCallFilter::Reach::Connects, handed);
        MaximaSystemCallFilter::setOwnGroup(program.data(), program.size(), kGroup);
        MaximaSystemCallFilter::setKeepers(program.data(), program.size(), kInner, kOuter);
        ASSERT_EQ(MaximaSystemCallFilter::problem(program), "");
        for (const auto& c : cases) {
            for (long number : {long(SYS_kill), long(SYS_tkill), long(SYS_tgkill), long(SYS_rt_sigqueueinfo),
                                long(SYS_rt_tgsigqueueinfo), long(SYS_fcntl)}) {
                SCOPED_TRACE(std::string(c.name) + ", call " + std::to_string(number)
                             + (handed ? ", the keeper answering" : ""));
                // The signal's place: second, or third after a thread group;
                // fcntl's owner comes third, its signal set apart (F_SETSIG).
                const bool threadGroup = number == SYS_tgkill || number == SYS_rt_tgsigqueueinfo;
                if (number == SYS_fcntl && c.signal == SIGSTOP)
                    continue;
                seccomp_data data{};
                data.arch = native;
                data.nr = int(number);
                data.args[number == SYS_fcntl ? 2 : 0] = std::uint64_t(std::uint32_t(std::int32_t(c.pid)));
                if (number == SYS_fcntl)
                    data.args[1] = F_SETOWN;
                else
                    data.args[threadGroup ? 2 : 1] = std::uint64_t(c.signal);
                if (threadGroup)
                    data.args[1] = 4646;
                EXPECT_EQ(run(program, data), handed ? c.handed : c.direct);
            }
        }
        // A handle on a process is no signal, and passes.
        seccomp_data handle{};
        handle.arch = native;
        handle.nr = SYS_pidfd_open;
        handle.args[0] = 4545;
        EXPECT_EQ(run(program, handle), SECCOMP_RET_ALLOW);
    }
}

// The keepers are set in the child: a signal to either by its number, as an
// I/O owner, or a handle on it, is refused, and every other process
// number, 0 (its own group) included, is not; a keeper the program cannot
// see (0) or a number no process can have sets nothing.
TEST(MaximaSystemCallFilter, TheKeepersTheChildSetsAreRefusedAndNoOneElse)
{
    const std::uint32_t allowed = SECCOMP_RET_ALLOW;
    const std::uint32_t refused =
        SECCOMP_RET_ERRNO | std::uint32_t(MaximaSystemCallFilter::kDistinctError + int(Refusal::Keepers));
#if defined(__x86_64__)
    const std::uint32_t native = AUDIT_ARCH_X86_64;
#else
    const std::uint32_t native = AUDIT_ARCH_AARCH64;
#endif
    auto aimedAt = [&](const std::vector<sock_filter>& program, long number, long pid) {
        seccomp_data data{};
        data.arch = native;
        data.nr = int(number);
        const int at = number == SYS_fcntl ? 2 : 0;
        data.args[at] = std::uint64_t(std::uint32_t(std::int32_t(pid)));
        if (number == SYS_fcntl)
            data.args[1] = F_SETOWN;
        return run(program, data);
    };
    const struct {
        const char* name;
        long inner;
        long outer;
        std::vector<long> refusedNumbers;
    } cases[] = {
        {"in the machine's processes", 4242, 4343, {4242, 4343}},
        {"in processes of its own", 1, 0, {1}},
        {"none to be seen", 0, 0, {}},
        {"numbers no process has", -4242, 0x40000000, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<sock_filter> program = MaximaSystemCallFilter::program(true);
        MaximaSystemCallFilter::setOwnGroup(program.data(), program.size(), 4444);
        MaximaSystemCallFilter::setKeepers(program.data(), program.size(), c.inner, c.outer);
        EXPECT_EQ(MaximaSystemCallFilter::problem(program), "");
        for (long number : {long(SYS_kill), long(SYS_tkill), long(SYS_tgkill), long(SYS_rt_sigqueueinfo),
                            long(SYS_rt_tgsigqueueinfo), long(SYS_fcntl), long(SYS_pidfd_open)}) {
            SCOPED_TRACE("call " + std::to_string(number));
            for (long pid : {4242L, 4343L, 1L, 0L, 4545L, -4444L})
                EXPECT_EQ(aimedAt(program, number, pid),
                          std::count(c.refusedNumbers.begin(), c.refusedNumbers.end(), pid) ? refused
                                                                                            : allowed)
                    << "process " << pid;
        }
    }
}

// The keepers are set where the program holds their stand-ins and nowhere
// else: a comparison elsewhere with the same value is an argument's.
TEST(MaximaSystemCallFilter, TheKeepersAreSetOnlyInTheirSlots)
{
    constexpr std::uint32_t kStandIn = std::uint32_t(INT32_MAX);
    auto isEqualTest = [](const sock_filter& instruction) {
        return instruction.code == (BPF_JMP | BPF_JEQ | BPF_K);
    };
    std::vector<sock_filter> program = MaximaSystemCallFilter::program(true);
    std::vector<size_t> standIns;
    size_t other = program.size();
    for (size_t at = 0; at < program.size(); ++at) {
        if (isEqualTest(program[at]) && program[at].k == kStandIn)
            standIns.push_back(at);
        else if (isEqualTest(program[at]) && other == program.size())
            other = at;
    }
    ASSERT_EQ(standIns.size(), 6U) << "two keepers each for the signal calls, fcntl's owner and pidfd_open";
    ASSERT_LT(other, program.size());
    program[other].k = kStandIn;
    MaximaSystemCallFilter::setKeepers(program.data(), program.size(), 4242, 4343);
    EXPECT_EQ(program[other].k, kStandIn);
    for (size_t i = 0; i < standIns.size(); ++i)
        EXPECT_EQ(program[standIns[i]].k, i % 2 == 0 ? 4242U : 4343U) << "instruction " << standIns[i];
}

// The group is set where the program holds its stand-ins and nowhere else:
// a comparison elsewhere with the same value (bit 31, CLONE_IO among clone's
// flags) is an argument's, and stays as it is.
TEST(MaximaSystemCallFilter, TheGroupIsSetOnlyInItsSlots)
{
    constexpr std::uint32_t kStandIn = std::uint32_t(INT32_MIN);
    constexpr long kGroup = 4242;
    auto isEqualTest = [](const sock_filter& instruction) {
        return instruction.code == (BPF_JMP | BPF_JEQ | BPF_K);
    };
    std::vector<sock_filter> program = MaximaSystemCallFilter::program(true);
    std::vector<size_t> standIns;
    size_t other = program.size();
    for (size_t at = 0; at < program.size(); ++at) {
        if (isEqualTest(program[at]) && program[at].k == kStandIn)
            standIns.push_back(at);
        else if (isEqualTest(program[at]) && other == program.size())
            other = at;
    }
    ASSERT_EQ(standIns.size(), 2U) << "the signal calls' and fcntl's owner's";
    ASSERT_LT(other, program.size());
    program[other].k = kStandIn;
    MaximaSystemCallFilter::setOwnGroup(program.data(), program.size(), kGroup);
    EXPECT_EQ(program[other].k, kStandIn);
    for (size_t at : standIns)
        EXPECT_EQ(program[at].k, std::uint32_t(std::int32_t(-kGroup))) << "instruction " << at;
}

// The C library makes processes and threads under the program as shipped:
// fork, vfork, posix_spawn and pthread_create, which try clone3 first and,
// told it is not there, make them with clone. A program of one thread does
// it (filtered_child): a child forked from this process of many threads
// inherits whatever lock another of them held (the sanitizers' allocator
// has such locks) and may wait on it for ever, so meanwhile a thread of the
// test's allocates without pause, as Qt's threads and a folder's removal
// beside may, and the program is started several times over.
namespace filteredchild {

// The child's exit status, or -1 when it had not ended after the ceiling
// (then it is killed).
int endOf(pid_t child)
{
    constexpr auto kCeiling = std::chrono::seconds(120);
    const auto until = std::chrono::steady_clock::now() + kCeiling;
    int status = 0;
    for (;;) {
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child)
            return status;
        if (ended < 0)
            return -1;
        if (std::chrono::steady_clock::now() > until) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Starts the program with the filter on its input; its exit status.
int run(const QByteArray& program, const std::vector<sock_filter>& filter)
{
    int input[2];
    if (::pipe2(input, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    char* const arguments[] = {const_cast<char*>(program.constData()), nullptr};
    pid_t child = -1;
    const int spawned = ::posix_spawn(&child, program.constData(), &actions, nullptr, arguments, environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    // Far less than a pipe holds: written whole whether or not it is read.
    const size_t size = filter.size() * sizeof(sock_filter);
    const bool written = spawned == 0 && ::write(input[1], filter.data(), size) == ssize_t(size);
    ::close(input[1]);
    if (spawned != 0)
        return -1;
    const int status = endOf(child);
    return written ? status : -1;
}

} // namespace filteredchild

TEST(MaximaSystemCallFilter, TheCLibraryMakesProcessesAndThreadsUnderIt)
{
    const QByteArray program = QFile::encodeName(tarvolinBuildPath(QStringLiteral("filtered_child")));
    ASSERT_EQ(::access(program.constData(), X_OK), 0) << program.constData();
    const std::vector<sock_filter> filter = MaximaSystemCallFilter::program();
    ASSERT_FALSE(filter.empty());
    std::atomic<bool> done{false};
    std::thread allocating([&done] {
        while (!done.load()) {
            std::vector<std::unique_ptr<char[]>> many;
            for (size_t size = 16; size < 4096; size += 16)
                for (int i = 0; i < 8; ++i)
                    many.emplace_back(new char[size]);
        }
    });
    struct Joined {
        std::atomic<bool>& done;
        std::thread& thread;
        ~Joined()
        {
            done = true;
            thread.join();
        }
    } joined{done, allocating};
    constexpr int kRounds = 8;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int status = filteredchild::run(program, filter);
        ASSERT_NE(status, -1) << "the program did not start, or had not ended two minutes on";
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        EXPECT_NE(WEXITSTATUS(status), 100) << "the filter was not installed";
        EXPECT_EQ(WEXITSTATUS(status) & 1, 0) << "fork failed";
        EXPECT_EQ(WEXITSTATUS(status) & 2, 0) << "vfork failed";
        EXPECT_EQ(WEXITSTATUS(status) & 4, 0) << "posix_spawn failed";
        EXPECT_EQ(WEXITSTATUS(status) & 8, 0) << "pthread_create failed";
    }
}

// The filter as programs see it: the errors they have always been given.
TEST(MaximaSystemCallFilter, ProgramsReadPlainErrors)
{
    EXPECT_EQ(MaximaSystemCallFilter::error(Refusal::AsyncRing), ENOSYS);
    EXPECT_EQ(MaximaSystemCallFilter::error(Refusal::FileAttributes), EPERM);
    EXPECT_EQ(MaximaSystemCallFilter::error(Refusal::SocketPair), EACCES);
    EXPECT_EQ(MaximaSystemCallFilter::error(Refusal::Listening), EACCES);
    EXPECT_EQ(MaximaSystemCallFilter::error(Refusal::UnknownCall), ENOSYS);
    EXPECT_EQ(MaximaSystemCallFilter::error(Refusal::FlagsInMemory), ENOSYS);
    EXPECT_EQ(MaximaSystemCallFilter::error(Refusal::Locks), ENOLCK);
    for (Refusal refusal :
         {Refusal::OtherProcesses, Refusal::ProcessAccess, Refusal::Keyrings, Refusal::SharedMemory,
          Refusal::Watches, Refusal::Tracing, Refusal::Namespaces, Refusal::AnotherParent,
          Refusal::FilesInMemory, Refusal::LeasesAndNotices, Refusal::GroupSignals})
        EXPECT_EQ(MaximaSystemCallFilter::error(refusal), EPERM) << MaximaSystemCallFilter::name(refusal);
    const std::vector<sock_filter> plain = MaximaSystemCallFilter::program();
    const std::vector<sock_filter> distinct = MaximaSystemCallFilter::program(true);
    ASSERT_EQ(plain.size(), distinct.size());
    EXPECT_GT(plain.size(), 1u) << "written out whole";
    EXPECT_EQ(MaximaSystemCallFilter::problem(plain), "");
    EXPECT_EQ(MaximaSystemCallFilter::problem(distinct), "");
    std::printf("the filter has %zu instructions\n", plain.size());
}

// What the kernel would refuse as malformed is told apart before a child
// tries it; the last instruction may be the target of a jump, and a return
// only ends the program.
TEST(MaximaSystemCallFilter, AMalformedProgramIsToldApart)
{
    const sock_filter allow = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW);
    const sock_filter number = BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr));
    const struct {
        std::vector<sock_filter> program;
        std::string problem;
    } cases[] = {
        {{number, BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 1, 1, 0), allow, allow}, ""},
        {{number, BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 1, 0, 1), allow, allow}, ""},
        {{BPF_STMT(BPF_JMP | BPF_JA, 0), allow}, ""},
        {{}, "it is empty"},
        {std::vector<sock_filter>(BPF_MAXINSNS, allow), ""},
        {std::vector<sock_filter>(BPF_MAXINSNS + 1, allow),
         "it has 4097 instructions, more than the 4096 the kernel takes"},
        {{number, BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 1, 0, 2), allow}, "a jump goes past its end"},
        {{number, BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 1, 1, 0)}, "a jump goes past its end"},
        {{BPF_STMT(BPF_JMP | BPF_JA, 0xffffffffU), allow}, "a jump goes past its end"},
        {{allow, number}, "it does not end in a return"},
        {{BPF_STMT(BPF_LD | BPF_W | BPF_ABS, 2), allow}, "it loads from outside the call's data"},
        {{BPF_STMT(BPF_LD | BPF_W | BPF_ABS, sizeof(seccomp_data)), allow},
         "it loads from outside the call's data"},
        {{BPF_STMT(BPF_LD | BPF_W | BPF_IND, 0), allow}, "it holds an instruction it is not written with"},
        {{BPF_STMT(BPF_RET | BPF_A, 0)}, "it holds an instruction it is not written with"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MaximaSystemCallFilter::problem(c.program), c.problem)
            << c.program.size() << " instructions";
}

TEST(MaximaFilterBuilder, JumpsAreCountedAndABadJumpGivesNoProgram)
{
    MaximaFilterBuilder forward;
    const MaximaFilterBuilder::Label end = forward.newLabel();
    forward.load(0);
    forward.jumpIfEqual(7, end);
    forward.give(1);
    forward.give(2);
    forward.place(end);
    forward.give(3);
    const std::vector<sock_filter> program = forward.program();
    ASSERT_EQ(program.size(), 5u);
    EXPECT_EQ(program[1].jt, 2);
    EXPECT_EQ(program[1].jf, 0);

    MaximaFilterBuilder backward;
    const MaximaFilterBuilder::Label start = backward.newLabel();
    backward.place(start);
    backward.load(0);
    backward.jumpIfEqual(1, start);
    backward.give(0);
    EXPECT_TRUE(backward.program().empty());

    MaximaFilterBuilder nowhere;
    nowhere.load(0);
    nowhere.jumpIfEqual(1, nowhere.newLabel());
    nowhere.give(0);
    EXPECT_TRUE(nowhere.program().empty());

    // A conditional jump holds its distance in eight bits; goTo goes further.
    MaximaFilterBuilder far;
    const MaximaFilterBuilder::Label there = far.newLabel();
    far.load(0);
    far.jumpIfEqual(1, there);
    for (int i = 0; i < 300; ++i)
        far.give(0);
    far.place(there);
    far.give(1);
    EXPECT_TRUE(far.program().empty());
    MaximaFilterBuilder farther;
    const MaximaFilterBuilder::Label beyond = farther.newLabel();
    farther.goTo(beyond);
    for (int i = 0; i < 300; ++i)
        farther.give(0);
    farther.place(beyond);
    farther.give(1);
    const std::vector<sock_filter> long_jump = farther.program();
    ASSERT_EQ(long_jump.size(), 302u);
    EXPECT_EQ(long_jump[0].k, 300u);
}

} // namespace systemcallfilter
