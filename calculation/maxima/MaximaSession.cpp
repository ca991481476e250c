// Process, loopback server and socket of one Maxima, used synchronously.
#include "calculation/maxima/MaximaSession.h"

#include "calculation/EngineWait.h"
#include "calculation/maxima/MaximaGnuplot.h"
#include "calculation/maxima/MaximaPackageCache.h"
#include "calculation/maxima/MaximaStartup.h"
#include "calculation/maxima/confinement/MaximaConfinedProcess.h"
#include "calculation/maxima/confinement/MaximaConfinement.h"
#include "calculation/maxima/confinement/MaximaControlGroup.h"
#include "calculation/maxima/confinement/MaximaFolderUse.h"
#include "calculation/maxima/confinement/MaximaOwnNetwork.h"
#include "calculation/maxima/confinement/MaximaPolicy.h"
#include "calculation/maxima/confinement/MaximaProcessStat.h"
#include "calculation/maxima/confinement/MaximaPrograms.h"
#include "calculation/maxima/confinement/MaximaSessionFolders.h"
#include "calculation/maxima/confinement/MaximaSessionProcesses.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QIODevice>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>

#ifdef __linux__
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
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

#ifdef __linux__
// How many connections may wait to be taken, as many as Qt's own listener
// lets wait: another program's, refused one by one, leave room for
// Maxima's.
constexpr int kBacklog = 50;

// A listener on this machine's loopback at a port chosen at random, or -1
// with errno set. The port is chosen here rather than left to the kernel:
// the kernel lets a port it chose go as soon as the socket stops listening,
// where one named in the bind stays held for as long as the socket is open
// (MaximaSession::waitForConnection). Without SO_REUSEADDR, which would let
// another program's socket bind the port once it stopped listening.
int listenAtRandomPort()
{
    // The range the kernel takes its own choices from, which servers leave
    // alone.
    quint32 low = 32768;
    quint32 high = 60999;
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (range.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> bounds = range.readAll().simplified().split(' ');
        bool lowRead = false;
        bool highRead = false;
        const quint32 first = bounds.value(0).toUInt(&lowRead);
        const quint32 last = bounds.value(1).toUInt(&highRead);
        if (lowRead && highRead && first >= 1024 && first <= last && last <= 65535) {
            low = first;
            high = last;
        }
    }
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0)
        return -1;
    // A port another socket holds is tried again elsewhere; the range has
    // thousands, of which a busy machine holds a few.
    constexpr int kTries = 64;
    for (int tries = 0; tries < kTries; ++tries) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(QRandomGenerator::system()->bounded(low, high + 1)));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            if (::listen(listener, kBacklog) == 0)
                return listener;
            break;
        }
        if (errno != EADDRINUSE)
            break;
    }
    const int error = errno;
    ::close(listener);
    errno = error;
    return -1;
}
#endif

// A cleanup's long wait is one no stop of the engine cuts short: the
// engine's thread is then let go if the engine stops (EngineWait).
thread_local std::optional<EngineWait> tLongWait;

void markLongWait(bool begins)
{
    if (begins)
        tLongWait.emplace();
    else
        tLongWait.reset();
}

// How often progress is asked for while a request is waited for.
constexpr int kProgressEveryMs = 1000;
// How often the working folder is looked at while a request is waited for:
// on the disk, a request may write several hundred megabytes a second past
// its bound until it is seen.
constexpr int kFolderLookEveryMs = 100;
// How long a child that ended is waited for until its end is seen.
constexpr int kEndSeenMs = 5000;

} // namespace

MaximaSession::MaximaSession() = default;

void MaximaSession::setPackageFolder(const QString& folder, bool compiles)
{
    packageFolder_ = folder;
    compilesPackages_ = compiles;
}

QString MaximaSession::folder() const
{
    return folder_ ? folder_->path() + QStringLiteral("/work") : QString();
}

QString MaximaSession::folderHere() const
{
    // The outer keeper is in Maxima's mount namespace from before the
    // mount, and lives as long as the session.
    if (!folder_ || !confinement_ || !confinement_->boundsFolder() || leader_ <= 0)
        return folder();
    return QStringLiteral("/proc/%1/root").arg(leader_) + folder();
}

QString MaximaSession::gnuplotFolder() const
{
    return folder_ ? folder_->path() + QStringLiteral("/gnuplot") : QString();
}

bool MaximaSession::bringHere(const QString& name) const
{
    // Copied in every network: gnuplot reads the folder it finds its
    // commands in, and in Maxima's own working folder it would find, beside
    // them, whatever else Maxima wrote there (a plugin its import loads, a
    // script its load runs).
    const QString here = gnuplotFolder() + QLatin1Char('/') + name;
    if (!folder_ || name.isEmpty() || name.contains(QLatin1Char('/')))
        return false;
#ifdef __linux__
    // Only the file's own name is Maxima's to choose: it may be a link to any
    // of the user's files, which the editor would read, or a pipe that never
    // ends. The folders above it are not Maxima's to change.
    QFile from;
    const int source = ::open(QFile::encodeName(folderHere() + QLatin1Char('/') + name).constData(),
                              O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat status {};
    if (source < 0 || ::fstat(source, &status) != 0 || !S_ISREG(status.st_mode)
        || quint64(status.st_size) > kMostFileSize
        || !from.open(source, QIODevice::ReadOnly, QFile::AutoCloseHandle)) {
        if (source >= 0)
            ::close(source);
        return false;
    }
    QFile to(here);
    to.remove();
    return to.open(QIODevice::WriteOnly | QIODevice::NewOnly) && to.write(from.readAll()) == status.st_size;
#else
    return false;
#endif
}

QString MaximaSession::drawBrought(const QString& name, const QString& imagePath, int timeoutMs,
                                   const std::function<bool()>& cancelled) const
{
    return MaximaGnuplot::draw(gnuplotFolder() + QLatin1Char('/') + name, imagePath, gnuplotFolder(),
                               timeoutMs, cancelled);
}

bool MaximaSession::folderFilled() const
{
    if (!folder_ || !confinement_ || leader_ <= 0)
        return false;
    // Where it is not a file system of its own, the folder on the disk is
    // counted against the same bound.
    if (!confinement_->boundsFolder())
        return MaximaFolderUse::reaches(folder(), kMostFolderBytes, kMostFolderEntries);
#ifdef __linux__
    struct statvfs room {};
    return ::statvfs(QFile::encodeName(folderHere()).constData(), &room) == 0
           && (room.f_bavail == 0 || room.f_favail == 0);
#else
    return false;
#endif
}

QString MaximaSession::folderFilledMessage()
{
    return QString(
               "Maxima filled its session's working folder to its limit (%1 MB, or %2 files and folders), "
               "so it was ended.")
        .arg(kMostFolderBytes / (1024 * 1024))
        .arg(kMostFolderEntries);
}

QString MaximaSession::confinementNotice() const
{
    if (!unconfinedReason_.isEmpty())
        return QStringLiteral("Maxima runs unconfined on this system, because %1: Maxima, and any program it "
                              "starts, can read and change every file your account can.")
            .arg(unconfinedReason_);
    if (sharedNetworkReason_.isEmpty())
        return QString();
    // In the machine's network its keeper makes its one connection, on
    // every Landlock version: the rule on ports names a port, not an address.
    QString notice =
        QStringLiteral("Maxima runs with a weaker confinement on this system, because %1: it shares "
                       "this machine's network, where the process that keeps it makes its one "
                       "connection, to the editor, and refuses it every other.")
            .arg(sharedNetworkReason_);
    // Without processes of its own, only Landlock tells the program's
    // processes from the user's others; the filter refuses what it can tell
    // by number alone.
    if (confinement_ && !confinement_->scopesSignals())
        notice += QStringLiteral(
            " It could also send signals to your other programs, the editor among them, by "
            "their process numbers: keeping it from that needs Linux 6.12 or later, or a system "
            "that lets it have processes of its own. Signals to all of them at once, or to a "
            "whole group of them, are refused.");
    return notice;
}

MaximaSession::~MaximaSession()
{
    stop(500);
}

long long MaximaSession::pid() const
{
    return program_ > 0 ? program_ : process_ ? process_->processId() : -1;
}

long long MaximaSession::processorTicks() const
{
    return MaximaSessionProcesses::groupTicks(program_);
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
    sharedNetworkReason_.clear();
    pending_.clear();
    leader_ = -1;
    program_ = -1;
    held_ = false;
    hold_ = MaximaSessionProcesses::Hold();
    const QDeadlineTimer deadline(timeoutMs);
    const bool ownNetwork = MaximaOwnNetwork::available();
    return listen(preferredPort, ownNetwork) && makeFolder() && startChild(program, ownNetwork, deadline)
           && (!ownNetwork || takeListener(deadline)) && waitForConnection(ownNetwork, deadline)
           && readAnnouncement(deadline) && readBanner(deadline);
}

bool MaximaSession::listen(quint16 preferredPort, bool ownNetwork)
{
    // In a network of its own nothing else listens, so the preferred port is
    // free, and the child makes the listener there; on the machine's a
    // random port is harder to wait for elsewhere.
    server_ = std::make_unique<QTcpServer>();
    if (ownNetwork) {
        port_ = preferredPort != 0 ? preferredPort : kDefaultPort;
        return true;
    }
    sharedNetworkReason_ = MaximaOwnNetwork::unavailableReason();
#ifdef __linux__
    const int listener = listenAtRandomPort();
    if (listener < 0) {
        fail(QString("Cannot listen for Maxima: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    if (!server_->setSocketDescriptor(listener)) {
        ::close(listener);
        fail(QString("Cannot listen for Maxima: %1").arg(server_->errorString()));
        return false;
    }
#else
    if (!server_->listen(QHostAddress::LocalHost, 0)) {
        fail(QString("Cannot listen for Maxima: %1").arg(server_->errorString()));
        return false;
    }
#endif
    port_ = server_->serverPort();
    return true;
}

bool MaximaSession::makeFolder()
{
    // The session's folder holds the working folder, the only one Maxima may
    // write in, and an empty folder for its user files that it may only
    // read: Maxima reads start-up files (maximarc, maxima-init) there, and a
    // file written there would run in the next session that read it. A
    // third, which no program of the session writes, holds the copies of
    // plot commands gnuplot reads (gnuplotFolder()).
    // The folders of earlier sessions whose editor is gone (a crash, a kill)
    // are swept beside the start; each is marked, where Maxima cannot
    // write, with a lock its editor holds while it runs.
    MaximaSessionFolders::sweepBeside(QDir::tempPath(), QLatin1String(MaximaSessionFolders::kPrefix));
    QString why;
    folder_ = MaximaSessionFolder::make(QDir::tempPath(), QLatin1String(MaximaSessionFolders::kPrefix), why);
    const QString packages = packageFolder_.isEmpty() ? MaximaPackageCache().objects() : packageFolder_;
    if (!folder_ || !QDir().mkpath(folder()) || !QDir().mkpath(userFolder())
        || !QDir().mkpath(gnuplotFolder()) || packages.isEmpty() || !QDir().mkpath(packages)) {
        fail(QString("Maxima has no folder to work in: %1")
                 .arg(folder_ ? QDir::toNativeSeparators(packages) : why));
        return false;
    }
    packagesInUse_ = packages;
    return true;
}

QString MaximaSession::userFolder() const
{
    return folder_ ? folder_->path() + QStringLiteral("/user") : QString();
}

bool MaximaSession::startChild(const QString& program, bool ownNetwork, const QDeadlineTimer& deadline)
{
    const MaximaPrograms::Found programs = MaximaPrograms::forMaxima(program);
    programsProblem_ = programs.problem;
    MaximaPolicy::Places places;
    places.programs = programs.executable;
    places.installation = programs.readable;
    places.work = folder();
    places.user = userFolder();
    places.packages = packagesInUse_;
    places.port = port_;
    places.ownNetwork = ownNetwork;
    places.controlGroup = MaximaControlGroup::delegation();
    const MaximaPolicy::Kind kind =
        compilesPackages_ ? MaximaPolicy::Kind::Compilation : MaximaPolicy::Kind::Document;
    confinement_ = std::make_unique<MaximaConfinement>(MaximaPolicy::rules(kind, places));
    unconfinedReason_ = confinement_->reason();
    if (!unconfinedReason_.isEmpty())
        sharedNetworkReason_.clear();
    if (confinement_->stopsStart()) {
        fail(QString("Maxima could not be confined, so it was not started. %1").arg(confinement_->failure()));
        return false;
    }
    auto process = std::make_unique<MaximaConfinedProcess>(confinement_.get());
    process->setEnvironmentOfItsOwn(MaximaPolicy::environment(kind, places));
    process_ = std::move(process);
    process_->setWorkingDirectory(places.work);
    process_->setProgram(program);
    process_->setArguments({"-s", QString::number(port_)});
    process_->setStandardOutputFile(QProcess::nullDevice());
    process_->setStandardErrorFile(QProcess::nullDevice());
    process_->start(QIODevice::ReadOnly);
    if (!process_->waitForStarted(int(deadline.remainingTime()))) {
        fail(QString("Maxima could not be started (%1): %2").arg(program, process_->errorString()));
        return false;
    }
    leader_ = process_->processId();
    program_ = MaximaSessionProcesses::programOf(leader_);
    return true;
}

long long MaximaSession::innerKeeper() const
{
    // The program's parent, while that is the outer keeper's child: the
    // program's number stays the program's until its keeper takes its end.
    const long long inner = program_ > 0 ? MaximaProcessStat::of(program_).parent : -1;
    return inner > 1 && leader_ > 1 && inner != leader_ && MaximaProcessStat::of(inner).parent == leader_
               ? inner
               : -1;
}

QString MaximaSession::whyEnded() const
{
    const bool ended = process_->waitForFinished(0) || process_->state() != QProcess::Running;
    if (!ended)
        return QString();
    if (process_->exitCode() == MaximaConfinement::kNotEnteredExit)
        return QString("Maxima could not be confined, so it was not started. %1")
            .arg(confinement_->failure());
    if (confinement_->isActive() && !programsProblem_.isEmpty())
        return QString("Maxima ended before it connected: confined, it may run only what it was seen to "
                       "need, and %1.")
            .arg(programsProblem_);
    return QString("Maxima ended before it connected.");
}

bool MaximaSession::takeListener(const QDeadlineTimer& deadline)
{
    // The child listens in its network before its program starts.
    const int listener = confinement_->takeListener(int(std::max<qint64>(1, deadline.remainingTime())));
    if (listener >= 0 && server_->setSocketDescriptor(listener))
        return true;
    if (listener >= 0)
        ::close(listener);
    // A child that could not make its network closes its end as it exits,
    // a moment before it is seen to have ended.
    process_->waitForFinished(
        int(std::min<qint64>(kEndSeenMs, std::max<qint64>(1, deadline.remainingTime()))));
    const QString why = whyEnded();
    fail(why.isEmpty() ? QString("Maxima could not be given a network of its own.") : why);
    return false;
}

bool MaximaSession::waitForConnection(bool ownNetwork, const QDeadlineTimer& deadline)
{
    // Whose connection it is, is looked up in the tables of Maxima's network.
    const QStringList tables = !socketTables_.isEmpty() ? socketTables_
                               : ownNetwork             ? MaximaPeer::tablesOf(leader_)
                                                        : MaximaPeer::kernelTables();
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
            const QString ended = whyEnded();
            if (deadline.hasExpired() || !ended.isEmpty()) {
                fail(!ended.isEmpty() ? ended
                     : refused        ? QString("A program other than the started Maxima connected; refused.")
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
        const MaximaPeer::Check peer =
            MaximaPeer::check(qintptr(candidate->socketDescriptor()), pid(), tables, innerKeeper());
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
    // Exactly one connection. The listener stops listening but stays open,
    // holding the port, which it was bound to by number, for the session's
    // life: Landlock's rule on the port and the keeper connect Maxima to
    // that number whoever holds it, and no other program can take it
    // meanwhile. A later connect to it, Maxima's or anyone's, finds nothing
    // listening and is refused at once; one already waiting is reset.
    server_->pauseAccepting();
#ifdef __linux__
    ::shutdown(int(server_->socketDescriptor()), SHUT_RD);
#else
    server_->close();
#endif
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    limitReceiveBuffer(*socket_);
    return true;
}

bool MaximaSession::readAnnouncement(const QDeadlineTimer& deadline)
{
    // Maxima announces its process id first; the line is not trusted (the
    // connection's far end was checked), only taken off the reply.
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
    return true;
}

bool MaximaSession::readBanner(const QDeadlineTimer& deadline)
{
    const MaximaReply banner = gather(int(std::max<qint64>(1, deadline.remainingTime())));
    if (banner.kind != MaximaReply::Kind::Incomplete)
        return true;
    if (error_.isEmpty())
        error_ = "Maxima did not become ready in time.";
    stop(500);
    return false;
}

// A reply can end only where the text read so far ends in a prompt, a
// question or a syntax error's message; only then is the whole of it
// classified, so that a long reply is not read again after every chunk.
bool MaximaSession::mayBeComplete(size_t from)
{
    const std::string marker = MaximaReply::kSyntaxErrorMarker;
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
    // The limit is the user's: an endless computation, or output that
    // trickles on without end, is given up when it runs out. Only progress
    // that the caller sees outside the socket (a share package's compiled
    // files growing) starts it afresh.
    QDeadlineTimer deadline(timeoutMs);
    QDeadlineTimer nextProgress(kProgressEveryMs);
    QDeadlineTimer nextLook(kFolderLookEveryMs);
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
        if (progress_ && nextProgress.hasExpired()) {
            if (progress_())
                deadline.setRemainingTime(timeoutMs);
            nextProgress.setRemainingTime(kProgressEveryMs);
        }
        // A folder on the disk refuses nothing: a request that fills it is
        // ended as soon as that is seen, not once it is answered.
        if (nextLook.hasExpired()) {
            if (folderFilled()) {
                fail(folderFilledMessage());
                return MaximaReply();
            }
            nextLook.setRemainingTime(kFolderLookEveryMs);
        }
        if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState || deadline.hasExpired()) {
            error_ = socket_ && socket_->state() == QAbstractSocket::ConnectedState
                         ? QString("Maxima did not answer in time.")
                         : whyLost("The connection to Maxima was lost.");
            return MaximaReply();
        }
        QTcpSocket* device = socket_.get();
        if (device->bytesAvailable() > 0
            || device->waitForReadyRead(
                int(std::min<qint64>(100, std::max<qint64>(1, deadline.remainingTime()))))) {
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
        } else if (process_ && process_->state() != QProcess::Running && device->bytesAvailable() == 0) {
            error_ = whyLost("Maxima has stopped.");
            return MaximaReply();
        }
    }
}

QString MaximaSession::whyLost(const char* otherwise)
{
    // The outer keeper ends as Maxima ended, a moment after its connection
    // went.
    if (process_ && process_->state() != QProcess::NotRunning)
        process_->waitForFinished(kLossSeenMs);
    if (process_ && process_->state() == QProcess::NotRunning && process_->exitStatus() == QProcess::CrashExit
        && process_->exitCode() == SIGXFSZ)
        return QString("Maxima wrote a file past the size limit of a session's files (%1 MB), so it was "
                       "ended.")
            .arg(kMostFileSize / (1024 * 1024));
    return QString(otherwise);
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
    const bool wasHeld = held_;
    if (!resume() || (wasHeld && foundHeld())) {
        inRequest_ = false;
        return MaximaReply();
    }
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
    // Refused room, Maxima goes on with an error, and so would every later
    // request that writes: the session ends, as where a file reaches its
    // size limit, and says why.
    if (isRunning() && folderFilled()) {
        fail(folderFilledMessage());
        return MaximaReply();
    }
    // Answered, failed or given up: nothing the request started is left
    // beside Maxima. Only while the keeper is not seen to have ended: until
    // then the program's number is not free to name another process.
    if (program_ > 0 && process_ && process_->state() == QProcess::Running) {
        MaximaSessionProcesses::watchLongWaits(&markLongWait);
        MaximaSessionProcesses::endLeftovers(leader_, program_, confinement_->group());
    }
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

void MaximaSession::hold()
{
    // Only while the keeper is not seen to have ended: until then the
    // program's number is not free to name another process.
    if (held_ || !socket_ || program_ <= 0 || !process_ || process_->state() != QProcess::Running)
        return;
    MaximaSessionProcesses::watchLongWaits(&markLongWait);
    hold_ = MaximaSessionProcesses::hold(leader_, program_, confinement_->group());
    held_ = hold_.how != MaximaSessionProcesses::Hold::How::None;
}

bool MaximaSession::resume()
{
    if (!held_)
        return true;
    // Whatever ran while held, however it was let go, may have done anything
    // a request could, unseen: the session ends rather than go on from it,
    // and ends it as it stands.
    if (program_ > 0 && process_ && process_->state() == QProcess::Running
        && MaximaSessionProcesses::release(hold_, leader_, program_, confinement_->group())) {
        fail("Maxima ran while it was held between requests, so it was ended.");
        return false;
    }
    held_ = false;
    return true;
}

bool MaximaSession::foundHeld()
{
    if (program_ <= 0 || !MaximaSessionProcesses::stillHeld(hold_, program_, confinement_->group()))
        return false;
    // A request written to it would wait out its time for an answer that
    // cannot come; the stop ends it as it stands.
    held_ = true;
    fail("Maxima was still held from between requests when the next request was to be written, so it was "
         "ended.");
    return true;
}

void MaximaSession::stop(int timeoutMs)
{
    // An end asked for is no loss.
    lost_ = nullptr;
    if (held_ && program_ > 0 && process_ && process_->state() == QProcess::Running) {
        // Held, Maxima would read no "quit();", and let go it would run
        // what a document's code left for it first: it is ended as it
        // stands (a kill reaches a frozen process too), and the keepers end
        // as it ends.
        MaximaSessionProcesses::endGroup(program_);
    } else if (socket_ && socket_->state() == QAbstractSocket::ConnectedState) {
        socket_->write("quit();\n");
        socket_->flush();
    }
    held_ = false;
    if (process_ && process_->state() != QProcess::NotRunning) {
        // Let go, the keepers end Maxima and all it started; killed, the
        // outer keeper leaves the inner one to do so.
        if (!process_->waitForFinished(timeoutMs) && confinement_) {
            confinement_->release();
            process_->waitForFinished(timeoutMs);
        }
        if (process_->state() != QProcess::NotRunning) {
            process_->kill();
            process_->waitForFinished(timeoutMs);
        }
    }
    // Where the outer keeper did not end of itself (killed, or ended by a
    // signal), what is left of the keepers is in their group; whatever
    // Maxima started and left running (a compiler, anything sent to the
    // background) is in its own, and in the start's control group where it
    // has one, which ends with the confinement.
    if (process_ && process_->exitStatus() != QProcess::NormalExit)
        MaximaSessionProcesses::endGroup(leader_);
    MaximaSessionProcesses::endGroup(program_);
    leader_ = -1;
    program_ = -1;
    socket_.reset();
    server_.reset();
    process_.reset();
    confinement_.reset();
    folder_.reset();
}
