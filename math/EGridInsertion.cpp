// Row and column carets and ranges. Rows travel as columns of cells (one per
// grid column, cut from the selected rows), columns as whole columns; a paste
// takes them only where the other axis has the same size, so every column of
// the grid keeps one cell per row.
#include "math/EGridInsertion.h"

#include "document/ASelectionAction.h"
#include "document/ECompList.h"
#include "document/EGraphics.h"
#include "framework/ABeep.h"
#include "framework/TClipping.h"
#include "framework/TCommandIds.h"
#include "framework/TExtendedClipDescriptor.h"
#include "math/AEInsertItem.h"
#include "math/EGridClipData.h"
#include "math/MGrid.h"

#include <boost/make_shared.hpp>

namespace {

bool isRows(EGridAxis axis)
{
    return axis == EGridAxis::Rows;
}

int countOf(MGrid* grid, EGridAxis axis)
{
    return isRows(axis) ? grid->getRowCount() : grid->getColumnCount();
}

// The concrete class matters: the row classes override the up and down moves, the column classes
// left and right, and matches compares the exact type.
EEditorSelectionPtr makeCaret(MGrid* grid, EGridAxis axis, int gap)
{
    if (isRows(axis))
        return boost::make_shared<EGridRowInsertion>(grid, gap);
    return boost::make_shared<EGridColumnInsertion>(grid, gap);
}

// first and last are gap numbers, so the run is half-open: first 1 and last 3 cover items 1 and 2.
EEditorSelectionPtr makeRange(MGrid* grid, EGridAxis axis, int first, int last)
{
    if (isRows(axis))
        return boost::make_shared<EGridRowRange>(grid, first, last);
    return boost::make_shared<EGridColumnRange>(grid, first, last);
}

TTarvolinCommand* insertCommand(EGridAxis axis, EEditorSelectionPtr selection)
{
    if (isRows(axis))
        return new AEInsertRow(selection);
    return new AEInsertColumn(selection);
}

int insertCommandId(EGridAxis axis)
{
    return isRows(axis) ? CommandId::InsertRow : CommandId::InsertColumn;
}

// The key that walks and inserts along the axis: Return for rows, Tab for
// columns.
bool isAxisKey(EGridAxis axis, int key)
{
    if (isRows(axis))
        return key == Qt::Key_Return || key == Qt::Key_Enter;
    return key == Qt::Key_Tab;
}

// Whether the payload fits the grid: rows need the same number of columns,
// columns the same number of rows.
bool fits(MGrid* grid, EGridAxis axis, TClipping const& clipping)
{
    if (clipping.isEmpty() || !clipping.canConvertTo(gTagGrid))
        return false;
    TExtendedClipDescriptor info;
    clipping.getExtendedInfo(gTagGrid, info);
    if (info.rows < 1 || info.columns < 1)
        return false;
    // Two rows cut from a three-column grid travel as three columns of two cells: info.columns is
    // 3 and info.rows is 2, so they fit only between the rows of a three-column grid. The size
    // along the axis itself is free.
    return isRows(axis) ? info.columns == grid->getColumnCount() : info.rows == grid->getRowCount();
}

} // namespace

// ---- caret ----

EStructComp* EGridInsertion::structure() const
{
    return grid_;
}
int EGridInsertion::itemCount() const
{
    return countOf(grid_, axis_);
}
EEditorSelectionPtr EGridInsertion::caretAt(int gap) const
{
    return makeCaret(grid_, axis_, gap);
}
EEditorSelectionPtr EGridInsertion::rangeOver(int f, int l) const
{
    return makeRange(grid_, axis_, f, l);
}

TTarvolinCommand* EGridInsertion::reactToKey(int key, QString const& text, bool shift, bool control)
{
    // The base class gets the key first; the axis keys, Backspace and the beep count only when it
    // answers null.
    if (TTarvolinCommand* c = EEditorSelection::reactToKey(key, text, shift, control))
        return c;
    if (isAxisKey(axis_, key)) {
        if (control)
            return insertCommand(axis_, self());
        if (isRows(axis_))
            return shift ? static_cast<TTarvolinCommand*>(new ASExtendDown(self())) : new ASMoveDown(self());
        return shift ? static_cast<TTarvolinCommand*>(new ASExtendRight(self()))
                     : new ASMoveRight(self(), false);
    }
    // Backspace at a caret deletes nothing itself: it extends over the item before the gap, and a
    // further Backspace on that range goes through deleteKey. At gap 0 there is no such item, and
    // the answer is null, not a beep.
    if (key == Qt::Key_Backspace) {
        if (index_ < 1)
            return nullptr;
        return isRows(axis_) ? static_cast<TTarvolinCommand*>(new ASExtendUp(self()))
                             : new ASExtendLeft(self());
    }
    return new ABeep;
}

bool EGridInsertion::respondsToCommand(int id)
{
    if (id == insertCommandId(axis_))
        return true;
    return EEditorSelection::respondsToCommand(id);
}

TTarvolinCommand* EGridInsertion::reactToCommand(int id)
{
    if (id == insertCommandId(axis_))
        return insertCommand(axis_, self());
    return EEditorSelection::reactToCommand(id);
}

QRect EGridInsertion::rectForm() const
{
    // A QRect built from two points includes both corners, so each bar here is two pixels thick. A
    // row whose top is at 40 gets a bar over y 37 and 38.
    if (isRows(axis_)) {
        const QRect loc = grid_->getRowLocation(index_);
        return QRect(QPoint(loc.left(), loc.top() - 3), QPoint(loc.right(), loc.top() - 2));
    }
    const int count = grid_->getColumnCount();
    if (index_ <= 0) {
        const QRect loc = grid_->getColumnLocation(0);
        return QRect(QPoint(loc.left() - 1, loc.top()), QPoint(loc.left(), loc.bottom()));
    }
    if (index_ >= count) {
        const QRect loc = grid_->getColumnLocation(count - 1);
        return QRect(QPoint(loc.right(), loc.top()), QPoint(loc.right() + 1, loc.bottom()));
    }
    // With the column's left edge at 100 and a cell gap of 10, x is 95 and the bar covers 95 and
    // 96, in the middle of the gap.
    const QRect loc = grid_->getColumnLocation(index_);
    const int x = loc.left() - grid_->getCellGap() / 2;
    return QRect(QPoint(x, loc.top()), QPoint(x + 1, loc.bottom()));
}

void EGridInsertion::draw(EGraphics* g) const
{
    if (isVisible())
        g->drawBlackRegion(QRegion(rectForm()));
}

boost::shared_ptr<ESelection> EGridInsertion::extend(QPoint const& point)
{
    return isRows(axis_) ? grid_->expandToRowRange(index_, point) : grid_->expandToColumnRange(index_, point);
}

bool EGridInsertion::canPaste(TClipping const& clipping) const
{
    return fits(grid_, axis_, clipping);
}

EEditorSelectionPtr EGridInsertion::paste(TClipping& clipping)
{
    if (!fits(grid_, axis_, clipping))
        return {};
    TClipping form = clipping.convertTo(gTagGrid);
    auto* data = dynamic_cast<EGridClipData*>(form.peek());
    if (!data)
        return {};
    // The count must be read before releaseColumns, which empties the payload: afterwards
    // getRowCount and getSize both answer 0.
    const int k = isRows(axis_) ? data->getRowCount() : data->getSize();
    // Releasing hands the columns over; otherwise the payload's destructor would delete columns
    // the grid has been given.
    std::vector<Column*> columns = data->releaseColumns();
    if (isRows(axis_))
        grid_->insertRows(columns, index_);
    else
        grid_->insertColumns(columns, index_);
    grid_->markChanged(true);
    // Three rows pasted at gap 2 give the range 2 to 5, whose postPasteForm is the caret at gap 5.
    return rangeOver(index_, index_ + k);
}

EEditorSelectionPtr EGridInsertion::insertItem()
{
    if (isRows(axis_))
        grid_->createRow(index_);
    else
        grid_->createColumn(index_);
    grid_->markChanged(true);
    return rangeOver(index_, index_ + 1);
}

// ---- range ----

EStructComp* EGridRange::structure() const
{
    return grid_;
}
int EGridRange::itemCount() const
{
    return countOf(grid_, axis_);
}
EEditorSelectionPtr EGridRange::caretAt(int gap) const
{
    return makeCaret(grid_, axis_, gap);
}
EEditorSelectionPtr EGridRange::rangeOver(int f, int l) const
{
    return makeRange(grid_, axis_, f, l);
}

TTarvolinCommand* EGridRange::reactToKey(int key, QString const& text, bool shift, bool control)
{
    if (TTarvolinCommand* c = EEditorSelection::reactToKey(key, text, shift, control))
        return c;
    // Unlike at a caret, control and shift make no difference to the axis key here: it moves on,
    // and a range steps forward to the caret at last_.
    if (isAxisKey(axis_, key))
        return isRows(axis_) ? static_cast<TTarvolinCommand*>(new ASMoveDown(self()))
                             : new ASMoveRight(self(), false);
    if (key == Qt::Key_Backspace)
        return deleteKey();
    return new ABeep;
}

bool EGridRange::respondsToCommand(int id)
{
    if (id == insertCommandId(axis_))
        return true;
    return EItemRange::respondsToCommand(id);
}

TTarvolinCommand* EGridRange::reactToCommand(int id)
{
    if (id == insertCommandId(axis_))
        return insertCommand(axis_, self());
    return EItemRange::reactToCommand(id);
}

QRect EGridRange::rectForm() const
{
    if (isRows(axis_)) {
        // last_ is exclusive, so the far edge comes from item last_ - 1: the range 1 to 3 reaches
        // from the top of row 1 to the bottom of row 2. The run must hold at least one item.
        const QRect a = grid_->getRowLocation(first_);
        const QRect b = grid_->getRowLocation(last_ - 1);
        return QRect(QPoint(a.left(), a.top()), QPoint(a.right(), b.bottom()));
    }
    const QRect a = grid_->getColumnLocation(first_);
    const QRect b = grid_->getColumnLocation(last_ - 1);
    return QRect(QPoint(a.left(), a.top()), QPoint(b.right(), a.bottom()));
}

boost::shared_ptr<ESelection> EGridRange::extend(QPoint const& point)
{
    // The side on which the point lies chooses the end that stays fixed. For rows 2 to 4, a point
    // below the top of row 2 passes gap 2, and a point above it passes gap 4.
    const QRect r = rectForm();
    if (isRows(axis_))
        return grid_->expandToRowRange(r.top() < point.y() ? first_ : last_, point);
    return grid_->expandToColumnRange(r.left() < point.x() ? first_ : last_, point);
}

std::vector<Column*> EGridRange::takeOut()
{
    // The empty vector is the sign of refusal that cut tests for; in removeItems it leaves nothing
    // to delete. On success the caller owns the columns.
    if (coversEverything())
        return {};
    return isRows(axis_) ? grid_->removeRows(first_, last_) : grid_->removeColumns(first_, last_);
}

ECutResult EGridRange::cut()
{
    // A refused cut answers an empty clipping and the range itself, and does not mark the grid as
    // changed.
    std::vector<Column*> removed = takeOut();
    if (removed.empty())
        return ECutResult(TClipping(), self());
    grid_->markChanged(true);
    // The payload now owns the removed columns and deletes them unless they are released. The
    // grid's variety goes along as the kind tag, which later decides whether the cells can become
    // a new grid.
    return ECutResult(TClipping(new EGridClipData(removed, grid_->variety())), caretAt(first_));
}

TClipping EGridRange::copy(TResolver* resolver)
{
    // The payload gets duplicates, so the grid is not marked as changed, and a run over everything
    // may be copied too.
    std::vector<Column*> copies = isRows(axis_) ? grid_->duplicateRows(first_, last_, resolver)
                                                : grid_->duplicateColumns(first_, last_, resolver);
    return TClipping(new EGridClipData(copies, grid_->variety()));
}

// A paste over a range cuts the range first; over every row or column that
// cut is refused, and the paste would add to what it should replace.
bool EGridRange::canPaste(TClipping const& clipping) const
{
    return !coversEverything() && fits(grid_, axis_, clipping);
}

void EGridRange::setStyle(EStyleEntry* entry)
{
    if (isRows(axis_)) {
        for (int c = 0; c < grid_->getColumnCount(); ++c)
            for (int r = first_; r < last_ && r < grid_->getRowCount(); ++r)
                grid_->getList(c, r)->setStyle(entry);
    } else {
        for (int c = first_; c < last_ && c < grid_->getColumnCount(); ++c)
            for (int r = 0; r < grid_->getRowCount(); ++r)
                grid_->getList(c, r)->setStyle(entry);
    }
    grid_->markChanged(true);
}

EEditorSelectionPtr EGridRange::removeItems()
{
    // No payload takes these columns, so they are deleted here. For rows they hold just the cells
    // taken from the range, not the grid's own columns. takeOut runs once, before the first pass.
    for (Column* column : takeOut())
        delete column;
    grid_->markChanged(true);
    return caretAt(first_);
}
