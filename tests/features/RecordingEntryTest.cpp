// Recording entries on their own: the stored body (lengths, JSON texts with
// marks, the error text for a tree without a JSON form), damaged bodies, the
// paragraphs each playback stage shows (an entry without a result keeps its
// input on screen), copies of drop steps, the JSON form, and the highlights
// each stage draws.
#include "RecordingSupport.h"

#include "document/EEditorSelection.h"
#include "document/EParagraph.h"
#include "framework/TIOException.h"
#include "mathmodel/JSONMaker.h"
#include "mathmodel/ScriptAbsoluteValueObject.h"
#include "mathmodel/ScriptSymbolObject.h"

#include <QtEndian>

using namespace recordingtest;

namespace {

// Reads one entry body (written after a stream version) into the arena.
std::unique_ptr<ERecordingEntry> readEntry(QByteArray bytes)
{
    // QBuffer keeps a pointer to the array instead of copying it. Taking bytes by value gives the
    // buffer an array of its own that lives until the read is over.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TInStream in(&buffer, true);
    auto entry = std::make_unique<ERecordingEntry>();
    // A TIOException from here passes straight to the caller, and the unique_ptr deletes the
    // partly read entry on the way. The damaged-body cases depend on that.
    entry->readFrom(&in);
    return entry;
}

// The bytes begin with the four-byte stream version, which is why the tests skip it with mid(4)
// before they compare, while readEntry takes the array whole.
QByteArray entryBytes(const ERecordingEntry& entry)
{
    return streamBytes([&](TOutStream* out) { entry.writeTo(out); });
}

// The rectangle of the first component that reads as the text.
QRect rectOf(EParagraph* p, const QString& text)
{
    // Looks at one component at a time, from i to i + 1, so a text that spans several components
    // is not found. The result is then a null rectangle, which the caller has to check with
    // isEmpty.
    for (int i = 0; i < p->getCount(); ++i) {
        auto range = p->rangeToSelection(i, i + 1);
        if (range->textForm() == text)
            return range->rectForm();
    }
    return QRect();
}

QString moverText(const ERecordingEntry& entry)
{
    // A dynamic_cast of a null pointer gives null, so an entry without a mover and a mover of some
    // other selection kind both come out as an empty string.
    auto* range = dynamic_cast<EEditorSelection*>(entry.getMoverSelection().get());
    return range ? range->textForm() : QString();
}

} // namespace

TEST(RecordingEntry, AnEvaluateStepStoresItsTreesAsLengthPrefixedJSONAndReadsBack)
{
    Arena arena;
    ERecordingEntry entry(kRecordEvaluate, "solve", equation(true, false), nullptr);
    entry.addResult(answer());
    // Both texts are taken from the live entry with the marks switched on. The assertion below
    // makes sure the mover mark really is in the input, so the byte comparison covers marks as
    // well as structure.
    const std::string input = JSONMaker::toJSON(entry.getExpressions()[0], true);
    const std::string result = JSONMaker::toJSON(entry.getExpressions()[1], true);
    ASSERT_NE(input.find("\"mover\":true"), std::string::npos) << input;

    const QByteArray bytes = entryBytes(entry);
    QByteArray expected;
    auto put16 = [&](qint16 v) {
        // The assignment yields the parameter itself, whose address can be taken. Swapping it
        // first fixes the byte order on any host: put16(2) appends 02 00.
        expected.append(reinterpret_cast<const char*>(&(v = qToLittleEndian(v))), 2);
    };
    auto put32 = [&](qint32 v) {
        // Same method with four bytes: put32(5) appends 05 00 00 00.
        expected.append(reinterpret_cast<const char*>(&(v = qToLittleEndian(v))), 4);
    };
    // An evaluate step starts with the short 0, followed by the number of its expressions, here
    // input and result.
    put16(0);
    put16(2);
    // The length counts the bytes of the JSON text alone. No terminating zero is counted or
    // stored, and the next length follows directly.
    put32(qint32(input.size()));
    expected.append(input.c_str());
    put32(qint32(result.size()));
    expected.append(result.c_str());
    // Strings are stored differently from the JSON: a 32-bit count of characters, then one 16-bit
    // unit for each. "solve" therefore takes 4 + 5 * 2 = 14 bytes.
    put32(5);
    for (QChar c : QStringLiteral("solve"))
        put16(qint16(c.unicode()));
    // No comment was added, so the body ends with a string of length 0.
    put32(0);
    EXPECT_EQ(bytes.mid(4).toHex(), expected.toHex()) << "after the stream's version";

    // The second half reads the same bytes back, so the layout is checked from both sides: once
    // against bytes built by hand, once through the reader.
    auto read = readEntry(bytes);
    EXPECT_EQ(read->getType(), kRecordEvaluate);
    ASSERT_EQ(read->getExpressions().size(), 2u);
    EXPECT_EQ(read->getParagraphs().size(), 2u);
    EXPECT_EQ(read->getCommentParagraph(), nullptr);
    EXPECT_EQ(read->getCommandName(), "solve");
    EXPECT_EQ(JSONMaker::toJSON(read->getExpressions()[0], true), input);
    EXPECT_EQ(moverText(entry), "3");
    EXPECT_EQ(moverText(*read), "3") << "the same part is highlighted after reading";
    EXPECT_EQ(read->getParagraphs()[1]->stringForm(), entry.getParagraphs()[1]->stringForm());
}

TEST(RecordingEntry, ATreeWithoutJSONFormIsStoredAsTheThirtyOneByteErrorText)
{
    // Declared before the entry and so destroyed after it; the trees the entry refers to are made
    // while this arena is in place.
    Arena arena;
    auto* marked = new ScriptSymbolObject("y");
    // The mark sits on the inner symbol, so the live entry has a mover that can be lost when the
    // whole tree is replaced by the error text.
    marked->setMover(true);
    ERecordingEntry entry(kRecordEvaluate, "abs", new ScriptAbsoluteValueObject(marked, false, false),
                          nullptr);
    ASSERT_TRUE(entry.getMoverSelection()) << "the live tree has its mover";
    const QByteArray bytes = entryBytes(entry);
    const QByteArray error("{\"fn\":\"symbol\",\"value\":\"Error\"}");
    ASSERT_EQ(error.size(), 31);
    // The length follows the version (4 bytes), the type (2) and the expression count (2). 31 is
    // hexadecimal 1f, which is 1f 00 00 00 with the low byte first.
    EXPECT_EQ(bytes.mid(4 + 2 + 2, 4).toHex(), QByteArray::fromHex("1f000000").toHex());
    // The text begins at offset 4 + 2 + 2 + 4 = 12 and fills the 31 bytes the length promised.
    EXPECT_EQ(bytes.mid(4 + 2 + 2 + 4, 31), error);
    auto read = readEntry(bytes);
    // Reading sees an ordinary symbol named Error. Its JSON has no mover or target key, so neither
    // selection can be built again.
    EXPECT_EQ(read->getParagraphs()[0]->stringForm(), "Error");
    EXPECT_FALSE(read->getMoverSelection()) << "the error symbol carries no marks";
    EXPECT_FALSE(read->getTargetSelection());
}

TEST(RecordingEntry, DamagedBodiesAreRefusedAndBadJSONReadsAsError)
{
    struct Case {
        const char* name;
        std::function<void(TOutStream*)> write;
        bool refused;
        const char* firstParagraph; // when read
    };
    auto text = [](TOutStream* out, const QByteArray& t) {
        // Writes the byte count and then each byte, so a zero inside the array is stored like any
        // other. The case with bytes after a zero needs this.
        out->writeInt(t.size());
        for (char c : t)
            out->writeChar(c);
    };
    // Ends a well-formed body with a command name and an empty comment. Cases that should fail for
    // want of data leave it out.
    auto tail = [](TOutStream* out) {
        out->writeQString("n");
        out->writeQString(QString());
    };
    const Case cases[] = {
        {"no expressions",
         [&](TOutStream* out) {
             out->writeShort(0);
             out->writeShort(0);
             tail(out);
         },
         true, nullptr},
        {"four expressions",
         [&](TOutStream* out) {
             // The four trees and the strings are all well formed, which leaves the count as the
             // only thing the reader can object to.
             out->writeShort(0);
             out->writeShort(4);
             for (int i = 0; i < 4; ++i)
                 text(out, "{\"fn\":\"symbol\",\"value\":\"a\"}");
             tail(out);
         },
         true, nullptr},
        {"negative length",
         [&](TOutStream* out) {
             out->writeShort(0);
             out->writeShort(1);
             out->writeInt(-5);
             tail(out);
         },
         true, nullptr},
        {"length past the end",
         [&](TOutStream* out) {
             out->writeShort(0);
             out->writeShort(1);
             // Claims 1,073,741,824 bytes while a single one follows. The reader has to throw, not
             // hand back a short text.
             out->writeInt(1 << 30);
             out->writeChar('{');
         },
         true, nullptr},
        {"strings missing",
         [&](TOutStream* out) {
             // The expression is complete here, so reading gets past it and fails only when it
             // looks for the command name.
             out->writeShort(0);
             out->writeShort(1);
             text(out, "{\"fn\":\"symbol\",\"value\":\"a\"}");
         },
         true, nullptr},
        {"not JSON",
         [&](TOutStream* out) {
             out->writeShort(1);
             out->writeShort(1);
             // The JSON breaks off, but its length is right and the strings follow. The body can
             // be read to its end, so only this expression turns into Error and nothing is thrown.
             text(out, "{\"fn\":");
             tail(out);
         },
         false, "Error"},
        {"the text ends at its first zero byte",
         [&](TOutStream* out) {
             out->writeShort(0);
             out->writeShort(1);
             // The explicit size keeps the bytes after the zero: 27 of JSON, the zero, 7 of
             // garbage and the literal's own terminator make 36. The reader must consume all 36
             // although it parses 27, or the strings after them would be read from the wrong
             // place.
             text(out, QByteArray("{\"fn\":\"symbol\",\"value\":\"q\"}\0garbage", 36));
             tail(out);
         },
         false, "q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets an arena of its own, so no nodes are carried over from the case before.
        Arena arena;
        const QByteArray bytes = streamBytes(c.write);
        if (c.refused) {
            EXPECT_THROW(readEntry(bytes), TIOException);
            continue;
        }
        auto read = readEntry(bytes);
        ASSERT_EQ(read->getParagraphs().size(), 1u);
        EXPECT_EQ(read->getParagraphs()[0]->stringForm(), c.firstParagraph);
    }
}

TEST(RecordingEntry, EachStageShowsItsParagraphsAndAStepWithoutResultKeepsItsInput)
{
    // 'C' is the comment paragraph, digits the expressions' paragraphs.
    struct Case {
        // The three stage strings list the paragraphs expected on screen from top to bottom, in
        // the notation described above.
        const char* name;
        RecordingType type;
        bool result;
        QString comment;
        const char* stage0;
        const char* stage1;
        const char* stage2;
    };
    const Case cases[] = {
        {"evaluate with result", kRecordEvaluate, true, QString(), "0", "0", "01"},
        {"with a comment", kRecordShuffle, true, "why", "C0", "C0", "C01"},
        {"evaluate without result", kRecordEvaluate, false, QString(), "0", "0", "0"},
        {"drop with result", kRecordDrop, true, QString(), "01", "01", "012"},
        {"drop without result", kRecordDrop, false, "c", "C01", "C01", "C01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Arena arena;
        // A drop has a second tree for its target, so its input is paragraphs 0 and 1 and its
        // result is 2. For the other kinds the result is 1.
        ERecordingEntry entry(c.type, "r", equation(true, false),
                              c.type == kRecordDrop ? equation(false, true) : nullptr);
        if (c.result)
            entry.addResult(answer());
        // Called for each case, also with a null string, which must leave the entry without a
        // comment paragraph.
        entry.addComment(c.comment);
        const char* expected[] = {c.stage0, c.stage1, c.stage2};
        for (int stage = 0; stage < 3; ++stage) {
            entry.setAnimationState(ERecordingEntry::AnimationState(stage));
            std::string shown;
            for (EParagraph* p : entry.getDisplayedParagraphs()) {
                if (p == entry.getCommentParagraph()) {
                    shown += 'C';
                    continue;
                }
                const std::vector<EParagraph*> own = entry.getParagraphs();
                // The digit is the paragraph's index. One that is not in the list would give '0'
                // plus the size, for example '2' for an evaluate step with a result, and no string
                // expected for that case contains it.
                shown += char('0' + (std::find(own.begin(), own.end(), p) - own.begin()));
            }
            EXPECT_EQ(shown, expected[stage]) << "stage " << stage;
        }
    }
}

TEST(RecordingEntry, AnEmptyCommentRemovesTheCommentParagraph)
{
    Arena arena;
    ERecordingEntry entry(kRecordEvaluate, "r", equation(true, false), nullptr);
    entry.addComment("first");
    // A second comment replaces the first one; it is not added to it.
    entry.addComment("second");
    ASSERT_NE(entry.getCommentParagraph(), nullptr);
    EXPECT_EQ(entry.getCommentParagraph()->stringForm(), "second");
    entry.addComment(QString());
    EXPECT_EQ(entry.getCommentParagraph(), nullptr);
    EXPECT_EQ(entry.getDisplayedParagraphs().front(), entry.getParagraphs()[0]);
}

TEST(RecordingEntry, ACopiedDropKeepsItsThreeTreesAndItsTargetInTheSecondParagraph)
{
    Arena arena;
    // The first tree carries the mover and the second the target, so a copy that mixed up the
    // trees would show a different pair of marks.
    ERecordingEntry drop(kRecordDrop, QString(), equation(true, false), equation(false, true));
    drop.addResult(answer());
    drop.addComment("moved");
    std::unique_ptr<ERecordingEntry> copy = drop.clone();
    ASSERT_EQ(copy->getExpressions().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // Different pointers with equal JSON show a deep copy: the marks are kept, but no node is
        // shared with the original.
        EXPECT_NE(copy->getExpressions()[i], drop.getExpressions()[i]);
        EXPECT_EQ(JSONMaker::toJSON(copy->getExpressions()[i], true),
                  JSONMaker::toJSON(drop.getExpressions()[i], true))
            << i;
    }
    EXPECT_EQ(copy->getComment(), "moved");
    EXPECT_EQ(copy->getAnimationState(), ERecordingEntry::kShowInput);
    auto* target = dynamic_cast<EEditorSelection*>(copy->getTargetSelection().get());
    ASSERT_NE(target, nullptr);
    // The target must be found in the copy's own second paragraph. A selection copied as it stood
    // would still point into the original's.
    EXPECT_EQ(target->getContainer()->getParagraph(), copy->getParagraphs()[1]);
    EXPECT_EQ(target->textForm(), "5");
}

TEST(RecordingEntry, TheJSONFormNamesTheKindAndEscapesTheStrings)
{
    struct Case {
        RecordingType type;
        const char* kind;
    };
    // The value 7 lies outside the three named kinds and shows which name the JSON form falls back
    // on.
    for (const Case& c : {Case{kRecordEvaluate, "eval"}, Case{kRecordShuffle, "shuffle"},
                          Case{kRecordDrop, "drop"}, Case{RecordingType(7), "drop"}}) {
        Arena arena;
        ERecordingEntry entry(c.type, "a\"b\\c", new ScriptSymbolObject("x"), nullptr);
        // Covers two treatments in one string: the newline has to become a backslash and an n,
        // while the accented letter stays as its two UTF-8 bytes.
        entry.addComment(QString::fromUtf8("line\nnext \xc3\xa9"));
        // In the command name, a"b\c has to come out as a\"b\\c, with a backslash before the quote
        // and another before the backslash.
        EXPECT_EQ(entry.JSONForm(),
                  std::string("{\"kind\":\"") + c.kind
                      + "\",\"exprs\":[{\"fn\":\"symbol\",\"value\":\"x\"}],"
                        "\"commandName\":\"a\\\"b\\\\c\",\"comment\":\"line\\nnext \xc3\xa9\"}");
    }
}

TEST(RecordingEntry, HighlightsFollowTheStageAndAMissingMoverDrawsNothing)
{
    struct Case {
        const char* name;
        RecordingType type;
        bool mover;
        int stage;
        bool inverted;   // pixels over the mover changed
        bool labelDrawn; // grey to the right of the reference rectangle
    };
    const Case cases[] = {
        {"input inverts the mover", kRecordEvaluate, true, 0, true, false},
        {"action adds the rule's label", kRecordEvaluate, true, 1, true, true},
        {"outcome draws nothing", kRecordEvaluate, true, 2, false, false},
        {"no mover at input", kRecordEvaluate, false, 0, false, false},
        {"no mover, no label", kRecordEvaluate, false, 1, false, false},
        {"drop action draws no label", kRecordDrop, true, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Arena arena;
        ERecordingEntry entry(c.type, "solve", equation(c.mover, false),
                              c.type == kRecordDrop ? equation(false, false) : nullptr);
        entry.setAnimationState(ERecordingEntry::AnimationState(c.stage));
        docmodel::ImageContext context;
        // The entry stands alone here with no flow to place its paragraphs, so they are stacked by
        // hand from y = 20, each one starting where the one above ends.
        int y = 20;
        for (EParagraph* p : entry.getParagraphs()) {
            p->computeLayout(context.g());
            p->setOrigin(QPoint(20, y), context.g());
            y += p->getHeight();
        }
        // The paragraphs themselves are never painted. On a plain white image, any pixel that
        // changes after this comes from drawAdornments.
        context.image.fill(Qt::white);
        const QImage before = context.image.copy();
        entry.drawAdornments(context.g());
        const QImage after = context.image.copy();
        // The mover is "3" in the first paragraph; without a mark, the same
        // components are where it would be.
        const QRect moverRect = rectOf(entry.getParagraphs()[0], "3");
        ASSERT_FALSE(moverRect.isEmpty());
        EXPECT_EQ(after.copy(moverRect) != before.copy(moverRect), c.inverted);
        // QRect's right() is the last column inside the rectangle. With a mover from x = 20 to 29
        // the area starts at 40, leaving ten columns between them, so a change at the mover's edge
        // is not taken for the label.
        const QRect labelArea(moverRect.right() + 11, moverRect.top(), 30, moverRect.height());
        EXPECT_EQ(after.copy(labelArea) != before.copy(labelArea), c.labelDrawn);
        // Where nothing should be drawn, the whole image is compared, so a mark outside the two
        // sampled areas is noticed too.
        if (!c.inverted && !c.labelDrawn)
            EXPECT_EQ(after, before);
    }
}
