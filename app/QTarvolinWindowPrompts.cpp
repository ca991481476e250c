// The real dialogs behind the file flows' questions. The replace question
// defaults to No, so a stray Return never overwrites a file.
#include "app/QTarvolinWindowPrompts.h"

#include <QFileDialog>
#include <QMessageBox>

namespace {

// Null stands for the real dialogs. Whoever installs an object must keep it alive until another
// one, or null, takes its place.
QTarvolinWindowPrompts* gInstalled = nullptr;

} // namespace

QString QTarvolinWindowPrompts::openFileName(QWidget* parent, const QString& caption, const QString& folder,
                                             const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString QTarvolinWindowPrompts::saveFileName(QWidget* parent, const QString& caption, const QString& proposed,
                                             const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, proposed, filter);
}

void QTarvolinWindowPrompts::warning(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::warning(parent, title, text, QMessageBox::Ok);
}

bool QTarvolinWindowPrompts::confirmReplace(QWidget* parent, const QString& title, const QString& text)
{
    // Only an explicit Yes answers true; dismissing the box with Escape counts as No.
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

QTarvolinWindowPrompts* QTarvolinWindowPrompts::current()
{
    // Built on the first call and kept until the program ends, so the pointer given out stays
    // valid.
    static QTarvolinWindowPrompts real;
    // Chosen anew at each call: a caller that keeps the pointer would miss a later install().
    return gInstalled ? gInstalled : &real;
}

void QTarvolinWindowPrompts::install(QTarvolinWindowPrompts* prompts)
{
    gInstalled = prompts;
}
