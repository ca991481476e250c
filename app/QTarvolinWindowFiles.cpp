// The window's file flows: the current file and its shown name, New, Open,
// Save and Save As. Loading and saving go through the document file layer;
// a failed read leaves the window's document as it was (damage found in the
// rest of a long document after its first screen leaves the part read, as
// an untitled document), a failed write the file on disk. A document
// converted from the older format is named after its source with ".tvdc";
// its first save asks before replacing a file of that name, which may be
// unrelated work of the user.
#include "app/QTarvolinWindow.h"

#include "app/QDocumentReading.h"
#include "app/QTarvolinWidget.h"
#include "app/QTarvolinWindowPrompts.h"
#include "app/TWaitCursor.h"
#include "document/EDocument.h"
#include "document/EParagraph.h"
#include "document/ETextFlow.h"

#include <QAction>
#include <QFileInfo>
#include <QSettings>
#include <QStatusBar>
#include <QUndoStack>

namespace {

QString folderOf(const QString& fileName)
{
    return QFileInfo(fileName).absolutePath();
}

// The document's own title: the text of its opening Title paragraph, on one
// line; empty when it opens with another kind of paragraph.
QString ownTitle(EDocument* document)
{
    ETextFlow* flow = document ? document->getFlow() : nullptr;
    const auto* first =
        flow && flow->getCount() > 0 ? dynamic_cast<EParagraph*>(flow->getElement(0)) : nullptr;
    if (!first || first->getParKind() != EParFormat::kTitle)
        return QString();
    return first->stringForm().simplified();
}

} // namespace

void QTarvolinWindow::setCurrentFile(const QString& fileName)
{
    currentFile_ = fileName;
    // A window without a file, such as a help document's, shows what its
    // document calls itself; the file path is shown otherwise ("[*]" is
    // where the mark of unsaved changes goes).
    const QString title = fileName.isEmpty() ? ownTitle(view_->getDocument()) : QString();
    if (title.isEmpty()) {
        setWindowTitle(QString());
        setWindowFilePath(fileName.isEmpty() ? QStringLiteral("untitled.tvdc") : fileName);
    } else {
        setWindowFilePath(QString());
        setWindowTitle(title + QStringLiteral("[*]"));
    }
    view_->getDocument()->setModified(false);
    if (saveAct_)
        saveAct_->setEnabled(false);
    setWindowModified(false);
    closeAllowed_ = true;
    synchMagnificationActions();
}

void QTarvolinWindow::newFile()
{
    auto* window = new QTarvolinWindow;
    window->show();
}

void QTarvolinWindow::open()
{
    const QString fileName = QTarvolinWindowPrompts::current()->openFileName(
        this, tr("Open File"), currentDirectory_, tr("Tarvolin Files (*.tvdc *.qnl)"));
    if (fileName.isEmpty())
        return;
    auto* window = new QTarvolinWindow;
    window->loadFile(fileName);
    window->show();
}

bool QTarvolinWindow::save()
{
    if (currentFile_.isEmpty())
        return saveAs();
    if (converted_ && QFileInfo::exists(currentFile_)) {
        const QString question =
            tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(currentFile_).fileName());
        if (!QTarvolinWindowPrompts::current()->confirmReplace(this, tr("Tarvolin"), question))
            return saveAs();
    }
    return saveFile(currentFile_);
}

bool QTarvolinWindow::saveAs()
{
    // Asked before the name: a rest found damaged changes what there is to save.
    if (!finishReading())
        return false;
    const QString proposed =
        currentFile_.isEmpty() ? currentDirectory_ + QStringLiteral("/untitled.tvdc") : currentFile_;
    const QString fileName = QTarvolinWindowPrompts::current()->saveFileName(this, tr("Save File"), proposed,
                                                                             tr("Tarvolin Files (*.tvdc)"));
    if (fileName.isEmpty())
        return false;
    return saveFile(fileName);
}

void QTarvolinWindow::loadFile(const QString& fileName)
{
    QString reason;
    TDocumentFile::Loaded loaded;
    {
        TWaitCursor wait;
        // Only the first screen's worth of a long document is read before it
        // is shown; the rest follows between events.
        loaded = TDocumentFile::loadFirstPart(fileName, &reason);
    }
    if (!loaded.document) {
        QTarvolinWindowPrompts::current()->warning(this, tr("Tarvolin"),
                                                   tr("Cannot read file %1:\n%2.").arg(fileName, reason));
        return;
    }
    takeLoadedDocument(fileName, std::move(loaded));
}

void QTarvolinWindow::takeLoadedDocument(const QString& fileName, TDocumentFile::Loaded loaded)
{
    const bool converted = TDocumentFile::isLegacyPath(fileName);
    const QString name = converted ? TDocumentFile::convertedPath(fileName) : fileName;
    delete reading_;
    std::unique_ptr<TDocumentFile::Reading> rest = std::move(loaded.rest);
    view_->replaceDocument(std::move(loaded.document), std::move(loaded.slides), std::move(loaded.web));
    currentDirectory_ = folderOf(name);
    QSettings().setValue("path/currentPath", currentDirectory_);
    setCurrentFile(name);
    // A converted document opens like any other: Save waits for a change
    // (Save As is always there), and its first save asks before replacing a
    // file of the converted name.
    converted_ = converted;
    statusBar()->showMessage(tr("File loaded"), 2000);
    // Messages about the read name the file the user opened, not the name a
    // converted document will be saved under.
    if (rest)
        reading_ = new QDocumentReading(this, std::move(rest), fileName, loaded.unreadParts);
    // What could not be read is gone from the document: say so now, not when
    // a save has made the loss permanent.
    if (loaded.unreadParts > 0)
        QTarvolinWindowPrompts::current()->warning(
            this, tr("Tarvolin"),
            tr("Parts of %1 could not be read and will be lost if the document is saved.")
                .arg(QFileInfo(fileName).fileName()));
}

bool QTarvolinWindow::finishReading()
{
    return view_->getDocument()->finishReading();
}

bool QTarvolinWindow::saveFile(const QString& fileName)
{
    // A rest found damaged now leaves a shorter document than the one the
    // user asked to save, and maybe under the file's own name: nothing is
    // written, and the window has said why.
    if (!finishReading())
        return false;
    currentDirectory_ = folderOf(fileName);
    QSettings().setValue("path/currentPath", currentDirectory_);
    QString reason;
    bool saved = false;
    {
        TWaitCursor wait;
        saved = TDocumentFile::save(fileName, view_->getDocument(), view_->getSlideShow(),
                                    view_->getWebExportPrefs(), &reason);
    }
    if (!saved) {
        QTarvolinWindowPrompts::current()->warning(this, tr("Tarvolin"),
                                                   tr("Cannot write file %1:\n%2.").arg(fileName, reason));
        return false;
    }
    view_->getUndoStack()->setClean();
    setCurrentFile(fileName);
    converted_ = false;
    statusBar()->showMessage(tr("File saved"), 2000);
    closeAllowed_ = true;
    return true;
}
