// The carets and ranges of whole rows and whole columns of a grid. A row caret
// stands in the gap between two rows and is drawn as a thin bar across the
// grid; a column caret stands between two columns. With them the user inserts
// empty rows and columns (Insert Row, Insert Column), cuts, copies and pastes
// them through the "Grid" payload, restyles them and walks the gaps; at the
// first and last gap a move leaves the grid for a text caret beside it.
//
// Rows and columns differ only in their axis, so one caret class and one
// range class do the work and the row and column classes fix the axis.
#pragma once

#include "math/EItemInsertion.h"
#include "math/EItemRange.h"

#include <vector>

class Column;
class MGrid;

enum class EGridAxis { Rows, Columns };

class EGridInsertion : public EItemInsertion {
public:
    MGrid* getGrid() const { return grid_; }
    EGridAxis getAxis() const { return axis_; }

    TTarvolinCommand* reactToKey(int key, QString const& text, bool shift, bool control) override;
    bool respondsToCommand(int commandId) override;
    TTarvolinCommand* reactToCommand(int commandId) override;
    bool isExtended() const override { return false; }
    QRect rectForm() const override;
    void draw(EGraphics* g) const override;
    boost::shared_ptr<ESelection> extend(QPoint const& point) override;
    bool canPaste(TClipping const& clipping) const override;
    EEditorSelectionPtr paste(TClipping& clipping) override;

    EStructComp* structure() const override;
    int itemCount() const override;
    EEditorSelectionPtr caretAt(int gap) const override;
    EEditorSelectionPtr rangeOver(int first, int last) const override;
    EEditorSelectionPtr insertItem() override;

protected:
    EGridInsertion(MGrid* g, int i, EGridAxis a) : EItemInsertion(i), grid_(g), axis_(a) {}

    MGrid* grid_;
    EGridAxis axis_;
};

class EGridRange : public EItemRange {
public:
    MGrid* getGrid() const { return grid_; }
    EGridAxis getAxis() const { return axis_; }

    TTarvolinCommand* reactToKey(int key, QString const& text, bool shift, bool control) override;
    bool respondsToCommand(int commandId) override;
    TTarvolinCommand* reactToCommand(int commandId) override;
    QRect rectForm() const override;
    boost::shared_ptr<ESelection> extend(QPoint const& point) override;
    ECutResult cut() override;
    TClipping copy(TResolver* resolver) override;
    bool canPaste(TClipping const& clipping) const override;
    void setStyle(EStyleEntry* entry) override;

    EStructComp* structure() const override;
    int itemCount() const override;
    EEditorSelectionPtr caretAt(int gap) const override;
    EEditorSelectionPtr rangeOver(int first, int last) const override;
    EEditorSelectionPtr removeItems() override;

protected:
    EGridRange(MGrid* g, int f, int l, EGridAxis a) : EItemRange(f, l), grid_(g), axis_(a) {}
    // The cells of the range taken out of the grid, one column per grid
    // column for rows, the whole columns for columns; empty when refused.
    std::vector<Column*> takeOut();

    MGrid* grid_;
    EGridAxis axis_;
};

class EGridRowInsertion : public EGridInsertion {
public:
    EGridRowInsertion(MGrid* g, int i) : EGridInsertion(g, i, EGridAxis::Rows) {}
    EEditorSelectionPtr moveUp() override { return stepBack(); }
    EEditorSelectionPtr moveDown() override { return stepForward(); }
    EEditorSelectionPtr extendUp() override { return extendBack(); }
    EEditorSelectionPtr extendDown() override { return extendForward(); }
};

class EGridColumnInsertion : public EGridInsertion {
public:
    EGridColumnInsertion(MGrid* g, int i) : EGridInsertion(g, i, EGridAxis::Columns) {}
    EEditorSelectionPtr moveLeft(bool) override { return stepBack(); }
    EEditorSelectionPtr moveRight(bool) override { return stepForward(); }
    EEditorSelectionPtr extendLeft() override { return extendBack(); }
    EEditorSelectionPtr extendRight() override { return extendForward(); }
};

class EGridRowRange : public EGridRange {
public:
    EGridRowRange(MGrid* g, int f, int l) : EGridRange(g, f, l, EGridAxis::Rows) {}
    EEditorSelectionPtr moveUp() override { return stepBack(); }
    EEditorSelectionPtr moveDown() override { return stepForward(); }
    EEditorSelectionPtr extendUp() override { return extendBack(); }
    EEditorSelectionPtr extendDown() override { return extendForward(); }
};

class EGridColumnRange : public EGridRange {
public:
    EGridColumnRange(MGrid* g, int f, int l) : EGridRange(g, f, l, EGridAxis::Columns) {}
    EEditorSelectionPtr moveLeft(bool) override { return stepBack(); }
    EEditorSelectionPtr moveRight(bool) override { return stepForward(); }
    EEditorSelectionPtr extendLeft() override { return extendBack(); }
    EEditorSelectionPtr extendRight() override { return extendForward(); }
};
