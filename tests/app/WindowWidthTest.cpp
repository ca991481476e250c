// How wide a main window opens: on a screen wide enough, the whole width of
// the page shows beside the vertical scroll bar, for a new document and for
// one read from a file; on a narrower screen, the window keeps within it.
#include "app/QTarvolinWidget.h"
#include "app/QTarvolinWindow.h"
#include "app/TStartup.h"
#include "document/EDocument.h"
#include "document/EInlineModel.h"
#include "export/EWebExportPrefs.h"
#include "features/ESlideShow.h"

#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class WindowWidth : public ::testing::Test {
protected:
    void SetUp() override
    {
        EInlineModel::startUp();
        TStartup::registerElementClasses();
        ASSERT_TRUE(dir_.isValid());
    }

    static QScrollArea* areaOf(QTarvolinWindow& window)
    {
        return qobject_cast<QScrollArea*>(window.centralWidget());
    }

    // Shows the window and lets its first paint lay the document out, the
    // view take the laid-out size after the paint, and the scroll area show
    // or hide its scroll bars for the new range: each step posts the next.
    static void showLaidOut(QTarvolinWindow& window)
    {
        window.show();
        QCoreApplication::processEvents();
        window.getView()->grab();
        for (int step = 0; step < 3; ++step)
            QCoreApplication::processEvents();
    }

    // A file of many paragraphs, each longer than a line, so that full lines
    // run to the page's right edge and the vertical scroll bar shows.
    QString longFile()
    {
        QStringList paragraphs;
        for (int i = 0; i < 60; ++i)
            paragraphs << QStringLiteral("Each line of this paragraph is filled with words to the right edge "
                                         "of the page, and the next line goes on with more of them.");
        QTarvolinWindow writer;
        writer.setAttribute(Qt::WA_DeleteOnClose, false);
        writer.getView()->replaceDocument(std::make_unique<EDocument>(paragraphs.join('\n')),
                                          std::make_unique<ESlideShow>(),
                                          std::make_unique<EWebExportPrefs>());
        const QString path = dir_.filePath(QStringLiteral("long.tvdc"));
        EXPECT_TRUE(writer.saveFile(path));
        return path;
    }

    QTemporaryDir dir_;
};

} // namespace

// The offscreen screen is narrower than the default page, so the windows are
// fitted to the area of a wider one, as the window fits itself to its own
// screen when it is made.
TEST_F(WindowWidth, TheWholePageShowsInANewAndInAReopenedDocument)
{
    const QRect wide(0, 0, 3000, 2000);
    const QString file = longFile();
    const struct {
        const char* name;
        std::function<void(QTarvolinWindow&)> open;
        bool scrolls;
    } cases[] = {
        {"a new document", [](QTarvolinWindow&) {}, false},
        {"a reopened document", [&](QTarvolinWindow& w) { w.loadFile(file); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTarvolinWindow window;
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        window.fitToScreenArea(wide);
        c.open(window);
        showLaidOut(window);
        QScrollArea* area = areaOf(window);
        ASSERT_NE(area, nullptr);
        const int page = window.getView()->getDocument()->layoutSize().width();
        EXPECT_GT(page, 600) << "the page is laid out";
        EXPECT_EQ(area->verticalScrollBar()->isVisible(), c.scrolls);
        EXPECT_GE(area->viewport()->width(), page);
        EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
        EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
        EXPECT_LT(window.width(), wide.width()) << "as wide as the page, not as the screen";
    }
}

TEST_F(WindowWidth, OnANarrowerScreenTheWindowKeepsWithinIt)
{
    QTarvolinWindow window;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    // As made, on its own screen (the offscreen one, narrower than the page).
    const QRect screen = window.screen()->availableGeometry();
    EXPECT_LE(window.width(), screen.width());
    EXPECT_GE(window.x(), screen.left());

    const QRect narrow(100, 0, 500, 400);
    window.fitToScreenArea(narrow);
    EXPECT_LE(window.width(), narrow.width());
    EXPECT_GE(window.x(), narrow.left());
    EXPECT_LE(window.x() + window.width(), narrow.right() + 1);
}
