// The cell walk of a grid as undoable selection moves: Tab goes to the next
// cell row by row, Return column by column, and both leave the grid after its
// last cell; Shift+Tab and Shift+Return go up to the column or row caret just
// after the cell, where Insert Column and Insert Row work.
#pragma once

#include "document/ASelectionAction.h"

class MGrid;

class ASNextColumn : public ASelectionAction {
public:
    using ASelectionAction::ASelectionAction;

protected:
    EEditorSelectionPtr moveIt() override;
};

class ASNextRow : public ASelectionAction {
public:
    using ASelectionAction::ASelectionAction;

protected:
    EEditorSelectionPtr moveIt() override;
};

class ASUpToColumn : public ASelectionAction {
public:
    using ASelectionAction::ASelectionAction;

protected:
    EEditorSelectionPtr moveIt() override;
};

class ASUpToRow : public ASelectionAction {
public:
    using ASelectionAction::ASelectionAction;

protected:
    EEditorSelectionPtr moveIt() override;
};

namespace MGridWalk {
// The grid whose cell holds the selection, with the cell's column and row;
// null when the selection is not in a cell.
MGrid* cellOf(EEditorSelection* selection, int& column, int& row);
// An empty cell is entered with a caret, a filled one selected whole, so
// that typing replaces it.
EEditorSelectionPtr enter(MGrid* grid, int column, int row);
// The caret just after the grid in the text around it.
EEditorSelectionPtr after(MGrid* grid);
} // namespace MGridWalk
