// What a window shows on screen against what its view draws afresh, for the
// tests of the view's paints: a paint that missed pixels it changed leaves
// them stale on screen.
#pragma once

#include "app/QTarvolinWidget.h"
#include "app/QTarvolinWindow.h"
#include "app/TStartup.h"
#include "document/EInlineModel.h"

#include <QApplication>
#include <QImage>
#include <QRegion>
#include <QScreen>
#include <cstdlib>
#include <memory>

namespace screenpixels {

// A main window of the size shown, its view holding the keyboard with the
// caret stopped in its drawn phase, so that a fresh rendering draws it alike.
inline QTarvolinWidget* showWindow(std::unique_ptr<QTarvolinWindow>& window, const QSize& size)
{
    EInlineModel::startUp();
    TStartup::registerElementClasses();
    window.reset(new QTarvolinWindow);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->resize(size);
    window->show();
    QTarvolinWidget* view = window->getView();
    view->stopBlinking();
    view->setFocus();
    return view;
}

// Runs the events that a change posts, and those that they post in turn
// (a paint, the view's size after it, the scroll that follows).
inline void settle()
{
    for (int i = 0; i < 6; ++i)
        QApplication::processEvents();
}

// The pixels of the last stalePixels call that differed, for messages.
inline QRect lastStale;

// Pixels of the view's visible part that differ between the screen and a
// fresh rendering (grey levels compared coarsely, so antialiasing agrees).
// With a tolerance, a pixel whose grey levels fall on two sides of a coarse
// step counts only when they lie more than that apart: glyphs of a large
// size drawn at a fractional place may be shaded a few levels apart by two
// paints of the same text.
inline int stalePixels(QTarvolinWindow& window, QTarvolinWidget* view, const QRegion& ignored = QRegion(),
                       int tolerance = 0)
{
    lastStale = QRect();
    const QImage shown = QGuiApplication::primaryScreen()->grabWindow(window.winId()).toImage();
    const QRect visible = view->visibleRegion().boundingRect();
    const QImage fresh = view->grab(visible).toImage();
    const QPoint origin = view->mapTo(&window, visible.topLeft());
    int stale = 0;
    for (int y = 0; y < visible.height(); ++y)
        for (int x = 0; x < visible.width(); ++x) {
            const QPoint s = origin + QPoint(x, y);
            const int was = qGray(shown.rect().contains(s) ? shown.pixel(s) : 0);
            const int now = qGray(fresh.pixel(x, y));
            if (shown.rect().contains(s) && !ignored.contains(visible.topLeft() + QPoint(x, y))
                && was / 64 != now / 64 && std::abs(was - now) > tolerance) {
                ++stale;
                lastStale |= QRect(visible.topLeft() + QPoint(x, y), QSize(1, 1));
            }
        }
    return stale;
}

} // namespace screenpixels
