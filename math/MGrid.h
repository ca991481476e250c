// The common base of the grid constructs (matrix, table, two-dimensional
// table, equation set, split definition): cells kept column by column, the
// stored body, the layout that aligns cells into rows of one height and
// columns of one width with hooks for each kind's frame, cell navigation,
// and the operations on whole rows and columns.
//
// A grid always has at least one row and one column: the readers refuse
// bodies that declare fewer, short columns are padded with empty cells, and
// the row and column operations refuse to remove the last one.
#pragma once

#include "math/MSlot.h"

#include "document/EStructComp.h"

#include <vector>

class TLegacyInStream;
class MGrid;

// The cells of one column, top to bottom. Not an element of its own.
class Column {
public:
    Column() = default;
    explicit Column(MGrid* owner);
    Column(MGrid* owner, int n);
    ~Column();
    Column(Column const&) = delete;
    Column& operator=(Column const&) = delete;

    void appendEntry(ECompList* list);
    ECompList* getComponentList(int row) const { return cells_[size_t(row)]; }
    int getCellCount() const { return int(cells_.size()); }
    Column* clone(TResolver* resolver) const;
    // Moves every cell of other in before row and deletes other.
    void insert(Column* other, int row);
    // Takes cells first .. end - 1 out into a new column.
    Column* remove(int first, int end);
    Column* duplicate(int first, int end, TResolver* resolver) const;
    // A short cell count, then that many cell bodies; counts beyond what the
    // stream can hold throw.
    void readFrom(TInStream* in);
    void readFromLegacy(TLegacyInStream* in);
    void writeTo(TOutStream* out) const;
    // Gives the column and its cells to a grid.
    void setOwner(MGrid* owner);
    MGrid* getOwner() const { return owner_; }

    int width = 0;

private:
    void take(ECompList* list);

    std::vector<ECompList*> cells_;
    MGrid* owner_ = nullptr;
};

class MGrid : public EStructComp {
public:
    ~MGrid() override;

    void writeTo(TOutStream* out) override;
    void readFrom(TInStream* in) override;
    void readFromLegacy(TLegacyInStream* in) override;
    void invalidateLayout() override;
    boost::shared_ptr<EEditorSelection> getPreferredInsertion() override;
    void setDownSize(short level) override;
    ECompList* getComponentList(int i) const override;
    int getComponentListCount() const override { return cellCount_; }
    ECompList* before(ECompList* list) override;
    ECompList* after(ECompList* list) override;
    ECompList* above(ECompList* list) override;
    ECompList* below(ECompList* list) override;
    int getIndexOfList(ECompList const* list) const override;

    // A press in a cell goes to the cell; in the gap between rows or columns
    // it gives a row or column caret; beside the grid a text caret.
    TTracker* reactToMouse(TView* view, QPoint const& point, bool shift, bool command) override;
    // A drag out of a cell: across cells it selects whole rows, down or
    // diagonally whole columns; out of the grid the grid itself, extended.
    boost::shared_ptr<EEditorSelection> expandToRange(ECompList* list, QPoint const& point) override;
    // Return walks the cells column by column, Tab row by row; with Shift
    // they go up to the row or column caret after the cell.
    TTarvolinCommand* reactToInternalKey(boost::shared_ptr<EEditorSelection> selection, int key, bool shift,
                                         bool control) override;
    // What a drag from a column or row caret at the anchor selects.
    boost::shared_ptr<EEditorSelection> expandToColumnRange(int anchor, QPoint const& point);
    boost::shared_ptr<EEditorSelection> expandToRowRange(int anchor, QPoint const& point);
    // Whether a press between columns gives a column caret; the braced kinds
    // have none.
    virtual bool hasColumnCarets() const { return true; }

    virtual MGrid* cloneHolder() const = 0;
    void computeLayout(EGraphics* g) override;
    void draw(EGraphics* g) override;
    void setBasepoint(QPoint const& p) override;
    virtual int frameExtraAscent(EGraphics* g) { return -frameLeftWidth(g); }
    virtual int frameExtraDescent(EGraphics* g) { return frameLeftWidth(g); }
    virtual int frameLeftWidth(EGraphics*) { return 0; }
    virtual int frameRightWidth(EGraphics* g) { return frameLeftWidth(g); }
    virtual int extraColumnSpacing(EGraphics*) const { return 0; }

    int getColumnCount() const { return int(columns_.size()); }
    int getRowCount() const { return rowCount_; }
    Column* getColumn(int c) const { return columns_[size_t(c)]; }
    ECompList* getList(int column, int row) const { return columns_[size_t(column)]->getComponentList(row); }
    bool locateList(ECompList const* list, int& column, int& row) const;
    QRect getColumnLocation(int c) const;
    QRect getRowLocation(int r) const;

    void createRow(int r);
    void insertRows(std::vector<Column*> const& v, int r);
    // Refused (nothing removed, an empty result) when it would take every row.
    std::vector<Column*> removeRows(int first, int end);
    std::vector<Column*> duplicateRows(int first, int end, TResolver* resolver) const;
    void createColumn(int c);
    void insertColumns(std::vector<Column*> const& v, int c);
    // Refused (nothing removed, an empty result) when it would take every column.
    std::vector<Column*> removeColumns(int first, int end);
    std::vector<Column*> duplicateColumns(int first, int end, TResolver* resolver) const;
    void appendColumn(Column* column);
    // Fills short columns with empty cells up to the row count.
    void padColumns();

    int getCellGap() const { return gap_; }

protected:
    MGrid() = default;
    MGrid(int columns, int rows);
    // Adopts ready columns; short ones are padded.
    explicit MGrid(std::vector<Column*> const& ready);
    // Clones every column into copy and answers it.
    MGrid* cloneInto(MGrid* copy, TResolver* resolver) const;
    short firstCellLevel() const;
    // The layout of the cells alone, shared by the kinds with their own frame.
    void layOutCells(EGraphics* g);
    // Lays out the column's cells in the first rows, widening the column to
    // its widest cell and each row's extent to its tallest.
    void layOutColumnCells(EGraphics* g, Column* column, int rows);
    // The first rows' height with their gaps and extra spacing.
    int rowsHeight(int rows) const;
    // Hit-testing geometry of the last layout, in view coordinates: the right
    // edge of column c, and the bottom of row r with half a gap (the press)
    // or a whole gap (drags) above the first row.
    int columnRightEdge(int c) const;
    int rowBottom(int r, bool wholeGap) const;
    // The first column whose right edge lies right of x (minus slack), or the
    // column count.
    int columnAt(int x, int slack) const;
    int rowAt(int y, bool wholeGap) const;
    // The selection around the whole grid in its line, extended to point
    // when the point lies outside the grid.
    boost::shared_ptr<EEditorSelection> wholeGrid(QPoint const& point);

    std::vector<Column*> columns_;
    int rowCount_ = 0;
    int cellCount_ = 0;
    std::vector<int> rowAscents_;
    std::vector<int> rowDescents_;
    int gap_ = 0;
    int extraSpacing_ = 0;
    int extraAscent_ = 0;
    int extraDescent_ = 0;
    int leftWidth_ = 0;
    int rightWidth_ = 0;
    MSlot::LayoutStamp layoutStamp_;

private:
    // After the columns are read, in either format: the row count is the
    // first column's, and a grid without rows or with a column longer than
    // the first is damage.
    void adoptReadColumns();
};
