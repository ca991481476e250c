// The window's page setup, printing, text options and Help menu: printing
// runs one print job over the view's document after the platform's print
// dialog; the help documents open from the Documentation folder as untitled
// copies.
#include "app/QTarvolinWindow.h"

#include "app/QTarvolinWidget.h"
#include "app/QTarvolinWindowPrompts.h"
#include "app/TResources.h"
#include "document/EDocument.h"
#include "features/EPrintingJob.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

// Run this once per window, after the actions exist: a second call would connect every action
// again, and each menu choice would then run its slot twice.
void QTarvolinWindow::initPrintingAndHelpActions()
{
    connect(pageSetupAct_, &QAction::triggered, this, &QTarvolinWindow::pageSetup);
    connect(printAct_, &QAction::triggered, this, &QTarvolinWindow::print);
    connect(textOptionsAct_, &QAction::triggered, this, &QTarvolinWindow::textOptions);
    connect(aboutAct_, &QAction::triggered, this, &QTarvolinWindow::about);
    connect(documentationAct_, &QAction::triggered, this, &QTarvolinWindow::documentation);
    connect(samplesAct_, &QAction::triggered, this, &QTarvolinWindow::gallery);
}

void QTarvolinWindow::pageSetup()
{
    view_->getDocument()->doPrintingOptionsDialog();
}

void QTarvolinWindow::print()
{
    // A long document may still be coming in by steps, and a job started now would lack the rest.
    // A false answer ends the command before any dialog appears.
    if (!finishReading())
        return;
    QPrinter printer(QPrinter::HighResolution);
    // The dialog writes the user's choices into this same printer, so the job has to be built from
    // it after exec() returns. The printer is declared first and so outlives both the dialog and
    // the job.
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    EPrintingJob job(&printer, view_->getDocument());
    job.print();
    view_->update();
}

void QTarvolinWindow::textOptions()
{
    view_->getDocument()->doTextOptionsDialog();
}

void QTarvolinWindow::about()
{
    QMessageBox::about(this, tr("About Tarvolin"),
                       tr("Tarvolin Version 3.2.3, September 2021\n"
                          "Tarvolin is written by the Tarvolin project and may be used and shared freely.\n"
                          "For a tour of the program, choose Tarvolin Documentation in the Help menu."));
}

void QTarvolinWindow::documentation()
{
    openHelpDocument(QStringLiteral("Read Me First.tvdc"));
}

void QTarvolinWindow::gallery()
{
    openHelpDocument(QStringLiteral("Gallery.tvdc"));
}

// Answers the new window, or null once the user has been warned. The window is created only after
// the load has succeeded, so neither failure leaves an empty one behind.
QTarvolinWindow* QTarvolinWindow::openHelpDocument(const QString& name)
{
    const QString folder = bundleFolder(QStringLiteral("Documentation"));
    // An empty folder must stay an empty path: QDir treats an empty name as the current directory,
    // so "Gallery.tvdc" would be looked for wherever the program was started.
    const QString path = folder.isEmpty() ? QString() : QDir(folder).filePath(name);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        QTarvolinWindowPrompts::current()->warning(
            this, tr("Tarvolin"),
            tr("The help document \"%1\" is missing from this installation.").arg(name));
        return nullptr;
    }
    QString reason;
    // load() reads the whole file at once, unlike loadFirstPart(), so no unread rest has to be
    // handed to the window.
    TDocumentFile::Loaded loaded = TDocumentFile::load(path, &reason);
    if (!loaded.document) {
        // Both texts go in with one arg() call, so a "%2" inside the name is not taken for the
        // place of the reason.
        QTarvolinWindowPrompts::current()->warning(
            this, tr("Tarvolin"), tr("Cannot read the help document %1:\n%2.").arg(name, reason));
        return nullptr;
    }
    // An untitled copy: saving asks for a name instead of writing into the
    // installation.
    auto* window = new QTarvolinWindow;
    window->getView()->replaceDocument(std::move(loaded.document), std::move(loaded.slides),
                                       std::move(loaded.web));
    window->setCurrentFile(QString());
    window->show();
    return window;
}
