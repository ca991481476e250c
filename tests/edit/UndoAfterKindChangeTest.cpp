// The filed crash: a paste that splits a paragraph, a click into the split's
// first half, a change of its kind, then Undo. The click is no undo step, so
// the paste's undo runs while the view's selection is the clicked caret, in
// the paragraph the undo takes back out of the document.
#include "EditSupport.h"

#include "document/EParagraphInsertion.h"
#include "document/WordLayout.h"
#include "framework/TCommandIds.h"

#include <algorithm>

using namespace edittest;

namespace {

const std::vector<QString> kTyped = {"The first paragraph", "Second one."};
const std::vector<QString> kPasted = {"Th", "See first paragraph", "Second one."};

class UndoAfterKindChange : public EditView {
protected:
    // Format > Paragraph, then both paragraphs typed into the new document.
    void typeTwoParagraphs()
    {
        command(CommandId::FormatParagraph);
        type("The first paragraph");
        key(Qt::Key_Return, "\r");
        type("Second one.");
    }
    // Up, End, Shift+Right three times (the break and "Se"), Copy; Home,
    // Right, Right, Paste.
    void pasteBreakAfterTh()
    {
        key(Qt::Key_Up);
        key(Qt::Key_End);
        for (int i = 0; i < 3; ++i)
            key(Qt::Key_Right, QString(), Qt::ShiftModifier);
        command(CommandId::Copy);
        key(Qt::Key_Home);
        key(Qt::Key_Right);
        key(Qt::Key_Right);
        command(CommandId::Paste);
    }
    // A click on the paragraph's first word.
    void clickOnWord(int paragraph)
    {
        const std::vector<ETextLayout*>& units = par(paragraph)->getLayouts();
        const auto word = std::find_if(units.begin(), units.end(),
                                       [](ETextLayout* u) { return dynamic_cast<WordLayout*>(u); });
        ASSERT_NE(word, units.end()) << paragraph;
        press((*word)->getCoreLocation().center());
        auto* caret = dynamic_cast<EParagraphInsertion*>(selection());
        ASSERT_TRUE(caret);
        ASSERT_EQ(caret->getParagraph(), par(paragraph));
    }
    // The whole filed sequence up to the Undo; the saved bytes after typing.
    QByteArray pasteClickAndChangeKind(int kind)
    {
        typeTwoParagraphs();
        const QByteArray typed = docmodel::bodyBytes(doc());
        EXPECT_EQ(texts(), kTyped);
        pasteBreakAfterTh();
        EXPECT_EQ(texts(), kPasted);
        clickOnWord(0);
        command(kind);
        EXPECT_EQ(par(0)->getFormat()->getKind(),
                  kind == CommandId::FormatEnumerated ? K::kEnumeration : K::kCode);
        return typed;
    }
    // The selection lies in a paragraph of the document.
    void expectSelectionInDocument()
    {
        ASSERT_TRUE(selection());
        EParagraph* p = selection()->getContainer()->getParagraph();
        ASSERT_TRUE(p);
        EXPECT_GE(flow()->indexOf(p), 0);
    }
};

} // namespace

TEST_F(UndoAfterKindChange, UndoOfThePasteBringsBothParagraphsBack)
{
    for (int kind : {int(CommandId::FormatEnumerated), int(CommandId::FormatSourceCode)}) {
        SCOPED_TRACE(kind);
        setParagraphs({{K::kDisplayed, ""}});
        const QByteArray typed = pasteClickAndChangeKind(kind);
        undoOnce();
        EXPECT_EQ(texts(), kTyped);
        EXPECT_EQ(docmodel::bodyBytes(doc()), typed);
        expectSelectionInDocument();
        // The caret the paste started from, after "Th".
        auto* caret = dynamic_cast<EParagraphInsertion*>(selection());
        ASSERT_TRUE(caret);
        EXPECT_EQ(caret->getParagraph(), par(0));
        EXPECT_EQ(caret->getPosition(), 2);
    }
}

// Every step undone and redone again: the document on the way down is the
// one typed, the one the paste left and the one the kind change left, and
// the way up ends where the Undo started.
TEST_F(UndoAfterKindChange, UndoAllThenRedoAllGivesTheSameDocumentBack)
{
    for (int kind : {int(CommandId::FormatEnumerated), int(CommandId::FormatSourceCode)}) {
        SCOPED_TRACE(kind);
        setParagraphs({{K::kDisplayed, ""}});
        const QByteArray typed = pasteClickAndChangeKind(kind);
        const QByteArray changed = docmodel::bodyBytes(doc());
        undoOnce();
        EXPECT_EQ(docmodel::bodyBytes(doc()), typed);
        while (undo()->canUndo())
            undoOnce();
        EXPECT_EQ(texts(), std::vector<QString>{""});
        while (undo()->canRedo())
            redoOnce();
        EXPECT_EQ(texts(), kPasted);
        EXPECT_EQ(docmodel::bodyBytes(doc()), changed);
        expectSelectionInDocument();
        undoOnce();
        EXPECT_EQ(docmodel::bodyBytes(doc()), typed);
        redoOnce();
        EXPECT_EQ(docmodel::bodyBytes(doc()), changed);
    }
}

// A join's Undo gives the first paragraph the kind it had before the join,
// whatever kind the joined paragraph was given since, and the second its
// own; the kinds joined alike or not.
TEST_F(UndoAfterKindChange, UndoOfAJoinGivesBothParagraphsTheirKindsBack)
{
    struct Case {
        const char* name;
        K::ParKind first;
        K::ParKind second;
    };
    for (const Case& c : {Case{"alike", K::kText, K::kText}, Case{"unlike", K::kText, K::kCode},
                          Case{"numbered alike", K::kEquation, K::kEquation}}) {
        SCOPED_TRACE(c.name);
        setParagraphs({{c.first, "ab"}, {c.second, "cd"}, {K::kText, "end"}});
        caret(1, 0);
        key(Qt::Key_Backspace);
        ASSERT_EQ(blocks(), 2);
        command(CommandId::FormatHeading);
        ASSERT_EQ(par(0)->getParKind(), K::kHeading);
        undoOnce();
        ASSERT_EQ(blocks(), 3);
        EXPECT_EQ(par(0)->getParKind(), c.first);
        EXPECT_EQ(par(1)->getParKind(), c.second);
        EXPECT_EQ(texts(), (std::vector<QString>{"ab", "cd", "end"}));
    }
}
