// Caret blinking. The period is read once; with blinking switched off on the
// platform (a flash time of 0) the caret stays visible and the thread only
// polls for its end, in short naps so that the view's destructor never waits
// long for it.
#include "app/ECursorBlinkThread.h"

#include "app/QTarvolinWidget.h"

#include <QApplication>

namespace {
constexpr int kIdleNapMs = 100;
}

ECursorBlinkThread::ECursorBlinkThread(QTarvolinWidget* view) : QThread(view), view_(view) {}

void ECursorBlinkThread::run()
{
    const int period = QApplication::cursorFlashTime() / 2;
    // Sleep in slices so that ending the thread does not wait a whole period.
    const int slice = period > 0 ? qMin(period, kIdleNapMs) : kIdleNapMs;
    int slept = 0;
    while (running_) {
        QThread::msleep(ulong(slice));
        if (!running_)
            break;
        if (period <= 0)
            continue;
        slept += slice;
        if (slept >= period) {
            slept = 0;
            view_->changeCursorVisible();
        }
    }
}
