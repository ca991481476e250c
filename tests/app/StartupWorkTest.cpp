// What a new window does before and just after its first paint: the palettes
// and docks wait until they are first wanted.
#include "app/QTarvolinWidget.h"
#include "app/QTarvolinWindow.h"
#include "app/TStartup.h"

#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <gtest/gtest.h>

namespace {

class FirstPaintSeen : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

} // namespace

TEST(FirstWindow, MakesNoPaletteOrDockUntilOneIsWanted)
{
    TStartup::registerElementClasses();
    QTarvolinWindow window;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    FirstPaintSeen seen;
    window.getView()->installEventFilter(&seen);
    window.show();
    QElapsedTimer patience;
    patience.start();
    while (!seen.painted && patience.elapsed() < 30000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(seen.painted);
    // The work queued for after the first paint runs now.
    for (int i = 0; i < 6; ++i)
        QApplication::processEvents();
    EXPECT_FALSE(window.windowIcon().isNull()) << "the icon is set once the view has painted";
    QStringList docks;
    for (QDockWidget* dock : window.findChildren<QDockWidget*>())
        docks << dock->objectName();
    EXPECT_TRUE(docks.isEmpty()) << docks.join(QStringLiteral(", ")).toStdString();
    window.getView()->removeEventFilter(&seen);
}
