// What the web export knows of the web service, as plain functions: which
// server addresses may be used (https, or plain http only to this machine),
// the login token kept in memory per server origin, the login body and the
// reading of its reply, the form of upload ids, JSON strings, and the time
// a request may take. Nothing here touches the network.
#pragma once

#include <QByteArray>
#include <QString>
#include <map>

class QUrl;

class EWebService {
public:
    // A web service on this machine, reached without TLS.
    static const char* const kDefaultServer;

    // True for an https address, or an http address whose host is the
    // loopback; otherwise false, with the reason for the user.
    static bool isAllowedServer(const QString& server, QString* reason = nullptr);
    // scheme://host:port of the address, the key under which its token lives.
    static QString origin(const QString& server);
    // Where the service shows an article: the server address followed by
    // the article's path, each part of the path percent-encoded.
    static QString pageAddress(const QString& server, const QString& path);

    // The login token of the server's origin; never stored, never sent elsewhere.
    static QString token(const QString& server);
    static bool hasToken(const QString& server) { return !token(server).isEmpty(); }
    static void setToken(const QString& server, const QString& token);
    // A 401 answer drops the token, so the next export asks to log in again.
    static void dropToken(const QString& server);
    static void forgetAllTokens() { tokens_.clear(); }

    // {"name":"...","password":"..."} with both texts escaped.
    static QByteArray loginBody(const QString& name, const QString& password);
    struct LoginAnswer {
        bool success = false;
        QString token;
        // "Error: " and the service's message, when the login failed; for a
        // reply that is not JSON, a message that says so.
        QString message;
        // True when the reply was a JSON object.
        bool json = false;
    };
    // A login succeeds only with "success": true and a non-empty string "token".
    static LoginAnswer readLoginReply(const QByteArray& body);
    // An upload's id: 1 to 64 of letters, digits, "_" and "-".
    static bool isValidId(const QString& id);
    // The text as a JSON string, quotes included.
    static QByteArray jsonString(const QString& text);

    // How long one request may wait for the server's next bytes before it
    // counts as failed.
    static int timeoutMs() { return timeoutMs_; }
    static void setTimeoutMs(int ms) { timeoutMs_ = ms; }
    // How long one request may take in all, however steadily the server
    // answers.
    static int totalTimeoutMs() { return totalTimeoutMs_; }
    static void setTotalTimeoutMs(int ms) { totalTimeoutMs_ = ms; }
    // The most bytes of one reply; the service's replies are ids and short
    // JSON objects.
    static qint64 replyLimit() { return replyLimit_; }
    static void setReplyLimit(qint64 bytes) { replyLimit_ = bytes; }

private:
    static std::map<QString, QString> tokens_;
    static int timeoutMs_;
    static int totalTimeoutMs_;
    static qint64 replyLimit_;
};
