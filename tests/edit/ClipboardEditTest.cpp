// Cut, copy and paste within a document, through the private payloads and
// plain text, and the cases that must be refused rather than act.
#include "EditSupport.h"

#include "document/EBlockSpanRange.h"
#include "document/ECharacterComp.h"
#include "document/EDocClipData.h"
#include "document/ERefSource.h"
#include "document/EStyleDictionary.h"
#include "document/EStyleEntry.h"
#include "document/ETextClipData.h"
#include "document/ETextFlowInsertion.h"
#include "document/ETextFlowRange.h"
#include "document/TextStream.h"
#include "framework/TClipboard.h"
#include "framework/TCommandIds.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

using namespace edittest;

namespace {

// Renders whatever payload TClipboard holds as text, so a block payload can be checked too: there
// each paragraph is closed by a newline.
QString clipboardText()
{
    TextStream out;
    TClipboard::getInstance()->getClipping().writeToText(&out);
    return out.getText();
}

// Stands in for another program: the text goes straight to the system clipboard, and
// checkClipboard then has TClipboard look at it, since the tests read and paste through
// TClipboard.
void putPlainText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    TClipboard::getInstance()->checkClipboard();
}

} // namespace

TEST_F(EditView, CutAndCopyNeedSomethingToCopy)
{
    setParagraphs({{K::kText, "abc"}, {K::kText, ""}});
    putPlainText("kept");
    caret(0, 1);
    EXPECT_FALSE(enabled(CommandId::Cut));
    EXPECT_FALSE(enabled(CommandId::Copy));
    EXPECT_TRUE(enabled(CommandId::SelectAll));
    // An empty range (a double click in an empty paragraph) copies nothing.
    view->setSelection(par(1)->rangeToSelection(0, 0), true);
    EXPECT_FALSE(enabled(CommandId::Copy));
    // Both commands are sent although they are disabled; the clipboard must still hold "kept"
    // afterwards.
    command(CommandId::Copy);
    command(CommandId::Cut);
    EXPECT_EQ(clipboardText(), "kept");
    range(0, 0, 2);
    EXPECT_TRUE(enabled(CommandId::Cut));
    EXPECT_TRUE(enabled(CommandId::Copy));
}

// Copy is an undo step of its own, since it changes the clipboard. Three steps are therefore taken
// back in reverse order: the two pastes, then the copy.
TEST_F(EditView, CopyThenPasteAndUndoRestoreDocumentAndClipboard)
{
    setParagraphs({{K::kText, "hello world"}});
    putPlainText("before");
    range(0, 0, 5);
    command(CommandId::Copy);
    EXPECT_EQ(clipboardText(), "hello");
    caret(0, 11);
    command(CommandId::Paste);
    // The second paste goes in where the first left the caret, after its text, so the two copies
    // of "hello" follow each other.
    command(CommandId::Paste);
    EXPECT_EQ(text(0), "hello worldhellohello");
    undoOnce();
    undoOnce();
    EXPECT_EQ(text(0), "hello world");
    undoOnce(); // the copy
    EXPECT_EQ(clipboardText(), "before");
}

TEST_F(EditView, UndoOfCutRestoresWhatWasCutWhateverTheClipboardHolds)
{
    setParagraphs({{K::kText, "abcdef"}});
    // Offsets lie between characters and the end is not included: 1 to 3 takes "b" and "c" and
    // leaves "adef".
    range(0, 1, 3);
    command(CommandId::Cut);
    EXPECT_EQ(text(0), "adef");
    EXPECT_EQ(clipboardText(), "bc");
    // Another program (or a copy not on this undo stack) changes the clipboard.
    putPlainText("other");
    // Undo has to use what the cut itself kept. Taking the text from the clipboard would insert
    // "other" here.
    undoOnce();
    EXPECT_EQ(text(0), "abcdef");
    ASSERT_TRUE(selection()->isExtended());
    EXPECT_EQ(selection()->textForm(), "bc");
    // Redo also puts "bc" on the clipboard again, over the "other" that was placed there in
    // between.
    redoOnce();
    EXPECT_EQ(text(0), "adef");
    EXPECT_EQ(clipboardText(), "bc");
}

TEST_F(EditView, CutAcrossParagraphsKeepsTheEndParagraphAndUndoSplitsAgain)
{
    setParagraphs({{K::kText, "first line"}, {K::kCode, "middle"}, {K::kHeading, "last one"}});
    // The span starts after "first" and ends after "last". What remains is "first" and " one",
    // joined into one paragraph that takes its kind from the paragraph where the span ended, here
    // the heading.
    view->setSelection(EBlockSpanRange::make(flow(), EBlockSpanRange::End::inParagraph(par(0), 5),
                                             EBlockSpanRange::End::inParagraph(par(2), 4)),
                       true);
    command(CommandId::Cut);
    ASSERT_EQ(blocks(), 1);
    EXPECT_EQ(text(0), "first one");
    EXPECT_EQ(par(0)->getParKind(), K::kHeading);
    // The two partial paragraphs are written like whole ones, each with a newline after it, so the
    // text also ends in one.
    EXPECT_EQ(clipboardText(), " line\nmiddle\nlast\n");
    undoOnce();
    EXPECT_EQ(texts(), (std::vector<QString>{"first line", "middle", "last one"}));
    EXPECT_EQ(par(1)->getParKind(), K::kCode);

    // Undo selected the restored span; copied and pasted into another
    // paragraph it splits that paragraph around itself.
    ASSERT_TRUE(selection()->isExtended());
    command(CommandId::Copy);
    caret(1, 3);
    // Offset 3 splits "middle" into "mid" and "dle". The first pasted piece, " line", joins "mid",
    // the last, "last", joins "dle", and the whole paragraph "middle" stands between them.
    command(CommandId::Paste);
    EXPECT_EQ(texts(), (std::vector<QString>{"first line", "mid line", "middle", "lastdle", "last one"}));
    undoOnce();
    EXPECT_EQ(texts(), (std::vector<QString>{"first line", "middle", "last one"}));
}

TEST_F(EditView, SelectAllCopyPasteInsertsTheTextOnce)
{
    setParagraphs({{K::kText, "abc"}});
    command(CommandId::SelectAll);
    command(CommandId::Copy);
    // Everything is still selected, so the paste replaces "abc" with itself instead of adding a
    // second copy.
    command(CommandId::Paste);
    EXPECT_EQ(texts(), (std::vector<QString>{"abc"}));
    setParagraphs({{K::kText, "ab"}, {K::kText, "cd"}});
    command(CommandId::SelectAll);
    command(CommandId::Copy);
    caret(1, 2);
    // With the caret at the end of "cd", the first piece joins it as "cdab", and the second
    // becomes a paragraph of its own because nothing follows the caret.
    command(CommandId::Paste);
    EXPECT_EQ(texts(), (std::vector<QString>{"ab", "cdab", "cd"}));
}

TEST_F(EditView, PlainTextFromOtherProgramsPastesAsTextOrParagraphs)
{
    struct Case {
        QString clip;
        std::vector<QString> result;
    };
    // Each newline in the clip breaks the paragraph at the caret once. The text before the first
    // newline joins "ab" and the text after the last joins "cd"; for "x\n" that last piece is
    // empty, so "cd" stands alone.
    const Case cases[] = {
        {"xy", {"abxycd"}},
        {"x\ny", {"abx", "ycd"}},
        {"x\n\ny", {"abx", "", "ycd"}},
        {"x\n", {"abx", "cd"}},
    };
    for (const Case& c : cases) {
        setParagraphs({{K::kText, "abcd"}});
        putPlainText(c.clip);
        caret(0, 2);
        ASSERT_TRUE(enabled(CommandId::Paste));
        command(CommandId::Paste);
        EXPECT_EQ(texts(), c.result) << c.clip.toStdString();
        // However many paragraphs the paste made, one undo must join them into "abcd" again.
        undoOnce();
        EXPECT_EQ(texts(), (std::vector<QString>{"abcd"}));
    }
}

TEST_F(EditView, UnreadableClipboardIsRefusedAndNeverTyped)
{
    setParagraphs({{K::kText, "abc"}});
    auto* mime = new QMimeData;
    mime->setData(TClipboard::kMimeType, QByteArray("\x01\x02\x03 broken", 11));
    // Readable text is offered beside the broken private payload. It must not be used as a
    // substitute: the read error alone decides, and Paste stays disabled.
    mime->setText("fallback");
    QGuiApplication::clipboard()->setMimeData(mime);
    TClipboard::getInstance()->checkClipboard();
    ASSERT_TRUE(TClipboard::getInstance()->hasReadError());
    caret(0, 3);
    EXPECT_FALSE(enabled(CommandId::Paste));
    const int steps = undo()->count();
    // The step count is compared as well as the text, because a refused paste must not leave an
    // empty step on the undo stack.
    command(CommandId::Paste);
    EXPECT_EQ(text(0), "abc");
    EXPECT_EQ(undo()->count(), steps);
}

TEST_F(EditView, CommandsWithNothingToActOnBeep)
{
    setParagraphs({{K::kText, "abc"}});
    const int steps = undo()->count();
    // A paragraph kind at a caret between blocks: no paragraph to change.
    view->setSelection(boost::shared_ptr<ESelection>(new ETextFlowInsertion(flow(), 1)), true);
    command(CommandId::FormatHeading);
    EXPECT_EQ(par(0)->getParKind(), K::kText);
    // An empty block payload is not offered for pasting.
    TClipboard::getInstance()->swapClipping(TClipping(new EDocClipData(std::vector<EDocBlock*>())));
    EXPECT_FALSE(enabled(CommandId::Paste));
    command(CommandId::Paste);
    EXPECT_EQ(blocks(), 1);
    // Neither the paragraph kind nor the paste found anything to act on, so neither may have
    // pushed a step.
    EXPECT_EQ(undo()->count(), steps);
    // A range of no blocks answers without a block to look at.
    ETextFlowRange empty(flow(), 1, 1);
    EXPECT_EQ(empty.rectForm(), QRect());
    EXPECT_EQ(empty.getStyle(), 5);
    EXPECT_FALSE(empty.canCopy());
}

TEST_F(EditView, StylesAndParagraphKindsFromTheMenus)
{
    setParagraphs({{K::kText, "ab"}, {K::kText, "cd"}});
    caret(0, 2);
    // With a caret and no range, the style applies to what is typed next: the "x" lands at index
    // 2, after "ab", and carries style 1.
    command(CommandId::StyleItalic);
    type("x");
    EXPECT_EQ(par(0)->getComponent(2)->getStyle(), 1);
    // Choosing the caret's own style again is refused.
    EXPECT_EQ(selection()->getStyle(), 1);

    range(0, 0, 2);
    command(CommandId::StyleBold);
    EXPECT_EQ(par(0)->getRangeStyle(0, 2), 2);
    EXPECT_TRUE(undo()->isClean());

    command(CommandId::SelectAll);
    command(CommandId::FormatEnumerated);
    EXPECT_EQ(par(0)->getParKind(), K::kEnumeration);
    EXPECT_EQ(par(1)->getParKind(), K::kEnumeration);
    // The two arrays are matched by index, so they must keep the same order and length, and the
    // loop bound of 11 must follow them: 161 gives a title, 163 a heading.
    const int ids[] = {161, 162, 163, 164, 165, 166, 167, 168, 169, 170, 171};
    const K::ParKind kinds[] = {K::kTitle,       K::kSection,        K::kHeading,  K::kText,
                                K::kEnumeration, K::kSubEnumeration, K::kItemized, K::kSubItemized,
                                K::kDisplayed,   K::kEquation,       K::kCode};
    for (int i = 0; i < 11; ++i) {
        caret(1, 0);
        command(ids[i]);
        EXPECT_EQ(par(1)->getParKind(), kinds[i]) << ids[i];
    }
}

TEST_F(EditView, ReapplyingTheOwnKindKeepsTheLabel)
{
    setParagraphs({{K::kEquation, "x=1"}});
    ERefSource* label = par(0)->getReference();
    ASSERT_NE(label, nullptr);
    caret(0, 1);
    command(CommandId::FormatNumberedEquation);
    // The pointers are compared, so a new label with the same content would fail too. Whatever
    // refers to the label depends on this object staying in place.
    EXPECT_EQ(par(0)->getReference(), label);
}

TEST(TextPayloads, CharacterRunsTravelAsBlocksAndComeBack)
{
    docmodel::startModel();
    ETextClipData::registerPayloads();
    EStyleEntry* italic = gStyles->getItalicStyle();
    EStyleEntry* plain = gStyles->getDefaultStyle();
    // Two italic characters followed by a plain one form two runs of equal style, which is why two
    // "CBlk" tags are expected in the bytes below, not three.
    std::vector<ETextComp*> items = {italic->getComponent('a'), italic->getComponent('b'),
                                     plain->getComponent('c')};
    TClipping clipping(new ETextClipData(items, K::kEquation));
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    {
        TOutStream out(&buffer);
        clipping.writeTo(&out);
        out.flush();
    }
    QByteArray bytes = buffer.data();
    EXPECT_EQ(bytes.count("CBlk"), 2);
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    TInStream reader(&in, false);
    TClipping read;
    read.readFrom(&reader);
    auto* data = dynamic_cast<ETextClipData*>(read.peek());
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->getSize(), 3);
    // A style entry hands out the same component for the same character, so the item read back can
    // be compared by address; 0x62 is "b", the second item.
    EXPECT_EQ(data->getItem(1), static_cast<ETextComp*>(italic->getComponent(QChar(0x62))));
    EXPECT_EQ(data->getKind(), K::kText) << "the kind is not stored";
}

TEST(TextPayloads, ConversionsMoveTheItems)
{
    docmodel::startModel();
    TClipping text(new ETextClipData(QString("xy")));
    // Converting takes the items out of the source: "text" is left with size 0, and the new
    // payload holds them as one block.
    TClipping docu = text.convertTo(gTagDocu);
    EXPECT_EQ(text.peek()->getSize(), 0);
    ASSERT_EQ(docu.peek()->getSize(), 1);
    EXPECT_TRUE(docu.canConvertTo(gTagText));
    // Two paragraphs cannot become a single run of text, whereas the one block above could be
    // turned back.
    TClipping two(new EDocClipData(QString("a\nb")));
    EXPECT_FALSE(two.canConvertTo(gTagText));
    auto* blocks = static_cast<EDocClipData*>(two.peek());
    ASSERT_EQ(blocks->getSize(), 2);
    EXPECT_TRUE(static_cast<EParagraph*>(blocks->getItem(0))->isFragment());
    EXPECT_TRUE(static_cast<EParagraph*>(blocks->getItem(1))->isFragment());
}
