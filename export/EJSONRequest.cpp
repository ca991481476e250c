// Posting and the examination of replies. A reply counts only when the
// network reports no error and the status is 2xx; a reply that does not come
// within the time-out is aborted by the network client and fails like any
// other network error.
#include "export/EJSONRequest.h"

#include "export/EWebService.h"
#include "framework/TNetwork.h"

#include <QBuffer>
#include <QIODevice>
#include <QPixmap>
#include <QTimer>
#include <QUrl>

#include <exception>

TNetwork::HttpRequest EJSONRequest::requestFor(const QString& server, const char* path, bool withToken)
{
    // The client never follows a redirect: it could carry the token to
    // another origin.
    TNetwork::HttpRequest request;
    request.url = QUrl(server + QLatin1String(path));
    request.transferTimeoutMs = EWebService::timeoutMs();
    if (withToken && EWebService::hasToken(server))
        request.headers.emplace_back("x-access-token", EWebService::token(server).toUtf8());
    return request;
}

EJSONRequest::EJSONRequest(std::unique_ptr<TNetwork::HttpReply> reply, Done done)
    : reply_(std::move(reply)), done_(std::move(done))
{
    reply_->setReadyReadHandler([this] { replyData(); });
    reply_->setFinishedHandler([this] { replyFinished(); });
    // The transfer time-out counts only silence; a server that drips or
    // never stops is ended by this one.
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, &EJSONRequest::overTime);
    timer->start(EWebService::totalTimeoutMs());
}

EJSONRequest::~EJSONRequest() = default;

void EJSONRequest::stopWith(const QString& message)
{
    if (finished_ || !stopped_.isEmpty())
        return;
    stopped_ = message;
    body_.clear();
    body_.squeeze();
    // Emits finished, which ends the request.
    reply_->abort();
}

void EJSONRequest::overTime()
{
    stopWith(tr("The server did not answer in time."));
}

void EJSONRequest::replyData()
{
    if (finished_ || !stopped_.isEmpty())
        return;
    try {
        const qint64 room = EWebService::replyLimit() - body_.size();
        QIODevice* device = reply_->device();
        body_ += device->read(qMin(room + 1, device->bytesAvailable()));
        if (body_.size() > EWebService::replyLimit())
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
    if (reply_->device()->isOpen() && stopped_.isEmpty())
        replyData();
    // A last read beyond the limit ends the request itself, through abort.
    if (finished_)
        return;
    finished_ = true;
    Result result;
    result.status = reply_->status();
    if (!stopped_.isEmpty())
        result.error = stopped_;
    else if (reply_->error() == TNetwork::HttpReply::Error::Canceled)
        result.error = tr("The server did not answer in time.");
    else if (result.status == 0 && reply_->error() != TNetwork::HttpReply::Error::None)
        result.error = reply_->errorString();
    else if (result.status < 200 || result.status > 299)
        result.error = tr("The server answered with status %1.").arg(result.status);
    if (result.error.isEmpty() || stopped_.isEmpty())
        result.body = body_;
    result.ok = result.error.isEmpty();
    body_.clear();
    // The reply goes with the request, later: it is inside its own signal.
    deleteLater();
    if (done_)
        done_(result);
}

EJSONEquationRequest::EJSONEquationRequest(TNetwork::HttpClient* client, const QString& server,
                                           const std::string& json, Done done)
    : EJSONRequest(client->post(requestFor(server, "/api/equations", true), "application/json",
                                QByteArray::fromStdString(json)),
                   std::move(done))
{}

EJSONImageRequest::EJSONImageRequest(TNetwork::HttpClient* client, const QString& server,
                                     const QPixmap& picture, Done done)
    : EJSONRequest(
        [&] {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            picture.toImage().save(&buffer, "PNG");
            return client->postPng(requestFor(server, "/api/images", true), "image", "unknown.png", png);
        }(),
        std::move(done))
{}

EJSONDocumentRequest::EJSONDocumentRequest(TNetwork::HttpClient* client, const QString& server,
                                           const QByteArray& article, Done done)
    : EJSONRequest(client->post(requestFor(server, "/api/articles", true), "application/json", article),
                   std::move(done))
{}

EJSONLoginRequest::EJSONLoginRequest(TNetwork::HttpClient* client, const QString& server,
                                     const QString& name, const QString& password, Done done)
    : EJSONRequest(client->post(requestFor(server, "/api/authenticate", false), "application/json",
                                EWebService::loginBody(name, password)),
                   std::move(done))
{}
