// The requests of the web export: an equation as JSON, a picture as a PNG
// upload, the article object, and the login. Each posts in its constructor
// with the token of the server's origin and a time-out, examines the reply
// (network error, time-out, HTTP status) and hands one result to its
// callback; then it deletes itself. TLS errors are never ignored. A reply is
// read as it comes and may neither grow beyond EWebService::replyLimit() nor
// take longer in all than EWebService::totalTimeoutMs(); one announced
// larger is refused before it is read, and the network layer holds no more
// of it than the limit however late the reads come. Nothing thrown while a
// reply is handled leaves the handler.
#pragma once

#include <QByteArrayList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QPixmap;

class EJSONRequest : public QObject {
    Q_OBJECT
public:
    struct Result {
        bool ok = false;
        // The HTTP status (0 without an answer).
        int status = 0;
        QByteArray body;
        // What went wrong, for the user; empty when ok.
        QString error;
    };
    using Done = std::function<void(const Result&)>;

    // The request for server + path, with the token when one is known for
    // the server's origin.
    static QNetworkRequest requestFor(const QString& server, const char* path, bool withToken);

    // Ends the request unheard: its reply is aborted, the callback is not
    // called, and the request goes.
    void abandon();

protected:
    EJSONRequest(QNetworkReply* reply, Done done);
    ~EJSONRequest() override;

private:
    // Bounds what the network layer reads ahead of this request.
    void limitReadAhead();
    void replyHeaders();
    void replyData();
    void replyFinished();
    void overTime();
    // Ends the request early with the message for the user.
    void stopWith(const QString& message);
    void finish();

    // The manager owns the reply: a request that outlives its manager (a
    // login left waiting when its dialog closed) finds it gone, and ends at
    // its time limit.
    QPointer<QNetworkReply> reply_;
    Done done_;
    // The reply read so far, as it came, never more than one byte over
    // EWebService::replyLimit(): kept in pieces, so that no growing copy
    // holds the body twice over while it arrives.
    QByteArrayList pieces_;
    qint64 received_ = 0;
    QString stopped_;
    bool finished_ = false;
};

class EJSONEquationRequest : public EJSONRequest {
    Q_OBJECT
public:
    EJSONEquationRequest(QNetworkAccessManager* manager, const QString& server, const std::string& json,
                         Done done);
};

class EJSONImageRequest : public EJSONRequest {
    Q_OBJECT
public:
    EJSONImageRequest(QNetworkAccessManager* manager, const QString& server, const QPixmap& picture,
                      Done done);
};

class EJSONDocumentRequest : public EJSONRequest {
    Q_OBJECT
public:
    EJSONDocumentRequest(QNetworkAccessManager* manager, const QString& server, const QByteArray& article,
                         Done done);
};

class EJSONLoginRequest : public EJSONRequest {
    Q_OBJECT
public:
    EJSONLoginRequest(QNetworkAccessManager* manager, const QString& server, const QString& name,
                      const QString& password, Done done);
};
