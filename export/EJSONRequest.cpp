// Posting and the examination of replies. A reply counts only when the
// network reports no error and the status is 2xx; a reply that does not come
// within the time-out is aborted by the network manager and fails like any
// other network error.
#include "export/EJSONRequest.h"

#include "export/EWebService.h"

#include <QBuffer>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPixmap>
#include <QTimer>
#include <QUrl>

#include <exception>

namespace {

QNetworkReply* postJson(QNetworkAccessManager* manager, QNetworkRequest request, const QByteArray& body)
{
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    return manager->post(request, body);
}

} // namespace

QNetworkRequest EJSONRequest::requestFor(const QString& server, const char* path, bool withToken)
{
    QNetworkRequest request(QUrl(server + QLatin1String(path)));
    request.setTransferTimeout(EWebService::timeoutMs());
    // Redirects could carry the token to another origin.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (withToken && EWebService::hasToken(server))
        request.setRawHeader("x-access-token", EWebService::token(server).toUtf8());
    return request;
}

EJSONRequest::EJSONRequest(QNetworkReply* reply, Done done) : reply_(reply), done_(std::move(done))
{
    // The network layer reads on its own thread and keeps what it has read
    // until this request reads it: without a bound, an endless reply grew
    // there far past the limit while a busy machine kept the reads waiting.
    // Qt hands the bound to that thread only once the transfer has started,
    // which the reply does in a call it has queued already: the bound is set
    // in the call queued next, before any of the reply can arrive, and again
    // when the headers come, should the start have waited for the network.
    QMetaObject::invokeMethod(this, &EJSONRequest::limitReadAhead, Qt::QueuedConnection);
    connect(reply, &QNetworkReply::metaDataChanged, this, &EJSONRequest::replyHeaders);
    connect(reply, &QNetworkReply::readyRead, this, &EJSONRequest::replyData);
    connect(reply, &QNetworkReply::finished, this, &EJSONRequest::replyFinished);
    // The transfer time-out counts only silence; a server that drips or
    // never stops is ended by this one.
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, &EJSONRequest::overTime);
    timer->start(EWebService::totalTimeoutMs());
}

EJSONRequest::~EJSONRequest()
{
    if (!reply_)
        return;
    // The reply may be inside its own signal now: it goes later, and
    // neither its end nor its abort reaches this request any more.
    disconnect(reply_, nullptr, this, nullptr);
    if (reply_->isRunning())
        reply_->abort();
    reply_->deleteLater();
}

void EJSONRequest::abandon()
{
    done_ = nullptr;
    finished_ = true;
    if (reply_) {
        disconnect(reply_, nullptr, this, nullptr);
        reply_->abort();
    }
    deleteLater();
}

void EJSONRequest::stopWith(const QString& message)
{
    if (finished_ || !stopped_.isEmpty())
        return;
    stopped_ = message;
    pieces_.clear();
    // Emits finished, which ends the request; a reply that went with its
    // manager ends it here.
    if (reply_)
        reply_->abort();
    else
        replyFinished();
}

void EJSONRequest::overTime()
{
    stopWith(tr("The server did not answer in time."));
}

void EJSONRequest::limitReadAhead()
{
    // One byte past the limit: what the network layer holds then already
    // tells that a reply is too large.
    if (reply_)
        reply_->setReadBufferSize(EWebService::replyLimit() + 1);
}

void EJSONRequest::replyHeaders()
{
    // A body announced larger than the limit is refused before it is read.
    if (!reply_)
        return;
    limitReadAhead();
    bool known = false;
    const qint64 length = reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && length > EWebService::replyLimit())
        stopWith(tr("The server's answer is too large."));
}

void EJSONRequest::replyData()
{
    if (finished_ || !stopped_.isEmpty() || !reply_)
        return;
    try {
        const qint64 room = EWebService::replyLimit() - received_;
        const QByteArray piece = reply_->read(qMin(room + 1, reply_->bytesAvailable()));
        received_ += piece.size();
        pieces_.append(piece);
        if (received_ > EWebService::replyLimit())
            stopWith(tr("The server's answer is too large."));
    } catch (const std::exception&) {
        stopWith(tr("The server's answer could not be read."));
    }
}

void EJSONRequest::replyFinished()
{
    if (finished_)
        return;
    try {
        finish();
    } catch (const std::exception&) {
        // A callback that fails must not take the program with it.
        finished_ = true;
    }
}

void EJSONRequest::finish()
{
    if (reply_ && reply_->isOpen() && stopped_.isEmpty())
        replyData();
    // A last read beyond the limit ends the request itself, through abort.
    if (finished_)
        return;
    finished_ = true;
    Result result;
    result.status = reply_ ? reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
    if (!stopped_.isEmpty())
        result.error = stopped_;
    else if (!reply_ || reply_->error() == QNetworkReply::OperationCanceledError)
        result.error = tr("The server did not answer in time.");
    else if (result.status == 0 && reply_->error() != QNetworkReply::NoError)
        result.error = reply_->errorString();
    else if (result.status < 200 || result.status > 299)
        result.error = tr("The server answered with status %1.").arg(result.status);
    if (result.error.isEmpty() || stopped_.isEmpty())
        result.body = pieces_.join();
    result.ok = result.error.isEmpty();
    pieces_.clear();
    // The reply goes with the request, later: it is inside its own signal.
    deleteLater();
    if (done_)
        done_(result);
}

EJSONEquationRequest::EJSONEquationRequest(QNetworkAccessManager* manager, const QString& server,
                                           const std::string& json, Done done)
    : EJSONRequest(
        postJson(manager, requestFor(server, "/api/equations", true), QByteArray::fromStdString(json)),
        std::move(done))
{}

EJSONImageRequest::EJSONImageRequest(QNetworkAccessManager* manager, const QString& server,
                                     const QPixmap& picture, Done done)
    : EJSONRequest(
        [&] {
            auto* multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
            QHttpPart part;
            part.setHeader(QNetworkRequest::ContentTypeHeader, "image/png");
            part.setHeader(QNetworkRequest::ContentDispositionHeader,
                           "form-data; name=\"image\"; filename=\"unknown.png\"");
            part.setRawHeader("Content-Transfer-Encoding", "binary");
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            picture.toImage().save(&buffer, "PNG");
            part.setBody(png);
            multiPart->append(part);
            QNetworkReply* reply = manager->post(requestFor(server, "/api/images", true), multiPart);
            multiPart->setParent(reply);
            return reply;
        }(),
        std::move(done))
{}

EJSONDocumentRequest::EJSONDocumentRequest(QNetworkAccessManager* manager, const QString& server,
                                           const QByteArray& article, Done done)
    : EJSONRequest(postJson(manager, requestFor(server, "/api/articles", true), article), std::move(done))
{}

EJSONLoginRequest::EJSONLoginRequest(QNetworkAccessManager* manager, const QString& server,
                                     const QString& name, const QString& password, Done done)
    : EJSONRequest(postJson(manager, requestFor(server, "/api/authenticate", false),
                            EWebService::loginBody(name, password)),
                   std::move(done))
{}
