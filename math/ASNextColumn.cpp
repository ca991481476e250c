// A selection that is not inside a grid cell (the grid was changed under an
// old undo step) stays where it is rather than guessing a cell.
#include "math/ASNextColumn.h"

#include "document/ECompList.h"
#include "document/ETextContainer.h"
#include "math/EGridInsertion.h"
#include "math/MGrid.h"

#include <boost/make_shared.hpp>

namespace MGridWalk {

// Writes column and row only when locateList finds the list, so callers that declare them unset
// must test the returned grid before reading them.
MGrid* cellOf(EEditorSelection* selection, int& column, int& row)
{
    // Only the list directly holding the selection is tried. If that list's parent is not a grid,
    // as inside another structure within a cell, the result is null.
    auto* list = dynamic_cast<ECompList*>(selection->getContainer());
    auto* grid = list ? dynamic_cast<MGrid*>(list->getParent()) : nullptr;
    if (!grid || !grid->locateList(list, column, row))
        return nullptr;
    return grid;
}

// The list is used without a null check, so column and row must already lie within the grid.
EEditorSelectionPtr enter(MGrid* grid, int column, int row)
{
    ECompList* cell = grid->getList(column, row);
    if (cell->getCount() == 0)
        return cell->positionToInsertion(0);
    return cell->rangeToSelection(0, cell->getCount());
}

EEditorSelectionPtr after(MGrid* grid)
{
    auto* holder = dynamic_cast<ETextContainer*>(grid->getParent());
    if (!holder)
        return {};
    // A grid at index 4 gives gap 5; an index below zero falls back to the start of the text.
    const int i = holder->indexOf(grid);
    return holder->positionToInsertion(i >= 0 ? i + 1 : 0);
}

} // namespace MGridWalk

EEditorSelectionPtr ASNextColumn::moveIt()
{
    int c, r;
    MGrid* grid = MGridWalk::cellOf(selection.get(), c, r);
    if (!grid)
        return selection;
    // With three columns and two rows, column 2 of row 0 leads to column 0 of row 1, and column 2
    // of row 1 leads out.
    if (c + 1 < grid->getColumnCount())
        return MGridWalk::enter(grid, c + 1, r);
    if (r + 1 < grid->getRowCount())
        return MGridWalk::enter(grid, 0, r + 1);
    EEditorSelectionPtr out = MGridWalk::after(grid);
    return out ? out : selection;
}

EEditorSelectionPtr ASNextRow::moveIt()
{
    int c, r;
    MGrid* grid = MGridWalk::cellOf(selection.get(), c, r);
    if (!grid)
        return selection;
    // The same walk with the axes swapped: in that grid, column 0 of row 1 leads to column 1 of
    // row 0.
    if (r + 1 < grid->getRowCount())
        return MGridWalk::enter(grid, c, r + 1);
    if (c < grid->getColumnCount() - 1)
        return MGridWalk::enter(grid, c + 1, 0);
    EEditorSelectionPtr out = MGridWalk::after(grid);
    return out ? out : selection;
}

EEditorSelectionPtr ASUpToColumn::moveIt()
{
    int c, r;
    MGrid* grid = MGridWalk::cellOf(selection.get(), c, r);
    if (!grid)
        return selection;
    // Gap c + 1 lies right of column c; from the last column it equals the column count.
    return boost::make_shared<EGridColumnInsertion>(grid, c + 1);
}

EEditorSelectionPtr ASUpToRow::moveIt()
{
    // From a range the step starts at the range's end, and undo comes back
    // to that caret.
    if (selection->isExtended())
        selection = selection->moveRight(false);
    int c, r;
    MGrid* grid = MGridWalk::cellOf(selection.get(), c, r);
    if (!grid)
        return selection;
    return boost::make_shared<EGridRowInsertion>(grid, r + 1);
}
