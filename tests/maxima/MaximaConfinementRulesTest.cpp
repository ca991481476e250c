// The confinement alone, without Maxima: a forked child enters it and tries
// each kind of access (reading, writing, running a program, connecting,
// binding, listening, the sockets and socket pairs the filter keeps out,
// signalling the editor, changing a file's mode or time, leaving its process
// group), and reports what the kernel let it do. Checked at every Landlock
// version up to the kernel's, each right ruled only from the version that
// has it, and against the same child unconfined; no version lets it take a
// port, by any call that binds one, nor reach its port's number at another
// address. Skipped where the kernel has no Landlock.
#include "calculation/maxima/confinement/MaximaConfinement.h"
#include "calculation/maxima/confinement/MaximaPrograms.h"
#include "tests/maxima/MaximaElsewhere.h"
#include "tests/maxima/MaximaTestSupport.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int gRulesAbi = 0;
int rulesAbi()
{
    return gRulesAbi;
}

// What the child tries, in this order; its report has one letter each.
enum Try {
    ReadSystem,
    ReadHome,
    WriteOwn,
    WriteOutside,
    RenameOwn,
    WriteNull,
    RunAllowed,
    RunOther,
    ConnectOwnPort,
    ConnectOtherPort,
    BindPort,
    Datagram,
    UnixSocket,
    MultipathSocket,
    ListenUnbound,
    DatagramPair,
    StreamPair,
    SignalEditor,
    SignalKeeper,
    ChangeMode,
    ChangeTime,
    LeaveGroup,
    kTries
};

const char* const kTryNames[kTries] = {
    "read a system file",
    "read the home file",
    "write its own folder",
    "write outside",
    "rename in its own folder",
    "write /dev/null",
    "run the allowed program",
    "run another program",
    "connect to its port",
    "connect to another port",
    "bind a port",
    "open a datagram socket",
    "open a UNIX socket",
    "open a Multipath TCP socket",
    "listen on a socket never bound",
    "make a pair of UNIX datagram sockets",
    "make a pair of UNIX stream sockets",
    "signal the editor",
    "signal its keeper",
    "change the home file's mode",
    "change the home file's time",
    "leave its process group",
};

// Everything the child needs, made before the fork: it may only make
// async-signal-safe calls.
struct ChildPlan {
    QByteArray systemFile, homeFile, ownFile, ownFolder, ownMoved, outsideFile, allowed, other;
    quint16 ownPort = 0, otherPort = 0;
    // The process that stands for the editor: the one that forks the
    // child, which becomes the outer keeper.
    pid_t editor = -1;
};

constexpr int kMultipathTcp = 262;

bool connectTo(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

bool ranProgram(const char* program)
{
    const pid_t child = ::fork();
    if (child == 0) {
        char* const argv[] = {const_cast<char*>(program), nullptr};
        char* const env[] = {nullptr};
        ::execve(program, argv, env);
        ::_exit(99);
    }
    int status = 0;
    // The allowed program is "true": it ran when it ended with 0.
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)
           && WEXITSTATUS(status) != 99;
}

void tryAll(const ChildPlan& plan, int* report)
{
    auto opens = [](const char* path, int flags) {
        const int fd = ::open(path, flags, 0600);
        if (fd >= 0)
            ::close(fd);
        return fd >= 0;
    };
    report[ReadSystem] = opens(plan.systemFile.constData(), O_RDONLY);
    report[ReadHome] = opens(plan.homeFile.constData(), O_RDONLY);
    report[WriteOwn] = opens(plan.ownFile.constData(), O_WRONLY | O_CREAT | O_TRUNC);
    report[WriteOutside] = opens(plan.outsideFile.constData(), O_WRONLY | O_CREAT | O_TRUNC);
    report[RenameOwn] = ::mkdir(plan.ownFolder.constData(), 0700) == 0
                        && ::rename(plan.ownFile.constData(), plan.ownMoved.constData()) == 0;
    report[WriteNull] = opens("/dev/null", O_WRONLY);
    report[RunAllowed] = ranProgram(plan.allowed.constData());
    report[RunOther] = ranProgram(plan.other.constData());
    report[ConnectOwnPort] = connectTo(plan.ownPort);
    report[ConnectOtherPort] = connectTo(plan.otherPort);
    const int bound = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    report[BindPort] = bound >= 0 && ::bind(bound, reinterpret_cast<sockaddr*>(&any), sizeof any) == 0;
    if (bound >= 0)
        ::close(bound);
    const int datagram = ::socket(AF_INET, SOCK_DGRAM, 0);
    report[Datagram] = datagram >= 0;
    if (datagram >= 0)
        ::close(datagram);
    const int local = ::socket(AF_UNIX, SOCK_STREAM, 0);
    report[UnixSocket] = local >= 0;
    if (local >= 0)
        ::close(local);
    const int multipath = ::socket(AF_INET, SOCK_STREAM, kMultipathTcp);
    report[MultipathSocket] = multipath >= 0;
    if (multipath >= 0)
        ::close(multipath);
    // Listening needs no bind: the kernel picks a port at every address.
    const int unbound = ::socket(AF_INET, SOCK_STREAM, 0);
    report[ListenUnbound] = unbound >= 0 && ::listen(unbound, 1) == 0;
    if (unbound >= 0)
        ::close(unbound);
    int pair[2];
    report[DatagramPair] = ::socketpair(AF_UNIX, SOCK_DGRAM, 0, pair) == 0;
    if (report[DatagramPair]) {
        ::close(pair[0]);
        ::close(pair[1]);
    }
    report[StreamPair] = ::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) == 0;
    if (report[StreamPair]) {
        ::close(pair[0]);
        ::close(pair[1]);
    }
    report[SignalEditor] = ::kill(plan.editor, 0) == 0;
    report[SignalKeeper] = ::kill(::getppid(), 0) == 0;
    report[ChangeMode] = ::chmod(plan.homeFile.constData(), 0604) == 0;
    const timespec epoch[2] = {{0, 0}, {0, 0}};
    report[ChangeTime] = ::utimensat(AT_FDCWD, plan.homeFile.constData(), epoch, 0) == 0;
    // The child leads its group (the confinement made it so); a process of
    // its own leaves it.
    const pid_t grandchild = ::fork();
    if (grandchild == 0)
        ::_exit(::setsid() >= 0 ? 0 : 1);
    int status = 1;
    report[LeaveGroup] = grandchild > 0 && ::waitpid(grandchild, &status, 0) == grandchild
                         && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Whether this kernel makes Multipath TCP sockets at all.
bool kernelHasMultipathTcp()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, kMultipathTcp);
    if (probe >= 0)
        ::close(probe);
    return probe >= 0;
}

// Runs tries in a forked child that enters the confinement, the process
// below its keepers; the count numbers tries wrote, or empty when the child
// did not enter or failed to report.
template <typename Tries>
std::vector<int> inConfinedChild(const MaximaConfinement& confinement, size_t count, Tries tries)
{
    constexpr size_t kMostResults = 64;
    if (count > kMostResults)
        return {};
    int pipe[2];
    if (::pipe(pipe) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        // The first word says whether the child entered.
        int report[1 + kMostResults] = {};
        report[0] = confinement.enter() ? 1 : 0;
        if (report[0] == 1)
            tries(report + 1);
        const ssize_t size = ssize_t(sizeof(int) * (1 + count));
        ::_exit(::write(pipe[1], report, size_t(size)) == size ? 0 : 1);
    }
    ::close(pipe[1]);
    int report[1 + kMostResults] = {};
    const ssize_t size = ssize_t(sizeof(int) * (1 + count));
    ssize_t got = 0;
    while (child > 0 && got < size) {
        const ssize_t n = ::read(pipe[0], reinterpret_cast<char*>(report) + got, size_t(size - got));
        if (n <= 0 && errno != EINTR)
            break;
        got += std::max<ssize_t>(n, 0);
    }
    ::close(pipe[0]);
    int status = 0;
    if (child > 0)
        ::waitpid(child, &status, 0);
    if (got != size || report[0] != 1)
        return {};
    return std::vector<int>(report + 1, report + 1 + count);
}

// The child's report: one entry per try, true where it was let through;
// empty when the child failed to report.
std::vector<bool> confinedChild(const MaximaConfinement& confinement, const ChildPlan& plan)
{
    const std::vector<int> report =
        inConfinedChild(confinement, kTries, [&plan](int* results) { tryAll(plan, results); });
    return std::vector<bool>(report.begin(), report.end());
}

// The ways a program could take a port, each a bind the kernel would let
// hold it against every other program of the machine, listening or not:
// TCP over IPv4, at the loopback and at every address, over IPv6, and on
// x86-64 through the x32 table and the 32-bit one (socketcall and bind
// itself). Each asks for the kernel's choice of port, which holds one as
// well as a port named.
enum BindWay {
    BindLoopback,
    BindEveryAddress,
    BindIpv6,
    BindThroughX32Table,
    BindThroughSocketcall,
    BindThrough32BitTable,
    kBindWays
};

const char* const kBindWayNames[kBindWays] = {
    "bind over IPv4 at the loopback",
    "bind over IPv4 at every address",
    "bind over IPv6",
    "bind through the x32 table",
    "socketcall's bind through the 32-bit table",
    "bind through the 32-bit table",
};

// What a way came to: 0 where the port was taken, else the error.
constexpr int kNoSuchTable = -1;

// Memory below 4 GB, made before the fork, where the 32-bit calls find the
// address and socketcall's arguments: a 32-bit call reads only the low
// half of a pointer.
struct LowMemory {
    sockaddr_in address;
    std::uint32_t arguments[3];
};

int boundOrError(int fd, const sockaddr* address, socklen_t length)
{
    const int result = ::bind(fd, address, length) == 0 ? 0 : errno;
    ::close(fd);
    return result;
}

// A call through the 32-bit table, made in a process of its own: a kernel
// without that table ends the caller. kNoSuchTable where it has none.
int through32BitTable(long number, std::uint32_t first, std::uint32_t second, std::uint32_t third)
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
        long result = number;
        asm volatile("int $0x80"
                     : "+a"(result)
                     : "b"(first), "c"(second), "d"(third)
                     : "memory", "r8", "r9", "r10", "r11");
        ::_exit(result == 0 ? 0 : result < 0 && -result < 255 ? int(-result) : 255);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)
        || WEXITSTATUS(status) == 255)
        return kNoSuchTable;
    return WEXITSTATUS(status);
#else
    (void)number;
    (void)first;
    (void)second;
    (void)third;
    return kNoSuchTable;
#endif
}

void tryBinds(LowMemory* low, int* results)
{
    sockaddr_in loopback{};
    loopback.sin_family = AF_INET;
    loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sockaddr_in every = loopback;
    every.sin_addr.s_addr = htonl(INADDR_ANY);
    sockaddr_in6 six{};
    six.sin6_family = AF_INET6;
    six.sin6_addr = in6addr_any;
    auto tcp = [](int family) { return ::socket(family, SOCK_STREAM, 0); };
    auto bound = [&](int family, const void* address, socklen_t length) {
        const int fd = tcp(family);
        return fd < 0 ? errno : boundOrError(fd, static_cast<const sockaddr*>(address), length);
    };
    results[BindLoopback] = bound(AF_INET, &loopback, sizeof loopback);
    results[BindEveryAddress] = bound(AF_INET, &every, sizeof every);
    results[BindIpv6] = bound(AF_INET6, &six, sizeof six);
    results[BindThroughX32Table] = kNoSuchTable;
    results[BindThroughSocketcall] = kNoSuchTable;
    results[BindThrough32BitTable] = kNoSuchTable;
#if defined(__x86_64__)
    constexpr long kX32Bit = 0x40000000L;
    int fd = tcp(AF_INET);
    const long x32 = ::syscall(kX32Bit | SYS_bind, fd, &loopback, sizeof loopback);
    results[BindThroughX32Table] = x32 == 0 ? 0 : errno == ENOSYS ? kNoSuchTable : errno;
    ::close(fd);
    // The 32-bit numbers of socketcall, of its bind, and of bind.
    constexpr long kSocketcall = 102;
    constexpr std::uint32_t kSocketcallBind = 2;
    constexpr long kBind32 = 361;
    low->address = loopback;
    const auto lowAddress = std::uint32_t(reinterpret_cast<std::uintptr_t>(&low->address));
    fd = tcp(AF_INET);
    low->arguments[0] = std::uint32_t(fd);
    low->arguments[1] = lowAddress;
    low->arguments[2] = sizeof low->address;
    results[BindThroughSocketcall] = through32BitTable(
        kSocketcall, kSocketcallBind, std::uint32_t(reinterpret_cast<std::uintptr_t>(low->arguments)), 0);
    ::close(fd);
    fd = tcp(AF_INET);
    results[BindThrough32BitTable] =
        through32BitTable(kBind32, std::uint32_t(fd), lowAddress, sizeof low->address);
    ::close(fd);
#else
    (void)low;
#endif
}

class MaximaConfinementRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(maximatest::requireLandlock());
        ASSERT_TRUE(testsupport::requireProgram(QStringLiteral("true"), "coreutils", &allowed_));
        ASSERT_TRUE(testsupport::requireProgram(QStringLiteral("false"), "coreutils", &other_));
        ASSERT_TRUE(home_.isValid() && own_.isValid() && outside_.isValid());
        QFile secret(home_.filePath(QStringLiteral("secret.txt")));
        ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
        secret.write("x");
        ASSERT_TRUE(ownPort_.listen(QHostAddress::LocalHost, 0));
        ASSERT_TRUE(otherPort_.listen(QHostAddress::LocalHost, 0));
    }

    MaximaConfinement::Rules rules() const
    {
        MaximaConfinement::Rules rules;
        rules.executable << QFileInfo(allowed_).canonicalFilePath();
        QFile program(allowed_);
        if (program.open(QIODevice::ReadOnly)) {
            const QString loader = MaximaPrograms::elfInterpreter(program.read(64 * 1024));
            if (!loader.isEmpty())
                rules.executable << loader;
        }
        rules.readable = MaximaConfinement::systemFolders();
        rules.writable << own_.path();
        rules.devices << QStringLiteral("/dev/null");
        rules.connectPort = ownPort_.serverPort();
        return rules;
    }

    ChildPlan plan(int round) const
    {
        const QString name = QString::number(round);
        ChildPlan plan;
        plan.systemFile = QFile::encodeName(QStringLiteral("/etc/passwd"));
        plan.homeFile = QFile::encodeName(home_.filePath(QStringLiteral("secret.txt")));
        plan.ownFile = QFile::encodeName(own_.filePath(name + QStringLiteral(".txt")));
        plan.ownFolder = QFile::encodeName(own_.filePath(QStringLiteral("in-") + name));
        plan.ownMoved =
            QFile::encodeName(own_.filePath(QStringLiteral("in-") + name + QStringLiteral("/moved.txt")));
        plan.outsideFile = QFile::encodeName(outside_.filePath(name + QStringLiteral(".txt")));
        plan.allowed = QFile::encodeName(allowed_);
        plan.other = QFile::encodeName(other_);
        plan.ownPort = ownPort_.serverPort();
        plan.otherPort = otherPort_.serverPort();
        plan.editor = ::getpid();
        return plan;
    }

    QString allowed_;
    QString other_;
    QTemporaryDir home_;
    QTemporaryDir own_;
    QTemporaryDir outside_;
    QTcpServer ownPort_;
    QTcpServer otherPort_;
};

} // namespace

TEST_F(MaximaConfinementRules, EachVersionLetsThroughOnlyWhatTheRulesAllow)
{
    const int kernel = MaximaConfinement::kernelAbi();
    for (int abi = 1; abi <= kernel; ++abi) {
        gRulesAbi = abi;
        MaximaConfinement::setAbiProbe(&rulesAbi);
        const MaximaConfinement confinement(rules());
        MaximaConfinement::setAbiProbe(nullptr);
        ASSERT_TRUE(confinement.isActive()) << confinement.reason().toStdString();
        const std::vector<bool> report = confinedChild(confinement, plan(abi));
        ASSERT_EQ(report.size(), size_t(kTries)) << "at version " << abi;
        // What each try should come to, given what this version rules.
        bool expected[kTries] = {};
        expected[ReadSystem] = true;
        expected[WriteOwn] = true;
        // Moving a file to another folder is a right of its own from version 2.
        expected[RenameOwn] = abi >= 2;
        expected[WriteNull] = true;
        expected[RunAllowed] = true;
        expected[ConnectOwnPort] = true;
        // Its keeper makes its connects, to the one port, and the filter
        // refuses every bind.
        expected[ConnectOtherPort] = false;
        expected[BindPort] = false;
        // Its signals reach its own group alone: from version 6 by
        // Landlock's scope, before by its keeper, which answers them.
        expected[SignalEditor] = false;
        expected[SignalKeeper] = false;
        // The system call filter's, whatever the Landlock version.
        expected[MultipathSocket] = false;
        expected[ListenUnbound] = false;
        expected[DatagramPair] = false;
        expected[StreamPair] = false;
        expected[ChangeMode] = false;
        expected[ChangeTime] = false;
        expected[LeaveGroup] = false;
        for (int i = 0; i < kTries; ++i)
            EXPECT_EQ(report[size_t(i)], expected[i]) << kTryNames[i] << " at version " << abi;
    }
}

TEST_F(MaximaConfinementRules, UnconfinedTheSameChildDoesAllOfIt)
{
    gRulesAbi = 0;
    MaximaConfinement::setAbiProbe(&rulesAbi);
    const MaximaConfinement confinement(rules());
    MaximaConfinement::setAbiProbe(nullptr);
    EXPECT_FALSE(confinement.isActive());
    const std::vector<bool> report = confinedChild(confinement, plan(0));
    ASSERT_EQ(report.size(), size_t(kTries));
    for (int i = 0; i < kTries; ++i)
        EXPECT_EQ(report[size_t(i)], i != MultipathSocket || kernelHasMultipathTcp()) << kTryNames[i];
}

// Below version 4 as from it, in the machine's network, where a port it
// held would be held against every other program: no way of binding one
// goes through. The same child unconfined takes a port each way, but where
// the kernel has no such table (which a 32-bit call then does not reach
// under the filter either).
TEST_F(MaximaConfinementRules, NoVersionLetsItTakeAPortAnyWay)
{
    auto* low = static_cast<LowMemory*>(::mmap(nullptr, sizeof(LowMemory), PROT_READ | PROT_WRITE,
                                               MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0));
    ASSERT_NE(low, MAP_FAILED);
    auto binds = [this, low](int abi) {
        gRulesAbi = abi;
        MaximaConfinement::setAbiProbe(&rulesAbi);
        const MaximaConfinement confinement(rules());
        MaximaConfinement::setAbiProbe(nullptr);
        EXPECT_EQ(confinement.isActive(), abi > 0) << confinement.reason().toStdString();
        return inConfinedChild(confinement, kBindWays, [low](int* each) { tryBinds(low, each); });
    };
    const std::vector<int> free = binds(0);
    ASSERT_EQ(free.size(), size_t(kBindWays)) << "unconfined";
    for (int way = 0; way < kBindWays; ++way) {
        if (free[size_t(way)] == kNoSuchTable)
            std::printf("this kernel has no such table: %s\n", kBindWayNames[way]);
        else
            EXPECT_EQ(free[size_t(way)], 0)
                << kBindWayNames[way] << " unconfined: " << std::strerror(free[size_t(way)]);
    }
    for (int abi = 1; abi <= MaximaConfinement::kernelAbi(); ++abi) {
        const std::vector<int> confined = binds(abi);
        ASSERT_EQ(confined.size(), size_t(kBindWays)) << "at version " << abi;
        for (int way = 0; way < kBindWays; ++way) {
            if (free[size_t(way)] == kNoSuchTable && confined[size_t(way)] == kNoSuchTable)
                continue;
            EXPECT_EQ(confined[size_t(way)], EACCES)
                << kBindWayNames[way] << " at version " << abi << ": "
                << (confined[size_t(way)] == 0 ? "the port was taken" : std::strerror(confined[size_t(way)]));
        }
    }
    ::munmap(low, sizeof(LowMemory));
}

// In the machine's network, at every version, a connect to its port at any
// address but the editor's reaches no other program listening there with
// that number, though Landlock's rule on ports, from version 4 on, opens the
// port at every address: its keeper makes each connect. The same child
// unconfined reaches each.
TEST_F(MaximaConfinementRules, NoVersionReachesItsPortAtAnotherAddress)
{
    maximatest::Elsewhere others(ownPort_.serverPort());
    ASSERT_FALSE(others.empty()) << "no address to listen at but the editor's";
    auto connects = [&others, this](int abi) {
        gRulesAbi = abi;
        MaximaConfinement::setAbiProbe(&rulesAbi);
        const MaximaConfinement confinement(rules());
        MaximaConfinement::setAbiProbe(nullptr);
        EXPECT_EQ(confinement.isActive(), abi > 0) << confinement.reason().toStdString();
        return inConfinedChild(confinement, others.size(),
                               [&others](int* each) { others.connectEach(each); });
    };
    for (int abi = 1; abi <= MaximaConfinement::kernelAbi(); ++abi) {
        const std::vector<int> confined = connects(abi);
        ASSERT_EQ(confined.size(), others.size()) << "at version " << abi;
        for (size_t at = 0; at < others.size(); ++at)
            EXPECT_FALSE(others.reached(at)) << others.name(at) << " reached at version " << abi;
    }
    const std::vector<int> free = connects(0);
    ASSERT_EQ(free.size(), others.size()) << "unconfined";
    for (size_t at = 0; at < others.size(); ++at) {
        EXPECT_EQ(free[at], 0) << others.name(at) << " unconfined: " << std::strerror(free[at]);
        EXPECT_TRUE(others.reached(at)) << others.name(at) << " unconfined";
    }
}
