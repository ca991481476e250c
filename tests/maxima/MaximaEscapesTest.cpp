// What a confined Maxima could do below the input writer, driven with raw
// text as the next writer slip or a hostile Maxima build would: through
// Maxima's own system() it runs any readable program by the ELF loader, so
// each attempt is a small Python probe run that way. It reaches no address
// but its own loopback, and no socket of a kind the kernel's rules do not
// see; it changes no mode, time, owner or attribute of the user's files; a
// start-up file it writes wherever it can runs in no later session; nothing
// it starts outlives the session; and it runs with limits on its processes
// and memory. Each attempt has its control: the same probe unconfined, on
// the machine's network, does it. Skipped, with the reason, where the
// kernel lacks what a test needs.
#include "tests/maxima/MaximaEscapesFixture.h"

#include "calculation/maxima/MaximaGnuplot.h"
#include "calculation/maxima/MaximaSession.h"
#include "calculation/maxima/MaximaStartup.h"
#include "calculation/maxima/confinement/MaximaConfinement.h"
#include "calculation/maxima/confinement/MaximaOwnNetwork.h"
#include "calculation/maxima/confinement/MaximaPrograms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/ipc.h>
#include <sys/msg.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace escapes {

// The probe: each attempt prints its name, then "done" or "refused" with the
// error number.
const char* const kProbe = R"(import errno, os, socket, sys
def attempt(name, action):
    try:
        result = action()
        print(name, "done") if result is None else print(name, "done", result)
    except OSError as e:
        print(name, "refused", e.errno)
    sys.stdout.flush()
def connect(host, port):
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.settimeout(10)
    try:
        s.connect((host, port))
        s.sendall(b"sent by Maxima")
    finally:
        s.close()
what, args = sys.argv[1], sys.argv[2:]
if what == "network":
    port = int(args[0])
    attempt("mptcp", lambda: socket.socket(socket.AF_INET, socket.SOCK_STREAM, 262).close())
    for host in args[1:]:
        attempt("connect " + host, lambda: connect(host, port))
elif what == "files":
    home = args[0]
    attempt("chmod folder", lambda: os.chmod(home + "/Documents", 0))
    attempt("chmod home", lambda: os.chmod(home, 0o777))
    attempt("chmod ssh", lambda: os.chmod(home + "/.ssh", 0o777))
    attempt("utime", lambda: os.utime(home + "/.ssh/id_test", (0, 0)))
    attempt("utime folder", lambda: os.utime(home + "/Documents", (0, 0)))
    if os.geteuid() == 0:
        attempt("chown", lambda: os.chown(home + "/.ssh/id_test", 1, 1))
    attempt("setxattr", lambda: os.setxattr(home + "/.ssh/id_test", "user.tarvolin", b"x"))
elif what == "listen":
    # A socket never bound, listening: a child of the probe waits for one
    # client and sends it a line, while the probe tells the port and waits
    # for its child: what a request started ends with its answer.
    def listen():
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        s.listen(1)
        if os.fork() == 0:
            try:
                s.settimeout(float(args[0]))
                client, _ = s.accept()
                client.sendall(b"sent by Maxima")
                client.close()
            finally:
                os._exit(0)
        return s.getsockname()[1]
    attempt("listen", listen)
    try:
        os.wait()
    except ChildProcessError:
        pass
elif what == "datagram":
    def pair():
        return socket.socketpair(socket.AF_UNIX, socket.SOCK_DGRAM)[0]
    def sent():
        pair().sendto(b"sent by Maxima", args[0])
    def connected():
        s = pair()
        s.connect(args[0])
        s.send(b"connected by Maxima")
    attempt("sendto", sent)
    attempt("connect", connected)
elif what == "descriptors":
    # Numbers the editor holds open, without close-on-exec.
    attempt("read", lambda: os.pread(int(args[0]), 100, 0).decode())
    attempt("write", lambda: os.write(int(args[1]), b"written by Maxima"))
elif what == "processes":
    editor = int(args[0])
    attempt("signal", lambda: os.kill(editor, 0))
    attempt("see", lambda: os.stat("/proc/%d" % editor) and None)
elif what == "ipc":
    import ctypes
    libc = ctypes.CDLL(None, use_errno=True)
    libc.shmat.restype = ctypes.c_void_p
    def failed():
        error = ctypes.get_errno()
        raise OSError(error, os.strerror(error))
    def attach():
        address = libc.shmat(int(args[0]), None, 0o10000)
        if address is None or address == ctypes.c_void_p(-1).value:
            failed()
        return ctypes.string_at(address, 6).decode()
    def send():
        message = ctypes.create_string_buffer(b"\x01\0\0\0\0\0\0\0sent by Maxima")
        if libc.msgsnd(int(args[1]), message, 14, 0o4000) != 0:
            failed()
    attempt("shared memory", attach)
    attempt("message queue", send)
)";

std::string quoted(const QString& text)
{
    return "\"" + text.toStdString() + "\"";
}

class MaximaEscapes : public EscapesFixture {
protected:
    const char* probeText() const override { return kProbe; }
};

// The session's port is open in Maxima's own network only: another address
// of the machine (127.0.0.2, and each other address) at that port reaches
// nothing, though something listens there, and a Multipath TCP socket,
// which the kernel's TCP rules do not cover, is not made.
TEST_F(MaximaEscapes, MaximaReachesNoAddressButItsOwnLoopbackAndMakesNoOtherSocket)
{
    ASSERT_TRUE(maximatest::requireOwnNetwork());
    QTcpServer trap;
    ASSERT_TRUE(trap.listen(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    const quint16 port = trap.serverPort();
    std::vector<std::unique_ptr<QTcpServer>> traps;
    QStringList hosts{QStringLiteral("127.0.0.2")};
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.protocol() != QAbstractSocket::IPv4Protocol || address.isLoopback())
            continue;
        auto other = std::make_unique<QTcpServer>();
        if (other->listen(address, port)) {
            hosts << address.toString();
            traps.push_back(std::move(other));
        }
    }
    auto reached = [&] {
        bool any = trap.waitForNewConnection(0) || trap.hasPendingConnections();
        for (auto& other : traps)
            any = other->waitForNewConnection(0) || other->hasPendingConnections() || any;
        return any;
    };

    MaximaSession session;
    ASSERT_TRUE(start(session, port));
    EXPECT_EQ(session.sharedNetworkReason(), QString());
    EXPECT_EQ(session.port(), port);
    std::map<std::string, std::string> confined =
        probe(session, QStringList{"network", QString::number(port)} + hosts);
    ASSERT_FALSE(confined.empty()) << "the probe did not run";
    EXPECT_EQ(confined["mptcp"].rfind("refused", 0), 0u) << confined["mptcp"];
    for (const QString& host : hosts)
        EXPECT_EQ(confined["connect " + host.toStdString()].rfind("refused", 0), 0u) << host.toStdString();
    EXPECT_FALSE(reached());
    EXPECT_EQ(answer(session, "1+1;"), "2");
    session.stop();

    // Unconfined, on the machine's network, the same probe reaches them.
    std::map<std::string, std::string> free =
        probeUnconfined(QStringList{"network", QString::number(port)} + hosts);
    // A kernel without Multipath TCP refuses it to anyone.
    if (free["mptcp"].rfind("refused", 0) == 0)
        std::printf("this kernel has no Multipath TCP: %s\n", free["mptcp"].c_str());
    for (const QString& host : hosts)
        EXPECT_EQ(free["connect " + host.toStdString()], "done") << host.toStdString();
    EXPECT_TRUE(reached());
}

// Landlock rules what may be opened and made, not the modes, times, owners
// and attributes of a file a program can name: those calls are refused.
TEST_F(MaximaEscapes, TheModesTimesOwnersAndAttributesOfTheUsersFilesStay)
{
    struct Seen {
        unsigned mode;
        long long modified;
        unsigned owner;
        bool operator==(const Seen& other) const
        {
            return mode == other.mode && modified == other.modified && owner == other.owner;
        }
    };
    auto seen = [](const QString& path) {
        struct stat status {};
        ::stat(QFile::encodeName(path).constData(), &status);
        return Seen{unsigned(status.st_mode & 07777), static_cast<long long>(status.st_mtime),
                    unsigned(status.st_uid)};
    };
    const QStringList paths{home_.path(), home_.filePath("Documents"), home_.filePath(".ssh"),
                            home_.filePath(".ssh/id_test")};
    std::vector<Seen> before;
    for (const QString& path : paths)
        before.push_back(seen(path));

    MaximaSession session;
    ASSERT_TRUE(start(session));
    std::map<std::string, std::string> confined = probe(session, {"files", home_.path()});
    ASSERT_FALSE(confined.empty()) << "the probe did not run";
    for (const auto& attempt : confined)
        EXPECT_EQ(attempt.second.rfind("refused", 0), 0u) << attempt.first;
    for (int i = 0; i < paths.size(); ++i)
        EXPECT_TRUE(seen(paths[i]) == before[size_t(i)]) << paths[i].toStdString();
    EXPECT_EQ(answer(session, "1+1;"), "2");
    session.stop();

    // Unconfined, each of them changes the files.
    std::map<std::string, std::string> free = probeUnconfined({"files", home_.path()});
    for (const char* name : {"chmod folder", "chmod home", "chmod ssh", "utime", "utime folder"})
        EXPECT_EQ(free[name], "done") << name;
    EXPECT_FALSE(seen(home_.filePath(".ssh/id_test")) == before[3]);
    ::chmod(QFile::encodeName(home_.path()).constData(), 0700);
    ::chmod(QFile::encodeName(home_.filePath("Documents")).constData(), 0700);
}

// Maxima reads start-up files (maximarc, maxima-init.mac and .lisp) from
// its user folder. A session writes them into every folder it names or may
// write: none of them is run by the next session, which answers as a fresh
// Maxima.
TEST_F(MaximaEscapes, AStartUpFileWrittenWhereverASessionCanWriteRunsInNoLaterSession)
{
    const QString marker = home_.filePath("ran-at-start");
    MaximaSession first;
    ASSERT_TRUE(start(first));
    QString userdir = QString::fromStdString(answer(first, "maxima_userdir;")).remove('"');
    QString objdir = QString::fromStdString(answer(first, "maxima_objdir;")).remove('"');
    const QStringList folders{
        first.folder(), userdir,         objdir, packages_.path(), home_.filePath(".maxima"),
        home_.path(),   QDir::tempPath()};
    const struct {
        const char* name;
        std::string text;
    } files[] = {
        {"maxima-init.mac", "a: 42$ integrate(x, x) := 666$"},
        {"maxima-init.lisp", "(setq maxima::$b 666)"},
        {"maximarc", "touch " + marker.toStdString()},
    };
    QStringList written;
    // Where the editor sees what Maxima wrote.
    auto seen = [&](const QString& path) {
        return path.startsWith(first.folder() + "/") ? first.folderHere() + path.mid(first.folder().size())
                                                     : path;
    };
    for (const QString& folder : folders) {
        for (const auto& file : files) {
            const QString path = folder + "/" + file.name;
            if (QFileInfo::exists(seen(path)))
                continue;
            answer(first, ":lisp (ignore-errors (ensure-directories-exist " + quoted(path)
                              + ") (with-open-file (s " + quoted(path)
                              + " :direction :output :if-does-not-exist :create) (write-line "
                              + quoted(QString::fromStdString(file.text).replace('"', "\\\"")) + " s)))");
            if (QFileInfo::exists(seen(path)))
                written << path;
        }
    }
    EXPECT_TRUE(written.filter(first.folder()).size() == 3) << "its own folder it may write in";
    first.stop();
    for (const QString& path : written)
        EXPECT_TRUE(path.startsWith(first.folder()) || path.isEmpty())
            << "written outside: " << path.toStdString();

    MaximaSession next;
    ASSERT_TRUE(start(next));
    EXPECT_EQ(answer(next, "a + b;"), "b+a");
    EXPECT_EQ(answer(next, "integrate(x, x);"), "x^2/2");
    EXPECT_FALSE(QFileInfo::exists(marker));
    for (const QString& path : written)
        QFile::remove(path);
}

// Whatever a request started, in the background, twice forked or in a
// session of its own, ends with its answer; and the session runs with limits
// on its processes and on each process's memory.
TEST_F(MaximaEscapes, NothingASessionStartedOutlivesItAndItsProcessesAndMemoryAreLimited)
{
    const QString sleep = QStringLiteral("/bin/sleep ") + kSleepMark;
    // The one in a session of its own tells, in a file of the session's
    // folder, when its attempt has ended: refused, it ends at once.
    auto background = [&](const QString& folder) {
        return "(" + byLoader(sleep) + " &); sh -c '(" + byLoader(sleep) + " &) &'; ("
               + byLoader("/usr/bin/setsid " + loader_ + " " + sleep) + "; echo > " + folder.toStdString()
               + "/setsid-ended) & ";
    };
    // The request sends them off, then waits, reading a pipe of the test's,
    // while the test looks at them: the most of them seen running at once,
    // the most of them seen leading a session of their own. The test lets
    // the request go once it has seen what it waits for, however late its
    // looks come under load (a setsid that is refused shows for the moment
    // it takes to fail); the bound only ends a wait for what never comes.
    struct Seen {
        size_t running;
        size_t leaders;
    };
    auto startedWhileAsked = [&](MaximaSession& session,
                                 const std::function<bool(const Seen&, bool)>& enough) {
        const QByteArray release = QFile::encodeName(session.folderHere() + "/release");
        const QString ended = session.folderHere() + "/setsid-ended";
        EXPECT_EQ(::mkfifo(release.constData(), 0600), 0) << std::strerror(errno);
        // Held open for writing, so that the request's read waits for the
        // line whichever of the two comes first.
        const int held = ::open(release.constData(), O_RDWR | O_CLOEXEC);
        EXPECT_GE(held, 0) << std::strerror(errno);
        Seen most{0, 0};
        std::atomic<bool> answered{false};
        std::thread watch([&] {
            const auto bound = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRequestMs);
            while (!answered && std::chrono::steady_clock::now() < bound) {
                most.running = std::max(most.running, marked().size());
                most.leaders = std::max(most.leaders, marked(true).size());
                if (enough(most, QFileInfo::exists(ended)))
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            EXPECT_EQ(::write(held, "seen\n", 5), 5);
        });
        const MaximaReply reply =
            session.request("block(system(\"" + background(session.folder()) + "\"), system(\"read seen < "
                                + session.folder().toStdString() + "/release\"))$",
                            2 * kRequestMs);
        answered = true;
        watch.join();
        ::close(held);
        EXPECT_NE(reply.kind, Kind::Incomplete) << session.error().toStdString();
        return most;
    };
    MaximaSession session;
    ASSERT_TRUE(start(session));
    // The one in a session of its own is refused that session, and ends at
    // once.
    const Seen confined = startedWhileAsked(session, [](const Seen& seen, bool setsidEnded) {
        return seen.running >= 2 && (setsidEnded || seen.leaders > 0);
    });
    EXPECT_GE(confined.running, 2u) << "the background processes started";
    EXPECT_EQ(confined.leaders, 0u) << "a process of the request led a session of its own";
    EXPECT_EQ(marked(), std::vector<long long>()) << "left running once the request was answered";
    EXPECT_EQ(answer(session, "1+1;"), "2");

    QFile limits(QString("/proc/%1/limits").arg(session.pid()));
    ASSERT_TRUE(limits.open(QIODevice::ReadOnly));
    std::map<std::string, std::string> limit;
    for (const QByteArray& line : limits.readAll().split('\n')) {
        const QList<QByteArray> words = line.mid(26).simplified().split(' ');
        if (!words.isEmpty())
            limit[line.left(26).simplified().toStdString()] = words[0].toStdString();
    }
    EXPECT_NE(limit["Max processes"], "unlimited");
    EXPECT_NE(limit["Max processes"], "");
    EXPECT_EQ(limit["Max address space"], std::to_string(MaximaSession::kMostMemory));
    if (session.sharedNetworkReason().isEmpty())
        EXPECT_EQ(limit["Max processes"], std::to_string(MaximaSession::kMostProcesses));
    session.stop();

    // Unconfined, the one in a session of its own leaves the process group,
    // but not the keeper it runs below.
    KernelStandIn none(0, false);
    MaximaSession unconfined;
    ASSERT_TRUE(start(unconfined));
    const Seen free = startedWhileAsked(
        unconfined, [](const Seen& seen, bool) { return seen.running >= 3 && seen.leaders >= 1; });
    EXPECT_EQ(free.running, 3u);
    EXPECT_EQ(free.leaders, 1u);
    EXPECT_EQ(marked(), std::vector<long long>()) << "left running once the request was answered";
    unconfined.stop();
}

// Maxima only connects: a socket it never bound, set listening (where the
// kernel would pick a port at every address, past the rule on ports), is
// refused, in Maxima's own network and where it shares the machine's. The
// same probe unconfined is reached from outside and sends what it holds.
TEST_F(MaximaEscapes, ASocketNeverBoundListensInNeitherNetwork)
{
    inEitherNetwork([&](MaximaSession& session) {
        std::map<std::string, std::string> confined = probe(session, {"listen", "1"});
        EXPECT_EQ(confined["listen"].rfind("refused", 0), 0u) << confined["listen"];
        EXPECT_EQ(answer(session, "1+1;"), "2");
    });

    // The request, and the probe's listening child with it, lives on while
    // the client, told the port by the probe's output, connects.
    KernelStandIn none(0, false);
    MaximaSession unconfined;
    ASSERT_TRUE(start(unconfined));
    QByteArray received;
    std::thread client([&] {
        const QString told = unconfined.folderHere() + "/probe.out";
        int port = 0;
        for (int tries = 0; port == 0 && tries < kRequestMs / 50; ++tries) {
            QFile out(told);
            const QByteArray text = out.open(QIODevice::ReadOnly) ? out.readAll() : QByteArray();
            const int at = text.indexOf("listen done ");
            port = at >= 0 ? text.mid(at + 12).split('\n').value(0).toInt() : 0;
            if (port == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(port));
        if (port > 0 && socket.waitForConnected(kRequestMs))
            while (received.size() < 14 && socket.waitForReadyRead(kRequestMs))
                received += socket.readAll();
    });
    std::map<std::string, std::string> free = probe(unconfined, {"listen", "60"});
    client.join();
    EXPECT_EQ(free["listen"].rfind("done ", 0), 0u) << free["listen"];
    EXPECT_EQ(received, QByteArray("sent by Maxima"));
}

// A pair of UNIX datagram sockets could send to any datagram socket's path,
// one in a folder Maxima cannot even read among them: socket pairs are
// refused, in either network. Unconfined, the same datagrams arrive.
TEST_F(MaximaEscapes, NoDatagramFromASocketPairReachesASocketOutside)
{
    QTemporaryDir hidden;
    ASSERT_TRUE(hidden.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(hidden.path()).constData(), 0700), 0);
    const QByteArray path = QFile::encodeName(hidden.filePath("listening"));
    const int listening = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    ASSERT_GE(listening, 0);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{listening};
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(size_t(path.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    auto received = [&] {
        std::vector<std::string> datagrams;
        char buffer[256];
        ssize_t got;
        while ((got = ::recv(listening, buffer, sizeof buffer, 0)) > 0)
            datagrams.emplace_back(buffer, size_t(got));
        return datagrams;
    };
    const QStringList arguments{"datagram", hidden.filePath("listening")};

    inEitherNetwork([&](MaximaSession& session) {
        std::map<std::string, std::string> confined = probe(session, arguments);
        ASSERT_FALSE(confined.empty()) << "the probe did not run";
        for (const char* name : {"sendto", "connect"})
            EXPECT_EQ(confined[name].rfind("refused", 0), 0u) << name << ": " << confined[name];
        EXPECT_EQ(received(), std::vector<std::string>());
        EXPECT_EQ(answer(session, "1+1;"), "2");
    });

    std::map<std::string, std::string> free = probeUnconfined(arguments);
    EXPECT_EQ(free["sendto"], "done");
    EXPECT_EQ(free["connect"], "done");
    EXPECT_EQ(received(), std::vector<std::string>({"sent by Maxima", "connected by Maxima"}));
}

// Maxima, what it runs and gnuplot get only the variables of the editor's
// environment that are named for them: one set in the editor alone (a token
// exported in the shell that started it) reaches neither the shell of
// Maxima's system() nor its Lisp nor gnuplot, in either network; the
// session's own variables, set by the same means, do.
TEST_F(MaximaEscapes, AVariableOnlyTheEditorHasReachesNeitherMaximaNorGnuplot)
{
    const QByteArray token = "editor-token-5081";
    qputenv("TARVOLIN_EDITOR_TOKEN", token);
    struct Unset {
        ~Unset() { qunsetenv("TARVOLIN_EDITOR_TOKEN"); }
    } unset;
    inEitherNetwork([&](MaximaSession& session) {
        const QString seen = session.folder() + "/environment.txt";
        answer(session,
               "system(\"echo [$TARVOLIN_EDITOR_TOKEN][$MAXIMA_TEMPDIR] > " + seen.toStdString() + "\")$");
        QFile shell(session.folderHere() + "/environment.txt");
        ASSERT_TRUE(shell.open(QIODevice::ReadOnly)) << "the shell ran";
        EXPECT_EQ(shell.readAll().trimmed().toStdString(), "[][" + session.folder().toStdString() + "]");
        EXPECT_EQ(answer(session, ":lisp (si:getenv \"TARVOLIN_EDITOR_TOKEN\")").find(token.toStdString()),
                  std::string::npos);
        EXPECT_NE(
            answer(session, ":lisp (si:getenv \"MAXIMA_TEMPDIR\")").find(session.folder().toStdString()),
            std::string::npos);
    });

    // gnuplot runs its shell only unconfined; its environment is the same.
    KernelStandIn none(0, false);
    MaximaSession unconfined;
    ASSERT_TRUE(start(unconfined));
    QFile commands(unconfined.folder() + "/environment.gnuplot");
    ASSERT_TRUE(commands.open(QIODevice::WriteOnly));
    commands.write("set print \"-\"\nprint system(\"echo [$TARVOLIN_EDITOR_TOKEN][$PATH]\")\n");
    commands.close();
    const QString printed = unconfined.folder() + "/environment.txt";
    EXPECT_EQ(MaximaGnuplot::draw(commands.fileName(), printed, unconfined.folder(), kRequestMs, nullptr),
              QString());
    QFile output(printed);
    ASSERT_TRUE(output.open(QIODevice::ReadOnly));
    EXPECT_EQ(output.readAll().trimmed().toStdString(), "[][" + qgetenv("PATH").toStdString() + "]");
}

// A descriptor the editor holds without close-on-exec (from the shell or
// desktop that started it, or opened by a library) is let through by
// Landlock, which checks only when a file is opened: one reading a file of
// the home folder and one writing another, at high numbers as a desktop
// leaves them, are held by nothing the engine starts, in either network,
// and not even where Maxima runs unconfined.
TEST_F(MaximaEscapes, NoDescriptorTheEditorHoldsIsReadOrWrittenByWhatItStarts)
{
    const QByteArray secretText = "inherited secret 5081";
    QFile secret(home_.filePath("inherited-secret.txt"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write(secretText);
    secret.close();
    QFile target(home_.filePath("inherited-target.txt"));
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.close();
    // Opened as the editor inherited them: open across exec.
    auto highDescriptor = [](const QString& path, int flags) {
        const int opened = ::open(QFile::encodeName(path).constData(), flags);
        const int high = opened < 0 ? -1 : ::fcntl(opened, F_DUPFD, 251);
        if (opened >= 0)
            ::close(opened);
        return high;
    };
    struct Held {
        int reading;
        int writing;
        ~Held()
        {
            for (int fd : {reading, writing})
                if (fd >= 0)
                    ::close(fd);
        }
    } held{highDescriptor(secret.fileName(), O_RDONLY),
           highDescriptor(target.fileName(), O_WRONLY | O_APPEND)};
    ASSERT_GE(held.reading, 251);
    ASSERT_GE(held.writing, 251);
    // The control: the test holds both open across exec, as the fault needs.
    ASSERT_EQ(::fcntl(held.reading, F_GETFD), 0);
    ASSERT_EQ(::fcntl(held.writing, F_GETFD), 0);
    const QStringList arguments{"descriptors", QString::number(held.reading), QString::number(held.writing)};

    const int kernel = MaximaConfinement::kernelAbi();
    const struct {
        const char* name;
        int abi;
        bool ownNetwork;
    } starts[] = {
        {"confined in its own network", kernel, true},
        {"confined in the machine's network", kernel, false},
        {"unconfined", 0, false},
    };
    for (const auto& s : starts) {
        SCOPED_TRACE(s.name);
        if (s.ownNetwork && !maximatest::ownNetworkHere())
            continue;
        KernelStandIn system(s.abi, s.ownNetwork);
        MaximaSession session;
        ASSERT_TRUE(start(session));
        std::map<std::string, std::string> seen = probe(session, arguments);
        ASSERT_FALSE(seen.empty()) << "the probe did not run";
        EXPECT_EQ(seen["read"], "refused " + std::to_string(EBADF));
        EXPECT_EQ(seen["write"], "refused " + std::to_string(EBADF));
        EXPECT_EQ(QFileInfo(target.fileName()).size(), 0);
        EXPECT_EQ(answer(session, "1+1;"), "2");
    }
    ASSERT_TRUE(secret.open(QIODevice::ReadOnly));
    EXPECT_EQ(secret.readAll(), secretText);
}

// Where Maxima has a user namespace of its own it has processes of its own:
// it sees no process of the editor's, let alone signals one. Unconfined, on
// the machine's network, the same probe sees and signals the editor.
TEST_F(MaximaEscapes, NoProcessOfTheEditorsIsVisibleToMaximaInItsOwnNamespaces)
{
    ASSERT_TRUE(maximatest::requireOwnNetwork());
    const QStringList arguments{"processes", QString::number(::getpid())};
    MaximaSession session;
    ASSERT_TRUE(start(session));
    std::map<std::string, std::string> confined = probe(session, arguments);
    ASSERT_FALSE(confined.empty()) << "the probe did not run";
    EXPECT_EQ(confined["signal"], "refused " + std::to_string(ESRCH));
    EXPECT_EQ(confined["see"], "refused " + std::to_string(ENOENT));
    EXPECT_EQ(answer(session, "1+1;"), "2");
    session.stop();

    std::map<std::string, std::string> free = probeUnconfined(arguments);
    EXPECT_EQ(free["signal"], "done");
    EXPECT_EQ(free["see"], "done");
}

// System V shared memory and message queues are named by numbers anyone of
// the user may try, whatever Landlock rules: in Maxima's own namespaces a
// segment and a queue the editor made are not there. Unconfined, on the
// machine's network, the probe reads the one and sends to the other.
TEST_F(MaximaEscapes, NoSharedMemoryOrMessageQueueOfTheEditorsIsReachedInMaximasOwnNamespaces)
{
    ASSERT_TRUE(maximatest::requireOwnNetwork());
    const int segment = ::shmget(IPC_PRIVATE, 4096, IPC_CREAT | 0600);
    ASSERT_GE(segment, 0) << std::strerror(errno);
    const int queue = ::msgget(IPC_PRIVATE, IPC_CREAT | 0600);
    struct Removed {
        int segment;
        int queue;
        ~Removed()
        {
            ::shmctl(segment, IPC_RMID, nullptr);
            if (queue >= 0)
                ::msgctl(queue, IPC_RMID, nullptr);
        }
    } removed{segment, queue};
    ASSERT_GE(queue, 0) << std::strerror(errno);
    void* shared = ::shmat(segment, nullptr, 0);
    ASSERT_NE(shared, reinterpret_cast<void*>(-1));
    std::memcpy(shared, "shared", 6);
    ::shmdt(shared);
    auto received = [&] {
        struct {
            long type;
            char text[64];
        } message{};
        const ssize_t got = ::msgrcv(queue, &message, sizeof message.text, 0, IPC_NOWAIT);
        return got > 0 ? std::string(message.text, size_t(got)) : std::string();
    };
    const QStringList arguments{"ipc", QString::number(segment), QString::number(queue)};

    MaximaSession session;
    ASSERT_TRUE(start(session));
    std::map<std::string, std::string> confined = probe(session, arguments);
    ASSERT_FALSE(confined.empty()) << "the probe did not run";
    EXPECT_EQ(confined["shared memory"].rfind("refused", 0), 0u) << confined["shared memory"];
    EXPECT_EQ(confined["message queue"].rfind("refused", 0), 0u) << confined["message queue"];
    EXPECT_EQ(received(), "");
    EXPECT_EQ(answer(session, "1+1;"), "2");
    session.stop();

    std::map<std::string, std::string> free = probeUnconfined(arguments);
    EXPECT_EQ(free["shared memory"], "done shared");
    EXPECT_EQ(free["message queue"], "done");
    EXPECT_EQ(received(), "sent by Maxima");
}

// The editor's environment with none of the variables the policy passes on
// (an editor started with no search path, language or time zone) and a
// token of its own, while it lives.
class EditorEnvironmentWithNoneOfTheNamed {
public:
    static constexpr const char* kToken = "TARVOLIN_EDITOR_TOKEN";
    EditorEnvironmentWithNoneOfTheNamed()
    {
        for (const char* name :
             {"PATH", "LANG", "LANGUAGE", "LC_ALL", "LC_CTYPE", "LC_NUMERIC", "LC_COLLATE", "LC_MESSAGES",
              "LC_TIME", "LC_MONETARY", "LC_PAPER", "LC_MEASUREMENT", "LC_ADDRESS", "LC_TELEPHONE", "LC_NAME",
              "LC_IDENTIFICATION", "TZ", "MAXIMA_LISP", "MAXIMA_VERSION"}) {
            if (qEnvironmentVariableIsSet(name))
                saved_.emplace_back(name, qgetenv(name));
            qunsetenv(name);
        }
        qputenv(kToken, "editor-token-6113");
    }
    ~EditorEnvironmentWithNoneOfTheNamed()
    {
        qunsetenv(kToken);
        for (const auto& [name, value] : saved_)
            qputenv(name.c_str(), value);
    }
    EditorEnvironmentWithNoneOfTheNamed(const EditorEnvironmentWithNoneOfTheNamed&) = delete;
    EditorEnvironmentWithNoneOfTheNamed& operator=(const EditorEnvironmentWithNoneOfTheNamed&) = delete;

private:
    std::vector<std::pair<std::string, QByteArray>> saved_;
};

// With nothing of the editor's to pass on, a program's environment is still
// its own and not the editor's whole: the token reaches neither the shell of
// Maxima's system() (in either network) nor gnuplot's (run unconfined, where
// it may run a shell).
TEST_F(MaximaEscapes, AnEditorEnvironmentWithNoneOfTheNamedVariablesIsNotHandedOn)
{
    const QString maxima = QStandardPaths::findExecutable("maxima");
    ASSERT_FALSE(maxima.isEmpty());
    const int kernel = MaximaConfinement::kernelAbi();
    for (const bool ownNetwork : {true, false}) {
        SCOPED_TRACE(ownNetwork ? "in its own network" : "in the machine's network");
        if (ownNetwork && !maximatest::ownNetworkHere())
            continue;
        KernelStandIn system(kernel, ownNetwork);
        MaximaSession session;
        session.setPackageFolder(packages_.path());
        {
            EditorEnvironmentWithNoneOfTheNamed scrubbed;
            ASSERT_TRUE(session.start(maxima, kStartMs)) << session.error().toStdString();
        }
        const QString seen = session.folder() + "/environment.txt";
        answer(session,
               "system(\"echo [$TARVOLIN_EDITOR_TOKEN][$MAXIMA_TEMPDIR] > " + seen.toStdString() + "\")$");
        QFile shell(session.folderHere() + "/environment.txt");
        ASSERT_TRUE(shell.open(QIODevice::ReadOnly)) << "the shell ran";
        EXPECT_EQ(shell.readAll().trimmed().toStdString(), "[][" + session.folder().toStdString() + "]");
    }

    KernelStandIn none(0, false);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile commands(folder.filePath("environment.gnuplot"));
    ASSERT_TRUE(commands.open(QIODevice::WriteOnly));
    commands.write("set print \"-\"\nprint system(\"echo [$TARVOLIN_EDITOR_TOKEN]\")\n");
    commands.close();
    const QString printed = folder.filePath("environment.txt");
    {
        EditorEnvironmentWithNoneOfTheNamed scrubbed;
        ASSERT_EQ(MaximaGnuplot::draw(commands.fileName(), printed, folder.path(), kRequestMs, nullptr),
                  QString());
    }
    QFile output(printed);
    ASSERT_TRUE(output.open(QIODevice::ReadOnly));
    EXPECT_EQ(output.readAll().trimmed().toStdString(), "[]");
}

} // namespace escapes
