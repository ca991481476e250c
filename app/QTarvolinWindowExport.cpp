// The window's export flows: LaTeX, an HTML page and the web service. The
// file exports ask for a file, let the document write itself through the
// export's writer and report what went wrong: a file that cannot be written,
// and picture files that could not be saved or that replaced files of the
// same name. The web export edits the preferences in its dialog and hands
// the document to an export task, one at a time per window, whose progress
// is shown with a Cancel button and whose end is reported (a published
// page's address in a message the user can copy it from).
#include "app/QTarvolinWindow.h"

#include "app/QTarvolinWidget.h"
#include "app/QTarvolinWindowPrompts.h"
#include "app/TWaitCursor.h"
#include "document/EDocument.h"
#include "export/EHTMLFileStream.h"
#include "export/EJSONTask.h"
#include "export/ETeXStream.h"
#include "export/EWebService.h"
#include "export/WebDocumentDialog.h"

#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QProgressDialog>
#include <QStatusBar>
#include <QTextStream>

namespace {

// The progress dialog of the window's publication, while one runs.
const QString kPublishProgress = QStringLiteral("publishProgress");

// Failed and replaced picture files in one message, or empty when none.
QString pictureReport(const QStringList& failed, const QStringList& replaced)
{
    QString report;
    if (!failed.isEmpty())
        report += QTarvolinWindow::tr("These picture files could not be written:\n%1").arg(failed.join('\n'));
    if (!replaced.isEmpty()) {
        if (!report.isEmpty())
            report += QStringLiteral("\n\n");
        report += QTarvolinWindow::tr("These picture files were replaced:\n%1").arg(replaced.join('\n'));
    }
    return report;
}

// The window-modal progress of a publication, with its Cancel button, told
// of each step the task takes.
QProgressDialog* publishProgress(QWidget* window, EJSONTask* task, const EWebExportPrefs& prefs)
{
    auto* progress = new QProgressDialog(window);
    progress->setObjectName(kPublishProgress);
    progress->setWindowTitle(QTarvolinWindow::tr("Publishing"));
    progress->setLabelText(QTarvolinWindow::tr("Publishing \"%1\" on %2...").arg(prefs.title, prefs.server));
    progress->setCancelButtonText(QTarvolinWindow::tr("Cancel"));
    progress->setWindowModality(Qt::WindowModal);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->setMinimumDuration(0);
    progress->setRange(0, 0);
    // A window-modal progress dialog runs the event loop when its value is
    // set: set from the event loop, not from inside a reply's handler.
    QObject::connect(
        task, &EJSONTask::progress, progress,
        [progress](int done, int total) {
            // The last step is the article.
            const QString uploading = QTarvolinWindow::tr("Uploading the equations and pictures: %1 of %2.");
            progress->setLabelText(done + 1 < total ? uploading.arg(done).arg(total - 1)
                                                    : QTarvolinWindow::tr("Sending the article."));
            progress->setRange(0, total);
            progress->setValue(done);
        },
        Qt::QueuedConnection);
    QObject::connect(progress, &QProgressDialog::canceled, task, &EJSONTask::cancel);
    return progress;
}

} // namespace

QString QTarvolinWindow::documentBaseName() const
{
    return currentFile_.isEmpty() ? QStringLiteral("untitled") : QFileInfo(currentFile_).baseName();
}

template <typename Write>
bool QTarvolinWindow::writeExport(const QString& fileName, Write write)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        QTarvolinWindowPrompts::current()->warning(
            this, tr("Tarvolin"), tr("Cannot write file %1:\n%2.").arg(fileName, file.errorString()));
        return false;
    }
    QString report;
    bool written = false;
    {
        TWaitCursor wait;
        {
            QTextStream stream(&file);
            stream.setCodec("UTF-8");
            report = write(&stream);
            stream.flush();
        }
        written = file.error() == QFileDevice::NoError && file.flush();
        file.close();
    }
    if (!written) {
        QTarvolinWindowPrompts::current()->warning(
            this, tr("Tarvolin"), tr("Cannot write file %1:\n%2.").arg(fileName, file.errorString()));
        return false;
    }
    if (!report.isEmpty())
        QTarvolinWindowPrompts::current()->warning(this, tr("Tarvolin"), report);
    return true;
}

void QTarvolinWindow::exportTeX()
{
    if (!finishReading())
        return;
    const QString fileName = QTarvolinWindowPrompts::current()->saveFileName(
        this, tr("Export to LaTeX"), currentDirectory_ + QLatin1Char('/') + documentBaseName() + ".tex",
        tr("TeX Files (*.tex)"));
    if (fileName.isEmpty())
        return;
    const QFileInfo info(fileName);
    EDocument* document = view_->getDocument();
    writeExport(fileName, [&](QTextStream* stream) {
        ETeXStream out(stream, info.baseName(), info.absolutePath());
        document->exportToTeX(&out);
        return pictureReport(out.failedPictures(), out.replacedPictures());
    });
}

void QTarvolinWindow::exportHTML()
{
    if (!finishReading())
        return;
    const QString fileName = QTarvolinWindowPrompts::current()->saveFileName(
        this, tr("Export to HTML"), currentDirectory_ + QLatin1Char('/') + documentBaseName() + ".html",
        tr("HTML Files (*.html)"));
    if (fileName.isEmpty())
        return;
    const QFileInfo info(fileName);
    EDocument* document = view_->getDocument();
    const QString title = documentBaseName();
    writeExport(fileName, [&](QTextStream* stream) {
        EHTMLFileStream out(stream, info.absolutePath(), info.baseName(), title);
        document->writeToHTML(&out);
        return pictureReport(out.failedPictures(), out.replacedPictures());
    });
}

void QTarvolinWindow::exportJSON()
{
    // One publication at a time: while one runs, its progress is shown.
    if (auto* running = findChild<QProgressDialog*>(kPublishProgress, Qt::FindDirectChildrenOnly)) {
        running->show();
        running->raise();
        running->activateWindow();
        return;
    }
    if (!finishReading())
        return;
    // The dialog edits a copy: the document's preferences change only when
    // it is accepted.
    EWebExportPrefs prefs = view_->getWebExportPrefs();
    const QString base = documentBaseName();
    if (prefs.server.isEmpty())
        prefs.server = QString::fromLatin1(EWebService::kDefaultServer);
    if (prefs.path.isEmpty())
        prefs.path = base;
    if (prefs.title.isEmpty())
        prefs.title = base;
    auto manager = std::make_unique<QNetworkAccessManager>();
    WebDocumentDialog dialog(prefs, manager.get(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (prefs != view_->getWebExportPrefs()) {
        view_->getWebExportPrefs() = prefs;
        view_->getDocument()->markChanged(true);
    }
    // The window owns the task, so a window that closes ends its export.
    auto* task = new EJSONTask(prefs, std::move(manager), view_->getDocument());
    task->setParent(this);
    task->setConfirmRawHTML([this](int sections) {
        return QMessageBox::question(this, tr("Tarvolin"),
                                     tr("The document holds %n raw HTML section(s), which will be published "
                                        "as they are. Publish them?",
                                        nullptr, sections),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               == QMessageBox::Yes;
    });

    QProgressDialog* progress = publishProgress(this, task, prefs);
    connect(task, &EJSONTask::finished, this, [this, task, progress](bool published, const QString& message) {
        // Gone without a word (closing it would count as a cancel), and no
        // longer the running publication's.
        progress->disconnect();
        progress->hide();
        progress->setObjectName(QString());
        progress->deleteLater();
        statusBar()->showMessage(message);
        if (published) {
            auto* box =
                new QMessageBox(QMessageBox::Information, tr("Tarvolin"), message, QMessageBox::Ok, this);
            box->setObjectName(QStringLiteral("publishedMessage"));
            box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->setWindowModality(Qt::WindowModal);
            box->show();
        } else if (!task->wasCancelled()) {
            QTarvolinWindowPrompts::current()->warning(this, tr("Tarvolin"), message);
        }
    });
    progress->show();
    task->doTask();
}
