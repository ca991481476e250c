// The network module: the classes of framework/TNetwork.h on Qt Network. The
// editor loads it on first use (framework/TNetwork.cpp); it is built as a
// library of its own and links only Qt Core and Qt Network.
#include "framework/TNetwork.h"

#include <QBuffer>
#include <QHostAddress>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

class Connection : public TNetwork::LoopbackConnection {
public:
    explicit Connection(QTcpSocket* socket) : socket_(socket) {}
    ~Connection() override
    {
        // Handlers go first: the socket's end must not call them.
        context_.reset();
    }

    QIODevice* device() override { return socket_.get(); }
    void flush() override { socket_->flush(); }
    bool isConnected() const override { return socket_->state() == QAbstractSocket::ConnectedState; }
    quint16 localPort() const override { return socket_->localPort(); }
    quint16 peerPort() const override { return socket_->peerPort(); }
    qintptr descriptor() const override { return socket_->socketDescriptor(); }
    void setLowDelay() override { socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1); }
    void abort() override { socket_->abort(); }
    void setDisconnectedHandler(std::function<void()> handler) override
    {
        context_ = std::make_unique<QObject>();
        QObject::connect(socket_.get(), &QAbstractSocket::disconnected, context_.get(), std::move(handler));
    }

private:
    std::unique_ptr<QTcpSocket> socket_;
    // The receiver of the handler's connection: gone, the connection goes.
    std::unique_ptr<QObject> context_;
};

class Server : public TNetwork::LoopbackServer {
public:
    bool listen(quint16 port) override { return server_.listen(QHostAddress::LocalHost, port); }
    quint16 serverPort() const override { return server_.serverPort(); }
    QString errorString() const override { return server_.errorString(); }
    bool waitForNewConnection(int timeoutMs) override { return server_.waitForNewConnection(timeoutMs); }
    bool hasPendingConnections() const override { return server_.hasPendingConnections(); }
    std::unique_ptr<TNetwork::LoopbackConnection> nextPendingConnection() override
    {
        QTcpSocket* socket = server_.nextPendingConnection();
        if (!socket)
            return nullptr;
        // The connection owns it from now on, not the server.
        socket->setParent(nullptr);
        return std::make_unique<Connection>(socket);
    }
    void close() override { server_.close(); }

private:
    QTcpServer server_;
};

// A reply ends with its client's network manager, which owns it; a request
// that outlives the client (a login left waiting when its dialog closed)
// then holds a reply that is gone, and sees it as cancelled: aborted, it
// finishes like any aborted reply.
class Reply : public TNetwork::HttpReply {
public:
    explicit Reply(QNetworkReply* reply) : reply_(reply)
    {
        QObject::connect(reply, &QNetworkReply::readyRead, &context_, [this] {
            if (readyRead_)
                readyRead_();
        });
        QObject::connect(reply, &QNetworkReply::finished, &context_, [this] { reportFinished(); });
    }
    ~Reply() override
    {
        if (!reply_)
            return;
        // The reply may be inside its own signal now: it is deleted later,
        // and neither its end nor its abort reaches a handler any more.
        QObject::disconnect(reply_, nullptr, &context_, nullptr);
        if (reply_->isRunning())
            reply_->abort();
        reply_->deleteLater();
    }

    QIODevice* device() override
    {
        if (reply_)
            return reply_;
        return &gone_;
    }
    void setReadyReadHandler(std::function<void()> handler) override { readyRead_ = std::move(handler); }
    void setFinishedHandler(std::function<void()> handler) override { finished_ = std::move(handler); }
    int status() const override
    {
        return reply_ ? reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
    }
    Error error() const override
    {
        if (!reply_)
            return Error::Canceled;
        switch (reply_->error()) {
        case QNetworkReply::NoError:
            return Error::None;
        case QNetworkReply::OperationCanceledError:
            return Error::Canceled;
        default:
            return Error::Other;
        }
    }
    QString errorString() const override
    {
        return reply_ ? reply_->errorString() : QStringLiteral("Operation canceled");
    }
    void abort() override
    {
        if (reply_)
            reply_->abort();
        else
            reportFinished();
    }

private:
    void reportFinished()
    {
        if (reported_)
            return;
        reported_ = true;
        if (finished_)
            finished_();
    }

    QPointer<QNetworkReply> reply_;
    // What a reply that is gone reads as: nothing, closed.
    QBuffer gone_;
    QObject context_;
    std::function<void()> readyRead_;
    std::function<void()> finished_;
    bool reported_ = false;
};

class Client : public TNetwork::HttpClient {
public:
    std::unique_ptr<TNetwork::HttpReply> post(const TNetwork::HttpRequest& request, const QByteArray& contentType,
                                              const QByteArray& body) override
    {
        QNetworkRequest qRequest = toRequest(request);
        qRequest.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
        return std::make_unique<Reply>(manager_.post(qRequest, body));
    }

    std::unique_ptr<TNetwork::HttpReply> postPng(const TNetwork::HttpRequest& request, const QByteArray& name,
                                                 const QByteArray& fileName, const QByteArray& png) override
    {
        auto* multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentTypeHeader, "image/png");
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       "form-data; name=\"" + name + "\"; filename=\"" + fileName + "\"");
        part.setRawHeader("Content-Transfer-Encoding", "binary");
        part.setBody(png);
        multiPart->append(part);
        QNetworkReply* reply = manager_.post(toRequest(request), multiPart);
        multiPart->setParent(reply);
        return std::make_unique<Reply>(reply);
    }

private:
    static QNetworkRequest toRequest(const TNetwork::HttpRequest& request)
    {
        QNetworkRequest qRequest(request.url);
        qRequest.setTransferTimeout(request.transferTimeoutMs);
        qRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        for (const auto& header : request.headers)
            qRequest.setRawHeader(header.first, header.second);
        return qRequest;
    }

    QNetworkAccessManager manager_;
};

class NetworkModule : public TNetwork::Module {
public:
    std::unique_ptr<TNetwork::LoopbackServer> newLoopbackServer() override { return std::make_unique<Server>(); }
    std::unique_ptr<TNetwork::HttpClient> newHttpClient() override { return std::make_unique<Client>(); }
    bool isLoopbackAddress(const QString& text) const override { return QHostAddress(text).isLoopback(); }
};

} // namespace

extern "C" __attribute__((visibility("default"))) TNetwork::Module* tarvolin_network_module(int interfaceVersion)
{
    static NetworkModule module;
    return interfaceVersion == TNetwork::kInterfaceVersion ? &module : nullptr;
}
