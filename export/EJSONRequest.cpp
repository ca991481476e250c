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
#include <QUrl>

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
    connect(reply_, &QNetworkReply::finished, this, &EJSONRequest::replyFinished);
}

void EJSONRequest::replyFinished()
{
    Result result;
    result.status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply_->isOpen())
        result.body = reply_->readAll();
    if (reply_->error() == QNetworkReply::OperationCanceledError)
        result.error = tr("The server did not answer in time.");
    else if (result.status == 0 && reply_->error() != QNetworkReply::NoError)
        result.error = reply_->errorString();
    else if (result.status < 200 || result.status > 299)
        result.error = tr("The server answered with status %1.").arg(result.status);
    result.ok = result.error.isEmpty();
    reply_->deleteLater();
    deleteLater();
    if (done_)
        done_(result);
}

EJSONEquationRequest::EJSONEquationRequest(QNetworkAccessManager* manager, const QString& server,
                                           const std::string& json, Done done)
    : EJSONRequest(
        [&] {
            QNetworkRequest request = requestFor(server, "/api/equations", true);
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
            return manager->post(request, QByteArray::fromStdString(json));
        }(),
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
    : EJSONRequest(
        [&] {
            QNetworkRequest request = requestFor(server, "/api/articles", true);
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
            return manager->post(request, article);
        }(),
        std::move(done))
{}

EJSONLoginRequest::EJSONLoginRequest(QNetworkAccessManager* manager, const QString& server,
                                     const QString& name, const QString& password, Done done)
    : EJSONRequest(
        [&] {
            QNetworkRequest request = requestFor(server, "/api/authenticate", false);
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
            return manager->post(request, EWebService::loginBody(name, password));
        }(),
        std::move(done))
{}
