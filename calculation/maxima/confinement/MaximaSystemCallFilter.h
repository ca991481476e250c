// The system calls a confined program is refused whatever Landlock's file
// and network rules say, as a seccomp filter the child installs between
// fork and exec. Landlock rules what may be opened, made and connected to,
// not what a program does with a file it can already name: changing modes,
// owners, times and attributes of files, leaving its process group, sockets
// of the kinds its rules do not cover, binding and listening where it only
// connects (Landlock rules binding only from version 4),
// pairs of sockets that could send to any socket's path, and rings of
// asynchronous I/O that would do all of that past the filter. Nor does it
// rule what a program does to the user's other processes and to what they
// share: the limits and scheduling of any process but its own, another
// process's memory and descriptors, the session's keyrings, System V and
// POSIX shared memory and queues, watches on folders, tracing, namespaces
// of its own, files in memory, leases, notices and locks on the files it
// reads, signals to a group not its own or to every process at once, and
// signals that stop or continue a process, whoever sends them (a timer
// included). Nor does it rule disk a file
// holds past what its size shows, which no limit on a file's size holds.
// Nor does it keep a program from its keepers, the processes it runs below:
// no signal reaches them by their numbers, a handle on them or the I/O of a
// descriptor, and none is sent through a process's descriptor at all. Before
// version 6 it keeps no signal to a process by its number from any of the
// user's processes: where no processes of its own bound them either, every
// such signal goes to its keeper, which lets through only those to the
// program's own group. Landlock
// rules no ports before version 4, and from it names a port at every
// address: where no network of its own bounds the program, every connect
// goes to its keeper, which makes the one connection it may have. A call
// newer than the filter is refused as one the kernel does not have.
#pragma once

#include <string>
#include <vector>

struct sock_filter;

namespace MaximaSystemCallFilter {

// The named rules of the filter, each refusing a set of calls or of their
// arguments, in the order the filter tests them.
enum class Refusal {
    // A call through another architecture's table (32-bit code on a 64-bit
    // kernel), or through the x32 table, has numbers of its own.
    OtherTable,
    X32Table,
    // A call numbered above the newest the filter knows.
    UnknownCall,
    AsyncRing,
    FileAttributes,
    ProcessGroup,
    // Limits, priorities, scheduling and the placing of pages of any
    // process but the caller.
    OtherProcesses,
    // Calls that reach into another process: its memory, its descriptors,
    // or its performance events.
    ProcessAccess,
    Keyrings,
    SharedMemory,
    Watches,
    // ptrace: to trace is to run code in the traced process, and in the
    // machine's network the one it would trace leads to the editor.
    Tracing,
    // unshare, setns, and clone with a flag for a namespace of its own.
    Namespaces,
    // clone with the caller's parent as the new process's.
    AnotherParent,
    // clone3, whose flags are in memory the filter cannot read: the C
    // library takes it as missing and makes its processes with clone.
    FlagsInMemory,
    // memfd_create and memfd_secret: memory held by no process.
    FilesInMemory,
    // Leases and notices of changes on files and folders it may read.
    LeasesAndNotices,
    // A signal to every process or to a group not its own, directly or as
    // the owner of a descriptor's I/O signals.
    GroupSignals,
    // A signal or a handle (pidfd_open) aimed at one of its keepers by its
    // number, directly or as the owner of a descriptor's I/O signals.
    Keepers,
    // pidfd_send_signal: the process is named by a descriptor the filter
    // cannot read, a handle or a folder of /proc, which may be a keeper's.
    DescriptorSignals,
    // Advisory locks: flock, and fcntl's locks of a process or an open file.
    Locks,
    AttributeIoctl,
    SocketPair,
    // bind, listen, accept and accept4: a program that only connects holds
    // no port of its own.
    Listening,
    SocketFamily,
    SocketType,
    SocketProtocol,
    // fallocate with a mode: space a file's size does not show (kept past
    // its end, or a range zeroed or moved), which no limit on a file's size
    // holds.
    Allocation,
    // Stopping and continuing a process (SIGSTOP, SIGCONT and the terminal's
    // stops) by any call that names a signal: a process of the session
    // stopped to be ended, or held between requests, must stay stopped.
    StopSignals,
    // timer_create with a sigevent, whose signal is in memory the filter
    // cannot read (SIGCONT would continue the session held stopped); one
    // without signals SIGALRM.
    TimerSignals,
    // TCP Fast Open: a send that connects, to an address in memory.
    FastOpen,
    // Any socket, for a program that reaches no one.
    Sockets,
    kCount
};

// Whom a program may reach, which decides the filter's socket rules.
enum class Reach {
    // TCP over IPv4 or IPv6, where a network of its own bounds where it
    // connects.
    Connects,
    // The same, but every connect is handed to its keeper, which answers it
    // (the kernel's notice of a call, on the descriptor the child gets as it
    // installs the filter): in the machine's network, where Landlock's rule
    // on ports, if any, would open the port's number at every address.
    ConnectsThroughKeeper,
    // No socket at all.
    None,
};

// What a program reads from errno when that rule refuses it.
int error(Refusal refusal);
// The rule's name, for messages.
const char* name(Refusal refusal);

// The newest call the filter knows (file_setattr, numbered alike on every
// architecture); a call numbered above it is refused as unknown.
constexpr unsigned kNewestKnownCall = 469;

// In the child before it installs the program, with the process group it
// leads: a signal to that group by its number (kill(-group)) is let through
// like one to "its own group" (kill(0)). A group of 1 or less, or none
// visible (0, in processes of its own), leaves every negative number but 0
// refused. Only async-signal-safe; acts on the program as made, once.
void setOwnGroup(sock_filter* program, unsigned long size, long group) noexcept;
// The same, with the numbers the program names its two keepers by: its
// parent and, where it sees it, its parent's parent; 0 for one it cannot
// see, which leaves nothing refused in its place.
void setKeepers(sock_filter* program, unsigned long size, long inner, long outer) noexcept;

// Tests tell the rules apart: with distinct errors each rule answers
// kDistinctError plus its number instead.
constexpr int kDistinctError = 3000;

// True where the filter has a program for this architecture; elsewhere the
// program runs with Landlock's rules alone.
bool exists();
// The filter's program; empty where it has none for this architecture, or
// where it could not be written. With signalsThroughKeeper, every signal to
// a process or a thread by its number (kill, tkill, tgkill,
// rt_sigqueueinfo, rt_tgsigqueueinfo, and a process as fcntl's owner of a
// descriptor's I/O signals) but one to a keeper is handed to the keeper, on
// the descriptor the child gets as it installs the filter.
std::vector<sock_filter> program(bool distinctErrors = false, Reach reach = Reach::Connects,
                                 bool signalsThroughKeeper = false);

// Why the kernel would refuse the program as malformed, in words that follow
// "is malformed: "; empty when it would take it. The kernel says no more
// than EINVAL, which a child could not tell from a kernel without filters.
std::string problem(const std::vector<sock_filter>& program);
// 0 where the kernel has system call filters, found by asking it rather
// than by installing one, and with notices, where asked, the filter's
// notices of calls to another process (Linux 5.9 on, which also puts a
// descriptor in the caller's place); otherwise the error the asking met.
int kernelLacksFilters(bool notices = false);

} // namespace MaximaSystemCallFilter
