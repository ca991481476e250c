// The filter as classic BPF over the system call's number and arguments.
// Refused calls fail with EPERM, as a file the program may not change would;
// a ring of asynchronous I/O is "not there" (ENOSYS), which its users take
// as a reason to fall back to plain calls.
#include "calculation/maxima/MaximaSystemCallFilter.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <iterator>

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

#ifdef TARVOLIN_SYSTEM_CALL_FILTER

namespace {

#if defined(__x86_64__)
constexpr std::uint32_t kArch = AUDIT_ARCH_X86_64;
#else
constexpr std::uint32_t kArch = AUDIT_ARCH_AARCH64;
#endif

// Calls newer than the system's headers: numbered alike on every
// architecture from 424 on.
constexpr std::uint32_t kFchmodat2 = 452;
constexpr std::uint32_t kSetxattrat = 463;
constexpr std::uint32_t kRemovexattrat = 466;
constexpr std::uint32_t kFileSetattr = 469;

// Modes, owners, times and extended attributes of files: Landlock lets a
// program that may read a file change these, and neither Maxima, its start
// script nor the C compiler needs to. Leaving the process group would let a
// process outlive the session, which ends its group.
constexpr std::uint32_t kRefused[] = {
#ifdef __NR_chmod
    __NR_chmod,
#endif
    __NR_fchmod,
    __NR_fchmodat,
    kFchmodat2,
#ifdef __NR_chown
    __NR_chown,
#endif
#ifdef __NR_lchown
    __NR_lchown,
#endif
    __NR_fchown,
    __NR_fchownat,
#ifdef __NR_utime
    __NR_utime,
#endif
#ifdef __NR_utimes
    __NR_utimes,
#endif
#ifdef __NR_futimesat
    __NR_futimesat,
#endif
    __NR_utimensat,
    __NR_setxattr,
    __NR_lsetxattr,
    __NR_fsetxattr,
    __NR_removexattr,
    __NR_lremovexattr,
    __NR_fremovexattr,
    kSetxattrat,
    kRemovexattrat,
    kFileSetattr,
    __NR_setsid,
    __NR_setpgid,
};

// The same file attributes through ioctl: chattr's flags.
constexpr std::uint32_t kRefusedIoctls[] = {
    std::uint32_t(FS_IOC_SETFLAGS),
    std::uint32_t(FS_IOC32_SETFLAGS),
    std::uint32_t(FS_IOC_FSSETXATTR),
};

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

std::vector<sock_filter> program()
{
    const std::uint32_t refuse = SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA);
    const std::uint32_t deny = SECCOMP_RET_ERRNO | (EACCES & SECCOMP_RET_DATA);
    const std::uint32_t absent = SECCOMP_RET_ERRNO | (ENOSYS & SECCOMP_RET_DATA);
    std::vector<sock_filter> filter = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, std::uint32_t(offsetof(struct seccomp_data, arch))),
        // A call through another architecture's table (32-bit code on a
        // 64-bit kernel) has other numbers, and its own way to everything.
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, deny),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, std::uint32_t(offsetof(struct seccomp_data, nr))),
#if defined(__x86_64__)
        // The x32 table shares the architecture with its own numbers.
        BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 0x40000000U, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, deny),
#endif
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, std::uint32_t(__NR_io_uring_setup), 0, 1),
        BPF_STMT(BPF_RET | BPF_K, absent),
    };
    for (std::uint32_t number : kRefused) {
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, number, 0, 1));
        filter.push_back(BPF_STMT(BPF_RET | BPF_K, refuse));
    }
    // ioctl(fd, request, ...): the attribute requests.
    const std::uint8_t ioctlChecks = std::uint8_t(2 * std::size(kRefusedIoctls) + 2);
    filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, std::uint32_t(__NR_ioctl), 0, ioctlChecks));
    filter.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, argLow(1)));
    for (std::uint32_t request : kRefusedIoctls) {
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, request, 0, 1));
        filter.push_back(BPF_STMT(BPF_RET | BPF_K, refuse));
    }
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    // socket(domain, type, protocol): TCP over IPv4 or IPv6 only, the one
    // kind Landlock's network rules cover. Datagrams, raw and UNIX sockets (a
    // session bus or display server listening on a path would run anything
    // asked of it) are kept out, and so is a stream of another protocol:
    // Multipath TCP is a stream socket that Landlock's TCP rules do not see.
    const sock_filter sockets[] = {
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, std::uint32_t(__NR_socket), 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, argLow(0)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, std::uint32_t(AF_INET), 1, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, std::uint32_t(AF_INET6), 0, 6),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, argLow(1)),
        BPF_STMT(BPF_ALU | BPF_AND | BPF_K, 0xfU),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, std::uint32_t(SOCK_STREAM), 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, argLow(2)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0U, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, std::uint32_t(IPPROTO_TCP), 1, 0),
        BPF_STMT(BPF_RET | BPF_K, deny),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    filter.insert(filter.end(), std::begin(sockets), std::end(sockets));
    return filter;
}

#else

std::vector<sock_filter> program()
{
    return {};
}

#endif

} // namespace MaximaSystemCallFilter
