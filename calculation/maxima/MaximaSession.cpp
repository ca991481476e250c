// Process, loopback server and socket of one Maxima, used synchronously.
#include "calculation/maxima/MaximaSession.h"

#include "calculation/maxima/MaximaStartup.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

#ifdef __linux__
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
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

// Linux delays the acknowledgement of a small reply by up to 40 ms, which
// would hold back the next request; quick acknowledgement is re-armed after
// every read because the kernel drops it again.
void quickAck(QTcpSocket* socket)
{
#ifdef __linux__
    int on = 1;
    setsockopt(int(socket->socketDescriptor()), IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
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

// The maxima launcher may run the Lisp image as its child, so the announcer
// is ours when our process is the announcer or one of its ancestors.
bool MaximaSession::peerIsOurs(long long announced) const
{
    long long ours = pid();
    for (long long p = announced, steps = 0; p > 1 && steps < 8; p = parentOf(p), ++steps)
        if (p == ours)
            return true;
    return false;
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
    while (!server_->hasPendingConnections()) {
        if (cancelled_ && cancelled_()) {
            fail("The start of Maxima was cancelled.");
            return false;
        }
        if (deadline.hasExpired() || process_->state() != QProcess::Running) {
            fail(process_->state() != QProcess::Running ? QString("Maxima ended before it connected.")
                                                        : QString("Maxima did not connect in time."));
            return false;
        }
        server_->waitForNewConnection(50);
    }
    socket_ = server_->nextPendingConnection();
    server_->close(); // exactly one connection
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // The announcement line comes first; any other peer is refused.
    while (pending_.find('\n') == std::string::npos) {
        if (deadline.hasExpired()
            || !socket_->waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())))) {
            fail("Maxima did not announce itself.");
            return false;
        }
        pending_ += socket_->readAll().toStdString();
    }
    long long announced = MaximaStartup::announcedPid(pending_);
    if (announced < 0 || !peerIsOurs(announced)) {
        fail("A program other than the started Maxima connected; refused.");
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

MaximaReply MaximaSession::gather(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        MaximaReply reply = MaximaReply::classify(pending_);
        if (reply.kind != MaximaReply::Kind::Incomplete) {
            pending_.clear();
            return reply;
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
        if (socket_->waitForReadyRead(
                int(std::min<qint64>(100, std::max<qint64>(1, deadline.remainingTime()))))) {
            pending_ += socket_->readAll().toStdString();
            quickAck(socket_);
        } else if (process_ && process_->state() != QProcess::Running && socket_->bytesAvailable() == 0) {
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
    QObject::connect(socket_, &QAbstractSocket::disconnected, lost);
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
    socket_ = nullptr;
    server_.reset();
    process_.reset();
}
