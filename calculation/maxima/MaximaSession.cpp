// Process, loopback server and socket of one Maxima, used synchronously.
#include "calculation/maxima/MaximaSession.h"

#include "calculation/maxima/MaximaStartup.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

#ifdef __linux__
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

// The parent of pid as /proc tells it, or -1.
long long parentOf(long long pid)
{
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    QByteArray line = stat.readAll();
    int close = line.lastIndexOf(')');
    if (close < 0)
        return -1;
    QList<QByteArray> fields = line.mid(close + 2).split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() : -1;
}

#ifdef __linux__
// The inode of the loopback connection whose own end is localPort and whose
// far end is remotePort, from the kernel's table of TCP sockets, or 0.
quint64 socketInode(quint16 localPort, quint16 remotePort)
{
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file{QString::fromLatin1(table)};
        if (!file.open(QIODevice::ReadOnly))
            continue;
        file.readLine(); // the heading
        for (QByteArray line = file.readLine(); !line.isEmpty(); line = file.readLine()) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() < 10)
                continue;
            auto portOf = [](const QByteArray& address) {
                const int colon = address.lastIndexOf(':');
                return colon < 0 ? -1 : address.mid(colon + 1).toInt(nullptr, 16);
            };
            if (portOf(fields[1]) == localPort && portOf(fields[2]) == remotePort)
                return fields[9].toULongLong();
        }
    }
    return 0;
}

// The process and every process below it, as /proc tells it now.
std::vector<long long> processTree(long long root)
{
    std::vector<std::pair<long long, long long>> parents;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const long long pid = entry.toLongLong(&number);
        if (number)
            parents.emplace_back(pid, parentOf(pid));
    }
    std::vector<long long> tree{root};
    for (size_t i = 0; i < tree.size() && tree.size() < 256; ++i)
        for (const auto& entry : parents)
            if (entry.second == tree[i])
                tree.push_back(entry.first);
    return tree;
}
#endif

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

} // namespace

MaximaSession::MaximaSession() = default;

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

// Whatever a peer says about itself can be said by any local program that
// reads our child's process id, so the connection itself is checked: its
// far end must be a socket held open by the started process or a process
// below it (the maxima launcher runs the Lisp image as its child).
bool MaximaSession::peerIsOurs(const QTcpSocket& candidate) const
{
#ifdef __linux__
    const quint64 inode = socketInode(candidate.peerPort(), candidate.localPort());
    if (inode == 0)
        return false;
    const std::string wanted = "socket:[" + std::to_string(inode) + "]";
    for (long long p : processTree(pid())) {
        const QString folder = QStringLiteral("/proc/%1/fd").arg(p);
        for (const QString& fd : QDir(folder).entryList(QDir::System | QDir::NoDotAndDotDot)) {
            char target[64];
            const QByteArray link = QFile::encodeName(folder + QLatin1Char('/') + fd);
            const ssize_t length = ::readlink(link.constData(), target, sizeof target);
            if (length > 0 && std::string(target, size_t(length)) == wanted)
                return true;
        }
    }
    return false;
#else
    // Without /proc the peer's announcement is all there is to go by.
    (void)candidate;
    return true;
#endif
}

bool MaximaSession::start(const QString& program, int timeoutMs, quint16 preferredPort)
{
    error_.clear();
    pending_.clear();
    QDeadlineTimer deadline(timeoutMs);
    server_ = std::make_unique<QTcpServer>();
    if ((preferredPort == 0 || !server_->listen(QHostAddress::LocalHost, preferredPort))
        && !server_->listen(QHostAddress::LocalHost, 0)) {
        fail(QString("Cannot listen for Maxima: %1").arg(server_->errorString()));
        return false;
    }
    port_ = server_->serverPort();
    process_ = std::make_unique<QProcess>();
    process_->setProgram(program);
    process_->setArguments({"-s", QString::number(server_->serverPort())});
    process_->setStandardOutputFile(QProcess::nullDevice());
    process_->setStandardErrorFile(QProcess::nullDevice());
    process_->start(QIODevice::ReadOnly);
    if (!process_->waitForStarted(int(deadline.remainingTime()))) {
        fail(QString("Maxima could not be started (%1): %2").arg(program, process_->errorString()));
        return false;
    }
    // Connections from anyone but the started Maxima are closed unread, and
    // the wait for Maxima's own goes on.
    bool refused = false;
    while (!socket_) {
        while (!server_->hasPendingConnections()) {
            if (cancelled_ && cancelled_()) {
                fail("The start of Maxima was cancelled.");
                return false;
            }
            if (deadline.hasExpired() || process_->state() != QProcess::Running) {
                fail(process_->state() != QProcess::Running ? QString("Maxima ended before it connected.")
                     : refused ? QString("A program other than the started Maxima connected; refused.")
                               : QString("Maxima did not connect in time."));
                return false;
            }
            server_->waitForNewConnection(50);
        }
        std::unique_ptr<QTcpSocket> candidate(server_->nextPendingConnection());
        if (!candidate)
            continue;
        // The session owns it from now on, not the server.
        candidate->setParent(nullptr);
        if (peerIsOurs(*candidate)) {
            socket_ = std::move(candidate);
        } else {
            refused = true;
            candidate->abort();
        }
    }
    server_->close(); // exactly one connection
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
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
    QDeadlineTimer deadline(timeoutMs);
    sawSyntaxError_ = false;
    bool check = true;
    for (;;) {
        if (check) {
            MaximaReply reply = MaximaReply::classify(pending_);
            if (reply.kind != MaximaReply::Kind::Incomplete) {
                pending_.clear();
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
        if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState || deadline.hasExpired()) {
            error_ = deadline.hasExpired() ? "Maxima did not answer in time."
                                           : "The connection to Maxima was lost.";
            return MaximaReply();
        }
        QTcpSocket* device = socket_.get();
        if (device->bytesAvailable() > 0
            || device->waitForReadyRead(int(std::min<qint64>(100, std::max<qint64>(1, deadline.remainingTime()))))) {
            const size_t from = pending_.size();
            // Never more than the limit allows, however much is waiting.
            const qint64 room = qint64(replyLimit_ - std::min(replyLimit_, from)) + 1;
            const QByteArray chunk = device->read(std::min(room, device->bytesAvailable()));
            pending_.append(chunk.constData(), size_t(chunk.size()));
            check = mayBeComplete(from);
            quickAck(*socket_);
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
}
