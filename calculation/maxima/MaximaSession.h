// One running Maxima and its socket: starts the program with an argument
// list, confined by the kernel to a folder and, where the system allows, a
// network of its own, listens on its loopback for exactly one connection from
// that process (and then holds the port, refusing every later connection,
// until it stops), and exchanges requests and replies with time limits, so
// that a silent, crashed, endless or killed Maxima is reported instead of
// waited for. Stopping ends every process the session started.
#pragma once

#include "calculation/maxima/MaximaReply.h"
#include "calculation/maxima/confinement/MaximaLimits.h"
#include "calculation/maxima/confinement/MaximaPeer.h"
#include "calculation/maxima/confinement/MaximaSessionProcesses.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>

class MaximaConfinement;
class MaximaSessionFolder;
class QDeadlineTimer;
class QProcess;
class QTcpServer;
class QTcpSocket;

class MaximaSession {
public:
    MaximaSession();
    ~MaximaSession();
    MaximaSession(const MaximaSession&) = delete;
    MaximaSession& operator=(const MaximaSession&) = delete;

    // Starts program with "-s PORT", waits for its connection and its first
    // prompt. In a network of Maxima's own the port is the preferred one (or
    // kDefaultPort); on the machine's network it is any free one, chosen at
    // random. On failure the session is stopped and error() says why.
    //
    // Where the kernel offers Landlock, Maxima and all it starts are
    // confined as MaximaPolicy has it for a document's Maxima (or, for a
    // session that compiles, the compilation's): they may run only Maxima's
    // own start and the C compiler its Lisp compiles packages with; write
    // only in the session's folder (and the package folder of a session that
    // compiles); read those, the package folder and the system's folders;
    // connect only to this session's port, and neither bind a port, listen
    // nor make sockets of other kinds; not change the modes, owners or times
    // of files; start only so many processes and take only so much memory.
    // Elsewhere Maxima runs unconfined, and unconfinedReason() says why.
    // It runs below two keepers, the process the editor started and its
    // child: the first ends as Maxima ends, and either ends Maxima and all
    // it started when the editor ends, however it ends (MaximaKeeper),
    // whatever befalls the other. In a network of its
    // own it also has processes of its own. Either way it gets only the
    // variables of the editor's environment that MaximaPolicy names, and
    // none of its descriptors.
    bool start(const QString& program, int timeoutMs, quint16 preferredPort = 0);
    static constexpr quint16 kDefaultPort = 4165;

    // The folder of this session, made afresh for each start (readable by
    // this user only) and removed, whatever it holds, when the session
    // stops, or, where its editor ended first, by a later session's start
    // (MaximaSessionFolders): Maxima's temporary folder, its working
    // folder, and where it writes plots' commands. The path as Maxima sees
    // it.
    QString folder() const;
    // The same working folder as the editor reaches it, while the session
    // runs: folder() itself, except where Maxima's working folder is held in
    // a file system of its mount namespace's own (kMostFolderBytes), which
    // the editor reaches through the session's keeper, and where the folder
    // of that name holds only what the editor put there.
    QString folderHere() const;
    // Copies the file of that name Maxima wrote in its working folder into
    // gnuplotFolder(); only a regular file, never through a link. True where
    // the copy is there.
    bool bringHere(const QString& name) const;
    // A folder of the session's that no program of it may write: what
    // gnuplot reads, the copies bringHere() made and nothing else of
    // Maxima's.
    QString gnuplotFolder() const;
    // Runs gnuplot on the copy of that name bringHere() made, in
    // gnuplotFolder() and reading only it of the session's folders, with its
    // picture written to the image file (MaximaGnuplot::draw). Empty on
    // success, else the user's message.
    QString drawBrought(const QString& name, const QString& imagePath, int timeoutMs,
                        const std::function<bool()>& cancelled) const;
    // Where Maxima finds the share packages the program compiled, read only
    // (MaximaPackageCache's objects folder unless set), or, for a session
    // that compiles packages, where it writes them.
    void setPackageFolder(const QString& folder, bool compiles = false);
    // Empty while the running Maxima is confined, else why it is not.
    QString unconfinedReason() const { return unconfinedReason_; }
    // Empty while the running Maxima is confined in a network of its own,
    // else why it shares the machine's.
    QString sharedNetworkReason() const { return sharedNetworkReason_; }
    // What the user is told of a start that went well with less than the
    // whole confinement; empty when there is nothing to tell.
    QString confinementNotice() const;

    // Asked while waiting; true ends the wait as if the time had run out, so
    // that a stopping engine never waits for a long calculation.
    void setCancelCheck(std::function<bool()> check) { cancelled_ = std::move(check); }

    // Writes one request (a line, ended here) and gathers the reply up to the
    // next prompt or question. A syntax error is answered with a line feed
    // and reported as an error. The time limit is the user's, from the
    // request on, however much Maxima computes or prints meanwhile; only
    // progress (setProgressCheck) starts it afresh. Kind::Incomplete means no
    // reply in time or a lost connection; error() then says which. Once the
    // request is answered, failed or given up, nothing it started runs on:
    // only Maxima and what runs it are left. A Maxima held since the last
    // request (hold()) goes on first; one that ran while it was held, or that
    // is still held once let go, ends the session, which says so.
    MaximaReply request(const std::string& line, int timeoutMs);

    // Holds Maxima until the next request is written, once nothing more is
    // asked of it for now (the engine's queue is empty, or it waits on the
    // user's answer, gnuplot's drawing or a package's compilation): whatever
    // of its own is left running is ended, and Maxima is held where no signal
    // undoes it, frozen in its control group (MaximaControlGroup), or, where
    // it has none, stopped with its process group, which the system call
    // filter leaves it no way to continue. Nothing a document's code leaves
    // to run once its answer is out (a hook in Maxima's reader) runs
    // meanwhile; a Maxima found to have used the processor while held ends
    // the session at the next request.
    void hold();

    // Asked about once a second while a request is waited for; true, for
    // work that shows its progress outside the socket (a package's compiled
    // files growing), starts the time limit afresh.
    void setProgressCheck(std::function<bool()> check) { progress_ = std::move(check); }

    // Stops Maxima: "quit();" (or, where it is held stopped between requests,
    // a kill), then a time limit, then kill. Never hangs.
    void stop(int timeoutMs = 2000);

    // Called from the event loop of the session's thread when Maxima ends,
    // or drops the connection, between requests; a request reports that
    // itself, and stop() never calls it.
    void setLostHandler(std::function<void()> handler);

    // The most bytes one reply may have; a larger one ends the session with
    // the message "Maxima's answer is too large.".
    void setReplyLimit(size_t bytes) { replyLimit_ = bytes; }
    static constexpr size_t kDefaultReplyLimit = 8 * 1024 * 1024;
    // What Maxima and all it starts may hold (MaximaLimits): processes
    // (threads included), the address space of each, the largest file any
    // of them may write, and all the working folder may hold at once where
    // it is bounded.
    static constexpr int kMostProcesses = MaximaLimits::kMostProcesses;
    static constexpr quint64 kMostMemory = MaximaLimits::kMostMemory;
    static constexpr quint64 kMostFileSize = MaximaLimits::kMostFileSize;
    static constexpr quint64 kMostFolderBytes = MaximaLimits::kMostFolderBytes;
    static constexpr quint64 kMostFolderEntries = MaximaLimits::kMostFolderEntries;

    // The kernel's tables of TCP sockets the peer is looked up in; tests
    // give tables of their own. By default those of Maxima's network.
    void setSocketTables(QStringList tables) { socketTables_ = std::move(tables); }

    bool isRunning() const;
    QString error() const { return error_; }
    // The process that runs Maxima, -1 when none does.
    long long pid() const;
    // The processor time, in clock ticks, that Maxima and every process it
    // started have used so far; -1 where the system does not tell.
    long long processorTicks() const;
    quint16 port() const { return port_; }

private:
    // The steps of a start, in order; each fails the session and answers
    // false where the start cannot go on.
    bool listen(quint16 preferredPort, bool ownNetwork);
    bool makeFolder();
    bool startChild(const QString& program, bool ownNetwork, const QDeadlineTimer& deadline);
    bool takeListener(const QDeadlineTimer& deadline);
    bool waitForConnection(bool ownNetwork, const QDeadlineTimer& deadline);
    bool readAnnouncement(const QDeadlineTimer& deadline);
    bool readBanner(const QDeadlineTimer& deadline);
    // Why the child ended before it connected, or empty while it runs.
    QString whyEnded() const;
    // The inner keeper, between the outer one and the program; -1 where
    // none is seen.
    long long innerKeeper() const;
    QString userFolder() const;

    MaximaReply gather(int timeoutMs);
    // Why Maxima's connection or process went where it ended as it wrote
    // past the size limit of a session's files; otherwise the message given.
    QString whyLost(const char* otherwise);
    // True where the working folder has no room left, of bytes or of
    // entries: the file system of its own, or, on the disk, as counted.
    bool folderFilled() const;
    static QString folderFilledMessage();
    bool mayBeComplete(size_t from);
    void fail(const QString& message);
    // Lets Maxima go on where hold() held it; false, with the session
    // ended, where it ran meanwhile.
    bool resume();
    // True, with the session ended, where Maxima is still held as hold()
    // left it.
    bool foundHeld();

    // The listener, which once Maxima connected listens no more but holds
    // the port until the session stops.
    std::unique_ptr<QTcpServer> server_;
    // Outlives the process, whose start reads it.
    std::unique_ptr<MaximaConfinement> confinement_;
    std::unique_ptr<MaximaSessionFolder> folder_;
    std::unique_ptr<QProcess> process_;
    std::unique_ptr<QTcpSocket> socket_;
    std::string pending_;
    QString error_;
    QString packageFolder_;
    bool compilesPackages_ = false;
    // The package folder of the running Maxima.
    QString packagesInUse_;
    // Why Maxima will likely not start confined, as MaximaPrograms found.
    QString programsProblem_;
    QString unconfinedReason_;
    QString sharedNetworkReason_;
    std::function<bool()> cancelled_;
    std::function<bool()> progress_;
    std::function<void()> lost_;
    QStringList socketTables_;
    // The started process, the outer keeper, which leads the keepers'
    // process group.
    long long leader_ = -1;
    // The process that runs Maxima, which leads the process group of all it
    // starts.
    long long program_ = -1;
    bool inRequest_ = false;
    // Maxima is held, as the last hold() left it.
    bool held_ = false;
    MaximaSessionProcesses::Hold hold_;
    bool sawSyntaxError_ = false;
    size_t replyLimit_ = kDefaultReplyLimit;
    static constexpr size_t kMostAnnouncement = 64;
    // How long a lost Maxima's keeper is given to end, so that the loss can
    // say why.
    static constexpr int kLossSeenMs = 1000;
    // Replies up to this size grow their text as usual.
    static constexpr size_t kShortReply = 64 * 1024;
    quint16 port_ = 0;
};
