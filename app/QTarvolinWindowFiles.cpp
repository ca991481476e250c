// The window's file flows: the current file and its shown name, New, Open,
// Save and Save As. Loading and saving go through the document file layer;
// a failed read leaves the window's document as it was, a failed write the
// file on disk.
#include "app/QTarvolinWindow.h"

#include "app/QTarvolinWidget.h"
#include "app/TDocumentFile.h"
#include "document/EDocument.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QSettings>
#include <QStatusBar>
#include <QUndoStack>

void QTarvolinWindow::setCurrentFile(const QString& fileName)
{
    currentFile_ = fileName;
    setWindowFilePath(fileName.isEmpty() ? QStringLiteral("untitled.tvdc") : fileName);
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
    const QString fileName = QFileDialog::getOpenFileName(this, tr("Open File"), currentDirectory_,
                                                          tr("Tarvolin Files (*.tvdc *.qnl)"));
    if (fileName.isEmpty())
        return;
    auto* window = new QTarvolinWindow;
    window->loadFile(fileName);
    window->show();
}

bool QTarvolinWindow::save()
{
    return currentFile_.isEmpty() ? saveAs() : saveFile(currentFile_);
}

bool QTarvolinWindow::saveAs()
{
    const QString proposed =
        currentFile_.isEmpty() ? currentDirectory_ + QStringLiteral("/untitled.tvdc") : currentFile_;
    const QString fileName =
        QFileDialog::getSaveFileName(this, tr("Save File"), proposed, tr("Tarvolin Files (*.tvdc)"));
    if (fileName.isEmpty())
        return false;
    return saveFile(fileName);
}

void QTarvolinWindow::loadFile(const QString& fileName)
{
    QString reason;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    TDocumentFile::Loaded loaded = TDocumentFile::load(fileName, &reason);
    QGuiApplication::restoreOverrideCursor();
    if (!loaded.document) {
        QMessageBox::warning(this, tr("Tarvolin"), tr("Cannot read file %1:\n%2.").arg(fileName, reason),
                             QMessageBox::Ok);
        return;
    }
    view_->replaceDocument(loaded.document.release(), loaded.slides.release(), loaded.web.release());
    currentDirectory_ = QFileInfo(fileName).absolutePath();
    QSettings().setValue("path/currentPath", currentDirectory_);
    setCurrentFile(fileName);
    statusBar()->showMessage(tr("File loaded"), 2000);
}

bool QTarvolinWindow::saveFile(const QString& fileName)
{
    currentDirectory_ = QFileInfo(fileName).absolutePath();
    QSettings().setValue("path/currentPath", currentDirectory_);
    QString reason;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool saved = TDocumentFile::save(fileName, view_->getDocument(), view_->getSlideShow(),
                                           view_->getWebExportPrefs(), &reason);
    QGuiApplication::restoreOverrideCursor();
    if (!saved) {
        QMessageBox::warning(this, tr("Tarvolin"), tr("Cannot write file %1:\n%2.").arg(fileName, reason),
                             QMessageBox::Ok);
        return false;
    }
    view_->getUndoStack()->setClean();
    setCurrentFile(fileName);
    statusBar()->showMessage(tr("File saved"), 2000);
    closeAllowed_ = true;
    return true;
}
