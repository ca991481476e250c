// The filter as named sets of calls and of arguments, written out by
// MaximaFilterBuilder. Refused calls fail with EPERM, as a file the program
// may not change would, and sockets with EACCES; a ring of asynchronous I/O,
// clone3 and a call newer than the filter are "not there" (ENOSYS), which
// their users take as a reason to fall back to older calls. The filter lists
// what it refuses, so a call it does not know would pass: every number above
// the newest it knows is refused instead.
#include "calculation/maxima/confinement/MaximaSystemCallFilter.h"

#include "calculation/maxima/confinement/MaximaFilterBuilder.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#ifdef __linux__
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/fs.h>
#include <linux/futex.h>
#include <linux/ioprio.h>
#include <linux/seccomp.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>
#else
struct sock_filter {};
#endif

#if defined(__linux__) && (defined(__x86_64__) || defined(__aarch64__))
#define TARVOLIN_SYSTEM_CALL_FILTER 1
#endif

namespace MaximaSystemCallFilter {

int error(Refusal refusal)
{
    switch (refusal) {
    case Refusal::AsyncRing:
    case Refusal::UnknownCall:
    case Refusal::FlagsInMemory: return ENOSYS;
    case Refusal::FileAttributes:
    case Refusal::ProcessGroup:
    case Refusal::AttributeIoctl:
    case Refusal::OtherProcesses:
    case Refusal::ProcessAccess:
    case Refusal::Keyrings:
    case Refusal::SharedMemory:
    case Refusal::Watches:
    case Refusal::Tracing:
    case Refusal::Namespaces:
    case Refusal::AnotherParent:
    case Refusal::FilesInMemory:
    case Refusal::LeasesAndNotices:
    case Refusal::GroupSignals:
    case Refusal::Keepers:
    case Refusal::DescriptorSignals: return EPERM;
    case Refusal::StopSignals:
    case Refusal::TimerSignals: return EPERM;
    case Refusal::Locks: return ENOLCK;
    // What posix_fallocate takes as a file system without the call, and
    // writes the file's zeros instead.
    case Refusal::Allocation: return EOPNOTSUPP;
    default: return EACCES;
    }
}

const char* name(Refusal refusal)
{
    static const char* const kNames[int(Refusal::kCount)] = {
        "another architecture's table",
        "the x32 table",
        "calls newer than the filter",
        "rings of asynchronous I/O",
        "file attributes",
        "leaving the process group",
        "limits and scheduling of other processes",
        "reaching into other processes",
        "kernel keyrings",
        "shared memory, semaphores and message queues",
        "watches of files",
        "tracing",
        "namespaces of its own",
        "another parent for a new process",
        "flags in memory (clone3)",
        "files in memory",
        "leases and notices on files",
        "signals to other groups or to all",
        "signals and handles to its keepers",
        "signals through a process's descriptor",
        "advisory locks",
        "file attributes by ioctl",
        "socket pairs",
        "binding, listening and accepting",
        "socket families",
        "socket types",
        "socket protocols",
        "allocating past a file's size",
        "stopping and continuing processes",
        "timers that signal (timer_create's sigevent)",
        "sends that connect (TCP Fast Open)",
        "sockets for a program with no network",
    };
    const int at = int(refusal);
    return at >= 0 && at < int(Refusal::kCount) ? kNames[at] : "";
}

#ifdef TARVOLIN_SYSTEM_CALL_FILTER

namespace {

#if defined(__x86_64__)
constexpr std::uint32_t kArch = AUDIT_ARCH_X86_64;
// The x32 table shares the architecture, its numbers above this bit.
constexpr std::uint32_t kX32Bit = __X32_SYSCALL_BIT;
#else
constexpr std::uint32_t kArch = AUDIT_ARCH_AARCH64;
#endif

// Calls newer than the system's headers: numbered alike on every
// architecture from 424 on.
constexpr std::uint32_t kFchmodat2 = 452;
constexpr std::uint32_t kSetxattrat = 463;
constexpr std::uint32_t kRemovexattrat = 466;
constexpr std::uint32_t kFileSetattr = 469;
constexpr std::uint32_t kMemfdSecret = 447;
// Every call above the newest the filter names is refused as unknown.
static_assert(kFileSetattr == kNewestKnownCall, "the newest call the filter knows");

struct CallSet {
    Refusal refusal;
    std::vector<std::uint32_t> calls;
};

// The sets refused by the call's number alone. Modes, owners, times and
// extended attributes of files: Landlock lets a program that may read a file
// change these, and neither Maxima, its start script, gnuplot nor the C
// compiler needs to. Leaving the process group would let a process outlive
// the session, which ends its group. A program that only connects needs no
// listening socket, and one never bound would listen at a port the kernel
// picks, past Landlock's rules (the listener of a network of Maxima's own is
// made before the filter). Nor does it need a port of its own: a socket
// bound in the machine's network, listening or not, holds its port against
// every other program there. Landlock refuses the bind only from version 4;
// the filter refuses it on every kernel, in either network. A pair of UNIX
// datagram sockets would send to any socket's path, and nothing the engine
// runs makes pairs.
// What the kernel shares among all of a user's processes, past Landlock's
// rules and whatever a process of the engine's own may do: another process's
// memory, descriptors and pages, and the events of performance counters
// (Landlock covers what is checked as tracing, and the rest is the user's
// alone); the session's keyrings, which outlive the session; System V
// segments, semaphores and queues and POSIX queues, of the user's or open to
// all, which outlive it too; and watches, which tell the names of files
// opened and made in folders the rules keep out. GCL, Maxima, its shell,
// gnuplot and the C compiler use none of them.
// Nor do they trace (Landlock lets a process trace the others of its own
// domain, the Lisp among them, and through it act as the Lisp), make
// namespaces of their own (a user namespace hands its maker every
// capability there, and with them the kernel's surface for them), or make
// files in memory, which no process's address space counts, so no limit on
// it holds them. Nor do they lock files: a lock binds only the programs that
// ask for one, but those wait for it, or fail, for as long as the session
// holds it, and the program may read much that others lock (root's
// password tools lock a file in /etc).
const std::vector<CallSet>& callSets()
{
    static const std::vector<CallSet> sets = {
        {Refusal::AsyncRing, {std::uint32_t(__NR_io_uring_setup)}},
        {Refusal::FileAttributes,
         {
#ifdef __NR_chmod
             __NR_chmod,
#endif
             __NR_fchmod,       __NR_fchmodat,     kFchmodat2,
#ifdef __NR_chown
             __NR_chown,
#endif
#ifdef __NR_lchown
             __NR_lchown,
#endif
             __NR_fchown,       __NR_fchownat,
#ifdef __NR_utime
             __NR_utime,
#endif
#ifdef __NR_utimes
             __NR_utimes,
#endif
#ifdef __NR_futimesat
             __NR_futimesat,
#endif
             __NR_utimensat,    __NR_setxattr,     __NR_lsetxattr, __NR_fsetxattr, __NR_removexattr,
             __NR_lremovexattr, __NR_fremovexattr, kSetxattrat,    kRemovexattrat, kFileSetattr,
         }},
        {Refusal::ProcessGroup, {__NR_setsid, __NR_setpgid}},
        {Refusal::ProcessAccess,
         {__NR_process_vm_readv, __NR_process_vm_writev, __NR_kcmp, __NR_pidfd_getfd, __NR_process_madvise,
          __NR_process_mrelease, __NR_perf_event_open}},
        {Refusal::Keyrings, {__NR_add_key, __NR_request_key, __NR_keyctl}},
        {Refusal::SharedMemory,
         {__NR_shmget, __NR_shmat, __NR_shmctl, __NR_shmdt, __NR_msgget, __NR_msgsnd, __NR_msgrcv,
          __NR_msgctl, __NR_semget, __NR_semop, __NR_semtimedop, __NR_semctl, __NR_mq_open, __NR_mq_unlink,
          __NR_mq_timedsend, __NR_mq_timedreceive, __NR_mq_notify, __NR_mq_getsetattr}},
        {Refusal::Watches,
         {
#ifdef __NR_inotify_init
             __NR_inotify_init,
#endif
             __NR_inotify_init1,
             __NR_inotify_add_watch,
             __NR_fanotify_init,
             __NR_fanotify_mark,
         }},
        {Refusal::Tracing, {__NR_ptrace}},
        {Refusal::Namespaces, {__NR_unshare, __NR_setns}},
        {Refusal::FlagsInMemory, {std::uint32_t(__NR_clone3)}},
        {Refusal::FilesInMemory, {__NR_memfd_create, kMemfdSecret}},
        {Refusal::Locks, {__NR_flock}},
        {Refusal::DescriptorSignals, {__NR_pidfd_send_signal}},
        {Refusal::SocketPair, {__NR_socketpair}},
        {Refusal::Listening, {__NR_bind, __NR_listen, __NR_accept, __NR_accept4}},
    };
    return sets;
}

// Calls that act on the process their first argument names, 0 naming the
// caller: its limits (getrlimit and setrlimit of the C library are
// prlimit64 of 0), its affinity and scheduling, and where its pages are.
// The kernel lets a process change these of any other process of its user
// (of any root process, for root): GCL, the shell and the C compiler set
// only their own. A pid is an int, so the argument's low half is what the
// kernel reads.
constexpr std::uint32_t kOwnProcessCalls[] = {
    __NR_prlimit64,     __NR_sched_setaffinity, __NR_sched_setscheduler, __NR_sched_setparam,
    __NR_sched_setattr, __NR_migrate_pages,     __NR_move_pages,
};
// Calls that name the processes they act on by a kind and an id, of which
// only the caller's own process is let through (a group or a user would
// take in the editor): priorities, which nice() sets as setpriority of the
// caller, and I/O priorities (ioprio_set, taken on its own for its kinds'
// numbers).
constexpr std::uint32_t kPriorityCalls[] = {__NR_setpriority, __NR_getpriority};

// The same file attributes through ioctl: chattr's flags, and the inode's
// generation (chattr -v), which moves its change time too; ext4 takes the
// generation by numbers of its own, and a 32-bit program by its own sizes.
constexpr std::uint32_t kExt4SetVersion = _IOW('f', 4, long);
constexpr std::uint32_t kExt4SetVersion32 = _IOW('f', 4, int);
constexpr std::uint32_t kAttributeIoctls[] = {
    std::uint32_t(FS_IOC_SETFLAGS),
    std::uint32_t(FS_IOC32_SETFLAGS),
    std::uint32_t(FS_IOC_FSSETXATTR),
    std::uint32_t(FS_IOC_SETVERSION),
    std::uint32_t(FS_IOC32_SETVERSION),
    kExt4SetVersion,
    kExt4SetVersion32,
};
// The owner of a socket's I/O signals, set by ioctl through a pointer the
// filter cannot read: a group there would be sent them.
constexpr std::uint32_t kOwnerIoctls[] = {FIOSETOWN, SIOCSPGRP};

// clone(flags, ...): the flags of a namespace of its own (mount, cgroup,
// UTS, IPC, user, process, network; a time namespace is unshare's and
// clone3's alone), and a new process given the caller's parent, which in
// the machine's network is the editor's child or the editor: a process it
// never started, that it would never reap.
constexpr std::uint32_t kCloneNamespaces =
    CLONE_NEWNS | CLONE_NEWCGROUP | CLONE_NEWUTS | CLONE_NEWIPC | CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWNET;
constexpr std::uint32_t kCloneParent = CLONE_PARENT;

// Calls whose first argument names the processes a signal goes to, by
// number: kill takes -1 for every process the caller may signal and a
// negative number for a whole group; the others take only a process, and
// the kernel refuses a negative one. Landlock's signal scope (Linux 6.12 on)
// and a process namespace keep signals to the program's own processes; on
// a system with neither, a negative number is all the filter can tell
// apart: a group, the editor's and every other, or everything of the user.
constexpr std::uint32_t kSignalCalls[] = {__NR_kill, __NR_tkill, __NR_rt_sigqueueinfo};
// The same with the thread group first, the signal third.
constexpr std::uint32_t kThreadSignalCalls[] = {__NR_tgkill, __NR_rt_tgsigqueueinfo};
// The signals that stop a process or let it go on. The editor stops a
// request's leftovers before it ends them, so that none makes another
// meanwhile; one that continued its stopped siblings would free them to fork
// past the walk. Nothing the engine runs stops or continues a process: the
// shell that runs system() has no job control. Besides the signal calls, a
// process names a signal as the one its descriptor's I/O sends (F_SETSIG),
// the one it gets when its parent ends (PR_SET_PDEATHSIG) and the one its
// parent gets when it ends (clone's low byte). The signal of a timer is in
// memory (timer_create's sigevent), which the filter cannot read and which
// another thread may change after any look: a timer is made only without
// one, which signals SIGALRM. Nothing the engine runs makes timers that way;
// a POSIX queue's notice (mq_notify) and clone3's exit signal are in memory
// too, and their calls are refused as a whole.
constexpr std::uint32_t kStopSignals[] = {SIGSTOP, SIGCONT, SIGTSTP, SIGTTIN, SIGTTOU};
// The low byte of clone's flags: the signal its parent gets at its end.
constexpr std::uint32_t kCloneExitSignal = 0xffU;
// A negative pid, as the int the kernel reads.
constexpr std::uint32_t kNegative = std::uint32_t(INT32_MIN);
// Stands for the program's own group, negated, until the child sets it:
// INT_MIN, which kill refuses as no process.
constexpr std::uint32_t kOwnGroupSlot = std::uint32_t(INT32_MIN);
// Where program() wrote the stand-ins, as the builder counted: one for the
// signal calls, one for fcntl's owner; and how long the program it wrote
// is. The same program is written every time, and the child reads these
// after the fork, where only a word that needs no lock may be read.
constexpr int kOwnGroupSlots = 2;
std::atomic<unsigned long> gOwnGroupSlot[kOwnGroupSlots] = {{~0UL}, {~0UL}};
// How many ways the program is written (Reach), each of its own length.
constexpr int kReaches = 3;
std::atomic<unsigned long> gWrittenSize[kReaches] = {{0}, {0}, {0}};
// Whether a program of that length is one program() wrote: the slots are at
// the same places in each way it is written, its parts that differ coming
// after the last of them.
bool written(unsigned long size)
{
    for (const std::atomic<unsigned long>& length : gWrittenSize)
        if (length.load(std::memory_order_relaxed) == size)
            return true;
    return false;
}
// Stands for a keeper's number until the child sets it: above every process
// number, so a keeper the program cannot see refuses nothing.
constexpr std::uint32_t kKeeperSlot = std::uint32_t(INT32_MAX);
// The keepers, the program's parent first, compared where a signal's target
// is read (the signal calls, fcntl's owner) and where pidfd_open's is.
constexpr int kKeepers = 2;
constexpr int kKeeperSlots = 3 * kKeepers;
std::atomic<unsigned long> gKeeperSlot[kKeeperSlots] = {{~0UL}, {~0UL}, {~0UL}, {~0UL}, {~0UL}, {~0UL}};
static_assert(std::atomic<unsigned long>::is_always_lock_free, "read after the fork");

// fcntl(fd, cmd, arg): a lease makes a writer outside wait for the holder,
// a notice tells of the files made in a folder (the old way of watching),
// and an owner receives the descriptor's I/O signals, a negative one as a
// group; the extended owner is a structure in memory. Locks, of the
// process or of the open file, are set alike; asking about one passes.
constexpr std::uint32_t kRefusedFcntls[] = {F_SETLEASE, F_NOTIFY};
constexpr std::uint32_t kLockFcntls[] = {F_SETLK, F_SETLKW, F_OFD_SETLK, F_OFD_SETLKW};

// socket(domain, type, protocol): TCP over IPv4 or IPv6 only, the one kind
// Landlock's network rules cover. Datagrams, raw and UNIX sockets (a session
// bus or display server listening on a path would run anything asked of it)
// are kept out, and so is a stream of another protocol: Multipath TCP is a
// stream socket that Landlock's TCP rules do not see.
constexpr std::uint32_t kSocketFamilies[] = {AF_INET, AF_INET6};
constexpr std::uint32_t kSocketType = SOCK_STREAM;
// The type's low bits; the rest are flags (SOCK_CLOEXEC, SOCK_NONBLOCK).
constexpr std::uint32_t kSocketTypeMask = 0xfU;
constexpr std::uint32_t kSocketProtocols[] = {0, IPPROTO_TCP};
// A send with this flag on a TCP socket not yet connected connects it, to
// the address the call passes in memory: past the notice of connect.
constexpr std::uint32_t kFastOpen = MSG_FASTOPEN;

constexpr std::uint32_t kArchAt = std::uint32_t(offsetof(struct seccomp_data, arch));
constexpr std::uint32_t kNumberAt = std::uint32_t(offsetof(struct seccomp_data, nr));

// The low half of a 64-bit argument, and the high half.
constexpr std::uint32_t argLow(int index)
{
    return std::uint32_t(offsetof(struct seccomp_data, args) + 8 * index)
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
           + 4
#endif
        ;
}
constexpr std::uint32_t argHigh(int index)
{
    return std::uint32_t(offsetof(struct seccomp_data, args) + 8 * index)
#if __BYTE_ORDER__ != __ORDER_BIG_ENDIAN__
           + 4
#endif
        ;
}

} // namespace

std::vector<sock_filter> program(bool distinctErrors, Reach reach, bool signalsThroughKeeper)
{
    MaximaFilterBuilder filter;
    std::vector<MaximaFilterBuilder::Label> refused;
    for (int i = 0; i < int(Refusal::kCount); ++i)
        refused.push_back(filter.newLabel());
    auto to = [&](Refusal refusal) { return refused[size_t(refusal)]; };
    const MaximaFilterBuilder::Label allow = filter.newLabel();

    // The refusals' returns end the program, further than a conditional
    // jump goes: each test jumps to a step of its own just past it, and that
    // step goes on to the refusal.
    auto refuseWhen = [&](auto test, Refusal refusal) {
        const MaximaFilterBuilder::Label hit = filter.newLabel();
        const MaximaFilterBuilder::Label past = filter.newLabel();
        test(hit);
        filter.goTo(past);
        filter.place(hit);
        filter.goTo(to(refusal));
        filter.place(past);
    };
    // Goes on when the word at that offset is the value; refuses otherwise.
    auto require = [&](std::uint32_t offset, std::uint32_t value, Refusal refusal) {
        const MaximaFilterBuilder::Label equal = filter.newLabel();
        filter.load(offset);
        filter.jumpIfEqual(value, equal);
        filter.goTo(to(refusal));
        filter.place(equal);
    };

    const MaximaFilterBuilder::Label native = filter.newLabel();
    filter.load(kArchAt);
    filter.jumpIfEqual(kArch, native);
    filter.goTo(to(Refusal::OtherTable));
    filter.place(native);
    filter.load(kNumberAt);
#if defined(__x86_64__)
    refuseWhen([&](MaximaFilterBuilder::Label hit) { filter.jumpIfAtLeast(kX32Bit, hit); },
               Refusal::X32Table);
#endif
    refuseWhen([&](MaximaFilterBuilder::Label hit) { filter.jumpIfAtLeast(kNewestKnownCall + 1, hit); },
               Refusal::UnknownCall);
    for (const CallSet& set : callSets()) {
        refuseWhen(
            [&](MaximaFilterBuilder::Label hit) {
                for (std::uint32_t call : set.calls)
                    filter.jumpIfEqual(call, hit);
            },
            set.refusal);
    }
    const MaximaFilterBuilder::Label ioctl = filter.newLabel();
    const MaximaFilterBuilder::Label socket = filter.newLabel();
    const MaximaFilterBuilder::Label ownProcess = filter.newLabel();
    const MaximaFilterBuilder::Label priority = filter.newLabel();
    const MaximaFilterBuilder::Label ioPriority = filter.newLabel();
    const MaximaFilterBuilder::Label clone = filter.newLabel();
    const MaximaFilterBuilder::Label fcntl = filter.newLabel();
    const MaximaFilterBuilder::Label signal = filter.newLabel();
    const MaximaFilterBuilder::Label handle = filter.newLabel();
    const MaximaFilterBuilder::Label threadSignal = filter.newLabel();
    const MaximaFilterBuilder::Label allocation = filter.newLabel();
    const MaximaFilterBuilder::Label deathSignal = filter.newLabel();
    const MaximaFilterBuilder::Label timer = filter.newLabel();
    const MaximaFilterBuilder::Label connect = filter.newLabel();
    const MaximaFilterBuilder::Label sendTo = filter.newLabel();
    const MaximaFilterBuilder::Label sendMessage = filter.newLabel();
    filter.jumpIfEqual(std::uint32_t(__NR_ioctl), ioctl);
    filter.jumpIfEqual(std::uint32_t(__NR_clone), clone);
    filter.jumpIfEqual(std::uint32_t(__NR_fcntl), fcntl);
    for (std::uint32_t call : kSignalCalls)
        filter.jumpIfEqual(call, signal);
    for (std::uint32_t call : kThreadSignalCalls)
        filter.jumpIfEqual(call, threadSignal);
    filter.jumpIfEqual(std::uint32_t(__NR_fallocate), allocation);
    filter.jumpIfEqual(std::uint32_t(__NR_prctl), deathSignal);
    filter.jumpIfEqual(std::uint32_t(__NR_timer_create), timer);
    filter.jumpIfEqual(std::uint32_t(__NR_connect), connect);
    filter.jumpIfEqual(std::uint32_t(__NR_sendto), sendTo);
    filter.jumpIfEqual(std::uint32_t(__NR_sendmmsg), sendTo);
    filter.jumpIfEqual(std::uint32_t(__NR_sendmsg), sendMessage);
    filter.jumpIfEqual(std::uint32_t(__NR_socket), socket);
    for (std::uint32_t call : kOwnProcessCalls)
        filter.jumpIfEqual(call, ownProcess);
    for (std::uint32_t call : kPriorityCalls)
        filter.jumpIfEqual(call, priority);
    filter.jumpIfEqual(std::uint32_t(__NR_ioprio_set), ioPriority);
    filter.jumpIfEqual(std::uint32_t(__NR_pidfd_open), handle);
    filter.give(SECCOMP_RET_ALLOW);

    // prlimit64(pid, ...), sched_set...(pid, ...), migrate_pages(pid, ...),
    // move_pages(pid, ...)
    filter.place(ownProcess);
    require(argLow(0), 0, Refusal::OtherProcesses);
    filter.give(SECCOMP_RET_ALLOW);

    // setpriority(which, who, prio), getpriority(which, who)
    filter.place(priority);
    require(argLow(0), PRIO_PROCESS, Refusal::OtherProcesses);
    require(argLow(1), 0, Refusal::OtherProcesses);
    filter.give(SECCOMP_RET_ALLOW);

    // ioprio_set(which, who, ioprio)
    filter.place(ioPriority);
    require(argLow(0), IOPRIO_WHO_PROCESS, Refusal::OtherProcesses);
    require(argLow(1), 0, Refusal::OtherProcesses);
    filter.give(SECCOMP_RET_ALLOW);

    // ioctl(fd, request, ...)
    filter.place(ioctl);
    filter.load(argLow(1));
    for (std::uint32_t request : kAttributeIoctls)
        filter.jumpIfEqual(request, to(Refusal::AttributeIoctl));
    for (std::uint32_t request : kOwnerIoctls)
        filter.jumpIfEqual(request, to(Refusal::GroupSignals));
    filter.give(SECCOMP_RET_ALLOW);

    // Refuses the process number loaded when it is a keeper's.
    int keeperSlots = 0;
    auto refuseKeepers = [&] {
        refuseWhen(
            [&](MaximaFilterBuilder::Label hit) {
                for (int keeper = 0; keeper < kKeepers; ++keeper) {
                    if (keeperSlots < kKeeperSlots)
                        gKeeperSlot[keeperSlots++].store(filter.size(), std::memory_order_relaxed);
                    filter.jumpIfEqual(kKeeperSlot, hit);
                }
            },
            Refusal::Keepers);
    };

    // The processes a signal goes to, at that argument: any but a keeper or
    // a negative number, and of those only the program's own group. One to
    // a process by its number goes to the keeper where it answers them
    // (the same number of steps either way: the slots after it lie at the
    // same places); 0, its own group, passes.
    int slots = 0;
    auto signalTarget = [&](std::uint32_t offset) {
        const MaximaFilterBuilder::Label negative = filter.newLabel();
        filter.load(offset);
        refuseKeepers();
        filter.jumpIfAtLeast(kNegative, negative);
        filter.jumpIfEqual(0, allow);
        filter.give(signalsThroughKeeper ? SECCOMP_RET_USER_NOTIF : SECCOMP_RET_ALLOW);
        filter.place(negative);
        if (slots < kOwnGroupSlots)
            gOwnGroupSlot[slots++].store(filter.size(), std::memory_order_relaxed);
        filter.jumpIfEqual(kOwnGroupSlot, allow);
        filter.goTo(to(Refusal::GroupSignals));
    };

    // Refuses the signal number at that argument when it stops or continues.
    auto isStop = [&](MaximaFilterBuilder::Label hit) {
        for (std::uint32_t stop : kStopSignals)
            filter.jumpIfEqual(stop, hit);
    };
    auto refuseStops = [&](std::uint32_t offset) {
        filter.load(offset);
        refuseWhen(isStop, Refusal::StopSignals);
    };

    // kill(pid, sig), tkill(tid, sig), rt_sigqueueinfo(tgid, sig, info);
    // tgkill(tgid, tid, sig), rt_tgsigqueueinfo(tgid, tid, sig, info)
    const MaximaFilterBuilder::Label target = filter.newLabel();
    filter.place(threadSignal);
    refuseStops(argLow(2));
    filter.goTo(target);
    filter.place(signal);
    refuseStops(argLow(1));
    filter.place(target);
    signalTarget(argLow(0));

    // pidfd_open(pid, flags)
    filter.place(handle);
    filter.load(argLow(0));
    refuseKeepers();
    filter.give(SECCOMP_RET_ALLOW);

    // clone(flags, ...)
    const MaximaFilterBuilder::Label noNamespace = filter.newLabel();
    filter.place(clone);
    filter.load(argLow(0));
    filter.andWith(kCloneExitSignal);
    refuseWhen(isStop, Refusal::StopSignals);
    filter.load(argLow(0));
    filter.andWith(kCloneNamespaces);
    filter.jumpIfEqual(0, noNamespace);
    filter.goTo(to(Refusal::Namespaces));
    filter.place(noNamespace);
    filter.load(argLow(0));
    filter.andWith(kCloneParent);
    filter.jumpIfEqual(0, allow);
    filter.goTo(to(Refusal::AnotherParent));

    // fcntl(fd, cmd, arg)
    const MaximaFilterBuilder::Label owner = filter.newLabel();
    const MaximaFilterBuilder::Label ioSignal = filter.newLabel();
    const MaximaFilterBuilder::Label deathSignalSet = filter.newLabel();
    filter.place(fcntl);
    filter.load(argLow(1));
    for (std::uint32_t command : kRefusedFcntls)
        filter.jumpIfEqual(command, to(Refusal::LeasesAndNotices));
    for (std::uint32_t command : kLockFcntls)
        filter.jumpIfEqual(command, to(Refusal::Locks));
    filter.jumpIfEqual(F_SETOWN_EX, to(Refusal::GroupSignals));
    filter.jumpIfEqual(F_SETOWN, owner);
    filter.jumpIfEqual(F_SETSIG, ioSignal);
    filter.give(SECCOMP_RET_ALLOW);
    filter.place(ioSignal);
    refuseStops(argLow(2));
    filter.give(SECCOMP_RET_ALLOW);
    filter.place(owner);
    signalTarget(argLow(2));

    // fallocate(fd, mode, offset, len): only mode 0, which grows the file's
    // size with its space and so stays within the limit on a file's size.
    filter.place(allocation);
    require(argLow(1), 0, Refusal::Allocation);
    filter.give(SECCOMP_RET_ALLOW);

    // prctl(option, arg2, ...): the signal at the parent's end.
    filter.place(deathSignal);
    filter.load(argLow(0));
    filter.jumpIfEqual(PR_SET_PDEATHSIG, deathSignalSet);
    filter.give(SECCOMP_RET_ALLOW);
    filter.place(deathSignalSet);
    refuseStops(argLow(1));
    filter.give(SECCOMP_RET_ALLOW);

    // timer_create(clock, sigevent, timer): only without a sigevent, a null
    // pointer in both halves.
    filter.place(timer);
    require(argLow(1), 0, Refusal::TimerSignals);
    require(argHigh(1), 0, Refusal::TimerSignals);
    filter.give(SECCOMP_RET_ALLOW);

    // sendto(fd, buf, len, flags, ...), sendmmsg(fd, vec, vlen, flags);
    // sendmsg(fd, msg, flags)
    filter.place(sendTo);
    filter.load(argLow(3));
    filter.andWith(kFastOpen);
    filter.jumpIfEqual(0, allow);
    filter.goTo(to(Refusal::FastOpen));
    filter.place(sendMessage);
    filter.load(argLow(2));
    filter.andWith(kFastOpen);
    filter.jumpIfEqual(0, allow);
    filter.goTo(to(Refusal::FastOpen));

    // Whom it reaches: every part that depends on it follows the slots, so
    // that they lie at the same places in every way the program is written.
    // connect(fd, addr, len): the keeper reads the address and, where it is
    // the editor's, makes the connection itself (keeper/TarvolinKeeper.cpp).
    filter.place(connect);
    filter.give(reach == Reach::ConnectsThroughKeeper ? SECCOMP_RET_USER_NOTIF : SECCOMP_RET_ALLOW);

    // socket(domain, type, protocol)
    const MaximaFilterBuilder::Label family = filter.newLabel();
    const MaximaFilterBuilder::Label type = filter.newLabel();
    filter.place(socket);
    if (reach == Reach::None)
        filter.goTo(to(Refusal::Sockets));
    filter.load(argLow(0));
    for (std::uint32_t allowed : kSocketFamilies)
        filter.jumpIfEqual(allowed, family);
    filter.goTo(to(Refusal::SocketFamily));
    filter.place(family);
    filter.load(argLow(1));
    filter.andWith(kSocketTypeMask);
    filter.jumpIfEqual(kSocketType, type);
    filter.goTo(to(Refusal::SocketType));
    filter.place(type);
    filter.load(argLow(2));
    for (std::uint32_t allowed : kSocketProtocols)
        filter.jumpIfEqual(allowed, allow);
    filter.goTo(to(Refusal::SocketProtocol));

    filter.place(allow);
    filter.give(SECCOMP_RET_ALLOW);
    for (int i = 0; i < int(Refusal::kCount); ++i) {
        const int answer = distinctErrors ? kDistinctError + i : error(Refusal(i));
        filter.place(refused[size_t(i)]);
        filter.give(SECCOMP_RET_ERRNO | (std::uint32_t(answer) & SECCOMP_RET_DATA));
    }
    gWrittenSize[int(reach)].store(filter.size(), std::memory_order_relaxed);
    // A program the builder could not write is empty, which the editor
    // takes for malformed (problem()) and starts nothing.
    return filter.program();
}

bool exists()
{
    return true;
}

void setOwnGroup(sock_filter* program, unsigned long size, long group) noexcept
{
    // -1 is every process; the kernel numbers none past the mask of a
    // futex's owner.
    if (group <= 1 || group > FUTEX_TID_MASK || !written(size))
        return;
    // Only where program() wrote a stand-in: an argument compared elsewhere
    // may hold the same value. A slot set already, or a program made
    // otherwise, is left as it is.
    for (const std::atomic<unsigned long>& slot : gOwnGroupSlot) {
        const unsigned long at = slot.load(std::memory_order_relaxed);
        if (at < size && program[at].code == (BPF_JMP | BPF_JEQ | BPF_K) && program[at].k == kOwnGroupSlot)
            program[at].k = std::uint32_t(-std::int32_t(group));
    }
}

void setKeepers(sock_filter* program, unsigned long size, long inner, long outer) noexcept
{
    if (!written(size))
        return;
    for (int at = 0; at < kKeeperSlots; ++at) {
        const long keeper = at % kKeepers == 0 ? inner : outer;
        const unsigned long slot = gKeeperSlot[at].load(std::memory_order_relaxed);
        if (keeper >= 1 && keeper <= FUTEX_TID_MASK && slot < size
            && program[slot].code == (BPF_JMP | BPF_JEQ | BPF_K) && program[slot].k == kKeeperSlot)
            program[slot].k = std::uint32_t(keeper);
    }
}

#else

void setOwnGroup(sock_filter*, unsigned long, long) noexcept {}
void setKeepers(sock_filter*, unsigned long, long, long) noexcept {}

std::vector<sock_filter> program(bool, Reach)
{
    return {};
}

bool exists()
{
    return false;
}

#endif

#ifdef __linux__

std::string problem(const std::vector<sock_filter>& program)
{
    if (program.empty())
        return "it is empty";
    if (program.size() > BPF_MAXINSNS)
        return "it has " + std::to_string(program.size()) + " instructions, more than the "
               + std::to_string(BPF_MAXINSNS) + " the kernel takes";
    // The kernel's own checks, for the instructions the builder writes:
    // loads of whole words of the call's data, jumps that land inside.
    const std::uint64_t size = program.size();
    for (std::uint64_t at = 0; at < size; ++at) {
        const sock_filter& instruction = program[at];
        switch (instruction.code) {
        case BPF_LD | BPF_W | BPF_ABS:
            if (instruction.k >= sizeof(seccomp_data) || instruction.k % 4 != 0)
                return "it loads from outside the call's data";
            break;
        case BPF_JMP | BPF_JA:
            if (at + 1 + instruction.k >= size)
                return "a jump goes past its end";
            break;
        case BPF_JMP | BPF_JEQ | BPF_K:
        case BPF_JMP | BPF_JGE | BPF_K:
            if (at + 1 + instruction.jt >= size || at + 1 + instruction.jf >= size)
                return "a jump goes past its end";
            break;
        case BPF_ALU | BPF_AND | BPF_K:
        case BPF_RET | BPF_K: break;
        default: return "it holds an instruction it is not written with";
        }
    }
    if (program.back().code != (BPF_RET | BPF_K))
        return "it does not end in a return";
    return std::string();
}

int kernelLacksFilters(bool notices)
{
    // Asked, not installed: whether a filter may answer with an error, and
    // hand a call to another process.
    for (std::uint32_t action : {std::uint32_t(SECCOMP_RET_ERRNO), std::uint32_t(SECCOMP_RET_USER_NOTIF)}) {
        if (action == SECCOMP_RET_USER_NOTIF && !notices)
            break;
        if (::syscall(SYS_seccomp, SECCOMP_GET_ACTION_AVAIL, 0, &action) != 0)
            return errno != 0 ? errno : ENOSYS;
    }
    return 0;
}

#else

std::string problem(const std::vector<sock_filter>& program)
{
    return program.empty() ? std::string() : std::string("it is written for another system");
}

int kernelLacksFilters(bool)
{
    return ENOSYS;
}

#endif

} // namespace MaximaSystemCallFilter
