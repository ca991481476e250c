// Application events: file-open requests go to the window bookkeeping; an
// application-state change lets the clipboard re-read the system clipboard.
// Exceptions stop at the delivery of the event that raised them.
#include "app/QMacApplication.h"

#include "app/QAppController.h"
#include "framework/TClipboard.h"

#include <QMessageBox>
#include <QPointer>
#include <exception>
#include <new>

QMacApplication* QMacApplication::instance_ = nullptr;

QMacApplication::QMacApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    controller_.reset(new QAppController(this));
    instance_ = this;
}

QMacApplication::~QMacApplication()
{
    // reset() clears the pointer before the controller dies, so events its
    // teardown sends find no controller.
    controller_.reset();
    instance_ = nullptr;
}

bool QMacApplication::event(QEvent* event)
{
    if (controller_ && controller_->handleApplicationEvent(event))
        return true;
    if (event->type() == QEvent::ApplicationStateChange)
        TClipboard::getInstance()->checkClipboard();
    return QApplication::event(event);
}

bool QMacApplication::deliverCatching(const std::function<bool()>& deliver,
                                      const std::function<void(const QString&)>& report)
{
    // Qt cannot carry an exception through its event loop: one that leaves a
    // handler ends the program, and the user's unsaved work with it. The
    // action that threw is abandoned; the program goes on.
    try {
        return deliver();
    } catch (const std::bad_alloc&) {
        report(tr("There was not enough memory to finish the last action."));
    } catch (const std::exception& e) {
        report(tr("The last action failed: %1").arg(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        report(tr("The last action failed."));
    }
    return false;
}

bool QMacApplication::notify(QObject* receiver, QEvent* event)
{
    return deliverCatching([&] { return QApplication::notify(receiver, event); },
                           [this](const QString& message) {
                               // Shown once the failed delivery is over, not from inside it.
                               QPointer<QWidget> parent = activeWindow();
                               QMetaObject::invokeMethod(
                                   this,
                                   [parent, message] { QMessageBox::warning(parent, tr("Tarvolin"), message); },
                                   Qt::QueuedConnection);
                           });
}
