// The network as the editor sees it: a loopback server for a calculation
// engine that connects back, its connection, an HTTP client for the web
// export and the loopback test of an address. The code behind them lives in
// a module of its own, loaded on first use: the first window needs no
// network, and the network library with everything it loads would be paid
// for at every start.
//
// Only Qt Core types cross the border, and every class here is complete in
// this header (its destructor inline), so the module needs nothing of the
// program that loads it. A connection or reply is read and written as the
// QIODevice it is; the waits of QIODevice are virtual and work through it.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QIODevice;

namespace TNetwork {

// Changed whenever a class below changes, so that a module built from
// other sources is refused instead of called.
constexpr int kInterfaceVersion = 1;
// The one function the module exports (extern "C"), of type Entry.
constexpr const char* kEntryName = "tarvolin_network_module";

// One accepted connection on loopback.
class LoopbackConnection {
public:
    virtual ~LoopbackConnection() {}
    // Reads, writes and waits; owned by the connection.
    virtual QIODevice* device() = 0;
    // Writes what is buffered as far as possible without blocking.
    virtual void flush() = 0;
    virtual bool isConnected() const = 0;
    virtual quint16 localPort() const = 0;
    virtual quint16 peerPort() const = 0;
    // The socket's descriptor, -1 when there is none.
    virtual qintptr descriptor() const = 0;
    // Sends small writes at once (no Nagle delay).
    virtual void setLowDelay() = 0;
    virtual void abort() = 0;
    // Called from the event loop of the connection's thread when the peer
    // ends the connection; replaces a handler set before.
    virtual void setDisconnectedHandler(std::function<void()> handler) = 0;
};

// A server on 127.0.0.1, used synchronously.
class LoopbackServer {
public:
    virtual ~LoopbackServer() {}
    // Port 0 is any free port.
    virtual bool listen(quint16 port) = 0;
    virtual quint16 serverPort() const = 0;
    virtual QString errorString() const = 0;
    virtual bool waitForNewConnection(int timeoutMs) = 0;
    virtual bool hasPendingConnections() const = 0;
    // The next accepted connection, null when none is waiting.
    virtual std::unique_ptr<LoopbackConnection> nextPendingConnection() = 0;
    virtual void close() = 0;
};

struct HttpRequest {
    QUrl url;
    // Raw header lines, name and value.
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    // A transfer silent for this long is aborted (as Canceled); 0 never.
    int transferTimeoutMs = 0;
};

// One reply, read as it comes. Redirects are never followed (they could
// carry a header to another origin) and TLS errors are never ignored.
class HttpReply {
public:
    enum class Error { None, Canceled, Other };
    // Owned by the caller; a reply still running is aborted without calling
    // its handlers.
    virtual ~HttpReply() {}
    // The body read so far; owned by the reply.
    virtual QIODevice* device() = 0;
    virtual void setReadyReadHandler(std::function<void()> handler) = 0;
    // Called once, at the end, also after abort().
    virtual void setFinishedHandler(std::function<void()> handler) = 0;
    // The HTTP status, 0 without an answer.
    virtual int status() const = 0;
    virtual Error error() const = 0;
    virtual QString errorString() const = 0;
    virtual void abort() = 0;
};

class HttpClient {
public:
    virtual ~HttpClient() {}
    virtual std::unique_ptr<HttpReply> post(const HttpRequest& request, const QByteArray& contentType,
                                            const QByteArray& body) = 0;
    // A form-data upload of one PNG file in the field name.
    virtual std::unique_ptr<HttpReply> postPng(const HttpRequest& request, const QByteArray& name,
                                               const QByteArray& fileName, const QByteArray& png) = 0;
};

// What the module gives.
class Module {
public:
    virtual ~Module() {}
    // Made and used on one thread, which runs the event loop their handlers
    // are called from.
    virtual std::unique_ptr<LoopbackServer> newLoopbackServer() = 0;
    virtual std::unique_ptr<HttpClient> newHttpClient() = 0;
    // Whether text is an IP address of this computer (127.0.0.0/8, ::1 and
    // the IPv4 ones written as IPv6).
    virtual bool isLoopbackAddress(const QString& text) const = 0;
};

// The module's entry: its Module, or null when the module was built for
// another version of these classes.
using Entry = Module* (*)(int interfaceVersion);

// The file name of the module.
QString moduleFileName();
// Where the module is looked for, in order: beside the executable (the
// build folder), then where installation puts it.
QStringList moduleFolders();
// The module, loaded on the first call from any thread; null when it cannot
// be loaded, and then error says why, naming the module.
Module* module(QString* error = nullptr);
// For tests: the module is looked for in these folders from the next call
// of module() on (an empty list restores the usual ones).
void setModuleFoldersForTesting(const QStringList& folders);

} // namespace TNetwork
