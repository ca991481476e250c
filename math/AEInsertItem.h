// The undoable insertion of one empty item into a structure: a row or a
// column of a grid (Insert Row, Insert Column) or a delta of a partial
// derivative (Insert Derivative). On a caret the item goes into the gap; on a
// range it takes the place of the selected items, which are kept for undo.
#pragma once

#include "document/AEDeleteFirst.h"

class AEInsertItem : public AEDeleteFirst {
public:
    void redo() override;
    void undo() override;
    int id() const override { return undoId_; }

protected:
    // caretAfterNew: the selection after redo is the gap after the new item
    // (rows, columns) rather than the gap before it (deltas).
    AEInsertItem(QString const& text, int undoId, EEditorSelectionPtr selection, bool caretAfterNew);

private:
    int undoId_;
    bool caretAfterNew_;
    EEditorSelectionPtr inserted_;
};

class AEInsertRow : public AEInsertItem {
public:
    explicit AEInsertRow(EEditorSelectionPtr selection);
};

class AEInsertColumn : public AEInsertItem {
public:
    explicit AEInsertColumn(EEditorSelectionPtr selection);
};

class AEInsertDelta : public AEInsertItem {
public:
    explicit AEInsertDelta(EEditorSelectionPtr selection);
};
