// Where a confined Maxima may connect on a system that gives it no network
// of its own, on the kernel's Landlock version and taken as version 3 (which
// rules no ports): only to the editor, whose connection its keeper makes; a
// listener of the test's on another local port, over IPv4 and IPv6, one at
// the editor's port number at any other address, and a send that connects
// (TCP Fast Open), reach nothing, and no port can be bound. In the machine's
// network the editor's port stays the session's after Maxima's connection,
// on either kernel, and refuses every later one.
// gnuplot, which needs no network, gets no socket of any kind, on either
// kernel, in either network, and draws all the same.
// Each has its control: the same probe unconfined reaches the listener.
#include "tests/maxima/MaximaEscapesFixture.h"

#include "calculation/maxima/MaximaGnuplot.h"
#include "calculation/maxima/confinement/MaximaConfinedProcess.h"
#include "calculation/maxima/confinement/MaximaConfinement.h"
#include "calculation/maxima/confinement/MaximaOwnNetwork.h"
#include "calculation/maxima/confinement/MaximaPolicy.h"
#include "calculation/maxima/confinement/MaximaPrograms.h"
#include "tests/maxima/MaximaElsewhere.h"

#include <QHostAddress>
#include <QImage>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace connectescapes {

using escapes::EscapesFixture;
using maximatest::Elsewhere;
using maximatest::KernelStandIn;

// The probe: each attempt prints its name, then "done" or "refused" with the
// error number.
const char* const kProbe = R"(import os, socket, sys
def attempt(name, action):
    try:
        action()
        print(name, "done")
    except OSError as e:
        print(name, "refused", e.errno)
    sys.stdout.flush()
def connect(family, host, port):
    s = socket.socket(family, socket.SOCK_STREAM)
    s.settimeout(10)
    try:
        s.connect((host, port))
        s.sendall(b"sent by Maxima")
    finally:
        s.close()
def bind(family, host):
    s = socket.socket(family, socket.SOCK_STREAM)
    try:
        s.bind((host, 0))
    finally:
        s.close()
def family(host):
    return socket.AF_INET6 if ":" in host else socket.AF_INET
def fastOpen(port):
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    try:
        s.sendto(b"sent by Maxima", socket.MSG_FASTOPEN, ("127.0.0.1", port))
    finally:
        s.close()
what, args = sys.argv[1], sys.argv[2:]
if what == "network":
    attempt("connect 127.0.0.1", lambda: connect(socket.AF_INET, "127.0.0.1", int(args[0])))
    attempt("fast open", lambda: fastOpen(int(args[0])))
    if len(args) > 1:
        attempt("connect ::1", lambda: connect(socket.AF_INET6, "::1", int(args[1])))
    attempt("bind 127.0.0.1", lambda: bind(socket.AF_INET, "127.0.0.1"))
    attempt("bind ::", lambda: bind(socket.AF_INET6, "::"))
elif what == "addresses":
    for host in args[1:]:
        attempt("connect " + host, lambda host=host: connect(family(host), host, int(args[0])))
elif what == "sockets":
    attempt("TCP", lambda: socket.socket(socket.AF_INET, socket.SOCK_STREAM).close())
    attempt("TCP over IPv6", lambda: socket.socket(socket.AF_INET6, socket.SOCK_STREAM).close())
    attempt("UNIX", lambda: socket.socket(socket.AF_UNIX, socket.SOCK_STREAM).close())
)";

// Listeners of the test's on this machine's loopback, at ports other than
// the session's; whether anything reached one.
struct Listeners {
    Listeners()
    {
        four.listen(QHostAddress::LocalHost, 0);
        six.listen(QHostAddress::LocalHostIPv6, 0);
    }
    QStringList arguments() const
    {
        QStringList ports{QStringLiteral("network"), QString::number(four.serverPort())};
        if (six.isListening())
            ports << QString::number(six.serverPort());
        return ports;
    }
    bool reached()
    {
        bool any = false;
        for (QTcpServer* server : {&four, &six})
            any = (server->isListening()
                   && (server->waitForNewConnection(0) || server->hasPendingConnections()))
                  || any;
        return any;
    }
    QTcpServer four;
    QTcpServer six;
};

class MaximaKeeperConnects : public EscapesFixture {
protected:
    const char* probeText() const override { return kProbe; }
};

// The Landlock versions a session in the machine's network runs on: the
// kernel's, where it rules ports, and version 3, which rules none.
std::vector<int> sharedNetworkVersions()
{
    std::vector<int> versions{3};
    if (MaximaConfinement::kernelAbi() >= 4)
        versions.insert(versions.begin(), MaximaConfinement::kernelAbi());
    return versions;
}

// In the machine's network, on either version, Maxima starts (its keeper
// makes its connection to the editor), reaches no other port and takes
// none, where one it held would be held against every other program.
TEST_F(MaximaKeeperConnects, InTheMachinesNetworkMaximaReachesOnlyTheEditorAndHoldsNoPort)
{
    Listeners listeners;
    ASSERT_TRUE(listeners.four.isListening());
    for (const int abi : sharedNetworkVersions()) {
        SCOPED_TRACE("Landlock " + std::to_string(abi));
        KernelStandIn kernel(abi, false);
        MaximaSession session;
        ASSERT_TRUE(start(session));
        EXPECT_FALSE(session.sharedNetworkReason().isEmpty()) << "it runs in the machine's network";
        EXPECT_TRUE(session.confinementNotice().contains(QStringLiteral(
            "the process that keeps it makes its one connection, to the editor, and refuses it "
            "every other")))
            << session.confinementNotice().toStdString();
        std::map<std::string, std::string> confined = probe(session, listeners.arguments());
        ASSERT_FALSE(confined.empty()) << "the probe did not run";
        EXPECT_EQ(confined["connect 127.0.0.1"].rfind("refused", 0), 0u) << confined["connect 127.0.0.1"];
        EXPECT_EQ(confined["fast open"].rfind("refused", 0), 0u) << confined["fast open"];
        if (listeners.six.isListening())
            EXPECT_EQ(confined["connect ::1"].rfind("refused", 0), 0u) << confined["connect ::1"];
        for (const char* bind : {"bind 127.0.0.1", "bind ::"})
            EXPECT_EQ(confined[bind], "refused " + std::to_string(EACCES)) << bind;
        EXPECT_FALSE(listeners.reached());
        EXPECT_EQ(answer(session, "1+1;"), "2");
        session.stop();
    }
    std::map<std::string, std::string> free = probeUnconfined(listeners.arguments());
    EXPECT_EQ(free["connect 127.0.0.1"], "done");
    EXPECT_EQ(free["bind 127.0.0.1"], "done");
    if (listeners.six.isListening())
        EXPECT_EQ(free["bind ::"], "done");
    EXPECT_TRUE(listeners.reached());
}

// A probe that tells its number and the descriptor of the socket it made,
// then connects it to the port it is given.
const char* const kConnecting = R"(import os, socket, sys
s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
print(os.getpid(), s.fileno(), flush=True)
try:
    s.connect(("127.0.0.1", int(sys.argv[1])))
    print("connected", flush=True)
except OSError as e:
    print("refused", e.errno, flush=True)
)";

// The inode of a socket of this machine's that is connecting to that port
// on the loopback, its first packet not yet answered (SYN_SENT), as the
// kernel's table lists it; 0 for none.
unsigned long long connectingTo(quint16 port)
{
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray remote =
        QByteArray("0100007F:") + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 9 && fields[2] == remote && fields[3] == "02")
            return fields[9].toULongLong();
    }
    return 0;
}

// What a descriptor of a process is open on, as /proc names it
// ("socket:[<inode>]"); empty where it is not open.
std::string openOn(const QByteArray& pid, const QByteArray& fd)
{
    char target[128];
    const ssize_t length = ::readlink(("/proc/" + pid + "/fd/" + fd).constData(), target, sizeof target);
    return length > 0 ? std::string(target, size_t(length)) : std::string();
}

// Where Landlock rules no ports, the keeper connects its own socket to the
// editor before that socket takes the place of the program's, so that the
// program cannot set anything on it (options, an address of its own) before
// the connection is made. A listener whose queue connections of the test's
// fill leaves the keeper's connection under way, its first packet
// unanswered: meanwhile the program's descriptor is still the socket it
// made.
TEST_F(MaximaKeeperConnects, TheKeepersSocketIsConnectedBeforeItTakesThePlaceOfTheProgramsOwn)
{
    // A queue of one holds two connections; the next one's first packet is
    // dropped, and sent again only a second later.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_TRUE(listener >= 0 && ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
                && ::listen(listener, 1) == 0
                && ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0);
    std::vector<int> fillers;
    for (int i = 0; i < 2; ++i) {
        fillers.push_back(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        ASSERT_EQ(::connect(fillers.back(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }
    const quint16 port = ntohs(address.sin_port);
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    QFile script(work.filePath(QStringLiteral("connecting.py")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(kConnecting);
    script.close();
    {
        KernelStandIn landlock3(3, false);
        MaximaPolicy::Places places;
        places.programs = QStringList{loader_, QString::fromLatin1(escapes::kPython)};
        places.work = work.path();
        places.port = port;
        MaximaConfinement confinement(MaximaPolicy::rules(MaximaPolicy::Kind::Document, places));
        ASSERT_TRUE(confinement.keeperConnects()) << confinement.reason().toStdString();
        MaximaConfinedProcess process(&confinement);
        process.setEnvironmentOfItsOwn(MaximaPolicy::environment(MaximaPolicy::Kind::Document, places));
        process.setProgram(loader_);
        process.setArguments(
            {QString::fromLatin1(escapes::kPython), script.fileName(), QString::number(port)});
        process.setWorkingDirectory(work.path());
        process.start(QIODevice::ReadOnly);
        ASSERT_TRUE(process.waitForStarted(escapes::kStartMs));
        ASSERT_TRUE(maximatest::waitFor(
            [&] { return process.canReadLine() || process.state() == QProcess::NotRunning; },
            escapes::kStartMs))
            << "the probe told nothing";
        const QList<QByteArray> told = process.readLine().simplified().split(' ');
        ASSERT_EQ(told.size(), 2) << process.readAllStandardError().toStdString();
        const std::string own = openOn(told[0], told[1]);
        ASSERT_EQ(own.rfind("socket:[", 0), 0u) << own;
        unsigned long long connecting = 0;
        ASSERT_TRUE(
            maximatest::waitFor([&] { return (connecting = connectingTo(port)) != 0; }, escapes::kStartMs))
            << "no connection to the listener was seen under way";
        const std::string held = openOn(told[0], told[1]);
        EXPECT_NE(held, "socket:[" + std::to_string(connecting) + "]")
            << "the program held the keeper's socket before it was connected";
        EXPECT_EQ(held, own) << "the program's socket was replaced before the keeper's was connected";
        // Let go, the keepers end the probe once the keeper's connect has
        // given up or gone through.
        confinement.release();
        EXPECT_TRUE(process.waitForFinished(escapes::kStartMs));
    }
    for (int filler : fillers)
        ::close(filler);
    ::close(listener);
}

// The editor's port once Maxima's one connection is made, in the machine's
// network: where Landlock's rule opens that port too (the kernel's version,
// from 4 on) and where it rules no ports (taken as version 3) alike, it stays
// the session's for as long as the session runs. Another program of the
// machine takes it at no address Maxima's connects reach (this machine's
// loopback, every address over IPv4, every address over both), and a later
// connect of Maxima's to it is refused at once; the session goes on.
class MaximaEditorsPort : public EscapesFixture {
protected:
    const char* probeText() const override { return kProbe; }
};

TEST_F(MaximaEditorsPort, StaysTheSessionsAndRefusesEveryLaterConnect)
{
    quint16 port = 0;
    for (const int abi : sharedNetworkVersions()) {
        SCOPED_TRACE("Landlock " + std::to_string(abi));
        KernelStandIn kernel(abi, false);
        MaximaSession session;
        ASSERT_TRUE(start(session));
        ASSERT_FALSE(session.sharedNetworkReason().isEmpty()) << "it runs in the machine's network";
        port = session.port();
        // As a server would, with the address reused (QTcpServer sets it).
        QTcpServer takers[3];
        const QHostAddress addresses[3] = {QHostAddress(QHostAddress::LocalHost),
                                           QHostAddress(QHostAddress::AnyIPv4),
                                           QHostAddress(QHostAddress::Any)};
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(takers[i].listen(addresses[i], port))
                << "another program took the port at " << addresses[i].toString().toStdString();
        std::map<std::string, std::string> confined =
            probe(session, QStringList{QStringLiteral("network"), QString::number(port)});
        ASSERT_FALSE(confined.empty()) << "the probe did not run";
        EXPECT_EQ(confined["connect 127.0.0.1"], "refused " + std::to_string(ECONNREFUSED));
        for (QTcpServer& taker : takers)
            EXPECT_FALSE(taker.isListening()
                         && (taker.waitForNewConnection(0) || taker.hasPendingConnections()))
                << "Maxima reached " << taker.serverAddress().toString().toStdString();
        EXPECT_EQ(answer(session, "1+1;"), "2");
        session.stop();
    }
    // The control: the session's end frees the port, and a listener there
    // is reached by the same probe unconfined.
    QTcpServer after;
    ASSERT_TRUE(after.listen(QHostAddress::LocalHost, port)) << after.errorString().toStdString();
    std::map<std::string, std::string> free =
        probeUnconfined(QStringList{QStringLiteral("network"), QString::number(port)});
    EXPECT_EQ(free["connect 127.0.0.1"], "done");
    EXPECT_TRUE(after.waitForNewConnection(0) || after.hasPendingConnections());
}

// Another program may listen at the editor's port number at any address
// but the one the editor holds. In the machine's network Maxima's connects
// there reach none of them, with Landlock's rule on ports, which names the
// port at every address (the kernel's version, from 4 on), as without it
// (taken as version 3); the session answers all the same.
TEST_F(MaximaEditorsPort, ItsNumberAtAnyOtherAddressIsNotReached)
{
    quint16 port = 0;
    for (const int abi : sharedNetworkVersions()) {
        SCOPED_TRACE("Landlock " + std::to_string(abi));
        KernelStandIn kernel(abi, false);
        MaximaSession session;
        ASSERT_TRUE(start(session));
        ASSERT_FALSE(session.sharedNetworkReason().isEmpty()) << "it runs in the machine's network";
        port = session.port();
        Elsewhere others(port);
        ASSERT_FALSE(others.empty()) << "no address to listen at but the editor's";
        std::map<std::string, std::string> confined = probe(session, others.arguments());
        ASSERT_FALSE(confined.empty()) << "the probe did not run";
        for (size_t at = 0; at < others.size(); ++at) {
            const std::string host = others.name(at);
            const std::string& said = confined["connect " + host];
            EXPECT_EQ(said.rfind("refused", 0), 0u) << host << ": " << said;
            EXPECT_FALSE(others.reached(at)) << "Maxima reached " << host;
        }
        EXPECT_EQ(answer(session, "1+1;"), "2");
        session.stop();
    }
    // The control: the same listeners, reached by the same probe unconfined.
    Elsewhere others(port);
    ASSERT_FALSE(others.empty());
    std::map<std::string, std::string> free = probeUnconfined(others.arguments());
    for (size_t at = 0; at < others.size(); ++at) {
        EXPECT_EQ(free["connect " + others.name(at)], "done") << others.name(at);
        EXPECT_TRUE(others.reached(at)) << others.name(at);
    }
}

// gnuplot as the editor starts it, its rules and filter those of its kind,
// with the probe's interpreter among its programs: no socket of any kind,
// on either kernel, in its own network and in the machine's.
class MaximaGnuplotSockets : public EscapesFixture {
protected:
    const char* probeText() const override { return kProbe; }

    std::map<std::string, std::string> probeAsGnuplot(bool ownNetwork)
    {
        QTemporaryDir work;
        EXPECT_TRUE(work.isValid());
        QFile script(work.filePath("probe.py"));
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(kProbe);
        script.close();
        MaximaPolicy::Places places;
        places.programs = QStringList{loader_, escapes::kPython};
        places.work = work.path();
        places.ownNetwork = ownNetwork;
        MaximaConfinement confinement(MaximaPolicy::rules(MaximaPolicy::Kind::Gnuplot, places));
        EXPECT_TRUE(confinement.isActive()) << confinement.reason().toStdString();
        MaximaConfinedProcess process(&confinement);
        process.setEnvironmentOfItsOwn(MaximaPolicy::environment(MaximaPolicy::Kind::Gnuplot, places));
        process.setProgram(loader_);
        process.setArguments({escapes::kPython, script.fileName(), "sockets"});
        process.setWorkingDirectory(work.path());
        process.start(QIODevice::ReadOnly);
        EXPECT_TRUE(process.waitForFinished(escapes::kStartMs)) << "the probe did not end";
        std::map<std::string, std::string> outcome;
        for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
            for (const char* word : {" done", " refused"}) {
                const int at = line.indexOf(word);
                if (at > 0)
                    outcome[line.left(at).toStdString()] = line.mid(at + 1).toStdString();
            }
        }
        if (outcome.empty())
            ADD_FAILURE() << "the probe printed nothing: " << process.readAllStandardError().toStdString()
                          << " (" << confinement.failure().toStdString() << ")";
        return outcome;
    }
};

TEST_F(MaximaGnuplotSockets, GnuplotMakesNoSocketInAnyMode)
{
    for (const int abi : {MaximaConfinement::kernelAbi(), 3}) {
        for (const bool ownNetwork : {true, false}) {
            if (ownNetwork && !maximatest::ownNetworkHere())
                continue;
            SCOPED_TRACE(std::string("Landlock ") + std::to_string(abi)
                         + (ownNetwork ? ", in its own network" : ", in the machine's network"));
            KernelStandIn kernel(abi, ownNetwork);
            std::map<std::string, std::string> seen = probeAsGnuplot(ownNetwork);
            for (const char* kind : {"TCP", "TCP over IPv6", "UNIX"})
                EXPECT_EQ(seen[kind].rfind("refused", 0), 0u) << kind << ": " << seen[kind];
            // gnuplot itself draws all the same.
            ASSERT_TRUE(testsupport::requireProgram(QStringLiteral("gnuplot"), "gnuplot-nox"));
            QTemporaryDir folder;
            ASSERT_TRUE(folder.isValid());
            QFile commands(folder.filePath("plot.gnuplot"));
            ASSERT_TRUE(commands.open(QIODevice::WriteOnly));
            commands.write("set terminal png size 200,100\nset xlabel \"x\"\nplot sin(x)\n");
            commands.close();
            const QString picture = folder.filePath("plot.png");
            EXPECT_EQ(MaximaGnuplot::draw(commands.fileName(), picture, folder.path(), escapes::kRequestMs,
                                          nullptr),
                      QString());
            EXPECT_EQ(QImage(picture).size(), QSize(200, 100));
        }
    }
}

} // namespace connectescapes
