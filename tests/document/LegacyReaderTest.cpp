// The reader of the older ".qnl" format: its primitives and character
// tables, the framing of component records (unknown, short, damaged and
// deeply nested records), whole files with preamble blocks, paragraphs,
// constructs, references and slides, and the bound that keeps any damaged
// or truncated file from crashing or leaking. Fixtures are built from the
// format's byte layouts and kept under tests/data/legacy.
#include "app/TDocumentFile.h"
#include "document/ECharacterBlock.h"
#include "document/ECompList.h"
#include "document/EComponentGroup.h"
#include "document/EParagraph.h"
#include "document/ERefSource.h"
#include "document/EReference.h"
#include "document/ETextFlow.h"
#include "document/MissingMarker.h"
#include "document/TLegacyInStream.h"
#include "document/TextStream.h"
#include "features/EFeatureLegacyComponents.h"
#include "framework/TIOException.h"
#include "framework/TPublisher.h"
#include "framework/TSubscriber.h"
#include "math/Fraction.h"
#include "math/MConstructs.h"
#include "math/Overscript.h"
#include "tests/document/DocModelSupport.h"
#include "tests/support/LegacyBytes.h"
#include "tests/support/LegacyFeatureBodies.h"
#include "tests/support/TestPaths.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <vector>

using namespace legacy;
using namespace docmodel;

namespace {

class LegacyReader : public ::testing::Test {
protected:
    void SetUp() override
    {
        startModel();
        MConstructs::registerMakers();
        EFeatureLegacyComponents::registerMakers();
    }

    // Reads the bytes with a fresh reader and hands it to the check.
    static void withReader(QByteArray bytes, const std::function<void(TLegacyInStream&)>& check)
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TLegacyInStream in(&buffer);
        check(in);
    }
    TDocumentFile::Loaded open(const QByteArray& bytes, QString* error, const QString& name = "doc.qnl")
    {
        const QString path = dir_.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.close();
        return TDocumentFile::load(path, error);
    }
    static QString textOf(const EElement* e)
    {
        TextStream out;
        e->writeToText(&out);
        // A paragraph ends its text with a break.
        QString text = out.getText();
        if (text.endsWith(QChar(0x0A)))
            text.chop(1);
        return text;
    }

    QTemporaryDir dir_;
};

TEST_F(LegacyReader, IdsPackTheirFirstCharacterHighAndAreStoredReversed)
{
    EXPECT_EQ(TLegacyIDType("Frac").toLong(), 0x46726163);
    EXPECT_EQ(TLegacyIDType(), TLegacyIDType("null"));
    EXPECT_NE(TLegacyIDType("frac"), TLegacyIDType("Frac"));
    EXPECT_EQ(TLegacyIDType(0x1234546726163LL), TLegacyIDType("Frac"));
    EXPECT_EQ(TLegacyIDType("Sum ").text(), QString("Sum "));
    EXPECT_EQ(LegacyBytes().id("Frac").bytes, QByteArray("\x63\x61\x72\x46", 4));
}

TEST_F(LegacyReader, PrimitivesAreLittleEndianAndColoursWiden)
{
    LegacyBytes b;
    b.i8(0).i8(0x80).i16(-2).i32(-70000).f64(2.5).raw(QByteArray("\xff\x00\x80", 3));
    withReader(b.bytes, [](TLegacyInStream& in) {
        EXPECT_FALSE(in.readBoolean());
        EXPECT_EQ(in.readChar(), -128);
        EXPECT_EQ(in.readShort(), -2);
        EXPECT_EQ(in.readLong(), -70000);
        EXPECT_EQ(in.readDouble(), 2.5);
        const QRgba64 c = in.readColor().rgba64();
        EXPECT_EQ(c.red(), 0xFFFF);
        EXPECT_EQ(c.green(), 0);
        EXPECT_EQ(c.blue(), 0x80 * 257);
        EXPECT_EQ(c.alpha(), 0xFFFF);
        EXPECT_THROW(in.readBoolean(), TIOException);
    });
}

// Legacy object ids link subscribers to the publisher that claimed the id
// first; an id nobody claimed leaves its subscriber alone, and a second
// endRead changes nothing.
TEST_F(LegacyReader, SubscribersFollowTheFirstPublisherOfTheirId)
{
    TPublisher first, second, present;
    TSubscriber linked, orphan;
    orphan.setPublisher(&present);
    withReader(LegacyBytes().i32(7).i32(7).i32(7).i32(9).bytes, [&](TLegacyInStream& in) {
        in.readPublisherID(&first);
        in.readPublisherID(&second);
        in.readSubscriberLink(&linked);
        in.readSubscriberLink(&orphan);
        in.endRead();
        EXPECT_EQ(linked.getPublisher(), &first);
        EXPECT_EQ(orphan.getPublisher(), &present);
        linked.changePublisher(&second);
        in.endRead();
        EXPECT_EQ(linked.getPublisher(), &second);
    });
    linked.detach();
    orphan.detach();
}

// One byte through each table.
struct CharacterCase {
    uchar byte;
    bool symbolFont;
    ushort expected; // as a one-character string; 0x20 for an unmapped byte
};

TEST_F(LegacyReader, StringsGoThroughTheirCharacterTable)
{
    const CharacterCase cases[] = {
        {'a', true, 'a'},      {'a', false, 'a'},     {0x01, true, 0x03A8},  {0x16, true, 0x002E},
        {0x1C, true, 0x2013},  {0x80, true, 0x2287},  {0x8A, true, 0x20},    {0x9E, true, 0x03B3},
        {0xDD, true, 0x03B3},  {0xA0, true, 0x0394},  {0xC6, true, 0x0394},  {0xF0, true, 0xF74E},
        {0xFF, true, 0x20},    {0x00, true, 0x20},    {0x00, false, 0x20},   {0x80, false, 0x00C4},
        {0xB5, false, 0x03C5}, {0xC6, false, 0x0394}, {0xD7, false, 0x25C7}, {0xDA, false, 0x2215},
        {0xDB, false, 0x00A4}, {0xDE, false, 0xF701}, {0xDF, false, 0xF702}, {0xF0, false, 0xFDFF},
        {0xFF, false, 0x02C7}, {0xA5, false, 0x2022},
    };
    for (const CharacterCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.byte) << (c.symbolFont ? " symbol" : " roman"));
        withReader(LegacyBytes().str(QByteArray(1, char(c.byte))).bytes, [&](TLegacyInStream& in) {
            EXPECT_EQ(in.readQString(c.symbolFont), QString(QChar(c.expected)));
        });
    }
    // readQChar gives the table's entry itself, 0 included.
    withReader(QByteArray("\x8a\xb9", 2), [](TLegacyInStream& in) {
        EXPECT_EQ(in.readQChar(), QChar(0));
        EXPECT_EQ(in.readQChar(), QChar(0x03C0));
    });
    withReader(LegacyBytes().str("").str(QByteArray(255, 'x')).bytes, [](TLegacyInStream& in) {
        EXPECT_EQ(in.readQString(false), QString());
        EXPECT_EQ(in.readQString(false), QString(255, 'x'));
    });
    // An 8-bit string keeps what fits and steps over the rest.
    withReader(LegacyBytes().i16(5).raw("abcde").i8(7).i16(-1).bytes, [](TLegacyInStream& in) {
        char buffer[4];
        in.readString(buffer, 3);
        EXPECT_STREQ(buffer, "abc");
        EXPECT_EQ(in.readChar(), 7);
        EXPECT_THROW(in.readString(buffer, 3), TIOException);
    });
}

// Lists and paragraphs take runs of characters in place; a block read as an
// element is the reference. Every byte in every stored style gives the same
// shared characters both ways: the styles of the format, its math variants
// past the last one and a negative id.
TEST_F(LegacyReader, RunsReadInPlaceMatchTheBlockReader)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    for (const int style : {0, 1, 2, 3, 4, 5, 9, -1}) {
        SCOPED_TRACE(style);
        for (const QByteArray& text :
             {all.left(255), all.right(255), QByteArray("plain words"), QByteArray()}) {
            std::vector<ETextComp*> expected;
            withReader(chars(style, text).bytes, [&](TLegacyInStream& in) {
                EElement* e = in.readComponent();
                auto* block = dynamic_cast<ECharacterBlock*>(e);
                ASSERT_NE(block, nullptr);
                block->appendCharactersTo(expected);
                delete block;
            });
            LegacyBytes line;
            line.group({chars(style, text), chars(0, "z")});
            withReader(line.bytes, [&](TLegacyInStream& in) {
                ECompList list;
                list.readFromLegacy(&in);
                EXPECT_EQ(in.bytesLeft(), 0);
                ASSERT_EQ(list.getCount(), int(expected.size()) + 1);
                for (size_t i = 0; i < expected.size(); ++i)
                    ASSERT_EQ(list.getElement(int(i)), expected[i]) << "unit " << i;
                EXPECT_EQ(textOf(list.getElement(list.getCount() - 1)), "z");
                EXPECT_EQ(in.getUnreadParts(), 0);
            });
        }
    }
}

// The reader takes the device's bytes from where it stands and leaves it
// where reading stopped.
TEST_F(LegacyReader, TheDeviceIsReadFromItsPositionAndLeftWhereReadingStopped)
{
    QByteArray bytes = QByteArray("head") + LegacyBytes().i32(7).i16(-2).i32(9).bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(4);
    {
        TLegacyInStream in(&buffer);
        EXPECT_EQ(in.pos(), 4);
        EXPECT_EQ(in.bytesLeft(), 10);
        EXPECT_EQ(in.readLong(), 7);
        EXPECT_EQ(in.readShort(), -2);
        EXPECT_EQ(in.pos(), 10);
    }
    EXPECT_EQ(buffer.pos(), 10);
}

// A list of one component record followed by a character, so each case also
// shows where reading went on.
struct RecordCase {
    const char* name;
    LegacyBytes record;
    bool marker;     // the first component reads as a missing marker
    QString trailer; // text of the component after it
    int lost;        // parts reported as not read
};

TEST_F(LegacyReader, RecordsEndAtTheirRecordedLengthWhateverTheirBody)
{
    const RecordCase cases[] = {
        {"unknown id", LegacyBytes().record("Zzzz", LegacyBytes().i32(1).i32(2)), true, "z", 1},
        {"Meta, a placeholder already", LegacyBytes().record("Meta", LegacyBytes().i16(9)), true, "z", 0},
        {"TagV, a placeholder already", LegacyBytes().record("TagV", LegacyBytes()), true, "z", 0},
        {"a picture whose body is cut short", LegacyBytes().record("Pict", LegacyBytes().i32(0)), true, "z",
         1},
        {"body shorter than its length", LegacyBytes().record("Expo", list({chars(3, "2")}).i32(99)), false,
         "z", 0},
        {"count beyond its record", LegacyBytes().record("Expo", LegacyBytes().i32(1000)), true, "z", 1},
        {"inner length beyond its record",
         LegacyBytes().record("Expo", LegacyBytes().i32(1).id("chBk").i32(500).i16(0)), true, "z", 1},
        {"inner length below four", LegacyBytes().record("Expo", LegacyBytes().i32(1).id("chBk").i32(2)),
         true, "z", 1},
        {"string past its record", LegacyBytes().record("chBk", LegacyBytes().i16(0).i8(40).raw("ab")), true,
         "z", 1},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        LegacyBytes b;
        b.group({c.record, chars(0, "z")});
        withReader(b.bytes, [&](TLegacyInStream& in) {
            ECompList list;
            list.readFromLegacy(&in);
            EXPECT_EQ(in.bytesLeft(), 0);
            ASSERT_GE(list.getCount(), 2);
            EXPECT_EQ(dynamic_cast<MissingMarker*>(list.getElement(0)) != nullptr, c.marker);
            EXPECT_EQ(textOf(list.getElement(list.getCount() - 1)), c.trailer);
            EXPECT_EQ(in.getUnreadParts(), c.lost);
        });
    }
}

// Every component id this program reads, with a body whose slots hold the
// letters a, b, c, d in stored order: each reads whole, none is a marker,
// and every letter reaches the element.
struct ConstructCase {
    const char* id;
    LegacyBytes body;
    const char* letters;
};

LegacyBytes slot(const char* letter)
{
    return list({chars(3, letter)});
}

LegacyBytes column(std::initializer_list<const char*> cells)
{
    LegacyBytes b;
    b.i16(int(cells.size()));
    for (const char* c : cells)
        b.add(slot(c));
    return b;
}

std::vector<ConstructCase> constructCases()
{
    return {
        {"Frac", LegacyBytes().add(slot("a")).add(slot("b")), "ab"},
        {"Expo", slot("a"), "a"},
        {"Subs", slot("a"), "a"},
        {"Over", slot("a"), "a"},
        {"OvSc", slot("a").i8(0x7E), "a"},
        {"Sqrt", LegacyBytes().add(slot("a")).add(slot("b")), "ab"},
        {"Inte", LegacyBytes().add(slot("a")).add(slot("b")).add(slot("c")).add(slot("d")), "abcd"},
        {"Limt", slot("a"), "a"},
        {"Sum ", LegacyBytes().add(slot("a")).add(slot("b")), "ab"},
        {"Prod", LegacyBytes().add(slot("a")).add(slot("b")), "ab"},
        {"AbsV", slot("a"), "a"},
        {"brcG", slot("a"), "a"},
        {"parG", slot("a"), "a"},
        {"Matr", LegacyBytes().i16(2).add(column({"a", "b"})).add(column({"c", "d"})), "abcd"},
        {"Tabl", LegacyBytes().i16(1).add(column({"a", "b"})), "ab"},
        {"eqSt", LegacyBytes().i16(1).add(column({"a", "b"})), "ab"},
        {"splF", LegacyBytes().i16(2).add(column({"a"})).add(column({"b"})), "ab"},
        {"totD", LegacyBytes().add(slot("a")).add(slot("b")).add(slot("c")), "abc"},
        {"parD", LegacyBytes().add(slot("a")).i16(1).add(slot("b")).add(slot("c")), "abc"},
    };
}

TEST_F(LegacyReader, EveryReadConstructTakesItsLegacyBody)
{
    for (const ConstructCase& c : constructCases()) {
        SCOPED_TRACE(c.id);
        withReader(list({LegacyBytes().record(c.id, c.body)}).bytes, [&](TLegacyInStream& in) {
            ECompList list;
            list.readFromLegacy(&in);
            EXPECT_EQ(in.bytesLeft(), 0);
            EXPECT_EQ(in.getUnreadParts(), 0);
            ASSERT_EQ(list.getCount(), 1);
            EXPECT_EQ(dynamic_cast<MissingMarker*>(list.getElement(0)), nullptr);
            const QString text = textOf(list.getElement(0));
            for (const char* letter = c.letters; *letter; ++letter)
                EXPECT_TRUE(text.contains(QLatin1Char(*letter))) << text.toStdString();
        });
    }
    // Shapes a grid or derivative cannot have are damage, so markers.
    for (const LegacyBytes& damaged :
         {LegacyBytes().record("Matr", LegacyBytes().i16(0)),
          LegacyBytes().record("Matr", LegacyBytes().i16(2).add(column({"a"})).add(column({"b", "c"}))),
          LegacyBytes().record("parD", LegacyBytes().add(slot("a")).i16(0))}) {
        withReader(list({damaged}).bytes, [](TLegacyInStream& in) {
            ECompList list;
            list.readFromLegacy(&in);
            ASSERT_EQ(list.getCount(), 1);
            EXPECT_NE(dynamic_cast<MissingMarker*>(list.getElement(0)), nullptr);
        });
    }
}

TEST_F(LegacyReader, LengthsOutsideTheEnclosingRecordAndDeepNestingAreBounded)
{
    // A top-level record that claims more than the file holds: the file is refused.
    withReader(LegacyBytes().group({LegacyBytes().record("Expo", list({}), 50)}).bytes,
               [](TLegacyInStream& in) {
                   ECompList list;
                   EXPECT_THROW(list.readFromLegacy(&in), TIOException);
               });
    // Exponents nested far past the limit: the innermost levels become
    // markers, the outer ones read, nothing overflows the stack.
    LegacyBytes nested = list({chars(3, "x")});
    for (int i = 0; i < 3 * TLegacyInStream::kMaxDepth; ++i)
        nested = list({LegacyBytes().record("Expo", nested)});
    withReader(nested.bytes, [](TLegacyInStream& in) {
        ECompList list;
        list.readFromLegacy(&in);
        EXPECT_EQ(list.getCount(), 1);
        EXPECT_EQ(in.getUnreadParts(), 1);
        EXPECT_EQ(in.bytesLeft(), 0);
    });
}

// The sample document: preferences (first page 7, numbered), two slides, an
// unknown preamble block, a title, an equation with a fraction and an
// accent, a text paragraph with a group and a reference to the equation.
LegacyBytes sampleDocument()
{
    LegacyBytes b;
    b.i32(1997);
    b.i16(3);
    b.add(prefsBlock(7, true));
    b.i16(9).i32(5).raw("skip!");
    b.i16(5).i32(2).i16(2);
    b.i32(3);
    b.add(paragraph(0, 0, {chars(0, "Caf\x8e notes")}));
    b.add(paragraph(
        6, 41,
        {chars(3, "E="),
         LegacyBytes().record("Frac", LegacyBytes().add(list({chars(3, "a")})).add(list({chars(3, "b")}))),
         LegacyBytes().record("OvSc", LegacyBytes().add(list({chars(3, "v")})).i8(0x7E)), chars(3, "\xb9")}));
    b.add(paragraph(3, 0,
                    {chars(0, "see "), LegacyBytes().record("parG", list({chars(2, "bold")})),
                     LegacyBytes().record("Ref ", LegacyBytes().i32(41).str("(1)")),
                     LegacyBytes().record("Draw", LegacyBytes().i32(0).i32(0))}));
    // Slide 1: the title and the equation; slide 2: the text and a number
    // that names no paragraph.
    b.i16(2).i32(1).i32(2);
    b.i16(2).i32(3).i32(99);
    return b;
}

TEST_F(LegacyReader, ASampleDocumentReadsWithPreferencesSlidesAndReferences)
{
    QString error;
    TDocumentFile::Loaded loaded = open(sampleDocument().bytes, &error);
    ASSERT_TRUE(loaded.document) << error.toStdString();
    EDocument* d = loaded.document.get();
    EXPECT_EQ(d->getPrefs().getFirstPageNumber(), 7);
    EXPECT_TRUE(d->getPrefs().getWantsPageNumbers());
    ASSERT_EQ(d->getFlow()->getCount(), 3);
    EXPECT_EQ(textOf(paragraphAt(d, 0)), QString::fromUtf8("Café notes"));
    EXPECT_EQ(paragraphAt(d, 1)->getFormat()->getKind(), EParFormat::kEquation);
    auto* fraction = dynamic_cast<Fraction*>(paragraphAt(d, 1)->getElement(2));
    ASSERT_NE(fraction, nullptr);
    EXPECT_EQ(textOf(fraction->getNumerator()), "a");
    EXPECT_EQ(textOf(fraction->getDenominator()), "b");
    auto* accent = dynamic_cast<Overscript*>(paragraphAt(d, 1)->getElement(3));
    ASSERT_NE(accent, nullptr);
    EXPECT_EQ(textOf(paragraphAt(d, 1)->getElement(4)), QString(QChar(0x03C0)));
    EParagraph* text = paragraphAt(d, 2);
    EXPECT_NE(dynamic_cast<ParenthesisGroup*>(text->getElement(4)), nullptr);
    auto* ref = dynamic_cast<EReference*>(text->getElement(5));
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->getLabel(), paragraphAt(d, 1)->getReference());
    // The drawing is not read by this program yet: a marker keeps its place.
    EXPECT_NE(dynamic_cast<MissingMarker*>(text->getElement(6)), nullptr);
    EXPECT_EQ(loaded.unreadParts, 1);
    ASSERT_EQ(loaded.slides->getSlideCount(), 2);
    EXPECT_EQ(loaded.slides->getSlide(0)->getIDs().size(), 2u);
    EXPECT_EQ(loaded.slides->getSlide(0)->getIDs()[1], uint32_t(paragraphAt(d, 1)->getParagraphID()));
    EXPECT_EQ(loaded.slides->getSlide(1)->getIDs().size(), 1u);

    // Saved in the current format and opened again, it says the same.
    const QString converted = dir_.filePath("doc.tvdc");
    ASSERT_TRUE(TDocumentFile::save(converted, d, *loaded.slides, *loaded.web, &error));
    TDocumentFile::Loaded again = TDocumentFile::load(converted, &error);
    ASSERT_TRUE(again.document);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(textOf(paragraphAt(again.document.get(), i)), textOf(paragraphAt(d, i)));
}

TEST_F(LegacyReader, WithoutPreambleTheDocumentKeepsItsDefaults)
{
    LegacyBytes b;
    b.i32(0).i16(0).i32(1).add(paragraph(3, 0, {chars(0, "only")}));
    QString error;
    TDocumentFile::Loaded loaded = open(b.bytes, &error);
    ASSERT_TRUE(loaded.document) << error.toStdString();
    EXPECT_EQ(loaded.document->getPrefs().getFirstPageNumber(), EDocumentPrefs().getFirstPageNumber());
    EXPECT_EQ(loaded.slides->getSlideCount(), 0);
    EXPECT_EQ(textOf(paragraphAt(loaded.document.get(), 0)), "only");
}

// Damage outside a record (the preamble, paragraph headers, slides) refuses
// the file with a reason; nothing of it reaches the caller.
TEST_F(LegacyReader, DamageOutsideRecordsRefusesTheFile)
{
    const QByteArray good = sampleDocument().bytes;
    struct Damage {
        const char* name;
        int offset;
        QByteArray bytes;
    };
    const Damage cases[] = {
        {"negative preamble count", 4, LegacyBytes().i16(-1).bytes},
        {"huge preamble count", 4, LegacyBytes().i16(30000).bytes},
        {"negative skipped block length", 37, LegacyBytes().i32(-5).bytes},
        {"paragraph count beyond the file", 54, LegacyBytes().i32(1000000).bytes},
        {"slide length beyond the file", -10, LegacyBytes().i16(20000).bytes},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray b = good;
        b.replace(c.offset < 0 ? b.size() + c.offset : c.offset, c.bytes.size(), c.bytes);
        QString error;
        EXPECT_FALSE(open(b, &error).document);
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST_F(LegacyReader, EveryTruncationAndByteChangeReadsSafely)
{
    const QByteArray good = sampleDocument().bytes;
    for (int n = 0; n < good.size(); ++n) {
        QString error;
        open(good.left(n), &error);
    }
    for (int i = 0; i < good.size(); ++i)
        for (char value : {'\x00', '\x01', '\x7f', '\xff'}) {
            QByteArray changed = good;
            changed[i] = value;
            QString error;
            open(changed, &error);
        }
}

// The fixtures kept for the fuzzer's corpus and for opening by hand: each
// is the generator's output, byte for byte.
TEST_F(LegacyReader, FixturesMatchTheirGenerator)
{
    LegacyBytes plain;
    plain.i32(0)
        .i16(0)
        .i32(2)
        .add(paragraph(0, 0, {chars(0, "Title")}))
        .add(paragraph(3, 0, {chars(0, "Body")}));
    // One displayed paragraph per construct the reader knows.
    LegacyBytes constructs;
    constructs.i32(0).i16(0).i32(qint64(constructCases().size()));
    for (const ConstructCase& c : constructCases())
        constructs.add(paragraph(5, 0, {LegacyBytes().record(c.id, c.body)}));
    const std::pair<const char*, QByteArray> fixtures[] = {
        {"sample.qnl", sampleDocument().bytes},
        {"plain.qnl", plain.bytes},
        {"constructs.qnl", constructs.bytes},
        {"features.qnl", featureDocument().bytes},
        {"features_damaged.qnl", damagedFeatureDocument().bytes},
    };
    for (const auto& f : fixtures) {
        const QString path = tarvolinTestDataPath(QString("legacy/") + f.first);
        if (qEnvironmentVariableIsSet("TARVOLIN_UPDATE_GOLDEN")) {
            QDir().mkpath(tarvolinTestDataPath("legacy"));
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(f.second);
            continue;
        }
        QFile in(path);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_EQ(in.readAll().toHex().toStdString(), f.second.toHex().toStdString()) << f.first;
        QString error;
        EXPECT_TRUE(TDocumentFile::load(path, &error).document) << error.toStdString();
    }
}

} // namespace
