// The older format's pictures, 2-d and 3-d plots and links: each body read
// field by field (settings as their shortest number text, variable names
// through the symbol font, link texts through Mac OS Roman, the stored web
// flag inverted), pictures as grey placeholders of their stored size with
// capped sides, every damaged form a missing marker with reading going on,
// and a whole fixture file opened, saved in the current format and reopened.
#include "app/TDocumentFile.h"
#include "document/ECompList.h"
#include "document/EParagraph.h"
#include "document/ETextFlow.h"
#include "document/MissingMarker.h"
#include "document/TLegacyInStream.h"
#include "document/TextStream.h"
#include "features/E2dPlotter.h"
#include "features/E3dPlotter.h"
#include "features/EFeatureCommands.h"
#include "features/ELink.h"
#include "features/EPictureHolder.h"
#include "math/MConstructs.h"
#include "tests/document/DocModelSupport.h"
#include "tests/support/LegacyFeatureBodies.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace legacy;
using namespace docmodel;

namespace {

// Runs older-format bytes through two paths. Single records go through readRecord, which reads
// them from memory as part of a list and hands the element, the reader and the list to a check;
// the budget test lays out its own list of many pictures. The document tests write a whole file to
// disk and load it by path, because that is what the document loader takes. In both, the reader's
// count of unread parts tells a body that was read from one that was given up.
class LegacyFeatures : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GoogleTest calls this before each test, so these registrations can run repeatedly in one
        // process.
        startModel();
        MConstructs::registerMakers();
        // The element classes of the current format too, for the save and reopen.
        EFeatureCommands::registerTable();
    }

    static QString textOf(const EElement* e)
    {
        TextStream out;
        e->writeToText(&out);
        QString text = out.getText();
        // A paragraph ends its text with a line feed, which is dropped so that expectations can
        // name the bare words.
        if (text.endsWith(QChar(0x0A)))
            text.chop(1);
        return text;
    }

    // Each test gets its own fixture object and so its own directory, which is removed with it;
    // equal file names in two tests cannot collide.
    QTemporaryDir dir_;
};

// Reads the record as a list's first component; hands the element and the
// reader to the check once the whole list was read.
void readRecord(const LegacyBytes& record,
                const std::function<void(EElement*, TLegacyInStream&, ECompList&)>& check)
{
    // The character after the record shows where reading resumed: if the record were read too
    // short or too long, the "z" would not come out as the second component. The bytes stay in a
    // local because QBuffer keeps a pointer to them.
    QByteArray bytes = LegacyBytes().group({record, chars(0, "z")}).bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TLegacyInStream in(&buffer);
    ECompList list;
    list.readFromLegacy(&in);
    EXPECT_EQ(in.bytesLeft(), 0);
    // A wrong count leaves this helper before the check runs, since the checks index into the
    // list. The calling test still goes on.
    ASSERT_EQ(list.getCount(), 2);
    check(list.getElement(0), in, list);
}

// Compares the two opposite corners with the centre: the corners must match each other and differ
// from the inside. For a grey pixel qGray equals the red channel. The picture must not be empty,
// as its corner pixels are read directly.
bool isGreyFramed(const QPixmap& picture)
{
    const QImage image = picture.toImage();
    const QRgb frame = image.pixel(0, 0);
    const QRgb inside = image.pixel(image.width() / 2, image.height() / 2);
    return frame != inside && qGray(inside) == qRed(inside) && qGray(frame) == qRed(frame)
           && image.pixel(image.width() - 1, image.height() - 1) == frame;
}

// The body holds only what follows the record's id and length; the test adds the "Pict" framing.
struct PictureCase {
    const char* name;
    LegacyBytes body;
    QSize size; // empty: no picture
};

TEST_F(LegacyFeatures, PicturesBecomePlaceholdersOfTheirStoredSize)
{
    // Each side is capped by itself, without keeping the proportions: 5000 by 10 becomes 4096 by
    // 10, not 4096 by 8.
    const PictureCase cases[] = {
        {"stored picture", pictureBody(40, 30, QByteArray(16, '\x11')), QSize(40, 30)},
        {"no picture data", pictureBody(40, 30, QByteArray()), QSize()},
        {"no width", pictureBody(0, 30, "abc"), QSize()},
        {"wider than the cap", pictureBody(5000, 10, "abc"), QSize(4096, 10)},
        {"taller than the cap", pictureBody(10, 90000, "abc"), QSize(10, 4096)},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.name);
        readRecord(LegacyBytes().record("Pict", c.body), [&](EElement* e, TLegacyInStream& in, ECompList&) {
            auto* holder = dynamic_cast<EPictureHolder*>(e);
            ASSERT_NE(holder, nullptr);
            // A picture without data or without width counts as read, so even the empty cases
            // report nothing lost and still yield a holder, not a marker.
            EXPECT_EQ(in.getUnreadParts(), 0);
            // No scale is stored: the first layout fixes it.
            EXPECT_EQ(holder->getScale(), 0.0f);
            if (c.size.isEmpty()) {
                EXPECT_TRUE(holder->getPixmap().isNull());
                // Leaves only this check; the loop goes on with the next case.
                return;
            }
            EXPECT_EQ(holder->getPixmap().size(), c.size);
            EXPECT_TRUE(isGreyFramed(holder->getPixmap()));
        });
    }
}

// A few bytes can claim pictures of the largest size: one file's
// placeholders together stay within a fixed number of pixels, and the
// pictures past it read as empty pictures reported as not read.
TEST_F(LegacyFeatures, PlaceholdersOfOneFileShareABoundedBudget)
{
    const int side = 4096;
    // How many pictures of 4096 by 4096, or 16777216 pixels, fit whole into the budget. The
    // division rounds down, so one picture more must go past it.
    const int fitting = int(TLegacyInStream::kPlaceholderPixels / (qint64(side) * side));
    LegacyBytes records;
    // The count leads the list and must equal the number of records the loop appends, which runs
    // from 0 to fitting inclusive.
    records.i32(fitting + 1);
    for (int i = 0; i <= fitting; ++i)
        records.record("Pict", pictureBody(side, side, "a"));
    QBuffer buffer(&records.bytes);
    buffer.open(QIODevice::ReadOnly);
    TLegacyInStream in(&buffer);
    ECompList list;
    list.readFromLegacy(&in);
    ASSERT_EQ(list.getCount(), fitting + 1);
    for (int i = 0; i <= fitting; ++i) {
        auto* holder = dynamic_cast<EPictureHolder*>(list.getElement(i));
        ASSERT_NE(holder, nullptr);
        // Only the last picture is refused. It stays a holder with a null pixmap, so the list
        // keeps its length and order.
        EXPECT_EQ(holder->getPixmap().isNull(), i == fitting) << i;
    }
    EXPECT_EQ(in.getUnreadParts(), 1);
}

TEST_F(LegacyFeatures, PlotsTakeTheirRangesAndListsAndKeepTheirDefaults)
{
    // An axis takes its maximum before its minimum: axis(2.5, 0.1, "x") must read as xMin 0.1 and
    // xMax 2.5. The number 2 after the axes is the count of lists that follow.
    const LegacyBytes plot2 =
        LegacyBytes().record("2Plt", plotBody({axis(2.5, 0.1, "x"), axis(1.0 / 3, -1e-7, "\xb9")}, 2,
                                              {list({chars(3, "sin x")}), list({chars(3, "y")})}));
    readRecord(plot2, [](EElement* e, TLegacyInStream& in, ECompList&) {
        auto* plot = dynamic_cast<E2dPlotter*>(e);
        ASSERT_NE(plot, nullptr);
        EXPECT_EQ(in.getUnreadParts(), 0);
        const E2dPlotSettings& s = plot->settings();
        EXPECT_EQ(s.xMin, "0.1");
        EXPECT_EQ(s.xMax, "2.5");
        EXPECT_EQ(s.xVar, "x");
        // Numbers become text with six significant digits, so 1/3 gives 0.333333 and -1e-7 gives
        // -1e-07.
        EXPECT_EQ(s.yMax, "0.333333");
        EXPECT_EQ(s.yMin, "-1e-07");
        EXPECT_EQ(s.yVar, QString(QChar(0x03C0)));
        ASSERT_EQ(plot->getComponentListCount(), 2);
        EXPECT_EQ(textOf(plot->getComponentList(0)), "sin x");
        EXPECT_EQ(textOf(plot->getComponentList(1)), "y");
        EXPECT_EQ(plot->getComponentList(0)->getParent(), plot);
        // The older format kept neither scale nor picture.
        EXPECT_EQ(plot->getScale(), 90.0f);
        // Compared with a newly made plotter, so the test does not depend on the default picture's
        // actual size.
        EXPECT_EQ(plot->getPixmap().size(), E2dPlotter().getPixmap().size());
    });
    const LegacyBytes plot3 =
        LegacyBytes().record("3Plt", plotBody({axis(2, -2, "x"), axis(3, -3, "y"), axis(0, -8, "\xe2")}, 1,
                                              {list({chars(3, "x")})}));
    readRecord(plot3, [](EElement* e, TLegacyInStream& in, ECompList&) {
        auto* plot = dynamic_cast<E3dPlotter*>(e);
        ASSERT_NE(plot, nullptr);
        EXPECT_EQ(in.getUnreadParts(), 0);
        const E3dPlotSettings& s = plot->settings();
        // The axes are stored in the order x, y, z, again maximum first: axis(0, -8) ends as zMin
        // -8 and zMax 0.
        EXPECT_EQ(QStringList({s.xMin, s.xMax, s.yMin, s.yMax, s.zMin, s.zMax}),
                  QStringList({"-2", "2", "-3", "3", "-8", "0"}));
        EXPECT_EQ(s.zVar, QString(QChar(0x0398)));
        EXPECT_EQ(plot->getComponentListCount(), 1);
    });
    // A plot always keeps a list to type into.
    for (int count : {0, -3}) {
        // A count of zero or below is not treated as damage: the plot still reads as a plot, with
        // one empty list.
        SCOPED_TRACE(count);
        readRecord(LegacyBytes().record("2Plt", plotBody({axis(1, 0, "x"), axis(1, 0, "y")}, count, {})),
                   [](EElement* e, TLegacyInStream&, ECompList&) {
                       auto* plot = dynamic_cast<E2dPlotter*>(e);
                       ASSERT_NE(plot, nullptr);
                       ASSERT_EQ(plot->getComponentListCount(), 1);
                       EXPECT_EQ(plot->getComponentList(0)->getCount(), 0);
                   });
    }
}

TEST_F(LegacyFeatures, LinksReadTargetTextAndTheInvertedWebFlag)
{
    struct LinkCase {
        bool storedWeb;
        bool isFile;
    };
    for (const LinkCase& c : {LinkCase{true, false}, LinkCase{false, true}}) {
        readRecord(
            LegacyBytes().record("Link", linkBody("http://example.org/caf\x8e", "Caf\x8e", c.storedWeb)),
            [&](EElement* e, TLegacyInStream&, ECompList&) {
                auto* link = dynamic_cast<ELink*>(e);
                ASSERT_NE(link, nullptr);
                EXPECT_EQ(link->getTarget(), QString::fromUtf8("http://example.org/café"));
                EXPECT_EQ(link->getDisplay(), QString::fromUtf8("Café"));
                EXPECT_EQ(link->isFile(), c.isFile);
            });
    }
}

TEST_F(LegacyFeatures, DamagedBodiesBecomeMarkersAndReadingGoesOn)
{
    for (const auto& d : damagedFeatureRecords()) {
        SCOPED_TRACE(d.first);
        readRecord(d.second, [&](EElement* e, TLegacyInStream& in, ECompList& list) {
            // The damaged record still fills its place in the list, and only that one part is
            // reported lost; the "z" behind it reads normally.
            EXPECT_NE(dynamic_cast<MissingMarker*>(e), nullptr);
            EXPECT_EQ(in.getUnreadParts(), 1);
            EXPECT_EQ(textOf(list.getElement(1)), "z");
        });
    }
}

TEST_F(LegacyFeatures, AFixtureFileOpensAndSurvivesSaving)
{
    const QString path = dir_.filePath("features.qnl");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(featureDocument().bytes);
    // Closing flushes the bytes to disk before the loader opens the same path.
    f.close();
    QString error;
    TDocumentFile::Loaded loaded = TDocumentFile::load(path, &error);
    ASSERT_TRUE(loaded.document) << error.toStdString();
    EXPECT_EQ(loaded.unreadParts, 0);

    // One check serves both the file as first read and its saved copy, so each expectation has to
    // hold in both formats. An ASSERT in here leaves only the lambda, not the test.
    auto check = [](EDocument* d) {
        ASSERT_EQ(d->getFlow()->getCount(), 5);
        EXPECT_EQ(textOf(paragraphAt(d, 0)), "See Home and notes");
        // Each character is an element of its own, so "See " takes indices 0 to 3 and the link
        // stands at 4.
        auto* web = dynamic_cast<ELink*>(paragraphAt(d, 0)->getElement(4));
        ASSERT_NE(web, nullptr);
        EXPECT_FALSE(web->isFile());
        auto* picture = dynamic_cast<EPictureHolder*>(paragraphAt(d, 1)->getElement(0));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->getPixmap().size(), QSize(40, 30));
        auto* plot2 = dynamic_cast<E2dPlotter*>(paragraphAt(d, 2)->getElement(0));
        ASSERT_NE(plot2, nullptr);
        EXPECT_EQ(plot2->settings().xMin, "0.1");
        auto* plot3 = dynamic_cast<E3dPlotter*>(paragraphAt(d, 3)->getElement(0));
        ASSERT_NE(plot3, nullptr);
        EXPECT_EQ(plot3->getComponentListCount(), 2);
        auto* empty = dynamic_cast<EPictureHolder*>(paragraphAt(d, 4)->getElement(0));
        ASSERT_NE(empty, nullptr);
        // The current format stores an empty picture as one clear pixel.
        EXPECT_LE(empty->getPixmap().width(), 1);
    };
    check(loaded.document.get());

    const QString converted = dir_.filePath("features.tvdc");
    ASSERT_TRUE(TDocumentFile::save(converted, loaded.document.get(), *loaded.slides, *loaded.web, &error))
        << error.toStdString();
    // Loads from the new file into a separate result, so the second check sees only what was
    // really saved.
    TDocumentFile::Loaded again = TDocumentFile::load(converted, &error);
    ASSERT_TRUE(again.document) << error.toStdString();
    check(again.document.get());
}

TEST_F(LegacyFeatures, ADamagedFixtureOpensWithAMarkerPerDamagedRecord)
{
    const QString path = dir_.filePath("damaged.qnl");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(damagedFeatureDocument().bytes);
    f.close();
    QString error;
    TDocumentFile::Loaded loaded = TDocumentFile::load(path, &error);
    ASSERT_TRUE(loaded.document) << error.toStdString();
    const int damaged = int(damagedFeatureRecords().size());
    // The expected number comes from the table of damaged records itself, so adding a record there
    // needs no change here.
    EXPECT_EQ(loaded.unreadParts, damaged);
    EParagraph* p = paragraphAt(loaded.document.get(), 0);
    // Every damaged record is followed by a "z", so the paragraph alternates: record i leaves its
    // marker at index 2i and its "z" at 2i + 1. The count must be right before the loop indexes by
    // it.
    ASSERT_EQ(p->getCount(), 2 * damaged);
    for (int i = 0; i < damaged; ++i) {
        EXPECT_NE(dynamic_cast<MissingMarker*>(p->getElement(2 * i)), nullptr) << i;
        EXPECT_EQ(textOf(p->getElement(2 * i + 1)), "z") << i;
    }
}

} // namespace
