// Application events: file-open requests go to the window bookkeeping; an
// application-state change lets the clipboard re-read the system clipboard.
// Exceptions stop at the delivery of the event that raised them.
#include "app/QMacApplication.h"

#include "app/QAppController.h"
#include "app/QFailureReport.h"
#include "framework/TClipboard.h"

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

bool QMacApplication::notify(QObject* receiver, QEvent* event)
{
    return QFailureReport::instance().deliver(receiver, event,
                                              [&] { return QApplication::notify(receiver, event); });
}
