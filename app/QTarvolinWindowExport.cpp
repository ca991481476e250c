// The window's export flows: LaTeX and an HTML page. Each asks for a file,
// lets the document write itself through the export's writer and reports
// what went wrong: a file that cannot be written, and picture files that
// could not be saved or that replaced files of the same name.
#include "app/QTarvolinWindow.h"

#include "app/QTarvolinWidget.h"
#include "app/QTarvolinWindowPrompts.h"
#include "document/EDocument.h"
#include "export/EHTMLFileStream.h"
#include "export/ETeXStream.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStatusBar>
#include <QTextStream>

namespace {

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
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QString report;
    {
        QTextStream stream(&file);
        stream.setCodec("UTF-8");
        report = write(&stream);
        stream.flush();
    }
    const bool written = file.error() == QFileDevice::NoError && file.flush();
    file.close();
    QGuiApplication::restoreOverrideCursor();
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
