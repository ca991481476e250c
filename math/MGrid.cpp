// Grid layout, storage and row and column surgery. Rows and columns are
// separated by gaps of G + E pixels (G = 2s + 1, E the kind's extra column
// spacing); the body is centred on the math axis of the first cell's level.
#include "math/MGrid.h"

#include "document/TLegacyInStream.h"

#include "document/ASelectionAction.h"
#include "document/ECompList.h"
#include "document/EGraphics.h"
#include "document/ETextContainer.h"
#include "document/SelectionTracker.h"
#include "framework/ABeep.h"
#include "framework/TIOException.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"
#include "math/ASNextColumn.h"
#include "math/EGridInsertion.h"
#include "math/MSlot.h"

#include <algorithm>
#include <boost/make_shared.hpp>
#include <cstdlib>

// ---- Column ----

Column::Column(MGrid* grid) : Column(grid, 1) {}

// The cells go through appendEntry so that the grid adopts each one. With n = 0 the column starts
// empty, as the readers need it.
Column::Column(MGrid* grid, int n) : owner_(grid)
{
    for (int i = 0; i < n; ++i)
        appendEntry(new ECompList());
}

// A column owns its cells, so code that moves cells elsewhere has to take them out of cells_
// first.
Column::~Column()
{
    for (ECompList* cell : cells_)
        delete cell;
}

// Without a grid the cell stays unadopted until setOwner supplies one and passes every cell
// through here again.
void Column::take(ECompList* list)
{
    if (owner_)
        MSlot::adopt(list, owner_, ELineLayout::kGrayFrameBox);
}

void Column::appendEntry(ECompList* list)
{
    take(list);
    cells_.push_back(list);
}

void Column::setOwner(MGrid* grid)
{
    owner_ = grid;
    for (ECompList* cell : cells_)
        take(cell);
}

Column* Column::clone(TResolver* resolver) const
{
    auto* copy = new Column();
    // The copy belongs to the source's grid at first; appendColumn or insertColumns hands it to
    // its new one.
    copy->owner_ = owner_;
    try {
        for (ECompList* cell : cells_)
            copy->appendEntry(MSlot::clone(cell, resolver));
    } catch (...) {
        delete copy;
        throw;
    }
    return copy;
}

// Consumes the other column, which must be a separate heap object. The row is clamped, so 9 in a
// column of three cells means appending at 3.
void Column::insert(Column* other, int row)
{
    row = std::max(0, std::min(row, getCellCount()));
    for (ECompList* cell : other->cells_)
        take(cell);
    cells_.insert(cells_.begin() + row, other->cells_.begin(), other->cells_.end());
    // The cells now belong to this column; left in the list, they would be deleted along with the
    // other one.
    other->cells_.clear();
    delete other;
}

// Takes out the half-open range [first, end) and gives it to the caller as a new column. From four
// cells, remove(1, 3) returns cells 1 and 2 and leaves 0 and 3. The grid's row count is the
// caller's to correct.
Column* Column::remove(int first, int end)
{
    first = std::max(0, std::min(first, getCellCount()));
    end = std::max(first, std::min(end, getCellCount()));
    auto* removed = new Column();
    removed->owner_ = owner_;
    removed->cells_.assign(cells_.begin() + first, cells_.begin() + end);
    cells_.erase(cells_.begin() + first, cells_.begin() + end);
    return removed;
}

Column* Column::duplicate(int first, int end, TResolver* resolver) const
{
    auto* copy = new Column();
    copy->owner_ = owner_;
    // The bounds are clamped as in remove, but the cells are copied; a range that ends before it
    // starts yields an empty column.
    int bound = std::min(end, getCellCount());
    try {
        for (int i = std::max(first, 0); i < bound; ++i)
            copy->appendEntry(MSlot::clone(cells_[size_t(i)], resolver));
    } catch (...) {
        delete copy;
        throw;
    }
    return copy;
}

void Column::writeTo(TOutStream* out) const
{
    out->writeShort(short(cells_.size()));
    for (ECompList* cell : cells_)
        cell->writeTo(out);
}

void Column::readFrom(TInStream* in)
{
    short n = in->readShort();
    for (int i = 0; i < n; ++i) {
        auto* cell = new ECompList();
        // The cell joins the column before it is read, so that a read that throws leaves it with
        // an owner.
        appendEntry(cell);
        cell->readFrom(in);
    }
}

void Column::readFromLegacy(TLegacyInStream* in)
{
    // The count is checked before any cell is allocated: 100 cells need at least 400 bytes, so
    // with 300 left the read throws. The product is formed in 64 bits.
    const short n = in->readShort();
    // A cell takes its group count at least.
    if (qint64(n) * 4 > in->bytesLeft())
        throw TIOException("grid column beyond the bytes left");
    for (int i = 0; i < n; ++i) {
        auto* cell = new ECompList();
        appendEntry(cell);
        cell->readFromLegacy(in);
    }
}

// ---- MGrid ----

MGrid::MGrid(int columnCount, int rows)
{
    // Counts below one are raised, so even a request for 0 by 0 gives one cell.
    columnCount = std::max(columnCount, 1);
    rowCount_ = std::max(rows, 1);
    for (int c = 0; c < columnCount; ++c)
        columns_.push_back(new Column(this, rowCount_));
    cellCount_ = columnCount * rowCount_;
}

// Takes over the given columns. Lengths 2 and 3 make a grid of three rows: appendColumn raises the
// row count to the longest, then padColumns gives the first column an empty cell, six cells in
// all.
MGrid::MGrid(std::vector<Column*> const& ready)
{
    for (Column* column : ready)
        appendColumn(column);
    if (columns_.empty())
        appendColumn(new Column(this, 1));
    padColumns();
}

MGrid::~MGrid()
{
    for (Column* column : columns_)
        delete column;
}

// Appends to the columns the copy already has, so it must come in without any. If cloning throws,
// the copy is deleted here and the caller must not touch it again.
MGrid* MGrid::cloneInto(MGrid* copy, TResolver* resolver) const
{
    try {
        for (Column* column : columns_)
            copy->appendColumn(column->clone(resolver));
    } catch (...) {
        delete copy;
        throw;
    }
    return copy;
}

// Only lengthens columns. One that is longer than the row count stays so, which is why
// adoptReadColumns rejects it beforehand.
void MGrid::padColumns()
{
    if (rowCount_ < 1)
        rowCount_ = 1;
    for (Column* column : columns_)
        while (column->getCellCount() < rowCount_)
            column->appendEntry(new ECompList());
    cellCount_ = getColumnCount() * rowCount_;
}

void MGrid::writeTo(TOutStream* out)
{
    // The row count is not stored; reading takes it from the first column's length.
    out->writeShort(short(columns_.size()));
    for (Column* column : columns_)
        column->writeTo(out);
}

void MGrid::readFrom(TInStream* in)
{
    // A grid without rows or columns has no cell to lay out, to navigate to or
    // to put the caret in: such a body is damage, and so is a column that is
    // longer than the first (rows no other column could show).
    short count = in->readShort();
    if (count < 1)
        throw TIOException("grid without columns");
    for (int c = 0; c < count; ++c) {
        auto* column = new Column(this, 0);
        // The grid owns the column before its cells are read, so nothing is lost if the read
        // throws.
        columns_.push_back(column);
        column->readFrom(in);
    }
    adoptReadColumns();
}

void MGrid::readFromLegacy(TLegacyInStream* in)
{
    // The same shape checks as the current format's body.
    const short count = in->readShort();
    // Each column takes at least the two bytes of its cell count, so ten columns with fewer than
    // 20 bytes left are refused.
    if (count < 1 || qint64(count) * 2 > in->bytesLeft())
        throw TIOException("grid without columns");
    for (int c = 0; c < count; ++c) {
        auto* column = new Column(this, 0);
        columns_.push_back(column);
        column->readFromLegacy(in);
    }
    adoptReadColumns();
}

void MGrid::adoptReadColumns()
{
    // Lengths 3, 2, 3 pass and the second column is padded to 3; lengths 3, 4 throw.
    rowCount_ = columns_.front()->getCellCount();
    if (rowCount_ < 1)
        throw TIOException("grid without rows");
    for (Column* column : columns_)
        if (column->getCellCount() > rowCount_)
            throw TIOException("grid column longer than the first");
    padColumns();
}

void MGrid::invalidateLayout()
{
    for (Column* column : columns_)
        for (int r = 0; r < column->getCellCount(); ++r)
            column->getComponentList(r)->invalidateLayout();
    changed_ = true;
}

boost::shared_ptr<EEditorSelection> MGrid::getPreferredInsertion()
{
    if (columns_.empty() || rowCount_ < 1)
        return EStructComp::getPreferredInsertion();
    return getList(0, 0)->positionToInsertion(0);
}

void MGrid::setDownSize(short level)
{
    for (Column* column : columns_)
        for (int r = 0; r < column->getCellCount(); ++r)
            column->getComponentList(r)->setDownSize(level);
}

// The first cell stands for the whole grid when the gap and midline are measured; without a cell
// the level is 0.
short MGrid::firstCellLevel() const
{
    return columns_.empty() || rowCount_ < 1 ? short(0) : getList(0, 0)->getDownSize();
}

ECompList* MGrid::getComponentList(int i) const
{
    int C = getColumnCount();
    if (i < 0 || i >= cellCount_ || C == 0)
        return nullptr;
    // Cells are numbered row by row: with three columns, index 4 is column 1 of row 1.
    // getIndexOfList is the inverse.
    return getList(i % C, i / C);
}

int MGrid::getIndexOfList(ECompList const* list) const
{
    int c, r;
    return locateList(list, c, r) ? r * getColumnCount() + c : -1;
}

bool MGrid::locateList(ECompList const* list, int& column, int& row) const
{
    for (int c = 0; c < getColumnCount(); ++c)
        for (int r = 0; r < columns_[size_t(c)]->getCellCount(); ++r)
            if (getList(c, r) == list) {
                column = c;
                row = r;
                return true;
            }
    // A list that is not found also gives 0, 0, which is a real cell, so callers have to test the
    // result.
    column = row = 0;
    return false;
}

// Null enters the grid at its first cell. From the end of a row the next cell is the first of the
// row below, and null after the last cell means leaving the grid. before mirrors this.
ECompList* MGrid::after(ECompList* list)
{
    if (!list)
        return cellCount_ > 0 ? getList(0, 0) : nullptr;
    int c, r;
    if (!locateList(list, c, r))
        return nullptr;
    if (c + 1 < getColumnCount())
        return getList(c + 1, r);
    return r + 1 < rowCount_ ? getList(0, r + 1) : nullptr;
}

ECompList* MGrid::before(ECompList* list)
{
    if (!list)
        return cellCount_ > 0 ? getList(getColumnCount() - 1, rowCount_ - 1) : nullptr;
    int c, r;
    if (!locateList(list, c, r))
        return nullptr;
    if (c > 0)
        return getList(c - 1, r);
    return r > 0 ? getList(getColumnCount() - 1, r - 1) : nullptr;
}

ECompList* MGrid::above(ECompList* list)
{
    int c, r;
    if (!list || !locateList(list, c, r))
        return nullptr;
    return r > 0 ? getList(c, r - 1) : nullptr;
}

ECompList* MGrid::below(ECompList* list)
{
    int c, r;
    if (!list || !locateList(list, c, r))
        return nullptr;
    return r + 1 < rowCount_ ? getList(c, r + 1) : nullptr;
}

// Widths and row extents only grow here, so layOutCells has to reset them first. Ascents are
// negative upwards, hence the minimum finds the tallest cell.
void MGrid::layOutColumnCells(EGraphics* g, Column* column, int rows)
{
    for (int r = 0; r < column->getCellCount() && r < rows; ++r) {
        ECompList* cell = column->getComponentList(r);
        cell->computeLayout(g);
        column->width = std::max(column->width, cell->getWidth());
        rowAscents_[size_t(r)] = std::min(rowAscents_[size_t(r)], cell->getAscent());
        rowDescents_[size_t(r)] = std::max(rowDescents_[size_t(r)], cell->getDescent());
    }
}

int MGrid::rowsHeight(int rows) const
{
    // Every row carries one full gap, half above and half below: two rows of ascent -10 and
    // descent 4 with a gap of 5 are 2 * 5 + 2 * 14 = 38 high.
    int height = rows * (gap_ + extraSpacing_);
    for (int r = 0; r < rows; ++r)
        height += rowDescents_[size_t(r)] - rowAscents_[size_t(r)];
    return height;
}

void MGrid::layOutCells(EGraphics* g)
{
    int N = rowCount_;
    rowAscents_.assign(size_t(N), 0);
    rowDescents_.assign(size_t(N), 0);
    int midline;
    {
        // The scope closes before the cells are laid out, so the first cell's level affects only
        // these two measurements. A spacing of 2 gives a gap of 5.
        MSlot::LevelScope level(g, firstCellLevel());
        gap_ = 2 * g->spacing() + 1;
        midline = g->midlineHeight();
    }
    extraSpacing_ = extraColumnSpacing(g);
    int S = 0;
    for (Column* column : columns_) {
        column->width = 0;
        layOutColumnCells(g, column, N);
        S += column->width + gap_;
    }
    const int H = rowsHeight(N);
    // With a midline of -4 and H = 38 the body runs from -23 to 15.
    coreAscent_ = midline - H / 2;
    coreDescent_ = midline + H / 2;
    // S holds one gap per column, while the extra spacing falls only between columns: three of
    // width 10 with gap 5 and extra 4 make 45 + 8 = 53.
    coreWidth_ = S + std::max(0, getColumnCount() - 1) * extraSpacing_;
}

void MGrid::computeLayout(EGraphics* g)
{
    if (MSlot::layoutStillValid(this, g, layoutStamp_)) {
        resetToCore();
        return;
    }
    // This sets the bare body's size, to which the frame's parts are then added. A second pass
    // starts afresh from the body, so the frame does not accumulate.
    layOutCells(g);
    leftWidth_ = frameLeftWidth(g);
    rightWidth_ = frameRightWidth(g);
    coreWidth_ += leftWidth_ + rightWidth_;
    extraAscent_ = frameExtraAscent(g);
    extraDescent_ = frameExtraDescent(g);
    coreAscent_ += extraAscent_;
    coreDescent_ += extraDescent_;
    layoutStamp_.record(g);
    changed_ = false;
    resetToCore();
}

void MGrid::setBasepoint(QPoint const& p)
{
    ELineLayout::setBasepoint(p);
    if (columns_.empty())
        return;
    int B = gap_ + extraSpacing_;
    // Cells start half a gap inside the frame, one pixel further right; the vertical start takes
    // the frame's extra ascent off again to reach the body's top.
    int x = basepoint_.x() + B / 2 + leftWidth_ + 1;
    for (Column* column : columns_) {
        int y = basepoint_.y() + B / 2 + coreAscent_ - extraAscent_;
        for (int r = 0; r < column->getCellCount() && r < rowCount_; ++r) {
            ECompList* cell = column->getComponentList(r);
            int a = rowAscents_[size_t(r)], d = rowDescents_[size_t(r)];
            // Undoes the stretching of an earlier placement, so that moving the grid repeatedly
            // does not widen its cells.
            cell->resetToCore();
            if (cell->getWidth() < column->width) {
                // The cell is centred by widening both sides equally: 13 in a column of 20 gives k
                // = 3.
                int k = (column->width - cell->getWidth()) / 2;
                cell->expandLeft(k);
                cell->expandRight(k);
            }
            if (a < cell->getAscent())
                cell->setAscent(a);
            if (d > cell->getDescent())
                cell->setDescent(d);
            // y is the row's top and a is negative, so with y = 100 and a = -10 the baseline is
            // 110; with d = 4 and B = 5 the next row starts at 119.
            cell->setBasepoint(QPoint(x, y - a));
            y += B + d - a;
        }
        x += B + column->width;
    }
}

void MGrid::draw(EGraphics* g)
{
    g->normalPen();
    for (Column* column : columns_)
        for (int r = 0; r < column->getCellCount(); ++r)
            column->getComponentList(r)->draw(g);
}

// The strip takes in the column and one gap. An index past the last column gives a strip one gap
// wide behind it, where a column caret can stand.
QRect MGrid::getColumnLocation(int c) const
{
    QRect core = getCoreLocation();
    int left = core.left() + leftWidth_;
    for (int k = 0; k < c && k < getColumnCount(); ++k)
        left += columns_[size_t(k)]->width + gap_ + extraSpacing_;
    int w = c < getColumnCount() ? columns_[size_t(c)]->width : 0;
    return QRect(QPoint(left, core.top()), QPoint(left + w + gap_, core.bottom()));
}

QRect MGrid::getRowLocation(int r) const
{
    QRect core = getCoreLocation();
    if (r >= rowCount_ || columns_.empty())
        return QRect(QPoint(core.left(), core.bottom()), QPoint(core.right(), core.bottom()));
    QRect cell = getList(0, r)->getCoreLocation();
    return QRect(QPoint(core.left(), cell.top()), QPoint(core.right(), cell.bottom()));
}

void MGrid::createRow(int r)
{
    // Every column gets its own one-cell column, which insert consumes, so all of them stay
    // equally long.
    for (Column* column : columns_)
        column->insert(new Column(this, 1), r);
    rowCount_ += 1;
    cellCount_ = getColumnCount() * rowCount_;
    markChanged(true);
}

// Takes over the columns in every case: on a mismatch in number they are deleted and the grid is
// unchanged, otherwise insert consumes them. The caller's pointers are dead afterwards.
void MGrid::insertRows(std::vector<Column*> const& v, int r)
{
    if (v.size() != columns_.size() || v.empty()) {
        for (Column* column : v)
            delete column;
        return;
    }
    int k = v[0]->getCellCount();
    for (size_t i = 0; i < v.size(); ++i) {
        // Pad or trim so that every column gains the same number of rows.
        while (v[i]->getCellCount() < k)
            v[i]->appendEntry(new ECompList());
        // remove returns the surplus cells as a column, and deleting that disposes of them.
        if (v[i]->getCellCount() > k)
            delete v[i]->remove(k, v[i]->getCellCount());
        columns_[i]->insert(v[i], r);
    }
    rowCount_ += k;
    cellCount_ = getColumnCount() * rowCount_;
    markChanged(true);
}

std::vector<Column*> MGrid::removeRows(int first, int end)
{
    std::vector<Column*> removed;
    first = std::max(0, first);
    end = std::min(end, rowCount_);
    // The last rows cannot all go, so the grid keeps at least one. Of three rows, removeRows(0, 3)
    // returns nothing, while (1, 5) is cut to [1, 3) and takes two.
    if (first >= end || end - first >= rowCount_)
        return removed;
    for (Column* column : columns_)
        removed.push_back(column->remove(first, end));
    rowCount_ -= end - first;
    cellCount_ = getColumnCount() * rowCount_;
    markChanged(true);
    return removed;
}

// Returns one column per grid column, the shape that insertRows expects, and the caller owns them.
std::vector<Column*> MGrid::duplicateRows(int first, int end, TResolver* resolver) const
{
    std::vector<Column*> copies;
    try {
        for (Column* column : columns_)
            copies.push_back(column->duplicate(first, end, resolver));
    } catch (...) {
        for (Column* column : copies)
            delete column;
        throw;
    }
    return copies;
}

void MGrid::createColumn(int c)
{
    c = std::max(0, std::min(c, getColumnCount()));
    columns_.insert(columns_.begin() + c, new Column(this, rowCount_));
    cellCount_ = getColumnCount() * rowCount_;
    markChanged(true);
}

void MGrid::insertColumns(std::vector<Column*> const& v, int c)
{
    c = std::max(0, std::min(c, getColumnCount()));
    std::vector<Column*> fitted;
    for (Column* column : v) {
        // The owner is set first so that cells added by padding are adopted by this grid too.
        // Unlike appendColumn, this fits columns to the grid: with three rows, a column of five
        // loses two cells.
        column->setOwner(this);
        while (column->getCellCount() < rowCount_)
            column->appendEntry(new ECompList());
        if (column->getCellCount() > rowCount_)
            delete column->remove(rowCount_, column->getCellCount());
        fitted.push_back(column);
    }
    columns_.insert(columns_.begin() + c, fitted.begin(), fitted.end());
    cellCount_ = getColumnCount() * rowCount_;
    markChanged(true);
}

std::vector<Column*> MGrid::removeColumns(int first, int end)
{
    std::vector<Column*> removed;
    first = std::max(0, first);
    end = std::min(end, getColumnCount());
    // As with rows, removing every column is refused. What is removed belongs to the caller.
    if (first >= end || end - first >= getColumnCount())
        return removed;
    removed.assign(columns_.begin() + first, columns_.begin() + end);
    columns_.erase(columns_.begin() + first, columns_.begin() + end);
    cellCount_ = getColumnCount() * rowCount_;
    markChanged(true);
    return removed;
}

std::vector<Column*> MGrid::duplicateColumns(int first, int end, TResolver* resolver) const
{
    std::vector<Column*> copies;
    try {
        for (int c = std::max(0, first); c < end && c < getColumnCount(); ++c)
            copies.push_back(columns_[size_t(c)]->clone(resolver));
    } catch (...) {
        for (Column* column : copies)
            delete column;
        throw;
    }
    return copies;
}

void MGrid::appendColumn(Column* column)
{
    column->setOwner(this);
    columns_.push_back(column);
    // Earlier, shorter columns are not lengthened here; a caller that mixes lengths has to run
    // padColumns afterwards.
    rowCount_ = std::max(rowCount_, column->getCellCount());
    cellCount_ = getColumnCount() * rowCount_;
}

// ---- hit-testing, drags and cell keys ----

int MGrid::columnRightEdge(int c) const
{
    int edge = basepoint_.x() + gap_ / 2 + leftWidth_;
    for (int k = 0; k < c && k < getColumnCount(); ++k)
        edge += columns_[size_t(k)]->width + gap_ + extraSpacing_;
    return edge + (c < getColumnCount() ? columns_[size_t(c)]->width : 0);
}

// Gives the row's lower edge, or with wholeGap half a gap more. For rows 14 high and B = 5, row 0
// ends at 16 or 19 below the body's top, row 1 at 35 or 38.
int MGrid::rowBottom(int r, bool wholeGap) const
{
    const int B = gap_ + extraSpacing_;
    int bottom = basepoint_.y() + coreAscent_ - extraAscent_ + (wholeGap ? B : B / 2);
    for (int k = 0; k <= r && k < rowCount_ && k < int(rowAscents_.size()); ++k)
        bottom += (k > 0 ? B : 0) + rowDescents_[size_t(k)] - rowAscents_[size_t(k)];
    return bottom;
}

int MGrid::columnAt(int x, int slack) const
{
    // A point in the gap before a column counts as that column, and one past the last gives the
    // column count. Slack moves every boundary to the left.
    for (int c = 0; c < getColumnCount(); ++c)
        if (x + slack < columnRightEdge(c))
            return c;
    return getColumnCount();
}

int MGrid::rowAt(int y, bool wholeGap) const
{
    for (int r = 0; r < rowCount_; ++r)
        if (y < rowBottom(r, wholeGap))
            return r;
    return rowCount_;
}

boost::shared_ptr<EEditorSelection> MGrid::wholeGrid(QPoint const& point)
{
    return EStructComp::expandToRange(nullptr, point);
}

TTracker* MGrid::reactToMouse(TView* view, QPoint const& point, bool shift, bool command)
{
    // After rows are added the measured extents are too few until the next layout, and indexing
    // them by row would run past the end.
    if (columns_.empty() || rowCount_ < 1 || int(rowAscents_.size()) < rowCount_)
        return EStructComp::reactToMouse(view, point, shift, command);
    boost::shared_ptr<EEditorSelection> caret;
    const int dx = point.x() - basepoint_.x();
    if (dx < 0 || dx > coreWidth_) {
        if (!container_)
            return nullptr;
        // A click beside the grid puts the caret in the surrounding list, before or after this
        // element.
        caret = container_->positionToInsertion(dx < 0 ? start_ : start_ + 1);
        return caret ? new SelectionTracker(view, point, caret, false) : nullptr;
    }
    const int C = getColumnCount();
    int c = columnAt(point.x(), 0);
    if (hasColumnCarets()) {
        if (c >= C)
            caret = boost::make_shared<EGridColumnInsertion>(this, C);
        else if (point.x() < columnRightEdge(c) - columns_[size_t(c)]->width)
            caret = boost::make_shared<EGridColumnInsertion>(this, c);
    }
    // A click past the last column counts as that column from here on, which matters for kinds
    // without column carets.
    c = std::min(c, C - 1);
    if (!caret) {
        // A click below the last row or in the gap above a row gives a row caret there; one on a
        // cell is passed to that cell.
        const int r = rowAt(point.y(), false);
        if (r >= rowCount_)
            caret = boost::make_shared<EGridRowInsertion>(this, rowCount_);
        else if (point.y() < rowBottom(r, false) - (rowDescents_[size_t(r)] - rowAscents_[size_t(r)]))
            caret = boost::make_shared<EGridRowInsertion>(this, r);
        else
            return getList(c, r)->reactToMouse(view, point, shift, command);
    }
    return new SelectionTracker(view, point, caret, false);
}

boost::shared_ptr<EEditorSelection> MGrid::expandToRange(ECompList* list, QPoint const& point)
{
    int ca, ra;
    if (!getExtendedLocation().contains(point) || !locateList(list, ca, ra)
        || int(rowAscents_.size()) < rowCount_)
        return wholeGrid(point);
    const int C = getColumnCount();
    const int cp = columnAt(point.x(), 0);
    const int rp = rowAt(point.y(), true);
    // The smaller distance decides: three columns across and one row down selects two whole rows.
    // A tie, such as staying in the anchor's cell, selects columns.
    if (std::abs(rp - ra) < std::abs(cp - ca)) {
        // Ranges are half-open, so the last row is included by adding one, except when the pointer
        // is already past the end.
        const int high = std::max(rp, ra);
        return boost::make_shared<EGridRowRange>(this, std::min(rp, ra),
                                                 high < rowCount_ ? high + 1 : rowCount_);
    }
    const int high = std::max(cp, ca);
    return boost::make_shared<EGridColumnRange>(this, std::min(cp, ca), high < C ? high + 1 : C);
}

boost::shared_ptr<EEditorSelection> MGrid::expandToColumnRange(int anchor, QPoint const& point)
{
    if (!getExtendedLocation().contains(point))
        return wholeGrid(point);
    // The anchor is a boundary between columns, not a column. From anchor 1, k = 3 selects columns
    // 1 and 2, and k = 1 collapses to the caret again.
    const int k = columnAt(point.x(), gap_ + extraSpacing_);
    if (k < anchor)
        return boost::make_shared<EGridColumnRange>(this, k, anchor);
    if (k > anchor)
        return boost::make_shared<EGridColumnRange>(this, anchor, k);
    return boost::make_shared<EGridColumnInsertion>(this, anchor);
}

boost::shared_ptr<EEditorSelection> MGrid::expandToRowRange(int anchor, QPoint const& point)
{
    if (!getExtendedLocation().contains(point) || int(rowAscents_.size()) < rowCount_)
        return wholeGrid(point);
    // Works like the column version, with the whole gap counted to the row above it.
    const int k = rowAt(point.y(), true);
    if (k < anchor)
        return boost::make_shared<EGridRowRange>(this, k, anchor);
    if (k > anchor)
        return boost::make_shared<EGridRowRange>(this, anchor, k);
    return boost::make_shared<EGridRowInsertion>(this, anchor);
}

TTarvolinCommand* MGrid::reactToInternalKey(boost::shared_ptr<EEditorSelection> selection, int key,
                                            bool shift, bool)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return shift ? static_cast<TTarvolinCommand*>(new ASUpToRow(selection)) : new ASNextRow(selection);
    case Qt::Key_Tab:
        return shift ? static_cast<TTarvolinCommand*>(new ASUpToColumn(selection))
                     : new ASNextColumn(selection);
    // Qt reports Shift+Tab as Backtab, so it needs its own case beside the shifted Tab.
    case Qt::Key_Backtab: return new ASUpToColumn(selection);
    default: return new ABeep;
    }
}
