// Login replies are read as JSON (QJsonDocument), never by searching words
// in the text; an id that does not have the id form is not an id, whatever
// the body holds. Tokens are keyed by origin so that one server's token can
// never reach another.
#include "export/EWebService.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

// Judges server addresses, remembers login tokens and translates between Qt strings and the
// service's JSON. All state is static, so callers share one token map and one set of limits. The
// token functions take an address without judging it, so isAllowedServer has to be asked first. A
// token that readLoginReply returns is kept only once a caller passes it to setToken.
const char* const EWebService::kDefaultServer = "http://127.0.0.1:8080";
std::map<QString, QString> EWebService::tokens_;
int EWebService::timeoutMs_ = 30000;
int EWebService::totalTimeoutMs_ = 120000;
qint64 EWebService::replyLimit_ = 4 * 1024 * 1024;

bool EWebService::isAllowedServer(const QString& server, QString* reason)
{
    const QUrl url(server, QUrl::StrictMode);
    auto refuse = [&](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (!url.isValid() || url.host().isEmpty())
        return refuse(QStringLiteral("The server address %1 is not a valid address.").arg(server));
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return refuse(QStringLiteral("The server address must start with https://."));
    const QString host = url.host();
    // QHostAddress parses numeric addresses and looks up no names, so a name other than localhost
    // gives a null address, which is not loopback.
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback())
        return true;
    return refuse(
        QStringLiteral("Plain http is only allowed to this computer; use https:// for %1.").arg(host));
}

QString EWebService::origin(const QString& server)
{
    const QUrl url(server);
    const QString scheme = url.scheme().toLower();
    // A missing port is filled in, so under https an address without a port and one with port 443
    // share a key.
    const int port = url.port(scheme == QLatin1String("https") ? 443 : 80);
    return scheme + QStringLiteral("://") + url.host().toLower() + QLatin1Char(':') + QString::number(port);
}

QString EWebService::pageAddress(const QString& server, const QString& path)
{
    QString address = server;
    // Trailing slashes go here and empty parts below, so the path "/a b//c" ends up as "/a%20b/c"
    // after the server.
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        address += QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(part));
    return address;
}

QString EWebService::token(const QString& server)
{
    auto found = tokens_.find(origin(server));
    // hasToken takes an empty string to mean no token, so an unknown origin needs no separate
    // signal.
    return found == tokens_.end() ? QString() : found->second;
}

void EWebService::setToken(const QString& server, const QString& token)
{
    tokens_[origin(server)] = token;
}

void EWebService::dropToken(const QString& server)
{
    tokens_.erase(origin(server));
}

QByteArray EWebService::jsonString(const QString& text)
{
    // UTF-8 first, so that surrogate pairs become their character (and a
    // lone surrogate a replacement), then the JSON escapes byte by byte.
    QByteArray out = "\"";
    const QByteArray utf8 = text.toUtf8();
    for (char ch : utf8) {
        // Bytes of multi-byte characters are 0x80 and above; as signed chars they would be
        // negative, fall under 0x20 and be escaped as control characters.
        const unsigned char b = static_cast<unsigned char>(ch);
        switch (b) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (b < 0x20)
                out += QStringLiteral("\\u%1").arg(int(b), 4, 16, QLatin1Char('0')).toLatin1();
            else
                out += char(b);
        }
    }
    out += '"';
    return out;
}

QByteArray EWebService::loginBody(const QString& name, const QString& password)
{
    return "{\"name\":" + jsonString(name) + ",\"password\":" + jsonString(password) + "}";
}

EWebService::LoginAnswer EWebService::readLoginReply(const QByteArray& body)
{
    LoginAnswer answer;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    const QJsonObject object = document.object();
    const QJsonValue token = object.value(QLatin1String("token"));
    // The comparison covers the type too: the string "true" or the number 1 is no success. A body
    // that failed to parse gives an empty object, where both lookups find nothing.
    if (error.error == QJsonParseError::NoError && object.value(QLatin1String("success")) == QJsonValue(true)
        && token.isString() && !token.toString().isEmpty()) {
        answer.success = true;
        answer.token = token.toString();
        return answer;
    }
    answer.json = error.error == QJsonParseError::NoError && document.isObject();
    if (!answer.json) {
        answer.message = QStringLiteral("Error: ")
                         + QCoreApplication::translate("EWebService", "The server's reply is not JSON.");
        return answer;
    }
    // A missing message, or one that is not a string, leaves just the prefix, so the text is never
    // empty.
    const QJsonValue message = object.value(QLatin1String("message"));
    answer.message = QStringLiteral("Error: ") + (message.isString() ? message.toString() : QString());
    return answer;
}

bool EWebService::isValidId(const QString& id)
{
    // \z matches only at the very end, where $ would also let a final newline through.
    static const QRegularExpression form(QStringLiteral("\\A[A-Za-z0-9_-]{1,64}\\z"));
    return form.match(id).hasMatch();
}
