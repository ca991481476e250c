// Process, loopback server and socket of one Maxima, used synchronously.
#include "calculation/maxima/MaximaSession.h"

#include "calculation/maxima/MaximaConfinedProcess.h"
#include "calculation/maxima/MaximaConfinement.h"
#include "calculation/maxima/MaximaPrograms.h"
#include "calculation/maxima/MaximaStartup.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QIODevice>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#ifdef __linux__
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

namespace {

// Linux delays the acknowledgement of a small reply by up to 40 ms, which
// would hold back the next request; quick acknowledgement is re-armed after
// every read because the kernel drops it again.
void quickAck(QTcpSocket& socket)
{
#ifdef __linux__
    int on = 1;
    setsockopt(int(socket.socketDescriptor()), IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
#else
    (void)socket;
#endif
}

// Qt takes whatever the kernel holds for the socket into a buffer of its
// own, and the kernel lets that grow to tens of megabytes for a sender as
// fast as a runaway Maxima: a reply over the limit would be held twice over
// before it is refused. A fixed kernel buffer keeps each take small; it is
// still far more than Maxima sends between two reads.
void limitReceiveBuffer(QTcpSocket& socket)
{
#ifdef __linux__
    int bytes = 256 * 1024;
    setsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
#else
    (void)socket;
#endif
}

// The processor time the process has used, in clock ticks, with that of the
// children it has waited for; -1 where it cannot be read. Maxima computes in
// its one process, so this advances exactly while it works.
long long cpuTicksOf(long long pid)
{
#ifdef __linux__
    if (pid <= 0)
        return -1;
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.read(1024);
    // The command name in parentheses may hold blanks; the fields follow it.
    const int close = line.lastIndexOf(')');
    if (close < 0)
        return -1;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    // After the name: state, ppid, ... utime is the 12th, then stime, cutime
    // and cstime.
    constexpr int kUserTime = 11;
    if (fields.size() < kUserTime + 4)
        return -1;
    long long ticks = 0;
    for (int i = kUserTime; i < kUserTime + 4; ++i) {
        bool number = false;
        ticks += fields[i].toLongLong(&number);
        if (!number)
            return -1;
    }
    return ticks;
#else
    (void)pid;
    return -1;
#endif
}

} // namespace

MaximaSession::MaximaSession() = default;

QString MaximaSession::defaultCacheFolder()
{
    // Without a blank in it: the Lisp hands the paths of its package files
    // to the C compiler through the shell as they are.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return cache.isEmpty() ? QString() : cache + QStringLiteral("/tarvolin/maxima");
}

QString MaximaSession::folder() const
{
    return folder_ ? folder_->path() : QString();
}

MaximaSession::~MaximaSession()
{
    stop(500);
}

long long MaximaSession::pid() const
{
    return process_ ? process_->processId() : -1;
}

bool MaximaSession::isRunning() const
{
    return process_ && process_->state() == QProcess::Running && socket_
           && socket_->state() == QAbstractSocket::ConnectedState;
}

void MaximaSession::fail(const QString& message)
{
    error_ = message;
    stop(500);
}

bool MaximaSession::start(const QString& program, int timeoutMs, quint16 preferredPort)
{
    error_.clear();
    unconfinedReason_.clear();
    pending_.clear();
    QDeadlineTimer deadline(timeoutMs);
    server_ = std::make_unique<QTcpServer>();
    if ((preferredPort == 0 || !server_->listen(QHostAddress::LocalHost, preferredPort))
        && !server_->listen(QHostAddress::LocalHost, 0)) {
        fail(QString("Cannot listen for Maxima: %1").arg(server_->errorString()));
        return false;
    }
    port_ = server_->serverPort();
    folder_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tarvolin-maxima-XXXXXX"));
    const QString cache = cacheFolder_.isEmpty() ? defaultCacheFolder() : cacheFolder_;
    if (!folder_->isValid() || cache.isEmpty() || !QDir().mkpath(cache)) {
        fail(QString("Maxima has no folder to work in: %1")
                 .arg(folder_->isValid() ? QDir::toNativeSeparators(cache) : folder_->errorString()));
        return false;
    }
    // Maxima's temporary files, its compiled packages and the start files it
    // reads go to these folders, never to the user's home.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MAXIMA_USERDIR"), cache);
    environment.insert(QStringLiteral("MAXIMA_TEMPDIR"), folder_->path());
    environment.insert(QStringLiteral("TMPDIR"), folder_->path());
    const MaximaPrograms::Found programs = MaximaPrograms::forMaxima(program);
    MaximaConfinement::Rules rules;
    rules.executable = programs.executable;
    rules.readable = MaximaConfinement::systemFolders() + programs.readable;
    rules.writable = QStringList{folder_->path(), cache};
    rules.devices = QStringList{QStringLiteral("/dev/null")};
    rules.connectPort = port_;
    confinement_ = std::make_unique<MaximaConfinement>(rules);
    unconfinedReason_ = confinement_->reason();
    process_ = std::make_unique<MaximaConfinedProcess>(confinement_.get());
    process_->setProcessEnvironment(environment);
    process_->setWorkingDirectory(folder_->path());
    process_->setProgram(program);
    process_->setArguments({"-s", QString::number(server_->serverPort())});
    process_->setStandardOutputFile(QProcess::nullDevice());
    process_->setStandardErrorFile(QProcess::nullDevice());
    process_->start(QIODevice::ReadOnly);
    if (!process_->waitForStarted(int(deadline.remainingTime()))) {
        fail(QString("Maxima could not be started (%1): %2").arg(program, process_->errorString()));
        return false;
    }
    // Connections from anyone but the started Maxima (the far end of each is
    // looked up, MaximaPeer.h) are closed unread, and the wait for Maxima's
    // own goes on.
    bool refused = false;
    while (!socket_) {
        while (!server_->hasPendingConnections()) {
            if (cancelled_ && cancelled_()) {
                fail("The start of Maxima was cancelled.");
                return false;
            }
            // The end of the process is noticed only when asked for: no event
            // loop runs here.
            const bool ended = process_->waitForFinished(0) || process_->state() != QProcess::Running;
            if (deadline.hasExpired() || ended) {
                QString why = ended     ? QString("Maxima ended before it connected.")
                              : refused ? QString("A program other than the started Maxima connected; refused.")
                                        : QString("Maxima did not connect in time.");
                if (ended && process_->exitCode() == MaximaConfinement::kNotEnteredExit)
                    why = QString("Maxima could not be confined, so it was not started.");
                else if (ended && confinement_->isActive() && !programs.problem.isEmpty())
                    why = QString("Maxima ended before it connected: confined, it may run only what it was "
                                  "seen to need, and %1.")
                              .arg(programs.problem);
                fail(why);
                return false;
            }
            server_->waitForNewConnection(50);
        }
        std::unique_ptr<QTcpSocket> candidate(server_->nextPendingConnection());
        if (!candidate)
            continue;
        // The session owns it from now on, not the server.
        candidate->setParent(nullptr);
        const MaximaPeer::Check peer =
            MaximaPeer::check(qintptr(candidate->socketDescriptor()), pid(), socketTables_);
        if (peer.verdict == MaximaPeer::Verdict::Unknown) {
            // Waiting on would end in a refusal of the real Maxima a minute later.
            candidate->abort();
            fail(QString("The connection to Maxima cannot be checked: the table of connections cannot be "
                         "read: %1.")
                     .arg(peer.reason));
            return false;
        }
        if (peer.verdict == MaximaPeer::Verdict::Ours) {
            socket_ = std::move(candidate);
        } else {
            refused = true;
            candidate->abort();
        }
    }
    server_->close(); // exactly one connection
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    limitReceiveBuffer(*socket_);
    // Maxima announces its process id first; the line is not trusted (the
    // connection was checked above), only taken off the reply.
    while (pending_.find('\n') == std::string::npos) {
        if (deadline.hasExpired() || pending_.size() > kMostAnnouncement
            || (socket_->bytesAvailable() == 0
                && !socket_->waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))) {
            fail("Maxima did not announce itself.");
            return false;
        }
        pending_ += socket_->read(qint64(kMostAnnouncement)).toStdString();
    }
    if (MaximaStartup::announcedPid(pending_) < 0) {
        fail("Maxima did not announce itself.");
        return false;
    }
    pending_ = MaximaStartup::afterAnnouncement(pending_);
    MaximaReply banner = gather(int(std::max<qint64>(1, deadline.remainingTime())));
    if (banner.kind == MaximaReply::Kind::Incomplete) {
        if (error_.isEmpty())
            error_ = "Maxima did not become ready in time.";
        stop(500);
        return false;
    }
    return true;
}

// A reply can end only where the text read so far ends in a prompt, a
// question or a syntax error's message; only then is the whole of it
// classified, so that a long reply is not read again after every chunk.
bool MaximaSession::mayBeComplete(size_t from)
{
    const std::string marker = "incorrect syntax:";
    const size_t back = std::min(from, marker.size());
    if (pending_.find(marker, from - back) != std::string::npos)
        sawSyntaxError_ = true;
    if (sawSyntaxError_)
        return true;
    size_t end = pending_.find_last_not_of(" \t\r\n");
    return end != std::string::npos && (pending_[end] == ')' || pending_[end] == '?');
}

MaximaReply MaximaSession::gather(int timeoutMs)
{
    // The time limit counts from Maxima's last sign of work, not from the
    // request: on a busy machine a long computation (a share package that
    // compiles on its first load) gets little of the processor, and its
    // answer comes long after the limit would have run out. Output, or the
    // processor time of Maxima's process going up, is such a sign; a Maxima
    // that neither writes nor computes for the whole limit is given up. One
    // that never stops working (an endless computation, output dripping on)
    // is given up after kMostLimitsPerRequest limits in all.
    QDeadlineTimer deadline(timeoutMs);
    const QDeadlineTimer last(qint64(timeoutMs) * kMostLimitsPerRequest);
    long long worked = cpuTicksOf(pid());
    sawSyntaxError_ = false;
    bool check = true;
    for (;;) {
        if (check) {
            MaximaReply reply = MaximaReply::classify(pending_);
            if (reply.kind != MaximaReply::Kind::Incomplete) {
                pending_.clear();
                if (pending_.capacity() > kShortReply)
                    std::string().swap(pending_);
                return reply;
            }
        }
        check = false;
        if (pending_.size() > replyLimit_) {
            // Maxima is mid-way through something it will not finish soon;
            // it cannot be brought back in step, so it is ended.
            pending_.clear();
            pending_.shrink_to_fit();
            const QString message = "Maxima's answer is too large.";
            fail(message);
            return MaximaReply();
        }
        if (cancelled_ && cancelled_()) {
            error_ = "The request was cancelled.";
            return MaximaReply();
        }
        if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState || deadline.hasExpired()
            || last.hasExpired()) {
            error_ = socket_ && socket_->state() == QAbstractSocket::ConnectedState
                         ? "Maxima did not answer in time."
                         : "The connection to Maxima was lost.";
            return MaximaReply();
        }
        QTcpSocket* device = socket_.get();
        if (device->bytesAvailable() > 0
            || device->waitForReadyRead(int(std::min<qint64>(100, std::max<qint64>(1, deadline.remainingTime()))))) {
            const size_t from = pending_.size();
            // Never more than the limit allows, however much is waiting, read
            // in place. A long reply gets room for the whole limit at once:
            // only what is written of it takes memory, where a text doubling
            // its room would leave each smaller room behind in the heap.
            const size_t room = replyLimit_ - std::min(replyLimit_, from) + 1;
            const size_t wanted = size_t(std::min<qint64>(qint64(room), device->bytesAvailable()));
            if (from + wanted > kShortReply && pending_.capacity() < replyLimit_ + 1) {
                std::string whole;
                whole.reserve(replyLimit_ + 1);
                whole = pending_;
                pending_.swap(whole);
            }
            pending_.resize(from + wanted);
            const qint64 got = device->read(&pending_[from], qint64(wanted));
            pending_.resize(from + size_t(std::max<qint64>(got, 0)));
            check = mayBeComplete(from);
            quickAck(*socket_);
            if (got > 0)
                deadline.setRemainingTime(timeoutMs);
        } else if (const long long ticks = cpuTicksOf(pid()); ticks > worked) {
            worked = ticks;
            deadline.setRemainingTime(timeoutMs);
        } else if (process_ && process_->state() != QProcess::Running && device->bytesAvailable() == 0) {
            error_ = "Maxima has stopped.";
            return MaximaReply();
        }
    }
}

MaximaReply MaximaSession::request(const std::string& line, int timeoutMs)
{
    error_.clear();
    if (!isRunning()) {
        error_ = "Maxima is not running.";
        return MaximaReply();
    }
    pending_.clear();
    inRequest_ = true;
    socket_->write((line + "\n").c_str());
    socket_->flush();
    MaximaReply reply = gather(timeoutMs);
    if (reply.kind == MaximaReply::Kind::SyntaxError) {
        // Maxima waits for the rest of the line; a line feed brings the
        // prompt back, and the message is the reply.
        std::string message = reply.text;
        socket_->write("\n");
        socket_->flush();
        MaximaReply after = gather(timeoutMs);
        reply.kind = MaximaReply::Kind::Error;
        reply.text = message;
        if (after.kind == MaximaReply::Kind::Incomplete)
            reply.kind = MaximaReply::Kind::Incomplete;
    }
    inRequest_ = false;
    // The caller hears of this loss from the reply; it is not reported twice.
    if (reply.kind == MaximaReply::Kind::Incomplete && !isRunning())
        lost_ = nullptr;
    return reply;
}

void MaximaSession::setLostHandler(std::function<void()> handler)
{
    lost_ = std::move(handler);
    if (!process_ || !socket_)
        return;
    // Both the process and the socket tell of one end: it is reported once.
    auto lost = [this] {
        if (!lost_ || inRequest_)
            return;
        std::function<void()> report;
        report.swap(lost_);
        report();
    };
    QObject::connect(process_.get(), QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), lost);
    QObject::connect(socket_.get(), &QAbstractSocket::disconnected, lost);
}

void MaximaSession::stop(int timeoutMs)
{
    // An end asked for is no loss.
    lost_ = nullptr;
    if (socket_ && socket_->state() == QAbstractSocket::ConnectedState) {
        socket_->write("quit();\n");
        socket_->flush();
    }
    if (process_ && process_->state() != QProcess::NotRunning) {
        if (!process_->waitForFinished(timeoutMs)) {
            process_->kill();
            process_->waitForFinished(timeoutMs);
        }
    }
    socket_.reset();
    server_.reset();
    process_.reset();
    confinement_.reset();
    folder_.reset();
}
