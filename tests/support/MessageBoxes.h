// The message boxes a test has caused: the program opens most of them
// without waiting (open(), not exec()), so a test finds them among the
// top-level widgets after the fact, reads them and closes them.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QStringList>

namespace testsupport {

// The texts of the message boxes open now, of the given object name or of
// any name when it is empty; each is closed, and those that delete
// themselves on closing are gone on return.
inline QStringList takeMessageBoxes(const QString& objectName = QString())
{
    QStringList shown;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (!box || !box->isVisible() || (!objectName.isEmpty() && box->objectName() != objectName))
            continue;
        shown << box->text();
        box->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return shown;
}

} // namespace testsupport
