// Selecting, moving over, cutting, copying, pasting and inserting whole
// columns of a multi-column section, each with its undo, driven through the
// view's keys and menu commands as the user drives them.
#include "EditSupport.h"

#include "document/EDocSection.h"
#include "document/ESectionClipData.h"
#include "document/EStyleDictionary.h"
#include "document/EStyleEntry.h"
#include "document/ETextColumnInsertion.h"
#include "document/ETextColumnRange.h"
#include "document/ETextFlowInsertion.h"
#include "document/ETextFlowRange.h"
#include "document/SelectionTracker.h"
#include "framework/TClipboard.h"
#include "framework/TCommandIds.h"

#include <QClipboard>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

using namespace edittest;

namespace {

// A document "before" | section | "after", the section's columns holding the
// given texts (one paragraph each).
class Columns : public EditView {
protected:
    // Borrowed: once build has inserted the section, the flow holds it. The pointer is replaced by
    // each build, and it must not be used after the section has been freed.
    EDocSection* section_ = nullptr;

    // Leaves the section at index 1 of the flow. A new section already has a paragraph in each
    // column, which is filled here. Layout runs at the end because the mouse tests read positions.
    // Pass false for freshClipboard to keep copied columns for a paste into the new section;
    // otherwise the clipboard holds "outside", so that a test can tell when undo has given it
    // back.
    void build(const std::vector<QString>& columns, bool freshClipboard = true)
    {
        setParagraphs({{K::kText, "before"}, {K::kText, "after"}});
        section_ = new EDocSection(int(columns.size()));
        for (size_t i = 0; i < columns.size(); ++i)
            paragraphIn(int(i), 0)->appendPlainText(columns[i]);
        flow()->insertElement(1, section_);
        layout();
        if (!freshClipboard)
            return;
        QGuiApplication::clipboard()->setText("outside");
        TClipboard::getInstance()->checkClipboard();
    }
    // The cast is unchecked, so this may be used only where the column's element i is a paragraph.
    EParagraph* paragraphIn(int column, int i) const
    {
        return static_cast<EParagraph*>(section_->getElement(column)->getElement(i));
    }
    // Each column's paragraphs joined by "|".
    std::vector<QString> columns() const
    {
        std::vector<QString> out;
        for (int c = 0; c < section_->getCount(); ++c) {
            QStringList texts;
            for (int i = 0; i < section_->getElement(c)->getCount(); ++i)
                texts << paragraphIn(c, i)->stringForm();
            out.push_back(texts.join('|'));
        }
        return out;
    }
    std::vector<float> shares() const
    {
        std::vector<float> out;
        for (ETextFlow* c : section_->getElements())
            out.push_back(c->getFraction());
        return out;
    }
    // The vectors are compared exactly, so the share is divided as a double and rounded to float
    // once; for three columns that gives the float nearest to 33.33...
    static std::vector<float> equal(int n) { return std::vector<float>(size_t(n), float(100.0 / n)); }
    // Caret i stands before column i, and the column count itself is the place after the last
    // column: 0 to 3 for three columns.
    void columnCaret(int i)
    {
        view->setSelection(EEditorSelectionPtr(new ETextColumnInsertion(section_, i)), true);
    }
    // The end is not included: 1 to 3 covers columns 1 and 2.
    void columnRange(int a, int b)
    {
        view->setSelection(EEditorSelectionPtr(new ETextColumnRange(section_, a, b)), true);
    }
    // "caret 2", "range 1 3", or what else the selection is.
    std::string where() const
    {
        // The casts give null when there is no selection, so that case falls through to "none". A
        // text caret, a text range or a range of blocks comes out as "other".
        ESelection* s = view->getSelection().get();
        if (auto* c = dynamic_cast<ETextColumnInsertion*>(s))
            return "caret " + std::to_string(c->getIndex());
        if (auto* r = dynamic_cast<ETextColumnRange*>(s))
            return "range " + std::to_string(r->getStart()) + " " + std::to_string(r->getEnd());
        if (auto* f = dynamic_cast<ETextFlowInsertion*>(s))
            return "flow caret " + std::to_string(f->getIndex());
        return s ? "other" : "none";
    }
    int boundaryX(int k) const
    {
        const QRect r = section_->getExtendedLocation();
        const int w = r.right() - r.left();
        // Adds up the widths of the k columns before the boundary, so 0 gives the section's left
        // edge and the column count its right end.
        int x = r.left();
        for (int i = 0; i < k; ++i)
            x += section_->columnWidth(i, w);
        return x;
    }
    int middleY() const { return section_->getExtendedLocation().center().y(); }
};

} // namespace

TEST_F(Columns, KeysMoveAndExtendOverColumns)
{
    struct Case {
        std::string from;
        int key;
        Qt::KeyboardModifiers mods;
        std::string to;
    };
    // Shift with Tab extends to the right like Shift with Right, whether it arrives as Tab or as
    // Backtab. Backspace only selects the column before the caret and deletes nothing. Without
    // Shift, Left and Right collapse a range to its start or end.
    const Case cases[] = {
        {"caret 1", Qt::Key_Right, Qt::NoModifier, "caret 2"},
        {"caret 1", Qt::Key_Left, Qt::NoModifier, "caret 0"},
        {"caret 0", Qt::Key_Left, Qt::NoModifier, "caret 0"},
        {"caret 1", Qt::Key_Tab, Qt::NoModifier, "caret 2"},
        {"caret 3", Qt::Key_Tab, Qt::NoModifier, "caret 3"}, // after the last column: no move
        {"caret 1", Qt::Key_Tab, Qt::ShiftModifier, "range 1 2"},
        {"caret 1", Qt::Key_Backtab, Qt::ShiftModifier, "range 1 2"},
        {"caret 2", Qt::Key_Right, Qt::ShiftModifier, "range 2 3"},
        {"caret 2", Qt::Key_Left, Qt::ShiftModifier, "range 1 2"},
        {"caret 2", Qt::Key_Backspace, Qt::NoModifier, "range 1 2"},
        {"caret 2", Qt::Key_Home, Qt::NoModifier, "caret 0"},
        {"caret 1", Qt::Key_End, Qt::NoModifier, "caret 3"},
        {"range 1 2", Qt::Key_Left, Qt::NoModifier, "caret 1"},
        {"range 1 2", Qt::Key_Right, Qt::NoModifier, "caret 2"},
        {"range 1 2", Qt::Key_Tab, Qt::NoModifier, "caret 2"},
        {"range 1 2", Qt::Key_Left, Qt::ShiftModifier, "range 0 2"},
        {"range 1 2", Qt::Key_Right, Qt::ShiftModifier, "range 1 3"},
        {"range 0 3", Qt::Key_Right, Qt::ShiftModifier, "range 0 3"},
        {"range 1 3", Qt::Key_Home, Qt::NoModifier, "caret 0"},
    };
    build({"a", "b", "c"});
    for (const Case& c : cases) {
        // Every case sets its own selection, so no row depends on where the one before it ended.
        // The columns are compared after each key to show that moving leaves the text alone.
        int a = 0, b = 0;
        if (std::sscanf(c.from.c_str(), "range %d %d", &a, &b) == 2)
            columnRange(a, b);
        else if (std::sscanf(c.from.c_str(), "caret %d", &a) == 1)
            columnCaret(a);
        key(c.key, QString(), c.mods);
        EXPECT_EQ(where(), c.to) << c.from << " key " << c.key;
        EXPECT_EQ(columns(), (std::vector<QString>{"a", "b", "c"}));
    }
    // Each move is an undo step that puts the selection back.
    columnCaret(1);
    key(Qt::Key_Right);
    undoOnce();
    EXPECT_EQ(where(), "caret 1");
}

TEST_F(Columns, BackspaceBeforeTheFirstColumnIsNotTaken)
{
    build({"a", "b"});
    columnCaret(0);
    auto* caret = selection();
    // A null result means the caret does not take the key. The same key is then sent through the
    // view, where it must not push an undo step either.
    EXPECT_EQ(caret->reactToKey(Qt::Key_Backspace, QString(), false, false), nullptr);
    const int steps = undo()->count();
    key(Qt::Key_Backspace);
    EXPECT_EQ(undo()->count(), steps);
    EXPECT_EQ(columns(), (std::vector<QString>{"a", "b"}));
}

TEST_F(Columns, PressOnBoundaryMakesCaretAndDragMakesRange)
{
    build({"a", "b", "c"});
    const int y = middleY();
    // A press on the boundary between columns 0 and 1 is a caret before column 1.
    std::unique_ptr<TTracker> tracker(
        section_->reactToMouse(view.get(), QPoint(boundaryX(1), y), false, false));
    ASSERT_NE(dynamic_cast<SelectionTracker*>(tracker.get()), nullptr);
    EXPECT_EQ(where(), "caret 1");
    // Two pixels short of the last boundary is nearest to boundary 3, and the press at boundary 1
    // stays the anchor, so columns 1 and 2 are covered.
    tracker->continueTracking(QPoint(boundaryX(3) - 2, y));
    EXPECT_EQ(where(), "range 1 3");
    // Dragging past the anchor to the other side turns the range round it: from boundary 0 to
    // boundary 1, which is column 0 alone.
    tracker->continueTracking(QPoint(boundaryX(0) + 2, y));
    EXPECT_EQ(where(), "range 0 1");
    // Back within three pixels of the anchor the range is empty, and the selection becomes a caret
    // again.
    tracker->continueTracking(QPoint(boundaryX(1) + 3, y));
    EXPECT_EQ(where(), "caret 1");
    // Leaving the section selects it as a block of the flow around it.
    tracker->endTracking(QPoint(boundaryX(1), section_->getExtendedLocation().bottom() + 40));
    auto* blocks = dynamic_cast<EEditorSelection*>(view->getSelection().get());
    ASSERT_NE(blocks, nullptr);
    EXPECT_NE(where(), "caret 1");
    EXPECT_EQ(blocks->getContainer(), flow());
    const std::vector<EParagraph*> covered = blocks->getAllParagraphs();
    // The pointer left below boundary 1, yet the paragraph of column 2 is covered as well: the
    // section is taken whole, not just the columns passed over.
    EXPECT_NE(std::find(covered.begin(), covered.end(), paragraphIn(2, 0)), covered.end());

    // The caret is a bar at the left edge of its column, as tall as the section.
    columnCaret(2);
    const QRect bar = selection()->rectForm();
    EXPECT_EQ(bar.width(), 2);
    EXPECT_EQ(bar.left(), section_->getElement(2)->getCoreLocation().left());
    EXPECT_EQ(bar.top(), section_->getCoreLocation().top());
    // A press inside a column still goes to its text.
    std::unique_ptr<TTracker> inside(
        section_->reactToMouse(view.get(), QPoint((boundaryX(1) + boundaryX(2)) / 2, y), false, false));
    EXPECT_EQ(where(), "other");
    EXPECT_EQ(selection()->getAllParagraphs(), std::vector<EParagraph*>{paragraphIn(1, 0)});
}

TEST_F(Columns, CutColumnsAndUndoRestoresThemExactly)
{
    build({"a", "b", "c"});
    // The second paragraph makes column 0 differ from a fresh column, so undo has to bring back
    // all of its content, "a|a2", and not just its first paragraph.
    section_->getElement(0)->appendElement(new EParagraph(K::kText));
    paragraphIn(0, 1)->appendPlainText("a2");
    layout();
    columnRange(0, 2);
    command(CommandId::Cut);
    EXPECT_EQ(columns(), (std::vector<QString>{"c"}));
    EXPECT_EQ(shares(), equal(1));
    // The caret stands where the cut columns began, and the one remaining column has the full
    // share of 100.
    EXPECT_EQ(where(), "caret 0");
    TClipping onClipboard = TClipboard::getInstance()->getClipping();
    EXPECT_EQ(onClipboard.getType(), gTagCols);
    EXPECT_EQ(onClipboard.peek()->getSize(), 2);

    undoOnce();
    EXPECT_EQ(columns(), (std::vector<QString>{"a|a2", "b", "c"}));
    EXPECT_EQ(shares(), equal(3));
    EXPECT_EQ(where(), "range 0 2");
    EXPECT_EQ(TClipboard::getInstance()->getClipping().getType(), gTagText); // "outside" again

    redoOnce();
    EXPECT_EQ(columns(), (std::vector<QString>{"c"}));
    EXPECT_EQ(TClipboard::getInstance()->getClipping().getType(), gTagCols);
    // The second undo checks that redo took the columns back into its keeping, so that they can be
    // restored more than once.
    undoOnce();
    EXPECT_EQ(columns(), (std::vector<QString>{"a|a2", "b", "c"}));
}

// A section is not left without columns. Cutting all of them becomes a cut of the section as a
// block of the flow, which is why the payload is gTagDocu and not gTagCols, and the caret lands in
// the flow at index 1.
TEST_F(Columns, CuttingEveryColumnCutsTheSection)
{
    build({"a", "b", "c"});
    columnRange(0, 3);
    command(CommandId::Cut);
    EXPECT_EQ(blocks(), 2);
    EXPECT_EQ(texts(), (std::vector<QString>{"before", "after"}));
    EXPECT_EQ(where(), "flow caret 1");
    EXPECT_EQ(TClipboard::getInstance()->getClipping().getType(), gTagDocu);
    undoOnce();
    ASSERT_EQ(blocks(), 3);
    // Undo puts back the same section object, not a copy, so pointers to it such as section_ still
    // hold.
    EXPECT_EQ(flow()->getElement(1), section_);
    EXPECT_EQ(columns(), (std::vector<QString>{"a", "b", "c"}));
}

TEST_F(Columns, CopiedColumnsPasteAsNewColumnsWithEqualShares)
{
    build({"a", "b", "c"});
    columnRange(0, 3);
    command(CommandId::Copy);
    EXPECT_EQ(columns(), (std::vector<QString>{"a", "b", "c"}));
    // Into a two-column section: five columns, share 20 each.
    caret(0, 0);
    flow()->removeElement(1)->free();
    // The clipboard is left as it is, since the three copied columns are to be pasted here.
    build({"x", "y"}, false);
    columnCaret(1);
    EXPECT_TRUE(enabled(CommandId::Paste));
    command(CommandId::Paste);
    EXPECT_EQ(columns(), (std::vector<QString>{"x", "a", "b", "c", "y"}));
    EXPECT_EQ(shares(), equal(5));
    // Three columns went in at index 1, so the caret moves to 1 + 3 = 4, before "y".
    EXPECT_EQ(where(), "caret 4"); // after the pasted columns
    // Each paste inserts columns of its own.
    command(CommandId::Paste);
    EXPECT_EQ(section_->getCount(), 8);
    // The first paste fills indexes 1 to 3 and the second 4 to 6. Both of these columns hold "a",
    // but they must be separate objects, or an edit in one would show in the other.
    EXPECT_NE(section_->getElement(1), section_->getElement(4));
    undoOnce();
    undoOnce();
    EXPECT_EQ(columns(), (std::vector<QString>{"x", "y"}));
    EXPECT_EQ(shares(), equal(2));
    redoOnce();
    EXPECT_EQ(columns(), (std::vector<QString>{"x", "a", "b", "c", "y"}));

    // Pasting over a column range replaces the columns, and undo brings them back.
    columnRange(0, 2);
    // Columns 0 and 1, "x" and "a", make way for the three on the clipboard; "b", "c" and "y" stay
    // behind them.
    command(CommandId::Paste);
    EXPECT_EQ(columns(), (std::vector<QString>{"a", "b", "c", "b", "c", "y"}));
    undoOnce();
    EXPECT_EQ(columns(), (std::vector<QString>{"x", "a", "b", "c", "y"}));
    EXPECT_EQ(where(), "range 0 2");
}

TEST_F(Columns, CopiedBlocksPasteAsOneNewColumn)
{
    build({"a", "b"});
    auto* more = new EParagraph(K::kText);
    more->appendPlainText("more");
    flow()->insertElement(1, more);
    layout();
    // The flow now runs "before", "more", section, "after", so blocks 0 to 2 are the two
    // paragraphs and not the section.
    view->setSelection(EEditorSelectionPtr(new ETextFlowRange(flow(), 0, 2)), true);
    command(CommandId::Copy);
    columnCaret(2);
    EXPECT_TRUE(enabled(CommandId::Paste));
    // Blocks of the flow are no columns themselves, so together they become the content of one new
    // column, put in after the last.
    command(CommandId::Paste);
    EXPECT_EQ(columns(), (std::vector<QString>{"a", "b", "before|more"}));
    for (float share : shares())
        EXPECT_NEAR(share, 33.33f, 0.01f);
    EXPECT_EQ(where(), "caret 3");
    undoOnce();
    EXPECT_EQ(columns(), (std::vector<QString>{"a", "b"}));
}

TEST_F(Columns, NewColumnAtCaretAndInPlaceOfRange)
{
    build({"a", "b", "c"});
    columnCaret(1);
    key(Qt::Key_Tab, QString(), Qt::ControlModifier);
    EXPECT_EQ(columns(), (std::vector<QString>{"a", "", "b", "c"}));
    EXPECT_EQ(shares(), equal(4));
    // The caret moves into the new column's empty paragraph, so typing goes straight into it.
    EXPECT_EQ(selection()->getAllParagraphs(), std::vector<EParagraph*>{paragraphIn(1, 0)});
    EXPECT_EQ(paragraphIn(1, 0)->getFormat()->getKind(), K::kDisplayed);
    type("n");
    EXPECT_EQ(columns(), (std::vector<QString>{"a", "n", "b", "c"}));
    undoOnce(); // the typing
    undoOnce(); // the new column; the others keep the share they were given
    EXPECT_EQ(columns(), (std::vector<QString>{"a", "b", "c"}));
    // Adding the column gave each of the four 100 / 4 = 25, and taking it away again leaves the
    // other three at 25.
    EXPECT_EQ(shares(), std::vector<float>(3, 25.0f));
    EXPECT_EQ(where(), "caret 1");
    redoOnce();
    EXPECT_EQ(columns(), (std::vector<QString>{"a", "", "b", "c"}));
    undoOnce();

    // Command 141 on columns 1 and 2 of three: one new column in their place.
    columnRange(1, 3);
    EXPECT_TRUE(enabled(CommandId::InsertColumn));
    command(CommandId::InsertColumn);
    EXPECT_EQ(columns(), (std::vector<QString>{"a", ""}));
    EXPECT_EQ(shares(), equal(2));
    undoOnce();
    EXPECT_EQ(columns(), (std::vector<QString>{"a", "b", "c"}));
    // Unlike the undo of the plain insertion above, this one shares the width out evenly again: a
    // third for each of the three columns, not 25.
    EXPECT_EQ(shares(), equal(3));
    EXPECT_EQ(where(), "range 1 3");
    redoOnce();
    EXPECT_EQ(columns(), (std::vector<QString>{"a", ""}));
}

// Cut treats a range over all columns as a cut of the section, but a new column has no such
// substitute: the command is disabled, and sending it anyway changes neither the document nor the
// undo stack.
TEST_F(Columns, NewColumnOverEveryColumnIsRefused)
{
    build({"a", "b"});
    columnRange(0, 2);
    EXPECT_FALSE(enabled(CommandId::InsertColumn));
    const int steps = undo()->count();
    command(CommandId::InsertColumn);
    EXPECT_EQ(undo()->count(), steps);
    EXPECT_EQ(blocks(), 3);
    EXPECT_EQ(columns(), (std::vector<QString>{"a", "b"}));
}

TEST_F(Columns, StyleOfAColumnRange)
{
    build({"a", "b", "c"});
    section_->getElement(0)->setStyle(gStyles->findEntry(2));
    layout();
    columnRange(0, 2);
    // Column 0 has style 2 and column 1 does not, so the range has no single style to report and
    // answers 5.
    EXPECT_EQ(selection()->getStyle(), 5);
    command(CommandId::StyleItalic);
    EXPECT_EQ(selection()->getStyle(), gStyles->findEntry(1)->getId());
    EXPECT_EQ(section_->getElement(0)->getStyle(), 1);
    EXPECT_EQ(section_->getElement(1)->getStyle(), 1);
    EXPECT_NE(section_->getElement(2)->getStyle(), 1);
    // A newly made range gives the same answer, so the style is read from the columns and not just
    // remembered by the selection that was current during the command.
    EXPECT_EQ(ETextColumnRange(section_, 0, 2).getStyle(), 1);
}

TEST_F(Columns, ASharePastAnyWidthGivesTheColumnNone)
{
    // Stored shares are taken as read; a damaged one must not make the
    // width conversion undefined.
    build({"a", "b"});
    for (float share :
         {1e38f, -1e38f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        // The values cover a share too large for an int once converted, a negative one, infinity
        // and NaN. Each has to give width 0, and the layout that follows must cope with such a
        // column.
        section_->getElement(0)->setFraction(share);
        EXPECT_EQ(section_->columnWidth(0, 400), 0) << share;
        layout();
    }
    section_->getElement(0)->setFraction(50.0f);
    // An ordinary share still works afterwards: half of 401 is 200.5, which comes out as 200.
    EXPECT_EQ(section_->columnWidth(0, 401), 200);
}
