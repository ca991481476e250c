// Whole rows and columns of grids edited through the view as the user does:
// the insert commands and their undo, the refusal to empty a grid, the cell
// walk of Tab and Return, presses into the gaps, and rows and columns moved
// through the clipboard.
#include "../edit/EditSupport.h"

#include "document/ECompList.h"
#include "document/ECompListInsertion.h"
#include "document/TextStream.h"
#include "framework/TClipboard.h"
#include "framework/TCommandIds.h"
#include "framework/TTracker.h"
#include "math/EGridClipData.h"
#include "math/EGridInsertion.h"
#include "math/EqnSet.h"
#include "math/MMatrix.h"
#include "math/Table.h"

#include <QApplication>
#include <QTimer>
#include <boost/make_shared.hpp>

using namespace edittest;

namespace {

// Expected results are written in this text form. A matrix prints row by row, so rows "ab" and
// "cd" read "[[a,b],[c,d]]", and an empty cell leaves nothing between its commas.
QString textOf(EElement* e)
{
    TextStream out;
    e->writeToText(&out);
    return out.getText();
}

// Rows of cells given as strings, one character per cell: {"ab", "cd"} is a
// grid of two rows of two cells.
std::vector<Column*> columnsOf(std::vector<QString> const& rows)
{
    // Grids are built from columns, so the rows are transposed here: {"ab", "cd"} gives one column
    // holding a and c and another holding b and d. The first string sets the width, so the list
    // must not be empty and no later string may be shorter.
    std::vector<Column*> columns;
    for (int c = 0; c < rows.front().size(); ++c) {
        auto* column = new Column();
        for (QString const& row : rows)
            column->appendEntry(new ECompList(QString(row.at(c))));
        columns.push_back(column);
    }
    return columns;
}

// Puts a grid into the edited document and sets whole-row or whole-column selections directly, so
// that a test can start from a state without first reaching it by mouse or keys.
class GridEditing : public EditView {
protected:
    // A displayed equation "x" followed by the grid; answers the grid.
    template <class Kind>
    Kind* placeGrid(std::vector<QString> const& rows)
    {
        // The "x" is component 0 and the grid component 1. A text caret at position 1 therefore
        // stands just before the grid and one at 2 just after it, which the tests below rely on.
        setParagraphs({{K::kDisplayed, "x"}});
        auto* grid = new Kind(columnsOf(rows));
        par(0)->appendComponent(grid);
        // The grid was appended directly and not by a command, so the paragraph is marked changed
        // before the layout is asked for.
        par(0)->markChanged(true);
        layout();
        return grid;
    }
    void select(EEditorSelectionPtr s)
    {
        view->setSelection(s, true);
        layout();
    }
    // Gives the shared pointer, where selection() is used as a raw one. It is empty if the view's
    // selection is not an editor selection.
    EEditorSelectionPtr current() const
    {
        return boost::dynamic_pointer_cast<EEditorSelection>(view->getSelection());
    }
};

} // namespace

TEST_F(GridEditing, InsertCommandsAddOrReplaceAndUndoRestoresExactly)
{
    // Ranges are half-open and a caret index counts the gaps: in two rows, caret 0 is above the
    // first and caret 2 below the last, while the range 0 to 1 is the first row alone. A replaced
    // range leaves a single empty row or column however many it covered, so 0 to 2 becomes
    // "[[,]]".
    struct Case {
        const char* what;
        bool rows;
        int first, last; // last < 0: a caret at first
        QString after;
    } cases[] = {
        {"row caret below the last row", true, 2, -1, "[[a,b],[c,d],[,]]"},
        {"row caret above the first row", true, 0, -1, "[[,],[a,b],[c,d]]"},
        {"row range replaced", true, 0, 1, "[[,],[c,d]]"},
        {"every row replaced", true, 0, 2, "[[,]]"},
        {"column caret between columns", false, 1, -1, "[[a,,b],[c,,d]]"},
        {"every column replaced", false, 0, 2, "[[],[]]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MMatrix* grid = placeGrid<MMatrix>({"ab", "cd"});
        const QString before = textOf(grid);
        // The two branches of each conditional make pointers to unrelated classes. Wrapping one as
        // EEditorSelectionPtr gives the expression a common type that the other converts to.
        EEditorSelectionPtr s;
        if (c.rows)
            s = c.last < 0 ? EEditorSelectionPtr(boost::make_shared<EGridRowInsertion>(grid, c.first))
                           : boost::make_shared<EGridRowRange>(grid, c.first, c.last);
        else
            s = c.last < 0 ? EEditorSelectionPtr(boost::make_shared<EGridColumnInsertion>(grid, c.first))
                           : boost::make_shared<EGridColumnRange>(grid, c.first, c.last);
        select(s);
        const int id = c.rows ? CommandId::InsertRow : CommandId::InsertColumn;
        ASSERT_TRUE(enabled(id));
        // A row selection must not offer the column command, nor a column selection the row
        // command.
        EXPECT_FALSE(enabled(c.rows ? CommandId::InsertColumn : CommandId::InsertRow));
        command(id);
        EXPECT_EQ(textOf(grid), c.after);
        // The flat cell count has to keep step with the rows and columns after the grid is
        // restructured.
        EXPECT_EQ(grid->getComponentListCount(), grid->getRowCount() * grid->getColumnCount());
        // The second undo after the redo shows that redoing leaves a state that can be reversed
        // again, with the same grid object still in place.
        undoOnce();
        EXPECT_EQ(textOf(grid), before);
        redoOnce();
        EXPECT_EQ(textOf(grid), c.after);
        undoOnce();
        EXPECT_EQ(textOf(grid), before);
    }
}

TEST_F(GridEditing, TheLastRowOrColumnIsNeverRemoved)
{
    MMatrix* grid = placeGrid<MMatrix>({"ab", "cd"});
    // The range 0 to 2 covers both rows, so cutting it would empty the grid. Copying removes
    // nothing and stays available.
    select(boost::make_shared<EGridRowRange>(grid, 0, 2));
    EXPECT_FALSE(enabled(CommandId::Cut));
    EXPECT_TRUE(enabled(CommandId::Copy));
    key(Qt::Key_Backspace);
    EXPECT_EQ(textOf(grid), "[[a,b],[c,d]]");
    // A direct cut is refused too and leaves the range where it was.
    ECutResult refused = current()->cut();
    // Calling cut on the selection bypasses the enabling of the command, so the refusal has to
    // hold at this level too. An empty first part of the result says that nothing was taken out.
    EXPECT_TRUE(refused.first.isEmpty());
    EXPECT_EQ(grid->getRowCount(), 2);

    // Column 1 may go because column 0 remains. After that column 0 is the last one, and the range
    // 0 to 1 can no longer be cut.
    select(boost::make_shared<EGridColumnRange>(grid, 1, 2));
    key(Qt::Key_Backspace);
    EXPECT_EQ(textOf(grid), "[[a],[c]]");
    select(boost::make_shared<EGridColumnRange>(grid, 0, 1));
    EXPECT_FALSE(enabled(CommandId::Cut));
    // Deleting the column was the latest change, so one undo brings b and d back.
    undoOnce();
    EXPECT_EQ(textOf(grid), "[[a,b],[c,d]]");
}

TEST_F(GridEditing, RowCaretKeysWalkExtendAndLeaveTheGrid)
{
    MMatrix* grid = placeGrid<MMatrix>({"ab", "cd", "ef"});
    // Caret 2 lies between the rows "cd" and "ef". The first Backspace turns it into a range
    // starting at row 1 and changes no content; the second removes that row.
    select(boost::make_shared<EGridRowInsertion>(grid, 2));
    key(Qt::Key_Backspace); // selects the row above
    auto* range = dynamic_cast<EGridRowRange*>(selection());
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->getFirst(), 1);
    key(Qt::Key_Backspace); // and deletes it
    EXPECT_EQ(textOf(grid), "[[a,b],[e,f]]");
    undoOnce();
    EXPECT_EQ(textOf(grid), "[[a,b],[c,d],[e,f]]");

    // With Shift the caret would extend over a row, and above row 0 there is none, so it stays a
    // row caret. Without Shift the same key leaves the grid for the text position before it.
    select(boost::make_shared<EGridRowInsertion>(grid, 0));
    key(Qt::Key_Up, QString(), Qt::ShiftModifier);
    EXPECT_NE(dynamic_cast<EGridRowInsertion*>(selection()), nullptr) << "nothing above row 0 to extend over";
    key(Qt::Key_Up);
    auto* before = dynamic_cast<ETextInsertion*>(selection());
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->getContainer(), par(0));
    EXPECT_EQ(before->getPosition(), 1);

    // Index 2 is the right edge of a grid of two columns, so Right steps out into the paragraph
    // behind the grid.
    select(boost::make_shared<EGridColumnInsertion>(grid, 2));
    key(Qt::Key_Right);
    auto* afterGrid = dynamic_cast<ETextInsertion*>(selection());
    ASSERT_NE(afterGrid, nullptr);
    EXPECT_EQ(afterGrid->getPosition(), 2);

    // Caret 3 is below the last of three rows. Control+Return adds a row there and puts the caret
    // below the new row, hence index 4, so that repeating the key would go on downwards.
    select(boost::make_shared<EGridRowInsertion>(grid, 3));
    key(Qt::Key_Return, "\r", Qt::ControlModifier);
    EXPECT_EQ(grid->getRowCount(), 4);
    auto* below = dynamic_cast<EGridRowInsertion*>(selection());
    ASSERT_NE(below, nullptr);
    EXPECT_EQ(below->getIndex(), 4);
}

TEST_F(GridEditing, TabAndReturnWalkTheCells)
{
    // Start cells are given column first. Tab goes along a row and then to the next, Return goes
    // down a column and then to the top of the next, and both leave the grid after the last cell.
    // With Shift they give a caret in the gap after the cell: from column 0 that is column caret
    // 1, from row 0 row caret 1.
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        int column, row;
        const char* expect; // "c,r" for a cell, "after", "col N" or "row N"
    } cases[] = {
        {Qt::Key_Tab, Qt::NoModifier, 0, 0, "1,0"},
        {Qt::Key_Tab, Qt::NoModifier, 1, 0, "0,1"},
        {Qt::Key_Tab, Qt::NoModifier, 1, 1, "after"},
        {Qt::Key_Return, Qt::NoModifier, 0, 0, "0,1"},
        {Qt::Key_Return, Qt::NoModifier, 0, 1, "1,0"},
        {Qt::Key_Return, Qt::NoModifier, 1, 1, "after"},
        {Qt::Key_Tab, Qt::ShiftModifier, 0, 1, "col 1"},
        {Qt::Key_Backtab, Qt::ShiftModifier, 1, 0, "col 2"},
        {Qt::Key_Return, Qt::ShiftModifier, 1, 0, "row 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("key %1 from %2,%3").arg(c.key).arg(c.column).arg(c.row).toStdString());
        MMatrix* grid = placeGrid<MMatrix>({"a ", "cd"}); // cell (1,0) holds a space
        grid->getList(1, 0)->removeElement(0);            // and is now empty
        select(grid->getList(c.column, c.row)->positionToInsertion(0));
        key(c.key, c.key == Qt::Key_Return ? "\r" : "\t", c.mods);
        const QString expect = c.expect;
        EEditorSelection* s = selection();
        if (expect == "after") {
            auto* caret = dynamic_cast<ETextInsertion*>(s);
            ASSERT_NE(caret, nullptr);
            EXPECT_EQ(caret->getContainer(), par(0));
            EXPECT_EQ(caret->getPosition(), 2);
        } else if (expect.startsWith("col ")) {
            auto* caret = dynamic_cast<EGridColumnInsertion*>(s);
            ASSERT_NE(caret, nullptr);
            EXPECT_EQ(caret->getIndex(), expect.mid(4).toInt());
        } else if (expect.startsWith("row ")) {
            auto* caret = dynamic_cast<EGridRowInsertion*>(s);
            ASSERT_NE(caret, nullptr);
            EXPECT_EQ(caret->getIndex(), expect.mid(4).toInt());
        } else {
            const int col = expect.section(',', 0, 0).toInt(), row = expect.section(',', 1, 1).toInt();
            ECompList* cell = grid->getList(col, row);
            EXPECT_EQ(s->getContainer(), cell);
            // An empty cell is entered with a caret, a filled one selected.
            EXPECT_EQ(s->isExtended(), cell->getCount() > 0);
        }
        // The move itself is an undo step although no cell content changed, so undo must put the
        // selection back into the starting cell.
        undoOnce();
        EXPECT_EQ(selection()->getContainer(), grid->getList(c.column, c.row)) << "undo walks back";
    }
}

TEST_F(GridEditing, PressesInGapsGiveRowAndColumnCarets)
{
    MMatrix* grid = placeGrid<MMatrix>({"ab", "cd"});
    // Every cell's box spans its whole row and column: the gaps lie between
    // these boxes.
    const QRect a = grid->getList(0, 0)->getExtendedLocation();
    const QRect b = grid->getList(1, 0)->getExtendedLocation();
    const QRect c = grid->getList(0, 1)->getExtendedLocation();
    // Cell a is top left, b its right neighbour and c the one below. Halfway between a and c is
    // row gap 1, halfway between a and b column gap 1, and a point just inside the grid's bottom
    // edge belongs to the gap below the last row, index 2.
    struct Case {
        QPoint at;
        int rowCaret, columnCaret; // -1: not that kind
    } cases[] = {
        {QPoint(a.center().x(), (a.bottom() + c.top()) / 2), 1, -1},
        {QPoint((a.right() + b.left()) / 2, a.center().y()), -1, 1},
        {QPoint(a.center().x(), grid->getCoreLocation().bottom() - 1), 2, -1},
    };
    for (const Case& k : cases) {
        // The caller owns the returned tracker. It is destroyed before the selection is read, so
        // the checks see what the finished press leaves behind.
        std::unique_ptr<TTracker> tracker(grid->reactToMouse(view.get(), k.at, false, false));
        ASSERT_NE(tracker, nullptr);
        tracker.reset();
        EEditorSelection* s = selection();
        // Applied to the dereferenced pointer, typeid names the actual class of the selection,
        // which tells in a failure what kind the press produced instead.
        SCOPED_TRACE(QString("press at %1,%2 cells %3..%4 and %5..%6 gave %7")
                         .arg(k.at.x())
                         .arg(k.at.y())
                         .arg(a.top())
                         .arg(a.bottom())
                         .arg(c.top())
                         .arg(c.bottom())
                         .arg(typeid(*s).name())
                         .toStdString());
        if (k.rowCaret >= 0) {
            auto* caret = dynamic_cast<EGridRowInsertion*>(s);
            ASSERT_NE(caret, nullptr);
            EXPECT_EQ(caret->getIndex(), k.rowCaret);
        } else {
            auto* caret = dynamic_cast<EGridColumnInsertion*>(s);
            ASSERT_NE(caret, nullptr);
            EXPECT_EQ(caret->getIndex(), k.columnCaret);
        }
    }
    // As a counterpart to the gaps, a press in the middle of a cell has to select inside that
    // cell.
    std::unique_ptr<TTracker> inCell(grid->reactToMouse(view.get(), a.center(), false, false));
    inCell.reset();
    EXPECT_EQ(selection()->getContainer(), grid->getList(0, 0));
}

TEST_F(GridEditing, RowsPasteIntoGridsOfTheirWidthAndAsANewGridInText)
{
    MMatrix* grid = placeGrid<MMatrix>({"ab", "cd"});
    // The range 1 to 2 is the second row alone, so the clipboard holds one row of two cells, which
    // fits any row gap of this grid.
    select(boost::make_shared<EGridRowRange>(grid, 1, 2));
    command(CommandId::Copy);
    select(boost::make_shared<EGridRowInsertion>(grid, 0));
    ASSERT_TRUE(enabled(CommandId::Paste));
    command(CommandId::Paste);
    EXPECT_EQ(textOf(grid), "[[c,d],[a,b],[c,d]]");
    // Copied rows of two cells do not fit between columns of three rows.
    select(boost::make_shared<EGridColumnInsertion>(grid, 0));
    EXPECT_FALSE(enabled(CommandId::Paste));
    // Undoing the paste changes the grid but not the clipboard, so the copied row can still be
    // pasted into text below.
    undoOnce();
    EXPECT_EQ(textOf(grid), "[[a,b],[c,d]]");

    // In running text the rows become a new matrix of their own.
    caret(0, 0);
    ASSERT_TRUE(enabled(CommandId::Paste));
    command(CommandId::Paste);
    // The new matrix goes in at position 0 and pushes "x" and the first grid along, which makes
    // three components.
    ASSERT_EQ(par(0)->getCount(), 3);
    auto* pasted = dynamic_cast<MMatrix*>(par(0)->getComponent(0));
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(textOf(pasted), "[[c,d]]");
}

TEST_F(GridEditing, RowsOfAnEquationSetAreNotOfferedToText)
{
    setParagraphs({{K::kDisplayed, "x"}});
    // An equation set is built from a single column, so the strings have one character each and
    // the first column is the whole set.
    auto* set = new EqnSet(columnsOf({"a", "b"}).front());
    par(0)->appendComponent(set);
    par(0)->markChanged(true);
    layout();
    select(boost::make_shared<EGridRowRange>(set, 0, 1));
    command(CommandId::Copy);
    EXPECT_EQ(TClipboard::getInstance()->getClipping().getType(), gTagGrid);
    caret(0, 0);
    EXPECT_FALSE(enabled(CommandId::Paste));
    // The command is sent although it is disabled, since it has to do nothing by itself and not
    // merely be greyed out.
    command(CommandId::Paste);
    EXPECT_EQ(par(0)->getCount(), 2) << "nothing, and certainly no empty component, was pasted";
    // The same clipping is accepted at a row caret of the set, so it was the target and not the
    // content that ruled out the paste above.
    select(boost::make_shared<EGridRowInsertion>(set, 2));
    ASSERT_TRUE(enabled(CommandId::Paste));
    command(CommandId::Paste);
    EXPECT_EQ(set->getRowCount(), 3);
}

TEST_F(GridEditing, StyleCommandsRestyleOnlyTheSelectedRows)
{
    Table* table = placeGrid<Table>({"ab", "cd"});
    select(boost::make_shared<EGridRowRange>(table, 1, 2));
    command(CommandId::StyleBold);
    // Cells are addressed column first, so these two form the second row. Bold shows as style 2,
    // while the unselected first row keeps 3.
    EXPECT_EQ(table->getList(0, 1)->getStyle(), 2);
    EXPECT_EQ(table->getList(1, 1)->getStyle(), 2);
    EXPECT_EQ(table->getList(0, 0)->getStyle(), 3);
}
