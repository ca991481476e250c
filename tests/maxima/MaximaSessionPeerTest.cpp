// Who may be Maxima and how much Maxima may say. A local program that reads
// the started child's process id and connects first, announcing that id, is
// refused, and the real Maxima is taken when it connects. Stand-in engines
// (bash scripts that hold their own connection) that answer with 100 MB,
// without end, or one byte every half second are ended with a message within
// their limit, the memory stays bounded and the program goes on.
#include "calculation/maxima/MaximaSession.h"
#include "tests/maxima/MaximaTestSupport.h"
#include "tests/support/ResidentMemory.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace {

using Kind = MaximaReply::Kind;

// What a refused reply may cost at its peak: the limit itself and what is on
// its way through the socket when the limit is reached.
constexpr long long kReplyGrowthBound = MaximaSession::kDefaultReplyLimit + 2 * 1024 * 1024;

// A line of /proc/self/status in bytes ("VmRSS:" resident memory now,
// "VmHWM:" its peak).
long long statusBytes(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stoll(line.substr(std::strlen(key))) * 1024;
    return 0;
}

// Starts a new peak of resident memory from what is resident now; false
// where the kernel does not offer it.
bool resetPeakResident()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.close();
    return clear.good() && statusBytes("VmHWM:") <= statusBytes("VmRSS:") + 1024 * 1024;
}

QString writeScript(const QTemporaryDir& folder, const QString& name, const std::string& body)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(("#!/bin/bash\n" + body).c_str());
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// The port a started child was told to connect to ("-s PORT"), read from
// /proc as any local program can.
quint16 portOf(long long pid)
{
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!cmdline.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> arguments = cmdline.readAll().split('\0');
    for (int i = 0; i + 1 < arguments.size(); ++i)
        if (arguments[i] == "-s")
            return quint16(arguments[i + 1].toUInt());
    return 0;
}

// The parent of a process, or -1.
long long parentOf(long long pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() : -1;
}

// The process id of the process this process started whose command line
// names script: its child, or the process below the keepers that are its
// child and grandchild.
long long childRunning(const QString& script)
{
    const long long self = ::getpid();
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile cmdline("/proc/" + entry + "/cmdline");
        if (!entry.at(0).isDigit() || !cmdline.open(QIODevice::ReadOnly)
            || !cmdline.readAll().contains(script.toUtf8()))
            continue;
        long long above = parentOf(entry.toLongLong());
        for (int keepers = 0; keepers < 2 && above > 1 && above != self; ++keepers)
            above = parentOf(above);
        if (above == self)
            return entry.toLongLong();
    }
    return -1;
}

// What another program gets at the port, the session's: a connect there,
// refused at once rather than left waiting, and a listener at this machine's
// loopback, every address over IPv4 or every address over both, with the
// address reused as servers do, which it cannot have.
void expectThePortTheSessions(quint16 port)
{
    auto attempt = [port](int family, bool listens) {
        const int fd = ::socket(family, SOCK_STREAM, 0);
        if (fd < 0)
            return errno;
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in four{};
        four.sin_family = AF_INET;
        four.sin_port = htons(port);
        four.sin_addr.s_addr = htonl(family == AF_INET && !listens ? INADDR_LOOPBACK : INADDR_ANY);
        sockaddr_in6 six{};
        six.sin6_family = AF_INET6;
        six.sin6_port = htons(port);
        six.sin6_addr = in6addr_any;
        const sockaddr* address = family == AF_INET ? reinterpret_cast<const sockaddr*>(&four)
                                                    : reinterpret_cast<const sockaddr*>(&six);
        const socklen_t length = family == AF_INET ? sizeof four : sizeof six;
        const int done = listens ? (::bind(fd, address, length) == 0 && ::listen(fd, 1) == 0 ? 0 : errno)
                                 : (::connect(fd, address, length) == 0 ? 0 : errno);
        ::close(fd);
        return done;
    };
    const struct {
        const char* what;
        int family;
        bool listens;
        int error;
    } attempts[] = {
        {"connect to it", AF_INET, false, ECONNREFUSED},
        {"listen at every address over IPv4", AF_INET, true, EADDRINUSE},
        {"listen at every address over both", AF_INET6, true, EADDRINUSE},
    };
    for (const auto& a : attempts)
        EXPECT_EQ(attempt(a.family, a.listens), a.error) << a.what;
    // The loopback itself, as another program takes a port the editor let go.
    QTcpServer taker;
    EXPECT_FALSE(taker.listen(QHostAddress::LocalHost, port)) << "another program took the port";
}

} // namespace

// The spoofer connects before the real Maxima, announces the child's own
// process id and offers a prompt; it must never become the peer.
TEST(MaximaSessionPeer, ASpoofingPeerIsRefusedAndTheRealMaximaIsTaken)
{
    // The stand-ins are shell scripts that run programs of their own, which
    // the confinement of a real Maxima would not let them: they run as where
    // the kernel has no Landlock.
    const maximatest::KernelStandIn unconfined(0, false);
    ASSERT_TRUE(maximatest::requireMaxima());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString go = folder.filePath("go");
    // Maxima waits until the spoofer has had its turn.
    const QString launcher =
        writeScript(folder, "slow-maxima",
                    "while [ ! -e '" + go.toStdString() + "' ]; do sleep 0.05; done\nexec maxima \"$@\"\n");
    std::atomic<bool> spoofed{false};
    std::atomic<int> port{0};
    std::atomic<bool> closedOnIt{false};
    std::thread spoofer([&] {
        long long pid = -1;
        for (int i = 0; i < 600 && pid < 0; ++i, std::this_thread::sleep_for(std::chrono::milliseconds(50)))
            pid = childRunning(launcher);
        port = pid > 0 ? portOf(pid) : 0;
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (pid > 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            const std::string lie = "pid=" + std::to_string(pid) + "\n(%i1) ";
            spoofed = ::write(fd, lie.data(), lie.size()) == ssize_t(lie.size());
            // The session closes the connection without a word.
            char byte = 0;
            timeval wait{30, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
            const ssize_t got = ::read(fd, &byte, 1);
            closedOnIt = got == 0 || (got < 0 && errno == ECONNRESET);
        }
        ::close(fd);
        QFile(go).open(QIODevice::WriteOnly);
    });
    MaximaSession session;
    const bool started = session.start(launcher, 120000);
    spoofer.join();
    EXPECT_TRUE(spoofed) << "the spoofer did not get to connect first";
    EXPECT_TRUE(closedOnIt);
    ASSERT_TRUE(started) << session.error().toStdString();
    EXPECT_EQ(session.port(), port.load());
    MaximaReply sum = session.request("6*7;", 30000);
    EXPECT_EQ(static_cast<int>(sum.kind), static_cast<int>(Kind::Answer));
    EXPECT_EQ(sum.text, "42");
}

// A peer that connects but does not belong to the started program is never
// taken, even when the program never connects itself.
TEST(MaximaSessionPeer, OnlyASpooferConnectingEndsTheStartWithARefusal)
{
    // The stand-ins are shell scripts that run programs of their own, which
    // the confinement of a real Maxima would not let them: they run as where
    // the kernel has no Landlock.
    const maximatest::KernelStandIn unconfined(0, false);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString silent = writeScript(folder, "silent-maxima", "sleep 60\n");
    std::thread spoofer([&] {
        long long pid = -1;
        for (int i = 0; i < 600 && pid < 0; ++i, std::this_thread::sleep_for(std::chrono::milliseconds(50)))
            pid = childRunning(silent);
        const quint16 port = pid > 0 ? portOf(pid) : 0;
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            const std::string lie = "pid=" + std::to_string(pid) + "\n(%i1) ";
            (void)::write(fd, lie.data(), lie.size());
            char byte = 0;
            timeval wait{30, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
            (void)::read(fd, &byte, 1);
        }
        ::close(fd);
    });
    MaximaSession session;
    EXPECT_FALSE(session.start(silent, 5000));
    spoofer.join();
    EXPECT_EQ(session.error().toStdString(), "A program other than the started Maxima connected; refused.");
    EXPECT_FALSE(session.isRunning());
}

// Without the kernel's table of connections nobody can be told to be the
// started Maxima: the start ends at once and says why, instead of refusing
// every connection until the time runs out.
TEST(MaximaSessionPeer, AnUnreadableTableOfConnectionsEndsTheStartAtOnceWithTheReason)
{
    // The stand-ins are shell scripts that run programs of their own, which
    // the confinement of a real Maxima would not let them: they run as where
    // the kernel has no Landlock.
    const maximatest::KernelStandIn unconfined(0);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString engine = writeScript(folder, "engine",
                                       "exec 3<>/dev/tcp/127.0.0.1/$2 || exit 1\n"
                                       "printf 'pid=%d\\n(%%i1) ' $$ >&3\nsleep 60\n");
    const QString missing = folder.filePath("tcp");
    MaximaSession session;
    session.setSocketTables({missing});
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(session.start(engine, 60000));
    EXPECT_LT(clock.elapsed(), 30000) << "waited for the time limit";
    EXPECT_TRUE(session.error().startsWith("The connection to Maxima cannot be checked: the table of "
                                           "connections cannot be read: "
                                           + missing))
        << session.error().toStdString();
    EXPECT_FALSE(session.isRunning());
}

// Once its one connection is made the session's port stays its own until
// it stops: another program can neither listen there (at this machine's
// loopback, every address over IPv4 or every address over both, with the
// address reused as servers do) nor connect, which is refused at once
// rather than left waiting, and the stand-in engine goes on answering. The
// connection is not what holds the port: where it closes while the session
// runs (the stand-in closes its end and goes on), the port stays the
// session's all the same, and no other program can take it for what of the
// session's connects to it later. Stopped, the session lets the port go.
TEST(MaximaSessionPeer, ThePortStaysTheSessionsUntilItStops)
{
    // The stand-in is a shell script that runs programs of its own, which
    // the confinement of a real Maxima would not let it: it runs as where
    // the kernel has no Landlock, in the machine's network.
    const maximatest::KernelStandIn unconfined(0, false);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const struct {
        const char* what;
        const char* answering;
        bool closes;
    } cases[] = {
        {"while the connection stands", "while read -r line <&3; do printf '(%%o1) 2\\n(%%i2) ' >&3; done\n",
         false},
        {"once the connection closed while the session runs",
         "read -r line <&3\nprintf '(%%o1) 2\\n(%%i2) ' >&3\nread -r line <&3\nexec 3>&-\nsleep 60\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString engine = writeScript(folder, "engine",
                                           std::string("exec 3<>/dev/tcp/127.0.0.1/$2 || exit 1\n"
                                                       "printf 'pid=%d\\n(%%i1) ' $$ >&3\n")
                                               + c.answering);
        MaximaSession session;
        ASSERT_TRUE(session.start(engine, 60000)) << session.error().toStdString();
        const quint16 port = session.port();
        EXPECT_EQ(session.request("1+1;", 30000).text, "2") << session.error().toStdString();
        if (c.closes)
            EXPECT_EQ(static_cast<int>(session.request("2+2;", 30000).kind),
                      static_cast<int>(Kind::Incomplete));
        expectThePortTheSessions(port);
        if (!c.closes)
            EXPECT_EQ(session.request("2+2;", 30000).text, "2") << session.error().toStdString();
        session.stop(1000);
        QTcpServer after;
        EXPECT_TRUE(after.listen(QHostAddress::LocalHost, port)) << after.errorString().toStdString();
    }
}

// Stand-in engines: each connects itself (so the connection is its own),
// announces itself, offers the first prompt and then answers the first
// request its own way.
TEST(MaximaSessionReplies, OverlongEndlessAndDrippingRepliesEndWithAMessageWithinTheirLimit)
{
    // The stand-ins are shell scripts that run programs of their own, which
    // the confinement of a real Maxima would not let them: they run as where
    // the kernel has no Landlock.
    const maximatest::KernelStandIn unconfined(0);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string start = "exec 3<>/dev/tcp/127.0.0.1/$2 || exit 1\n"
                              "printf 'pid=%d\\n(%%i1) ' $$ >&3\n"
                              "read -r line <&3\n";
    const struct {
        const char* what;
        std::string answer;
        int timeoutMs;
        const char* message;
    } cases[] = {
        {"100 MB, then a prompt",
         "head -c 100000000 /dev/zero | tr '\\0' x >&3\nprintf '\\n(%%i2) ' >&3\nsleep 60\n", 120000,
         "Maxima's answer is too large."},
        {"endless output", "yes 'xxxxxxxxxxxxxxx' >&3\nsleep 60\n", 120000, "Maxima's answer is too large."},
        // A byte now and then, each well within the limit, does not hold the
        // request open past it: were each to start the limit afresh, the
        // prompt after ten limits would be read as the answer.
        {"a byte every half second, then a prompt",
         "for i in $(seq 60); do printf x >&3; sleep 0.5; done\nprintf '\\n(%%i2) ' >&3\nsleep 60\n", 3000,
         "Maxima did not answer in time."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString program = writeScript(folder, QString("engine-%1").arg(&c - cases), start + c.answer);
        MaximaSession session;
        ASSERT_TRUE(session.start(program, 60000)) << session.error().toStdString();
        // The peak, not what is left afterwards, is bounded near the limit,
        // whatever the engine sends.
        const bool peakKnown = resetPeakResident();
        const long long before = statusBytes("VmRSS:");
        MaximaReply reply = session.request("1+1;", c.timeoutMs);
        EXPECT_EQ(static_cast<int>(reply.kind), static_cast<int>(Kind::Incomplete)) << reply.text;
        EXPECT_EQ(session.error().toStdString(), c.message);
        const long long grown = statusBytes(peakKnown ? "VmHWM:" : "VmRSS:") - before;
        if (testsupport::kResidentMemoryIsTheCodes) {
            EXPECT_LT(grown, kReplyGrowthBound)
                << grown / 1024 << " KB for a limit of " << MaximaSession::kDefaultReplyLimit / 1024 << " KB";
        }
        session.stop(1000);
        EXPECT_FALSE(session.isRunning());
    }
    // A smaller limit set by the caller counts too, and a reply within it is
    // read whole.
    const QString small = writeScript(folder, "small-engine",
                                      start
                                          + "printf '(%%o1) 12345678\\n(%%i2) ' >&3\nread -r line <&3\n"
                                            "printf '(%%o2) 123456789012345678901234567890\\n(%%i3) ' >&3\n"
                                            "sleep 60\n");
    MaximaSession session;
    session.setReplyLimit(24);
    ASSERT_TRUE(session.start(small, 60000)) << session.error().toStdString();
    EXPECT_EQ(session.request("1;", 30000).text, "12345678");
    EXPECT_EQ(static_cast<int>(session.request("2;", 30000).kind), static_cast<int>(Kind::Incomplete));
    EXPECT_EQ(session.error().toStdString(), "Maxima's answer is too large.");
}
