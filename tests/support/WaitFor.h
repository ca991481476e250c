// Waiting in tests for what another thread or a process brings about: the
// event loop runs, so queued signals arrive, until the condition holds.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>

namespace testsupport {

// Runs the event loop until done answers true; false after the time limit.
// The limit only ends a wait for what never comes: a passing test waits as
// long as the event takes, and on a busy machine running twice as many tests
// as it has cores a process's start alone can take many seconds. A done()
// that costs much (a walk of /proc) is asked every pause milliseconds, so
// that on a starved core the asking does not take the time of what it waits
// for.
inline bool waitFor(const std::function<bool()>& done, int milliseconds = 60000, int pause = 1)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > milliseconds)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(pause);
    }
    return true;
}

} // namespace testsupport
