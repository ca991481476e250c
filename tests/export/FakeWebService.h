// A stand-in for the web service of the web export: an HTTP server on
// 127.0.0.1 at a port the system picks, recording every request and
// answering from a script (an id, an error status, a 401, a login reply, or
// silence). Runs on the test's thread through the event loop.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <atomic>
#include <functional>
#include <vector>

namespace webtest {

struct Request {
    QByteArray method;
    QByteArray path;
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
};

struct Response {
    int status = 200;
    QByteArray body;
    bool silent = false; // never answer
    // Instead of the body: a gigabyte as fast as the client takes it, output
    // without end, one byte every 100 ms of a 1000-byte body, or kFlood bytes
    // without a length as fast as the client takes them, after which the
    // connection stays open and silent.
    enum class Stream { None, Gigabyte, Endless, Drip, Flood };
    static constexpr qint64 kFlood = qint64(64) << 20;
    Stream stream = Stream::None;
};

class FakeWebService : public QObject {
public:
    // Answers each request by the script; by default ids "eq1", "img1"... and
    // a successful article.
    std::function<Response(const Request&, int index)> script;
    std::vector<Request> requests;

    FakeWebService()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                socket->setParent(this);
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
    int count(const QByteArray& path) const
    {
        int n = 0;
        for (const Request& r : requests)
            n += r.path == path;
        return n;
    }

private:
    void read(QTcpSocket* socket)
    {
        QByteArray& buffer = buffers_[socket];
        buffer += socket->readAll();
        for (;;) {
            const int headEnd = buffer.indexOf("\r\n\r\n");
            if (headEnd < 0)
                return;
            const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
            Request request;
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.path = first.value(1);
            for (int i = 1; i < lines.size(); ++i) {
                const int colon = lines[i].indexOf(':');
                if (colon > 0)
                    request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                           lines[i].mid(colon + 1).trimmed());
            }
            const int length = request.headers.value("content-length", "0").toInt();
            if (buffer.size() < headEnd + 4 + length)
                return;
            request.body = buffer.mid(headEnd + 4, length);
            buffer.remove(0, headEnd + 4 + length);
            const int index = int(requests.size());
            requests.push_back(request);
            const Response response = script ? script(request, index) : defaultAnswer(request, index);
            if (response.silent)
                continue;
            if (response.stream != Response::Stream::None) {
                startStream(socket, response.stream);
                continue;
            }
            QByteArray reply = "HTTP/1.1 " + QByteArray::number(response.status)
                               + " X\r\nContent-Length: " + QByteArray::number(response.body.size())
                               + "\r\nContent-Type: text/plain\r\n\r\n" + response.body;
            socket->write(reply);
        }
    }

public:
    static Response defaultAnswer(const Request& request, int index)
    {
        if (request.path == "/api/equations")
            return {200, "eq" + QByteArray::number(index)};
        if (request.path == "/api/images")
            return {200, "img" + QByteArray::number(index)};
        if (request.path == "/api/authenticate")
            return {200, "{\"success\":true,\"token\":\"T0K\"}"};
        return {200, "{}"};
    }

    // Bytes the streams have written so far; read from other threads too.
    std::atomic<qint64> streamed{0};

private:
    // Writes while the client reads and the socket stays open; the client
    // must end the reply itself.
    void startStream(QTcpSocket* socket, Response::Stream stream)
    {
        const qint64 gigabyte = qint64(1) << 30;
        QByteArray head = "HTTP/1.1 200 X\r\nContent-Type: text/plain\r\n";
        if (stream == Response::Stream::Gigabyte)
            head += "Content-Length: " + QByteArray::number(gigabyte) + "\r\n";
        else if (stream == Response::Stream::Drip)
            head += "Content-Length: 1000\r\n";
        else
            head += "Connection: close\r\n";
        socket->write(head + "\r\n");
        auto* timer = new QTimer(socket);
        const QByteArray chunk(1 << 16, 'x');
        QObject::connect(timer, &QTimer::timeout, socket, [this, socket, stream, chunk, gigabyte, timer] {
            if (socket->state() != QAbstractSocket::ConnectedState) {
                timer->stop();
                return;
            }
            if (stream == Response::Stream::Drip) {
                streamed += socket->write("x", 1);
                return;
            }
            // The next chunk only once the last has left: the client sets
            // the pace, and what the client's network layer reads ahead of
            // it stays within the socket buffers.
            const qint64 end = stream == Response::Stream::Gigabyte ? gigabyte : Response::kFlood;
            if (socket->bytesToWrite() == 0 && (stream == Response::Stream::Endless || streamed < end))
                streamed += socket->write(chunk);
        });
        timer->start(stream == Response::Stream::Drip ? 100 : 1);
    }

    QTcpServer server_;
    QMap<QTcpSocket*, QByteArray> buffers_;
};

} // namespace webtest
