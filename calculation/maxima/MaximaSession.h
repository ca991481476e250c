// One running Maxima and its socket: starts the program with an argument
// list, confined by the kernel to a folder of its own, listens on loopback
// for exactly one connection from that process, and exchanges requests and
// replies with time limits, so that a silent, crashed or killed Maxima is
// reported instead of waited for.
#pragma once

#include "calculation/maxima/MaximaPeer.h"
#include "calculation/maxima/MaximaReply.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>

class MaximaConfinement;
class QProcess;
class QTcpServer;
class QTcpSocket;
class QTemporaryDir;

class MaximaSession {
public:
    MaximaSession();
    ~MaximaSession();
    MaximaSession(const MaximaSession&) = delete;
    MaximaSession& operator=(const MaximaSession&) = delete;

    // Starts program with "-s PORT", waits for its connection and its first
    // prompt. The port is the preferred one when it is free, else any free
    // one, so a second editor gets its own. On failure the session is stopped
    // and error() says why.
    //
    // Where the kernel offers Landlock, Maxima and all it starts are
    // confined: they may run only Maxima's own start and the C compiler its
    // Lisp compiles packages with; write only in the session's folder and
    // the cache folder; read those and the system's folders; connect only to
    // this session's port. Elsewhere Maxima runs unconfined, and
    // unconfinedReason() says why.
    bool start(const QString& program, int timeoutMs, quint16 preferredPort = 0);

    // The folder of this session, made afresh for each start (readable by
    // this user only) and removed when Maxima ends: Maxima's temporary
    // folder, its working folder, and where it writes plots' commands.
    QString folder() const;
    // Where Maxima keeps the packages it compiled, from one session to the
    // next: a folder of the program's in the user's cache unless set.
    void setCacheFolder(const QString& folder) { cacheFolder_ = folder; }
    static QString defaultCacheFolder();
    // Empty while the running Maxima is confined, else why it is not.
    QString unconfinedReason() const { return unconfinedReason_; }

    // Asked while waiting; true ends the wait as if the time had run out, so
    // that a stopping engine never waits for a long calculation.
    void setCancelCheck(std::function<bool()> check) { cancelled_ = std::move(check); }

    // Writes one request (a line, ended here) and gathers the reply up to the
    // next prompt or question. A syntax error is answered with a line feed
    // and reported as an error. The time limit runs from Maxima's last sign
    // of work (output, or processor time used), so a long computation is
    // waited for as long as it goes on, up to kMostLimitsPerRequest limits in
    // all. Kind::Incomplete means no reply in time or a lost connection;
    // error() then says which.
    MaximaReply request(const std::string& line, int timeoutMs);

    // Stops Maxima: "quit();", then a time limit, then kill. Never hangs.
    void stop(int timeoutMs = 2000);

    // Called from the event loop of the session's thread when Maxima ends,
    // or drops the connection, between requests; a request reports that
    // itself, and stop() never calls it.
    void setLostHandler(std::function<void()> handler);

    // The most bytes one reply may have; a larger one ends the session with
    // the message "Maxima's answer is too large.".
    void setReplyLimit(size_t bytes) { replyLimit_ = bytes; }
    static constexpr size_t kDefaultReplyLimit = 8 * 1024 * 1024;
    // However long Maxima goes on working, a request is given up after this
    // many time limits.
    static constexpr int kMostLimitsPerRequest = 10;

    // The kernel's tables of TCP sockets the peer is looked up in; tests
    // give tables of their own.
    void setSocketTables(QStringList tables) { socketTables_ = std::move(tables); }

    bool isRunning() const;
    QString error() const { return error_; }
    long long pid() const;
    quint16 port() const { return port_; }

private:
    MaximaReply gather(int timeoutMs);
    bool mayBeComplete(size_t from);
    void fail(const QString& message);

    std::unique_ptr<QTcpServer> server_;
    // Outlives the process, whose start reads it.
    std::unique_ptr<MaximaConfinement> confinement_;
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<QProcess> process_;
    std::unique_ptr<QTcpSocket> socket_;
    std::string pending_;
    QString error_;
    QString cacheFolder_;
    QString unconfinedReason_;
    std::function<bool()> cancelled_;
    std::function<void()> lost_;
    QStringList socketTables_ = MaximaPeer::kernelTables();
    bool inRequest_ = false;
    bool sawSyntaxError_ = false;
    size_t replyLimit_ = kDefaultReplyLimit;
    static constexpr size_t kMostAnnouncement = 64;
    // Replies up to this size grow their text as usual.
    static constexpr size_t kShortReply = 64 * 1024;
    quint16 port_ = 0;
};
