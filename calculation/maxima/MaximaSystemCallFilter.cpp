// The filter as named sets of calls and of arguments, written out by
// MaximaFilterBuilder. Refused calls fail with EPERM, as a file the program
// may not change would, and sockets with EACCES; a ring of asynchronous I/O
// is "not there" (ENOSYS), which its users take as a reason to fall back to
// plain calls.
#include "calculation/maxima/MaximaSystemCallFilter.h"

#include "calculation/maxima/MaximaFilterBuilder.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#ifdef __linux__
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/fs.h>
#include <linux/seccomp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/syscall.h>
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
        return ENOSYS;
    case Refusal::FileAttributes:
    case Refusal::ProcessGroup:
    case Refusal::AttributeIoctl:
        return EPERM;
    default:
        return EACCES;
    }
}

const char* name(Refusal refusal)
{
    static const char* const kNames[int(Refusal::kCount)] = {
        "another architecture's table", "the x32 table", "rings of asynchronous I/O", "file attributes",
        "leaving the process group", "file attributes by ioctl", "socket pairs", "listening and accepting",
        "socket families", "socket types", "socket protocols",
    };
    const int at = int(refusal);
    return at >= 0 && at < int(Refusal::kCount) ? kNames[at] : "";
}

#ifdef TARVOLIN_SYSTEM_CALL_FILTER

namespace {

#if defined(__x86_64__)
constexpr std::uint32_t kArch = AUDIT_ARCH_X86_64;
// The x32 table shares the architecture, its numbers above this bit.
constexpr std::uint32_t kX32Bit = 0x40000000U;
#else
constexpr std::uint32_t kArch = AUDIT_ARCH_AARCH64;
#endif

// Calls newer than the system's headers: numbered alike on every
// architecture from 424 on.
constexpr std::uint32_t kFchmodat2 = 452;
constexpr std::uint32_t kSetxattrat = 463;
constexpr std::uint32_t kRemovexattrat = 466;
constexpr std::uint32_t kFileSetattr = 469;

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
// made before the filter); a pair of UNIX datagram sockets would send to any
// socket's path, and nothing the engine runs makes pairs.
const std::vector<CallSet>& callSets()
{
    static const std::vector<CallSet> sets = {
        {Refusal::AsyncRing, {std::uint32_t(__NR_io_uring_setup)}},
        {Refusal::FileAttributes,
         {
#ifdef __NR_chmod
             __NR_chmod,
#endif
             __NR_fchmod, __NR_fchmodat, kFchmodat2,
#ifdef __NR_chown
             __NR_chown,
#endif
#ifdef __NR_lchown
             __NR_lchown,
#endif
             __NR_fchown, __NR_fchownat,
#ifdef __NR_utime
             __NR_utime,
#endif
#ifdef __NR_utimes
             __NR_utimes,
#endif
#ifdef __NR_futimesat
             __NR_futimesat,
#endif
             __NR_utimensat, __NR_setxattr, __NR_lsetxattr, __NR_fsetxattr, __NR_removexattr, __NR_lremovexattr,
             __NR_fremovexattr, kSetxattrat, kRemovexattrat, kFileSetattr,
         }},
        {Refusal::ProcessGroup, {__NR_setsid, __NR_setpgid}},
        {Refusal::SocketPair, {__NR_socketpair}},
        {Refusal::Listening, {__NR_listen, __NR_accept, __NR_accept4}},
    };
    return sets;
}

// The same file attributes through ioctl: chattr's flags.
constexpr std::uint32_t kAttributeIoctls[] = {
    std::uint32_t(FS_IOC_SETFLAGS),
    std::uint32_t(FS_IOC32_SETFLAGS),
    std::uint32_t(FS_IOC_FSSETXATTR),
};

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

constexpr std::uint32_t kArchAt = std::uint32_t(offsetof(struct seccomp_data, arch));
constexpr std::uint32_t kNumberAt = std::uint32_t(offsetof(struct seccomp_data, nr));

// The low half of a 64-bit argument.
constexpr std::uint32_t argLow(int index)
{
    return std::uint32_t(offsetof(struct seccomp_data, args) + 8 * index)
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
           + 4
#endif
        ;
}

} // namespace

std::vector<sock_filter> program(bool distinctErrors)
{
    MaximaFilterBuilder filter;
    std::vector<MaximaFilterBuilder::Label> refused;
    for (int i = 0; i < int(Refusal::kCount); ++i)
        refused.push_back(filter.newLabel());
    auto to = [&](Refusal refusal) { return refused[size_t(refusal)]; };
    const MaximaFilterBuilder::Label allow = filter.newLabel();

    const MaximaFilterBuilder::Label native = filter.newLabel();
    filter.load(kArchAt);
    filter.jumpIfEqual(kArch, native);
    filter.goTo(to(Refusal::OtherTable));
    filter.place(native);
    filter.load(kNumberAt);
#if defined(__x86_64__)
    filter.jumpIfAtLeast(kX32Bit, to(Refusal::X32Table));
#endif
    for (const CallSet& set : callSets())
        for (std::uint32_t call : set.calls)
            filter.jumpIfEqual(call, to(set.refusal));
    const MaximaFilterBuilder::Label ioctl = filter.newLabel();
    const MaximaFilterBuilder::Label socket = filter.newLabel();
    filter.jumpIfEqual(std::uint32_t(__NR_ioctl), ioctl);
    filter.jumpIfEqual(std::uint32_t(__NR_socket), socket);
    filter.give(SECCOMP_RET_ALLOW);

    // ioctl(fd, request, ...)
    filter.place(ioctl);
    filter.load(argLow(1));
    for (std::uint32_t request : kAttributeIoctls)
        filter.jumpIfEqual(request, to(Refusal::AttributeIoctl));
    filter.give(SECCOMP_RET_ALLOW);

    // socket(domain, type, protocol)
    const MaximaFilterBuilder::Label family = filter.newLabel();
    const MaximaFilterBuilder::Label type = filter.newLabel();
    filter.place(socket);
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
    std::vector<sock_filter> made = filter.program();
    // A filter that could not be written refuses everything, so that the
    // program does not start unfiltered.
    if (made.empty())
        made.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EACCES));
    return made;
}

#else

std::vector<sock_filter> program(bool)
{
    return {};
}

#endif

} // namespace MaximaSystemCallFilter
