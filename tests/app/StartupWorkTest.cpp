// What a new window does before and just after its first paint: the palettes
// and docks wait until they are first wanted, and the toolbar's icons are not
// decoded from pictures.
#include "app/QTarvolinWindow.h"
#include "app/TIconPixels.h"
#include "app/TResources.h"
#include "app/TStartup.h"
#include "tests/support/WaitFor.h"

#include <QBitmap>
#include <QDockWidget>
#include <QPixmap>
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

// The toolbar's and the window's icons come from pixels the build decoded:
// they must be the pictures themselves with white masked out, as a picture
// read at run time is.
TEST(FirstWindow, DecodedIconsAreTheirPicturesWithWhiteMaskedOut)
{
    initTarvolinResources();
    ASSERT_GT(TIconPixels::kCount, 20);
    for (int i = 0; i < TIconPixels::kCount; ++i) {
        const QString resource = QString::fromLatin1(TIconPixels::kTable[i].resource);
        QPixmap picture(resource);
        ASSERT_FALSE(picture.isNull()) << resource.toStdString();
        picture.setMask(picture.createMaskFromColor(Qt::white, Qt::MaskInColor));
        EXPECT_EQ(TIconPixels::find(resource),
                  picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied))
            << resource.toStdString();
    }
    EXPECT_FALSE(TIconPixels::find(QStringLiteral(":/images/Tarvolin.png")).isNull());
    EXPECT_TRUE(TIconPixels::find(QStringLiteral(":/images/empty2dPlot.png")).isNull());
    EXPECT_TRUE(TIconPixels::find(QStringLiteral(":/images/zzz.png")).isNull());
}
