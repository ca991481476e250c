// What a new window does before and just after its first paint: the palettes
// and docks wait until they are first wanted.
#include "app/QTarvolinWindow.h"
#include "app/TStartup.h"
#include "tests/support/WaitFor.h"

#include <QDockWidget>
#include <gtest/gtest.h>

TEST(FirstWindow, MakesNoPaletteOrDockUntilOneIsWanted)
{
    TStartup::registerElementClasses();
    QTarvolinWindow window;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();
    // The icon is set by the work that waits for the view's first paint: once
    // it is there, that work is done.
    ASSERT_TRUE(testsupport::waitFor([&] { return !window.windowIcon().isNull(); }, 30000));
    QStringList docks;
    for (QDockWidget* dock : window.findChildren<QDockWidget*>())
        docks << dock->objectName();
    EXPECT_TRUE(docks.isEmpty()) << docks.join(QStringLiteral(", ")).toStdString();
}
