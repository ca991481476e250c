// Landlock through its three system calls, declared here rather than taken
// from <linux/landlock.h>: the headers a system ships may be older than its
// kernel, and the rights a kernel lacks are left out of the ruleset so that
// every version of the interface confines as much as it can.
#include "calculation/maxima/MaximaConfinement.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

#ifdef __linux__
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>
#else
struct sock_filter {};
#endif

namespace {

#ifdef __linux__

#ifndef SYS_landlock_create_ruleset
// The same numbers on every architecture (the unified system call table).
constexpr long SYS_landlock_create_ruleset = 444;
constexpr long SYS_landlock_add_rule = 445;
constexpr long SYS_landlock_restrict_self = 446;
#endif

// The ruleset's attribute as of version 6; an older kernel takes the shorter
// form as long as the fields it does not know are zero.
struct RulesetAttr {
    std::uint64_t handledFs;
    std::uint64_t handledNet;
    std::uint64_t scoped;
};

struct PathBeneathAttr {
    std::uint64_t allowed;
    std::int32_t parentFd;
} __attribute__((packed));

struct NetPortAttr {
    std::uint64_t allowed;
    std::uint64_t port;
};

constexpr unsigned kCreateRulesetVersion = 1U << 0;
constexpr int kRulePathBeneath = 1;
constexpr int kRuleNetPort = 2;

// Version 1.
constexpr std::uint64_t kExecute = 1ULL << 0;
constexpr std::uint64_t kWriteFile = 1ULL << 1;
constexpr std::uint64_t kReadFile = 1ULL << 2;
constexpr std::uint64_t kReadDir = 1ULL << 3;
constexpr std::uint64_t kRemoveDir = 1ULL << 4;
constexpr std::uint64_t kRemoveFile = 1ULL << 5;
constexpr std::uint64_t kMakeChar = 1ULL << 6;
constexpr std::uint64_t kMakeDir = 1ULL << 7;
constexpr std::uint64_t kMakeReg = 1ULL << 8;
constexpr std::uint64_t kMakeSock = 1ULL << 9;
constexpr std::uint64_t kMakeFifo = 1ULL << 10;
constexpr std::uint64_t kMakeBlock = 1ULL << 11;
constexpr std::uint64_t kMakeSym = 1ULL << 12;
// Version 2, 3 and 5.
constexpr std::uint64_t kRefer = 1ULL << 13;
constexpr std::uint64_t kTruncate = 1ULL << 14;
constexpr std::uint64_t kIoctlDev = 1ULL << 15;
// Version 4.
constexpr std::uint64_t kBindTcp = 1ULL << 0;
constexpr std::uint64_t kConnectTcp = 1ULL << 1;
// Version 6.
constexpr std::uint64_t kScopeAbstractUnixSocket = 1ULL << 0;
constexpr std::uint64_t kScopeSignal = 1ULL << 1;

// The rights a file (not a folder) can be given.
constexpr std::uint64_t kFileRights = kExecute | kWriteFile | kReadFile | kTruncate | kIoctlDev;

std::uint64_t handledFs(int abi)
{
    std::uint64_t rights = kExecute | kWriteFile | kReadFile | kReadDir | kRemoveDir | kRemoveFile | kMakeChar
                           | kMakeDir | kMakeReg | kMakeSock | kMakeFifo | kMakeBlock | kMakeSym;
    if (abi >= 2)
        rights |= kRefer;
    if (abi >= 3)
        rights |= kTruncate;
    if (abi >= 5)
        rights |= kIoctlDev;
    return rights;
}

int probeKernel()
{
    const long version = syscall(SYS_landlock_create_ruleset, nullptr, 0, kCreateRulesetVersion);
    return version > 0 ? int(version) : 0;
}

// The socket filter: Landlock rules TCP by port only, so datagrams, raw
// sockets and UNIX sockets (a session bus or display server listening on a
// path would run anything asked of it) are kept out here. A ring of
// asynchronous I/O could open sockets past the filter, so there is none.
#if defined(__x86_64__)
constexpr std::uint32_t kArch = AUDIT_ARCH_X86_64;
#define TARVOLIN_SOCKET_FILTER 1
#elif defined(__aarch64__)
constexpr std::uint32_t kArch = AUDIT_ARCH_AARCH64;
#define TARVOLIN_SOCKET_FILTER 1
#endif

#ifdef TARVOLIN_SOCKET_FILTER
// The low half of a 64-bit argument.
constexpr std::uint32_t argLow(int index)
{
    return std::uint32_t(offsetof(struct seccomp_data, args) + 8 * index)
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
           + 4
#endif
        ;
}

std::vector<sock_filter> socketFilter()
{
    const std::uint32_t deny = SECCOMP_RET_ERRNO | (EACCES & SECCOMP_RET_DATA);
    const std::uint32_t absent = SECCOMP_RET_ERRNO | (ENOSYS & SECCOMP_RET_DATA);
    std::vector<sock_filter> filter = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, std::uint32_t(offsetof(struct seccomp_data, arch))),
        // A call through another architecture's table (32-bit code on a
        // 64-bit kernel) has other numbers, and its own way to sockets.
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
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, std::uint32_t(__NR_socket), 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        // socket(domain, type, protocol): IPv4 or IPv6, and a stream.
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, argLow(0)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, std::uint32_t(AF_INET), 1, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, std::uint32_t(AF_INET6), 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, argLow(1)),
        BPF_STMT(BPF_ALU | BPF_AND | BPF_K, 0xfU),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, std::uint32_t(SOCK_STREAM), 1, 0),
        BPF_STMT(BPF_RET | BPF_K, deny),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    return filter;
}
#else
std::vector<sock_filter> socketFilter()
{
    return {};
}
#endif

#else // not Linux

int probeKernel()
{
    return 0;
}

#endif

std::atomic<MaximaConfinement::AbiProbe> gProbe{nullptr};
std::atomic<bool> gToldUnconfined{false};

} // namespace

QStringList MaximaConfinement::systemFolders()
{
    return {QStringLiteral("/usr"),   QStringLiteral("/etc"),   QStringLiteral("/lib"),  QStringLiteral("/lib32"),
            QStringLiteral("/lib64"), QStringLiteral("/libx32"), QStringLiteral("/bin"), QStringLiteral("/sbin"),
            QStringLiteral("/opt"),   QStringLiteral("/proc"),  QStringLiteral("/sys")};
}

int MaximaConfinement::kernelAbi()
{
    const AbiProbe probe = gProbe.load();
    return probe ? probe() : probeKernel();
}

void MaximaConfinement::setAbiProbe(AbiProbe probe)
{
    gProbe = probe;
    gToldUnconfined = false;
}

bool MaximaConfinement::firstUnconfinedStart()
{
    return !gToldUnconfined.exchange(true);
}

MaximaConfinement::MaximaConfinement(const Rules& rules)
{
    abi_ = kernelAbi();
    if (abi_ <= 0) {
        abi_ = 0;
        reason_ = QStringLiteral("the system offers no Landlock");
        return;
    }
    if (!build(rules)) {
#ifdef __linux__
        if (ruleset_ >= 0)
            ::close(ruleset_);
#endif
        ruleset_ = -1;
        abi_ = 0;
    }
}

MaximaConfinement::~MaximaConfinement()
{
#ifdef __linux__
    if (ruleset_ >= 0)
        ::close(ruleset_);
#endif
}

#ifdef __linux__

bool MaximaConfinement::build(const Rules& rules)
{
    const std::uint64_t handled = handledFs(abi_);
    RulesetAttr attr{handled, abi_ >= 4 ? (kBindTcp | kConnectTcp) : 0,
                     abi_ >= 6 ? (kScopeAbstractUnixSocket | kScopeSignal) : 0};
    ruleset_ = int(syscall(SYS_landlock_create_ruleset, &attr, sizeof attr, 0));
    if (ruleset_ < 0) {
        reason_ = QStringLiteral("its confinement could not be set up (%1)").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    const std::uint64_t read = kReadFile | kReadDir;
    const std::uint64_t write = read | kWriteFile | kRemoveDir | kRemoveFile | kMakeDir | kMakeReg | kRefer | kTruncate;
    bool ok = true;
    for (const QString& path : rules.executable)
        ok = addPath(path, kExecute | read, handled) && ok;
    for (const QString& path : rules.readable)
        ok = addPath(path, read, handled) && ok;
    for (const QString& path : rules.writable)
        ok = addPath(path, write, handled) && ok;
    for (const QString& path : rules.devices)
        ok = addPath(path, kReadFile | kWriteFile | kTruncate, handled) && ok;
    if (!ok)
        return false;
    if (abi_ >= 4 && rules.connectPort != 0) {
        NetPortAttr port{kConnectTcp, rules.connectPort};
        if (syscall(SYS_landlock_add_rule, ruleset_, kRuleNetPort, &port, 0) != 0) {
            reason_ = QStringLiteral("its confinement could not be set up (the port: %1)")
                          .arg(QString::fromLocal8Bit(strerror(errno)));
            return false;
        }
    }
    filter_ = socketFilter();
    return true;
}

bool MaximaConfinement::addPath(const QString& path, unsigned long long access, unsigned long long handled)
{
    // A folder a system does not have is no rule; the rules name every
    // place a system may keep its parts.
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_PATH | O_CLOEXEC);
    if (fd < 0)
        return true;
    PathBeneathAttr rule{access & handled, fd};
    if (!QFileInfo(path).isDir())
        rule.allowed &= kFileRights;
    const long added = syscall(SYS_landlock_add_rule, ruleset_, kRulePathBeneath, &rule, 0);
    const int error = errno;
    ::close(fd);
    if (added != 0) {
        reason_ = QStringLiteral("its confinement could not be set up (%1: %2)")
                      .arg(path, QString::fromLocal8Bit(strerror(error)));
        return false;
    }
    return true;
}

bool MaximaConfinement::enter() const noexcept
{
    if (ruleset_ < 0)
        return true;
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return false;
#ifdef TARVOLIN_SOCKET_FILTER
    if (!filter_.empty()) {
        sock_fprog program{static_cast<unsigned short>(filter_.size()), const_cast<sock_filter*>(filter_.data())};
        // A kernel without socket filters still has Landlock's rules.
        if (prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) != 0 && errno != EINVAL)
            return false;
    }
#endif
    return syscall(SYS_landlock_restrict_self, ruleset_, 0) == 0;
}

#else

bool MaximaConfinement::build(const Rules&)
{
    reason_ = QStringLiteral("the system offers no Landlock");
    return false;
}

bool MaximaConfinement::addPath(const QString&, unsigned long long, unsigned long long)
{
    return false;
}

bool MaximaConfinement::enter() const noexcept
{
    return true;
}

#endif
