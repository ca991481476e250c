// The confinement alone, without Maxima: a forked child enters it and tries
// each kind of access (reading, writing, running a program, connecting,
// binding, listening, the sockets and socket pairs the filter keeps out,
// signalling the editor, changing a file's mode or time, leaving its process
// group), and reports what the kernel let it do. Checked at every Landlock
// version up to the kernel's, each right ruled only from the version that
// has it, and against the same child unconfined. Skipped where the kernel
// has no Landlock.
#include "calculation/maxima/confinement/MaximaConfinement.h"
#include "calculation/maxima/confinement/MaximaPrograms.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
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
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) != 99;
}

void tryAll(const ChildPlan& plan, char* report)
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
    report[LeaveGroup] = grandchild > 0 && ::waitpid(grandchild, &status, 0) == grandchild && WIFEXITED(status)
                         && WEXITSTATUS(status) == 0;
}

// Whether this kernel makes Multipath TCP sockets at all.
bool kernelHasMultipathTcp()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, kMultipathTcp);
    if (probe >= 0)
        ::close(probe);
    return probe >= 0;
}

// The child's report: one entry per try, true where it was let through;
// empty when the child failed to report.
std::vector<bool> confinedChild(const MaximaConfinement& confinement, const ChildPlan& plan)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        char report[kTries] = {};
        if (confinement.enter())
            tryAll(plan, report);
        else
            std::memset(report, 2, sizeof report);
        const ssize_t written = ::write(pipe[1], report, sizeof report);
        ::_exit(written == ssize_t(sizeof report) ? 0 : 1);
    }
    ::close(pipe[1]);
    char report[kTries] = {};
    ssize_t got = 0;
    while (child > 0 && got < ssize_t(sizeof report)) {
        const ssize_t n = ::read(pipe[0], report + got, sizeof report - size_t(got));
        if (n <= 0 && errno != EINTR)
            break;
        got += std::max<ssize_t>(n, 0);
    }
    ::close(pipe[0]);
    int status = 0;
    if (child > 0)
        ::waitpid(child, &status, 0);
    if (got != ssize_t(sizeof report))
        return {};
    std::vector<bool> result;
    for (char entry : report) {
        if (entry == 2)
            return {};
        result.push_back(entry == 1);
    }
    return result;
}

class MaximaConfinementRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (MaximaConfinement::kernelAbi() == 0)
            GTEST_SKIP() << "the kernel offers no Landlock";
        allowed_ = QStandardPaths::findExecutable(QStringLiteral("true"));
        other_ = QStandardPaths::findExecutable(QStringLiteral("false"));
        if (allowed_.isEmpty() || other_.isEmpty())
            GTEST_SKIP() << "true and false are not on PATH";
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
        plan.ownMoved = QFile::encodeName(own_.filePath(QStringLiteral("in-") + name + QStringLiteral("/moved.txt")));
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
        // Below version 4, which rules no ports, its keeper makes its
        // connects, to the one port.
        expected[ConnectOtherPort] = false;
        expected[BindPort] = abi < 4;
        expected[SignalEditor] = abi < 6;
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
