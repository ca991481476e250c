// What the screen shows while the user types faster than the view paints:
// after the events settle, the window's pixels on screen must be what a fresh
// rendering of the view draws, including lines that made the view grow and
// scroll.
#include "app/QTarvolinWidget.h"
#include "app/QTarvolinWindow.h"
#include "app/TStartup.h"
#include "document/EInlineModel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

void settle()
{
    for (int i = 0; i < 6; ++i)
        QApplication::processEvents();
}

// Pixels of the view's visible part that differ between the screen and a
// fresh rendering (grey levels compared coarsely, so antialiasing agrees).
int stalePixels(QTarvolinWindow& window, QTarvolinWidget* view)
{
    const QImage shown = QGuiApplication::primaryScreen()->grabWindow(window.winId()).toImage();
    const QRect visible = view->visibleRegion().boundingRect();
    const QImage fresh = view->grab(visible).toImage();
    const QPoint origin = view->mapTo(&window, visible.topLeft());
    int stale = 0;
    for (int y = 0; y < visible.height(); ++y)
        for (int x = 0; x < visible.width(); ++x) {
            const QPoint s = origin + QPoint(x, y);
            if (shown.rect().contains(s) && qGray(shown.pixel(s)) / 64 != qGray(fresh.pixel(x, y)) / 64)
                ++stale;
        }
    return stale;
}

} // namespace

// Bursts of keys arrive between paints; some add a paragraph below the last
// visible line, so one paint lays out, grows the view and scrolls it.
TEST(ViewRepaint, FastTypingLeavesNothingStaleOnScreen)
{
    EInlineModel::startUp();
    TStartup::registerElementClasses();
    QTarvolinWindow window;
    window.resize(500, 350);
    window.show();
    settle();
    QTarvolinWidget* view = window.getView();
    view->stopBlinking(); // the caret stays drawn, as a fresh rendering draws it
    view->setFocus();

    const QString text = QStringLiteral("the quick brown fox jumps over the lazy dog and again ");
    int k = 0;
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        const int burst = 1 + round % 7;
        for (int j = 0; j < burst; ++j, ++k) {
            const bool newParagraph = k % 23 == 22;
            const QChar c = text[k % text.size()];
            const int code = newParagraph   ? Qt::Key_Return
                             : c.isLetter() ? Qt::Key_A + (c.unicode() - 'a')
                                            : Qt::Key_Space;
            QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier,
                            newParagraph ? QStringLiteral("\r") : QString(c));
            QApplication::sendEvent(view, &press);
        }
        settle();
        ASSERT_EQ(stalePixels(window, view), 0);
    }
}

// A key typed between a paint and the work that follows it (the caret's new
// region is read there) leaves the document waiting for its layout at that
// moment. Keys typed after must still reach the screen: the view may not
// stop repainting until something else paints it.
TEST(ViewRepaint, KeysTypedBetweenAPaintAndItsFollowUpStillReachTheScreen)
{
    EInlineModel::startUp();
    TStartup::registerElementClasses();
    QTarvolinWindow window;
    window.resize(500, 350);
    window.show();
    settle();
    QTarvolinWidget* view = window.getView();
    view->stopBlinking();
    view->setFocus();

    auto type = [&](QChar c) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (c.unicode() - 'a'), Qt::NoModifier, QString(c));
        QApplication::sendEvent(view, &press);
    };
    type('f');
    settle();
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        type('i');
        view->repaint(); // lays out; the follow-up is queued
        type('r');       // before the follow-up runs
        settle();
        type('s');
        type('t');
        settle();
        ASSERT_EQ(stalePixels(window, view), 0);
    }
}
