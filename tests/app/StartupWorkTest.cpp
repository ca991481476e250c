// What a new window does before and just after its first paint: the palettes
// and docks wait until they are first wanted, and the toolbar's icons are not
// decoded from pictures.
#include "app/QTarvolinWindow.h"
#include "app/TIconPixels.h"
#include "app/TResources.h"
#include "app/TStartup.h"
#include "tests/support/WaitFor.h"

#include <QAction>
#include <QBitmap>
#include <QDockWidget>
#include <QIcon>
#include <QPixmap>
#include <QToolBar>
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

namespace {

QPixmap maskedAtRunTime(const QString& resource)
{
    QPixmap picture(resource);
    if (!picture.isNull())
        picture.setMask(picture.createMaskFromColor(Qt::white, Qt::MaskInColor));
    return picture;
}

QImage premultiplied(const QPixmap& pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

const QSize kToolBarSquare(TIconPixels::kToolBarSide, TIconPixels::kToolBarSide);

} // namespace

// The toolbar's and the window's icons come from pixels the build decoded:
// they must be the pictures themselves with white masked out, as a picture
// read at run time is, and the command icons at the toolbar's size as an
// icon made of that picture scales it.
TEST(FirstWindow, DecodedIconsAreTheirPicturesWithWhiteMaskedOut)
{
    initTarvolinResources();
    ASSERT_GT(TIconPixels::kCount, 20);
    for (int i = 0; i < TIconPixels::kCount; ++i) {
        const QString resource = QString::fromLatin1(TIconPixels::kTable[i].resource);
        const QPixmap picture = maskedAtRunTime(resource);
        ASSERT_FALSE(picture.isNull()) << resource.toStdString();
        EXPECT_EQ(TIconPixels::find(resource), premultiplied(picture)) << resource.toStdString();
        if (resource.endsWith(QLatin1String("Icon.png")))
            EXPECT_EQ(TIconPixels::findToolBarSized(resource),
                      premultiplied(QIcon(picture).pixmap(kToolBarSquare)))
                << resource.toStdString();
    }
    EXPECT_FALSE(TIconPixels::find(QStringLiteral(":/images/Tarvolin.png")).isNull());
    EXPECT_TRUE(TIconPixels::findToolBarSized(QStringLiteral(":/images/Tarvolin.png")).isNull());
    EXPECT_TRUE(TIconPixels::find(QStringLiteral(":/images/empty2dPlot.png")).isNull());
    EXPECT_TRUE(TIconPixels::find(QStringLiteral(":/images/zzz.png")).isNull());
}

// What the toolbar shows, at its own size and at others, and disabled: the
// same pictures an icon read and masked at run time gives.
TEST(FirstWindow, ToolBarIconsAreTheMaskedPicturesAtEverySize)
{
    TStartup::registerElementClasses();
    QTarvolinWindow window;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    const QList<QAction*> actions = window.mathToolBar()->actions();
    ASSERT_GT(actions.size(), 10);
    ASSERT_EQ(window.mathToolBar()->iconSize(), kToolBarSquare);
    int checked = 0;
    for (QAction* action : actions) {
        if (action->isSeparator())
            continue;
        const QIcon shown = action->icon();
        ASSERT_FALSE(shown.isNull()) << action->text().toStdString();
        // The decoded table names each picture by its resource path; find the
        // one this action shows by comparing the full-size pictures.
        QString resource;
        for (int i = 0; i < TIconPixels::kCount && resource.isEmpty(); ++i)
            if (TIconPixels::kTable[i].toolBarPixels
                && premultiplied(shown.pixmap(QSize(64, 64)))
                       == TIconPixels::find(QString::fromLatin1(TIconPixels::kTable[i].resource)))
                resource = QString::fromLatin1(TIconPixels::kTable[i].resource);
        ASSERT_FALSE(resource.isEmpty()) << action->text().toStdString();
        const QIcon expected(maskedAtRunTime(resource));
        for (const QSize& size : {kToolBarSquare, QSize(16, 16), QSize(32, 32)}) {
            EXPECT_EQ(shown.actualSize(size), expected.actualSize(size)) << resource.toStdString();
            for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active})
                EXPECT_EQ(premultiplied(shown.pixmap(size, mode)), premultiplied(expected.pixmap(size, mode)))
                    << resource.toStdString() << " at " << size.width() << " in mode " << mode;
        }
        ++checked;
    }
    EXPECT_GT(checked, 10);
}
