// One web export: the first pass uploads every displayed equation and
// picture, the reply that completes the last upload starts the second pass,
// which posts the article. Every reply is examined: a failed upload, a bad id
// or a time-out ends the export with a message and no article; a 401 drops
// the login token of the server's origin. The task tells how far it has got
// and can be cancelled. Runs on the GUI thread; the task deletes itself (and
// its network manager) after it has finished.
#pragma once

#include "export/EWebExportPrefs.h"

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class EDocument;
class EParagraph;
class QNetworkAccessManager;
class QPixmap;

class EJSONTask : public QObject {
    Q_OBJECT
public:
    // Takes the manager.
    EJSONTask(const EWebExportPrefs& prefs, std::unique_ptr<QNetworkAccessManager> manager,
              EDocument* document);
    ~EJSONTask() override;

    // Asked after the first pass when the document holds raw HTML sections:
    // publishing them needs the user's consent. Without a question the
    // export goes on.
    void setConfirmRawHTML(std::function<bool(int sections)> confirm)
    {
        confirmRawHTML_ = std::move(confirm);
    }

    void doTask();
    // Stops the export where it stands: the requests on their way are
    // abandoned and finished() says so. Nothing once the task has finished.
    void cancel();
    bool wasCancelled() const { return cancelled_; }

    void equationWritePending(const EParagraph* p, const std::string& json);
    void imageWritePending(int number, const QPixmap& picture);
    QString getEquationId(const EParagraph* p) const;
    QString getImageId(int number) const;
    // The "equations" and "images" arrays of the article object: equations
    // in document order, pictures by number.
    QByteArray getAllEquationsJSON() const;
    QByteArray getAllImagesJSON() const;
    // The article object posted at the end.
    QByteArray articleJSON(const QByteArray& content) const;

    const QString& getServerURL() const { return prefs_.server; }
    // The options as JSON, "{}" when empty or not a valid literal.
    QString getOptions() const;

    // Where the article is shown once published.
    QString pageAddress() const;

signals:
    // After the first pass and after each upload's reply: the steps done of
    // all the steps (each upload, then the article).
    void progress(int done, int total);
    // Once, at the end: published (the message then holds the page's
    // address), or the reason it was not.
    void finished(bool published, const QString& message);

private:
    void uploadDone(bool ok, const QString& error, int status);
    void fail(const QString& message);
    void finishIfDone();
    void secondPass();
    void reportProgress();
    void end(bool published, const QString& message);

    EWebExportPrefs prefs_;
    // Goes before the requests (the task's children): its replies end
    // with it, unheard.
    std::unique_ptr<QNetworkAccessManager> manager_;
    EDocument* document_;
    std::vector<std::pair<const EParagraph*, QString>> equations_;
    std::map<int, QString> images_;
    int pending_ = 0;
    bool inFirstPass_ = false;
    bool over_ = false;
    // Set once finished() has been emitted.
    bool ended_ = false;
    bool articleSent_ = false;
    bool cancelled_ = false;
    int htmlSections_ = 0;
    std::function<bool(int)> confirmRawHTML_;
};
