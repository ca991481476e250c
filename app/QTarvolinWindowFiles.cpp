// The window's file flows: the current file and its shown name, New, Open,
// Save and Save As. Reading and writing documents belongs to the document
// file layer; until it exists, loading and saving report the failure in the
// program's read and write error boxes instead of pretending to succeed.
#include "app/QTarvolinWindow.h"

#include "app/QTarvolinWidget.h"
#include "document/EDocument.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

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
    QFile file(fileName);
    const QString reason = file.open(QIODevice::ReadOnly) ? tr("no document reader is available")
                                                          : file.errorString();
    QMessageBox::warning(this, tr("Tarvolin"), tr("Cannot read file %1:\n%2.").arg(fileName, reason),
                         QMessageBox::Ok);
}

bool QTarvolinWindow::saveFile(const QString& fileName)
{
    QMessageBox::warning(this, tr("Tarvolin"),
                         tr("Cannot write file %1:\n%2.").arg(fileName, tr("no document writer is available")),
                         QMessageBox::Ok);
    return false;
}
