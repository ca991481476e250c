// Byte layouts of the small stored forms a document file carries besides its
// elements: the document preferences at the head of the body, and the slide
// show and web-export end blocks.
#include "document/EDocumentPrefs.h"
#include "export/EWebExportPrefs.h"
#include "features/ESlideShow.h"
#include "framework/TIOException.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"

#include <QBuffer>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Writes through a fresh stream and answers the bytes after the version.
template <class Fn>
QByteArray bodyOf(Fn write)
{
    // The buffer is declared outside the inner block so that it outlives the stream writing into
    // it; the bytes are taken only after the stream has been flushed and destroyed.
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    {
        TOutStream out(&buffer);
        write(&out);
        out.flush();
    }
    // The first four bytes are the version the stream puts ahead of any content, so the expected
    // hex in the tests starts at the first stored field.
    return buffer.data().mid(4);
}

// Reads a body (without version) through a stream on a private buffer.
template <class Fn>
void readBody(const QByteArray& body, Fn read)
{
    // Puts back a four-byte version in place of the one bodyOf cuts off, so the output of one
    // helper can feed the other. The result needs a named variable because QBuffer keeps a pointer
    // to the array and does not copy it.
    QByteArray bytes = QByteArray::fromHex("1c0c0000") + body;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TInStream in(&buffer, true);
    read(&in);
}

} // namespace

TEST(DocumentPrefsStorage, DefaultsAreThirtyThreeKnownBytes)
{
    EDocumentPrefs prefs;
    const QByteArray bytes = bodyOf([&](TOutStream* out) { prefs.writeTo(out); });
    // Numbers are stored low byte first: 36000000 is 54, f8010000 is 504, 0c00 is 12 and 0000a03f
    // is the float 1.25. The sizes add up to 1 + 4 + 2 + 4 * 4 + 4 + 2 + 4 = 33 bytes.
    EXPECT_EQ(bytes.toHex(), QByteArray("01"
                                        "01000000"
                                        "0000"
                                        "36000000"
                                        "36000000"
                                        "36000000"
                                        "36000000"
                                        "f8010000"
                                        "0c00"
                                        "0000a03f"));
}

TEST(DocumentPrefsStorage, EveryFieldSurvivesAndShortFieldsSignExtend)
{
    EDocumentPrefs prefs;
    // A negative number shows the sign extension: -3 in two bytes is fdff, which would come back
    // as 65533 if the reader widened it without its sign.
    prefs.setNumberingOptions(false, -3);
    prefs.setPrintingMargins(EDocumentPrefs::Points, 10, 20, 30, 40);
    prefs.setPrintingPageWidth(612);
    prefs.setBasePointSize(9);
    prefs.setMagnification(1.5f);
    const QByteArray bytes = bodyOf([&](TOutStream* out) { prefs.writeTo(out); });

    EDocumentPrefs back;
    readBody(bytes, [&](TInStream* in) { back.readFrom(in); });
    EXPECT_EQ(back, prefs);
    EXPECT_EQ(back.getBaseFontSize(), 9);
    EXPECT_EQ(back.getPreferredMeasure(), EDocumentPrefs::Points);
}

TEST(DocumentPrefsStorage, SizesNoPageCanHaveAreRefused)
{
    struct Case {
        int fontSize;
        int width;
        float magnification;
    };
    // Each row but the last spoils one value and leaves the others at the defaults 12, 504 and
    // 1.25. NaN needs its own row because it compares false with everything, so a plain "not above
    // zero" test would let it pass, and infinity is above zero as well.
    const Case cases[] = {{0, 504, 1.25f},
                          {-2, 504, 1.25f},
                          {12, 0, 1.25f},
                          {12, 504, 0.0f},
                          {12, 504, -1.0f},
                          {12, 504, std::numeric_limits<float>::quiet_NaN()},
                          {12, 504, std::numeric_limits<float>::infinity()},
                          {12, 2000000000, 1.0f}};
    for (const Case& c : cases) {
        EDocumentPrefs prefs;
        prefs.setBasePointSize(c.fontSize);
        prefs.setPrintingPageWidth(c.width);
        prefs.setMagnification(c.magnification);
        // Setting and writing stand outside EXPECT_THROW: bad sizes can be stored, and it is the
        // reader that must refuse them.
        const QByteArray bytes = bodyOf([&](TOutStream* out) { prefs.writeTo(out); });
        EDocumentPrefs back;
        EXPECT_THROW(readBody(bytes, [&](TInStream* in) { back.readFrom(in); }), TIOException)
            << c.fontSize << " " << c.width << " " << c.magnification;
    }
}

TEST(DocumentPrefsStorage, TruncatedPrefsThrow)
{
    EDocumentPrefs prefs;
    const QByteArray bytes = bodyOf([&](TOutStream* out) { prefs.writeTo(out); });
    EDocumentPrefs back;
    // Twenty of the 33 bytes end one byte into the fourth of the equal four-byte values (bytes 19
    // to 22), so the data stops inside a number and not between two.
    EXPECT_THROW(readBody(bytes.left(20), [&](TInStream* in) { back.readFrom(in); }), TIOException);
}

TEST(SlideShowStorage, CountsThenIdsPerSlide)
{
    struct Case {
        std::vector<std::vector<uint32_t>> slides;
        QByteArray hex;
    };
    // Two slides, {7, 9} and an empty one, become 2, then 2 7 9, then 0: an empty slide still
    // stores its count. The last case repeats an id to show that duplicates are kept, in order.
    const Case cases[] = {
        {{}, "00000000"},
        {{{7, 9}, {}},
         "02000000"
         "02000000"
         "07000000"
         "09000000"
         "00000000"},
        {{{4, 4, 4}},
         "01000000"
         "03000000"
         "04000000"
         "04000000"
         "04000000"},
    };
    for (const Case& c : cases) {
        ESlideShow show;
        for (const auto& ids : c.slides) {
            ESlide* s = show.addEmptySlide();
            for (uint32_t id : ids)
                s->appendID(id);
        }
        const QByteArray bytes = bodyOf([&](TOutStream* out) { show.writeTo(out); });
        EXPECT_EQ(bytes.toHex(), c.hex);

        ESlideShow back;
        readBody(bytes, [&](TInStream* in) { back.readFrom(in); });
        // Must stop the test on a mismatch, since the loop below indexes the slides by the
        // expected count.
        ASSERT_EQ(back.getSlideCount(), int(c.slides.size()));
        for (size_t i = 0; i < c.slides.size(); ++i)
            EXPECT_EQ(back.getSlide(int(i))->getIDs(), c.slides[i]);
    }
}

TEST(SlideShowStorage, NegativeCountsReadNothingAndResetEmpties)
{
    ESlideShow show;
    // As signed numbers ffffffff is -1 slides and, below, feffffff is -2 ids in a single slide.
    // Both count as zero, so the slide itself still exists but holds no ids.
    readBody(QByteArray::fromHex("ffffffff"), [&](TInStream* in) { show.readFrom(in); });
    EXPECT_EQ(show.getSlideCount(), 0);
    readBody(QByteArray::fromHex("01000000"
                                 "feffffff"),
             [&](TInStream* in) { show.readFrom(in); });
    ASSERT_EQ(show.getSlideCount(), 1);
    EXPECT_TRUE(show.getSlide(0)->getIDs().empty());
    show.setLength(3);
    show.reset();
    EXPECT_EQ(show.getSlideCount(), 0);
    EXPECT_EQ(show.getIndex(), 0);
}

TEST(SlideShowStorage, ACountBeyondTheDataThrows)
{
    ESlideShow show;
    // Five slides are announced and the first claims one id, but the data ends before that id.
    EXPECT_THROW(readBody(QByteArray::fromHex("05000000"
                                              "01000000"),
                          [&](TInStream* in) { show.readFrom(in); }),
                 TIOException);
}

TEST(WebExportPrefsStorage, PasswordIsNeverWrittenNorRead)
{
    EWebExportPrefs prefs;
    prefs.server = "http://localhost:8080";
    prefs.path = "notes";
    prefs.title = "Notes";
    prefs.options = "{}";
    prefs.userName = "ann";
    prefs.password = "secret";
    const QByteArray bytes = bodyOf([&](TOutStream* out) { prefs.writeTo(out); });
    // The text is searched for in both encodings, since UTF-16 puts a zero byte after each of
    // these letters and a search for the plain bytes would miss it.
    EXPECT_FALSE(bytes.contains(QString("secret").toUtf8()));
    EXPECT_FALSE(QString::fromUtf16(reinterpret_cast<const ushort*>(bytes.constData()), bytes.size() / 2)
                     .contains("secret"));
    // Six strings; the last one is empty.
    EXPECT_EQ(bytes.right(4).toHex(), QByteArray("00000000"));

    // A file written elsewhere with a password keeps its layout but the
    // password stays unread.
    QByteArray withPassword = bodyOf([&](TOutStream* out) {
        for (const char* s : {"a", "b", "c", "d", "e", "old-secret"})
            out->writeQString(QString::fromLatin1(s));
        // A marker right behind the sixth string. It reads back as 77 only if the reader steps
        // over the whole password; stopping early would deliver bytes of that string instead.
        out->writeInt(77);
    });
    EWebExportPrefs back;
    // Filled beforehand so that the check for an empty password proves that reading clears the
    // field, and does not merely find it as constructed.
    back.password = "left over";
    int after = 0;
    readBody(withPassword, [&](TInStream* in) {
        back.readFrom(in);
        after = in->readInt();
    });
    EXPECT_EQ(back.server, "a");
    EXPECT_EQ(back.userName, "e");
    EXPECT_TRUE(back.password.isEmpty());
    EXPECT_EQ(after, 77);
}
