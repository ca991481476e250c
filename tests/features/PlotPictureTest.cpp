// The picture an engine hands a plot is outside bytes: whatever ran in the
// engine chose what the file holds, and a PNG of a few megabytes can declare
// a picture of half a billion pixels. These tests hand a plot in a real window
// pictures written here, never held whole, and check what the plot takes,
// what it refuses and what that costs the window.
#include "PlotWindowSupport.h"
#include "PngBytes.h"

#include "../support/MessageBoxes.h"
#include "../support/ResidentMemory.h"
#include "../support/WaitFor.h"

#include "app/QTarvolinWindow.h"
#include "app/TStartup.h"
#include "document/EInlineModel.h"
#include "document/EParagraph.h"
#include "features/E2dPlotter.h"
#include "mathmodel/ScriptNode.h"

#include <QFile>
#include <QImage>
#include <QStatusBar>
#include <gtest/gtest.h>

#include <memory>

using namespace plotwindowtest;

namespace {

using namespace pngbytes;

// A whole, valid PNG of width x height black pixels, 8-bit grey, every row
// present: a reader that decodes it makes the whole picture.
bool writeBlackPng(const QString& path, quint32 width, quint32 height)
{
    QByteArray header = bigEndian(width) + bigEndian(height);
    header += QByteArray("\x08\x00\x00\x00\x00", 5); // 8 bits of grey, no interlace
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("\x89PNG\r\n\x1a\n", 8);
    file.write(chunk("IHDR", header));
    // Each row is its filter byte and its pixels.
    file.write(chunk("IDAT", zeros(qint64(height) * (qint64(width) + 1))));
    file.write(chunk("IEND", QByteArray()));
    return file.error() == QFile::NoError;
}

// The size a real window asks its engines for: twice the screen width of
// nine tenths of the page, at three quarters of that height.
const QSize kAsked(1100, 825);

class PlotPicture : public ::testing::Test {
protected:
    void SetUp() override
    {
        EInlineModel::startUp();
        TStartup::registerElementClasses();
        ScriptNode::init();
        window = std::make_unique<QTarvolinWindow>();
        GGateway::registerEngine("WindowPlotFake", [] { return new AnsweringGateway; });
        GGateway::setEngine("WindowPlotFake");
        gateway = static_cast<AnsweringGateway*>(GGateway::getInstance());
        gateway->setPlotSize(kAsked.width(), kAsked.height());
        gateway->open(window->getView());
        plot = addPlot(*window);
    }
    void TearDown() override
    {
        testsupport::takeMessageBoxes();
        window.reset();
        GGateway::setEngine(QStringLiteral("None"));
        GGateway::registerEngine("WindowPlotFake", nullptr);
    }
    // A request of the plot, and the engine's picture for it, of the given
    // size; where the picture lies.
    QString askAndDraw(E2dPlotter* which, QSize size)
    {
        EXPECT_TRUE(which->replot());
        const QString path = gateway->asked.back().second;
        EXPECT_TRUE(writeBlackPng(path, quint32(size.width()), quint32(size.height())));
        return path;
    }
    QString status() const { return window->statusBar()->currentMessage(); }

    std::unique_ptr<QTarvolinWindow> window;
    AnsweringGateway* gateway = nullptr;
    E2dPlotter* plot = nullptr;
};

} // namespace

// A valid PNG of 23000 x 23000 pixels (3 MB on disk, far under the size
// limit of an engine's files) decodes to half a gigabyte of grey, and four
// times that as the window's pixmap. The plot refuses it, saying why in its
// own words, from the size its header declares: its memory stays that of a
// plot, the old picture stays, the file goes, and the window's event loop
// goes on delivering events while the plot deals with it.
TEST_F(PlotPicture, APictureFarLargerThanThePlotAskedForIsRefusedUndecodedWhileTheWindowAnswers)
{
    const QString path = askAndDraw(plot, QSize(23000, 23000));
    ASSERT_LT(QFile(path).size(), 8 * 1024 * 1024);
    const qint64 before = plot->getPixmap().cacheKey();
    window->statusBar()->clearMessage();
    auto dealtWith = [&] { return !status().isEmpty() || plot->getPixmap().cacheKey() != before; };
    // Posted before the hand-over, so it is the next event the window's
    // loop delivers: a plot that deals with the picture before returning
    // has done so by then.
    bool delivered = false;
    bool pendingThen = false;
    QMetaObject::invokeMethod(
        window.get(),
        [&] {
            delivered = true;
            pendingThen = !dealtWith();
        },
        Qt::QueuedConnection);

    const bool peakKnown = testsupport::resetPeakResident();
    const long long start = testsupport::statusBytes("VmRSS");
    plot->replotComplete(path, gateway->getWidget());
    ASSERT_TRUE(testsupport::waitFor([&] { return delivered && dealtWith(); }));
    const long long grown = testsupport::statusBytes(peakKnown ? "VmHWM" : "VmRSS") - start;

    if (testsupport::kResidentMemoryIsTheCodes)
        EXPECT_LT(grown, 64LL * 1024 * 1024)
            << "the window grew by " << grown / (1024 * 1024) << " MiB " << (peakKnown ? "at the peak" : "");
    EXPECT_TRUE(pendingThen) << "the window's loop waited on the picture";
    EXPECT_EQ(plot->getPixmap().cacheKey(), before);
    EXPECT_FALSE(QFile::exists(path));
    const QStringList messages = testsupport::takeMessageBoxes(QStringLiteral("plotMessage"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("23000 × 23000"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("plot"))) << messages[0].toStdString();
    EXPECT_EQ(status(), QStringLiteral("Plot failed: ") + messages[0]);
}

// What a plot takes: the picture it asked for, one for a screen of twice
// the pixels, one a little off the asked shape; what it refuses: pictures
// far past the asked size on one side only.
TEST_F(PlotPicture, APlotTakesAPictureOfAboutTheSizeItAskedForAndNoFarLargerOne)
{
    const struct {
        const char* name;
        QSize size;
        bool taken;
    } cases[] = {
        {"the asked size", kAsked, true},
        {"twice the asked size", kAsked * 2, true},
        {"squarer than asked", QSize(kAsked.width(), kAsked.width()), true},
        {"a small picture", QSize(20, 10), true},
        {"a sliver a million pixels tall", QSize(1, 1000000), false},
        {"a sliver a million pixels wide", QSize(1000000, 1), false},
        {"twenty times as wide", QSize(kAsked.width() * 20, kAsked.height()), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window->statusBar()->clearMessage();
        const qint64 before = plot->getPixmap().cacheKey();
        const QString path = askAndDraw(plot, c.size);
        plot->replotComplete(path, gateway->getWidget());
        ASSERT_TRUE(testsupport::waitFor(
            [&] { return !status().isEmpty() || plot->getPixmap().cacheKey() != before; }));
        EXPECT_FALSE(QFile::exists(path));
        const QStringList messages = testsupport::takeMessageBoxes(QStringLiteral("plotMessage"));
        if (c.taken) {
            EXPECT_EQ(plot->getPixmap().size(), c.size);
            EXPECT_EQ(plot->getPixmap().toImage().pixelColor(0, 0), QColor(Qt::black));
            EXPECT_TRUE(messages.isEmpty());
        } else {
            EXPECT_EQ(plot->getPixmap().cacheKey(), before);
            EXPECT_EQ(messages.size(), 1);
            EXPECT_TRUE(messages.value(0).contains(
                QStringLiteral("%1 × %2").arg(c.size.width()).arg(c.size.height())))
                << messages.value(0).toStdString();
        }
    }
}

// A plot that goes while its picture is read (its paragraph deleted, its
// document closed) is not touched again when the reading ends; the file goes
// all the same, and the next plot's picture arrives as ever.
TEST_F(PlotPicture, APlotThatGoesWhileItsPictureIsReadIsNotTouchedAgain)
{
    const QString gone = askAndDraw(plot, kAsked);
    plot->replotComplete(gone, gateway->getWidget());
    ASSERT_TRUE(plot->isReadingPicture());
    // The paragraph's layout lets go of the plot before it goes.
    EParagraph* paragraph = firstParagraph(*window);
    paragraph->markChanged(true);
    paragraph->removeElement(paragraph->indexOf(plot))->free();

    E2dPlotter* next = addPlot(*window);
    const QString path = askAndDraw(next, QSize(30, 20));
    next->replotComplete(path, gateway->getWidget());
    ASSERT_TRUE(testsupport::waitFor([next] { return !next->isReadingPicture(); }));
    EXPECT_EQ(next->getPixmap().size(), QSize(30, 20));
    EXPECT_FALSE(QFile::exists(gone));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(status().isEmpty()) << status().toStdString();
}
