// Grid layout, storage and row and column surgery. Rows and columns are
// separated by gaps of G + E pixels (G = 2s + 1, E the kind's extra column
// spacing); the body is centred on the math axis of the first cell's level.
#include "math/MGrid.h"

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

Column::Column(MGrid* grid, int n) : owner(grid)
{
    for (int i = 0; i < n; ++i)
        appendEntry(new ECompList());
}

Column::~Column()
{
    for (ECompList* cell : cells)
        delete cell;
}

void Column::take(ECompList* list)
{
    if (owner)
        MSlot::adopt(list, owner, ELineLayout::kGrayFrameBox);
}

void Column::appendEntry(ECompList* list)
{
    take(list);
    cells.push_back(list);
}

void Column::setOwner(MGrid* grid)
{
    owner = grid;
    for (ECompList* cell : cells)
        take(cell);
}

Column* Column::clone(TResolver* resolver) const
{
    auto* copy = new Column();
    copy->owner = owner;
    try {
        for (ECompList* cell : cells)
            copy->appendEntry(MSlot::clone(cell, resolver));
    } catch (...) {
        delete copy;
        throw;
    }
    return copy;
}

void Column::insert(Column* other, int row)
{
    row = std::max(0, std::min(row, getCellCount()));
    for (ECompList* cell : other->cells)
        take(cell);
    cells.insert(cells.begin() + row, other->cells.begin(), other->cells.end());
    other->cells.clear();
    delete other;
}

Column* Column::remove(int first, int end)
{
    first = std::max(0, std::min(first, getCellCount()));
    end = std::max(first, std::min(end, getCellCount()));
    auto* removed = new Column();
    removed->owner = owner;
    removed->cells.assign(cells.begin() + first, cells.begin() + end);
    cells.erase(cells.begin() + first, cells.begin() + end);
    return removed;
}

Column* Column::duplicate(int first, int end, TResolver* resolver) const
{
    auto* copy = new Column();
    copy->owner = owner;
    int bound = std::min(end, getCellCount());
    try {
        for (int i = std::max(first, 0); i < bound; ++i)
            copy->appendEntry(MSlot::clone(cells[size_t(i)], resolver));
    } catch (...) {
        delete copy;
        throw;
    }
    return copy;
}

void Column::writeTo(TOutStream* out) const
{
    out->writeShort(short(cells.size()));
    for (ECompList* cell : cells)
        cell->writeTo(out);
}

void Column::readFrom(TInStream* in)
{
    short n = in->readShort();
    for (int i = 0; i < n; ++i) {
        auto* cell = new ECompList();
        appendEntry(cell);
        cell->readFrom(in);
    }
}

// ---- MGrid ----

MGrid::MGrid(int columnCount, int rows)
{
    columnCount = std::max(columnCount, 1);
    rowCount = std::max(rows, 1);
    for (int c = 0; c < columnCount; ++c)
        columns.push_back(new Column(this, rowCount));
    cellCount = columnCount * rowCount;
}

MGrid::MGrid(std::vector<Column*> const& ready)
{
    for (Column* column : ready)
        appendColumn(column);
    if (columns.empty())
        appendColumn(new Column(this, 1));
    padColumns();
}

MGrid::~MGrid()
{
    for (Column* column : columns)
        delete column;
}

MGrid* MGrid::cloneInto(MGrid* copy, TResolver* resolver) const
{
    try {
        for (Column* column : columns)
            copy->appendColumn(column->clone(resolver));
    } catch (...) {
        delete copy;
        throw;
    }
    return copy;
}

void MGrid::padColumns()
{
    if (rowCount < 1)
        rowCount = 1;
    for (Column* column : columns)
        while (column->getCellCount() < rowCount)
            column->appendEntry(new ECompList());
    cellCount = getColumnCount() * rowCount;
}

void MGrid::writeTo(TOutStream* out)
{
    out->writeShort(short(columns.size()));
    for (Column* column : columns)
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
        columns.push_back(column);
        column->readFrom(in);
    }
    rowCount = columns.front()->getCellCount();
    if (rowCount < 1)
        throw TIOException("grid without rows");
    for (Column* column : columns)
        if (column->getCellCount() > rowCount)
            throw TIOException("grid column longer than the first");
    padColumns();
}

void MGrid::invalidateLayout()
{
    for (Column* column : columns)
        for (int r = 0; r < column->getCellCount(); ++r)
            column->getComponentList(r)->invalidateLayout();
    changed = true;
}

boost::shared_ptr<EEditorSelection> MGrid::getPreferredInsertion()
{
    if (columns.empty() || rowCount < 1)
        return EStructComp::getPreferredInsertion();
    return getList(0, 0)->positionToInsertion(0);
}

void MGrid::setDownSize(short level)
{
    for (Column* column : columns)
        for (int r = 0; r < column->getCellCount(); ++r)
            column->getComponentList(r)->setDownSize(level);
}

short MGrid::firstCellLevel() const
{
    return columns.empty() || rowCount < 1 ? short(0) : getList(0, 0)->getDownSize();
}

ECompList* MGrid::getComponentList(int i) const
{
    int C = getColumnCount();
    if (i < 0 || i >= cellCount || C == 0)
        return nullptr;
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
        for (int r = 0; r < columns[size_t(c)]->getCellCount(); ++r)
            if (getList(c, r) == list) {
                column = c;
                row = r;
                return true;
            }
    column = row = 0;
    return false;
}

ECompList* MGrid::after(ECompList* list)
{
    if (!list)
        return cellCount > 0 ? getList(0, 0) : nullptr;
    int c, r;
    if (!locateList(list, c, r))
        return nullptr;
    if (c + 1 < getColumnCount())
        return getList(c + 1, r);
    return r + 1 < rowCount ? getList(0, r + 1) : nullptr;
}

ECompList* MGrid::before(ECompList* list)
{
    if (!list)
        return cellCount > 0 ? getList(getColumnCount() - 1, rowCount - 1) : nullptr;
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
    return r + 1 < rowCount ? getList(c, r + 1) : nullptr;
}

void MGrid::layOutCells(EGraphics* g)
{
    int N = rowCount;
    rowAscents.assign(size_t(N), 0);
    rowDescents.assign(size_t(N), 0);
    int midline;
    {
        MSlot::LevelScope level(g, firstCellLevel());
        gap = 2 * g->spacing() + 1;
        midline = g->midlineHeight();
    }
    extraSpacing = extraColumnSpacing(g);
    int S = 0;
    for (Column* column : columns) {
        column->width = 0;
        for (int r = 0; r < column->getCellCount() && r < N; ++r) {
            ECompList* cell = column->getComponentList(r);
            cell->computeLayout(g);
            column->width = std::max(column->width, cell->getWidth());
            rowAscents[size_t(r)] = std::min(rowAscents[size_t(r)], cell->getAscent());
            rowDescents[size_t(r)] = std::max(rowDescents[size_t(r)], cell->getDescent());
        }
        S += column->width + gap;
    }
    int H = N * (gap + extraSpacing);
    for (int r = 0; r < N; ++r)
        H += rowDescents[size_t(r)] - rowAscents[size_t(r)];
    coreAscent = midline - H / 2;
    coreDescent = midline + H / 2;
    coreWidth = S + std::max(0, getColumnCount() - 1) * extraSpacing;
}

void MGrid::computeLayout(EGraphics* g)
{
    if (MSlot::layoutStillValid(this, g, layoutStamp)) {
        resetToCore();
        return;
    }
    layOutCells(g);
    leftWidth = frameLeftWidth(g);
    rightWidth = frameRightWidth(g);
    coreWidth += leftWidth + rightWidth;
    extraAscent = frameExtraAscent(g);
    extraDescent = frameExtraDescent(g);
    coreAscent += extraAscent;
    coreDescent += extraDescent;
    layoutStamp.record(g);
    changed = false;
    resetToCore();
}

void MGrid::setBasepoint(QPoint const& p)
{
    ELineLayout::setBasepoint(p);
    if (columns.empty())
        return;
    int B = gap + extraSpacing;
    int x = basepoint.x() + B / 2 + leftWidth + 1;
    for (Column* column : columns) {
        int y = basepoint.y() + B / 2 + coreAscent - extraAscent;
        for (int r = 0; r < column->getCellCount() && r < rowCount; ++r) {
            ECompList* cell = column->getComponentList(r);
            int a = rowAscents[size_t(r)], d = rowDescents[size_t(r)];
            cell->resetToCore();
            if (cell->getWidth() < column->width) {
                int k = (column->width - cell->getWidth()) / 2;
                cell->expandLeft(k);
                cell->expandRight(k);
            }
            if (a < cell->getAscent())
                cell->setAscent(a);
            if (d > cell->getDescent())
                cell->setDescent(d);
            cell->setBasepoint(QPoint(x, y - a));
            y += B + d - a;
        }
        x += B + column->width;
    }
}

void MGrid::draw(EGraphics* g)
{
    g->normalPen();
    for (Column* column : columns)
        for (int r = 0; r < column->getCellCount(); ++r)
            column->getComponentList(r)->draw(g);
}

QRect MGrid::getColumnLocation(int c) const
{
    QRect core = getCoreLocation();
    int left = core.left() + leftWidth;
    for (int k = 0; k < c && k < getColumnCount(); ++k)
        left += columns[size_t(k)]->width + gap + extraSpacing;
    int w = c < getColumnCount() ? columns[size_t(c)]->width : 0;
    return QRect(QPoint(left, core.top()), QPoint(left + w + gap, core.bottom()));
}

QRect MGrid::getRowLocation(int r) const
{
    QRect core = getCoreLocation();
    if (r >= rowCount || columns.empty())
        return QRect(QPoint(core.left(), core.bottom()), QPoint(core.right(), core.bottom()));
    QRect cell = getList(0, r)->getCoreLocation();
    return QRect(QPoint(core.left(), cell.top()), QPoint(core.right(), cell.bottom()));
}

void MGrid::createRow(int r)
{
    for (Column* column : columns)
        column->insert(new Column(this, 1), r);
    rowCount += 1;
    cellCount = getColumnCount() * rowCount;
    markChanged(true);
}

void MGrid::insertRows(std::vector<Column*> const& v, int r)
{
    if (v.size() != columns.size() || v.empty()) {
        for (Column* column : v)
            delete column;
        return;
    }
    int k = v[0]->getCellCount();
    for (size_t i = 0; i < v.size(); ++i) {
        // Pad or trim so that every column gains the same number of rows.
        while (v[i]->getCellCount() < k)
            v[i]->appendEntry(new ECompList());
        if (v[i]->getCellCount() > k)
            delete v[i]->remove(k, v[i]->getCellCount());
        columns[i]->insert(v[i], r);
    }
    rowCount += k;
    cellCount = getColumnCount() * rowCount;
    markChanged(true);
}

std::vector<Column*> MGrid::removeRows(int first, int end)
{
    std::vector<Column*> removed;
    first = std::max(0, first);
    end = std::min(end, rowCount);
    if (first >= end || end - first >= rowCount)
        return removed;
    for (Column* column : columns)
        removed.push_back(column->remove(first, end));
    rowCount -= end - first;
    cellCount = getColumnCount() * rowCount;
    markChanged(true);
    return removed;
}

std::vector<Column*> MGrid::duplicateRows(int first, int end, TResolver* resolver) const
{
    std::vector<Column*> copies;
    try {
        for (Column* column : columns)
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
    columns.insert(columns.begin() + c, new Column(this, rowCount));
    cellCount = getColumnCount() * rowCount;
    markChanged(true);
}

void MGrid::insertColumns(std::vector<Column*> const& v, int c)
{
    c = std::max(0, std::min(c, getColumnCount()));
    std::vector<Column*> fitted;
    for (Column* column : v) {
        column->setOwner(this);
        while (column->getCellCount() < rowCount)
            column->appendEntry(new ECompList());
        if (column->getCellCount() > rowCount)
            delete column->remove(rowCount, column->getCellCount());
        fitted.push_back(column);
    }
    columns.insert(columns.begin() + c, fitted.begin(), fitted.end());
    cellCount = getColumnCount() * rowCount;
    markChanged(true);
}

std::vector<Column*> MGrid::removeColumns(int first, int end)
{
    std::vector<Column*> removed;
    first = std::max(0, first);
    end = std::min(end, getColumnCount());
    if (first >= end || end - first >= getColumnCount())
        return removed;
    removed.assign(columns.begin() + first, columns.begin() + end);
    columns.erase(columns.begin() + first, columns.begin() + end);
    cellCount = getColumnCount() * rowCount;
    markChanged(true);
    return removed;
}

std::vector<Column*> MGrid::duplicateColumns(int first, int end, TResolver* resolver) const
{
    std::vector<Column*> copies;
    try {
        for (int c = std::max(0, first); c < end && c < getColumnCount(); ++c)
            copies.push_back(columns[size_t(c)]->clone(resolver));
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
    columns.push_back(column);
    rowCount = std::max(rowCount, column->getCellCount());
    cellCount = getColumnCount() * rowCount;
}

// ---- hit-testing, drags and cell keys ----

int MGrid::columnRightEdge(int c) const
{
    int edge = basepoint.x() + gap / 2 + leftWidth;
    for (int k = 0; k < c && k < getColumnCount(); ++k)
        edge += columns[size_t(k)]->width + gap + extraSpacing;
    return edge + (c < getColumnCount() ? columns[size_t(c)]->width : 0);
}

int MGrid::rowBottom(int r, bool wholeGap) const
{
    const int B = gap + extraSpacing;
    int bottom = basepoint.y() + coreAscent - extraAscent + (wholeGap ? B : B / 2);
    for (int k = 0; k <= r && k < rowCount && k < int(rowAscents.size()); ++k)
        bottom += (k > 0 ? B : 0) + rowDescents[size_t(k)] - rowAscents[size_t(k)];
    return bottom;
}

int MGrid::columnAt(int x, int slack) const
{
    for (int c = 0; c < getColumnCount(); ++c)
        if (x + slack < columnRightEdge(c))
            return c;
    return getColumnCount();
}

int MGrid::rowAt(int y, bool wholeGap) const
{
    for (int r = 0; r < rowCount; ++r)
        if (y < rowBottom(r, wholeGap))
            return r;
    return rowCount;
}

boost::shared_ptr<EEditorSelection> MGrid::wholeGrid(QPoint const& point)
{
    return EStructComp::expandToRange(nullptr, point);
}

TTracker* MGrid::reactToMouse(TView* view, QPoint const& point, bool shift, bool command)
{
    if (columns.empty() || rowCount < 1 || int(rowAscents.size()) < rowCount)
        return EStructComp::reactToMouse(view, point, shift, command);
    boost::shared_ptr<EEditorSelection> caret;
    const int dx = point.x() - basepoint.x();
    if (dx < 0 || dx > coreWidth) {
        if (!container)
            return nullptr;
        caret = container->positionToInsertion(dx < 0 ? start : start + 1);
        return caret ? new SelectionTracker(view, point, caret, false) : nullptr;
    }
    const int C = getColumnCount();
    int c = columnAt(point.x(), 0);
    if (hasColumnCarets()) {
        if (c >= C)
            caret = boost::make_shared<EGridColumnInsertion>(this, C);
        else if (point.x() < columnRightEdge(c) - columns[size_t(c)]->width)
            caret = boost::make_shared<EGridColumnInsertion>(this, c);
    }
    c = std::min(c, C - 1);
    if (!caret) {
        const int r = rowAt(point.y(), false);
        if (r >= rowCount)
            caret = boost::make_shared<EGridRowInsertion>(this, rowCount);
        else if (point.y() < rowBottom(r, false) - (rowDescents[size_t(r)] - rowAscents[size_t(r)]))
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
        || int(rowAscents.size()) < rowCount)
        return wholeGrid(point);
    const int C = getColumnCount();
    const int cp = columnAt(point.x(), 0);
    const int rp = rowAt(point.y(), true);
    if (std::abs(rp - ra) < std::abs(cp - ca)) {
        const int high = std::max(rp, ra);
        return boost::make_shared<EGridRowRange>(this, std::min(rp, ra),
                                                 high < rowCount ? high + 1 : rowCount);
    }
    const int high = std::max(cp, ca);
    return boost::make_shared<EGridColumnRange>(this, std::min(cp, ca), high < C ? high + 1 : C);
}

boost::shared_ptr<EEditorSelection> MGrid::expandToColumnRange(int anchor, QPoint const& point)
{
    if (!getExtendedLocation().contains(point))
        return wholeGrid(point);
    const int k = columnAt(point.x(), gap + extraSpacing);
    if (k < anchor)
        return boost::make_shared<EGridColumnRange>(this, k, anchor);
    if (k > anchor)
        return boost::make_shared<EGridColumnRange>(this, anchor, k);
    return boost::make_shared<EGridColumnInsertion>(this, anchor);
}

boost::shared_ptr<EEditorSelection> MGrid::expandToRowRange(int anchor, QPoint const& point)
{
    if (!getExtendedLocation().contains(point) || int(rowAscents.size()) < rowCount)
        return wholeGrid(point);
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
    case Qt::Key_Backtab: return new ASUpToColumn(selection);
    default: return new ABeep;
    }
}
