// The two passes and the bookkeeping of their uploads. Ids are stored by
// key as replies come in any order; the second pass starts only when every
// upload has answered and the first pass has ended. After a failure the task
// ignores the replies still on their way.
#include "export/EJSONTask.h"

#include "document/EDocument.h"
#include "document/ETextFlow.h"
#include "export/EJSONRequest.h"
#include "export/EJSONStreams.h"
#include "export/EWebService.h"
#include "export/JParser.h"
#include "mathmodel/ScriptNode.h"

#include <QNetworkAccessManager>
#include <QPixmap>

#include <exception>

// The preferences are copied, but the document is only pointed to: it must outlive both passes.
EJSONTask::EJSONTask(const EWebExportPrefs& prefs, std::unique_ptr<QNetworkAccessManager> manager,
                     EDocument* document)
    : prefs_(prefs), manager_(std::move(manager)), document_(document)
{}

// Defined here, where QNetworkAccessManager is a complete type, as the unique_ptr needs to delete
// it.
EJSONTask::~EJSONTask() = default;

void EJSONTask::doTask()
{
    QString reason;
    if (!EWebService::isAllowedServer(prefs_.server, &reason)) {
        fail(reason);
        return;
    }
    // Runs from the dialog's slot: nothing thrown may leave it.
    try {
        EJSONFirstStream first(this);
        // While this is set, finishIfDone() does nothing: pending_ may be 0 between two uploads
        // although more paragraphs are still to come.
        inFirstPass_ = true;
        {
            ScriptEnable scope;
            document_->getFlow()->writeToHTML(&first);
        }
        inFirstPass_ = false;
        htmlSections_ = first.htmlSectionCount();
    } catch (const std::exception&) {
        inFirstPass_ = false;
        fail(tr("The document could not be written for the web."));
        return;
    }
    reportProgress();
    // A document without equations or pictures gets no upload reply, so this call is what starts
    // its second pass.
    finishIfDone();
}

void EJSONTask::cancel()
{
    // Tests ended_ and not over_, because over_ is already set while the article is on its way and
    // that request can still be cancelled.
    if (ended_)
        return;
    over_ = true;
    cancelled_ = true;
    // Every request is made a direct child of the task, so this finds them all. Abandoned requests
    // do not call back, so pending_ stays as it is.
    for (EJSONRequest* request : findChildren<EJSONRequest*>(QString(), Qt::FindDirectChildrenOnly))
        request->abandon();
    end(false, articleSent_ ? tr("Publishing was cancelled after the article was sent; the server may "
                                 "publish it all the same.")
                            : tr("Publishing was cancelled; the article was not sent."));
}

void EJSONTask::reportProgress()
{
    if (over_ || inFirstPass_)
        return;
    const int uploads = int(equations_.size() + images_.size());
    // The article counts as one more step: with 3 equations, 2 pictures and 1 reply outstanding
    // this reports 4 of 6. When the last upload has answered it stands at 5 of 6, and the end is
    // told by finished().
    emit progress(uploads - pending_, uploads + 1);
}

void EJSONTask::end(bool published, const QString& message)
{
    if (ended_)
        return;
    // Set before the signal, so that a slot calling cancel() finds the task ended and finished()
    // is not emitted twice. Deletion is deferred, since callers further up the stack still use the
    // task.
    ended_ = true;
    emit finished(published, message);
    deleteLater();
}

QString EJSONTask::pageAddress() const
{
    return EWebService::pageAddress(prefs_.server, prefs_.path);
}

void EJSONTask::equationWritePending(const EParagraph* p, const std::string& json)
{
    equations_.emplace_back(p, QString());
    ++pending_;
    // The callback keeps the index and not a reference, because the vector may move its entries as
    // later equations are added.
    const size_t index = equations_.size() - 1;
    auto* request = new EJSONEquationRequest(
        manager_.get(), prefs_.server, json, [this, index](const EJSONRequest::Result& result) {
            const QString id = QString::fromUtf8(result.body).trimmed();
            if (!over_ && result.ok && EWebService::isValidId(id))
                equations_[index].second = id;
            // A successful reply with an invalid id arrives here as a failure with an empty error,
            // for which uploadDone() supplies the message.
            uploadDone(result.ok && EWebService::isValidId(id), result.error, result.status);
        });
    // Owned by the task: a task that has ended takes its requests with it.
    request->setParent(this);
}

void EJSONTask::imageWritePending(int number, const QPixmap& picture)
{
    images_[number] = QString();
    ++pending_;
    auto* request = new EJSONImageRequest(
        manager_.get(), prefs_.server, picture, [this, number](const EJSONRequest::Result& result) {
            const QString id = QString::fromUtf8(result.body).trimmed();
            if (!over_ && result.ok && EWebService::isValidId(id))
                images_[number] = id;
            uploadDone(result.ok && EWebService::isValidId(id), result.error, result.status);
        });
    request->setParent(this);
}

void EJSONTask::uploadDone(bool ok, const QString& error, int status)
{
    // Counted down for failed replies as well, and before the test of over_, so pending_ is the
    // number of uploads still unanswered.
    --pending_;
    if (over_)
        return;
    if (status == 401)
        EWebService::dropToken(prefs_.server);
    if (!ok) {
        fail(error.isEmpty() ? tr("The server did not answer with an id.") : error);
        return;
    }
    reportProgress();
    finishIfDone();
}

void EJSONTask::finishIfDone()
{
    // Called after the first pass and after each good reply; only the call that finds no upload
    // outstanding gets past this line.
    if (over_ || inFirstPass_ || pending_ > 0)
        return;
    if (htmlSections_ > 0 && confirmRawHTML_ && !confirmRawHTML_(htmlSections_)) {
        fail(tr("The export was cancelled."));
        return;
    }
    // The question ran an event loop: the export may have been cancelled.
    if (over_)
        return;
    try {
        secondPass();
    } catch (const std::exception&) {
        // secondPass() sets over_ at its start, and fail() returns at once while it is set;
        // without this reset the task would never emit finished().
        over_ = false;
        fail(tr("The document could not be written for the web."));
    }
}

void EJSONTask::fail(const QString& message)
{
    // The first failure wins: if two uploads fail, the second changes neither the message nor the
    // outcome.
    if (over_)
        return;
    over_ = true;
    end(false, tr("The document was not published. %1").arg(message));
}

QString EJSONTask::getEquationId(const EParagraph* p) const
{
    for (const auto& entry : equations_)
        if (entry.first == p)
            return entry.second;
    return QString();
}

QString EJSONTask::getImageId(int number) const
{
    auto found = images_.find(number);
    return found == images_.end() ? QString() : found->second;
}

QByteArray EJSONTask::getAllEquationsJSON() const
{
    QByteArray out = "[";
    for (const auto& entry : equations_) {
        // An equation still without an id is left out of the array.
        if (entry.second.isEmpty())
            continue;
        // Before the first id out holds only the bracket, size 1, so a comma is put only between
        // ids.
        if (out.size() > 1)
            out += ',';
        out += EWebService::jsonString(entry.second);
    }
    return out + "]";
}

QByteArray EJSONTask::getAllImagesJSON() const
{
    QByteArray out = "[";
    // The map runs in ascending key order, so picture 2 stands before picture 10 whatever order
    // the replies came in.
    for (const auto& entry : images_) {
        if (out.size() > 1)
            out += ',';
        out += EWebService::jsonString(entry.second);
    }
    return out + "]";
}

QByteArray EJSONTask::articleJSON(const QByteArray& content) const
{
    // The options go in as they are because getOptions() returns JSON already; path, title and
    // content are turned into JSON strings first.
    return "{\"path\":" + EWebService::jsonString(prefs_.path)
           + ",\"title\":" + EWebService::jsonString(prefs_.title) + ",\"options\":" + getOptions().toUtf8()
           + ",\"content\":" + EWebService::jsonString(QString::fromUtf8(content))
           + ",\"equations\":" + getAllEquationsJSON() + ",\"images\":" + getAllImagesJSON() + "}";
}

void EJSONTask::secondPass()
{
    // From here on progress reports and fail() do nothing, which is why the article's callback
    // calls end() directly.
    over_ = true;
    EJSONSecondStream second(this);
    {
        ScriptEnable scope;
        document_->writeToHTML(&second);
    }
    const QByteArray article = articleJSON(second.article());
    auto* request = new EJSONDocumentRequest(
        manager_.get(), prefs_.server, article, [this](const EJSONRequest::Result& result) {
            if (result.status == 401)
                EWebService::dropToken(prefs_.server);
            end(result.ok, result.ok ? tr("The document was published at %1.").arg(pageAddress())
                                     : tr("The article was not published. %1").arg(result.error));
        });
    request->setParent(this);
    // Set only once the request has been created, so cancel() can tell whether the server may
    // already have the article.
    articleSent_ = true;
}

QString EJSONTask::getOptions() const
{
    // Options read from a file are checked again: the article stays JSON.
    JParser parser(prefs_.options.toStdString());
    const std::string json = parser.doParse();
    // Options that do not parse, or parse to nothing, become an empty object, so the article
    // always has an options value.
    return parser.succeeded() && !json.empty() ? QString::fromStdString(json) : QStringLiteral("{}");
}
