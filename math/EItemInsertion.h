// The caret that stands in a gap between whole items of a structure: between
// the rows or the columns of a grid, or between the deltas of a partial
// derivative. The concrete carets say what the items are; this base walks the
// gaps, makes ranges over neighbouring items and runs the insert step of the
// insert-item command.
#pragma once

#include "document/EEditorSelection.h"

class EStructComp;

class EItemInsertion : public EEditorSelection {
public:
    int getIndex() const { return index_; }

    EContainer* getContainer() const override;
    bool matches(boost::shared_ptr<ESelection> const& other) const override;

    EEditorSelectionPtr moveToHome() override { return caretAt(0); }
    EEditorSelectionPtr moveToEnd() override { return caretAt(itemCount()); }

    // The structure whose items these are, and how many it holds now.
    virtual EStructComp* structure() const = 0;
    virtual int itemCount() const = 0;
    // A caret of the same kind at a gap, and a range of the same kind.
    virtual EEditorSelectionPtr caretAt(int gap) const = 0;
    virtual EEditorSelectionPtr rangeOver(int first, int last) const = 0;
    // One new empty item before the gap; answers the range over it.
    virtual EEditorSelectionPtr insertItem() = 0;

protected:
    explicit EItemInsertion(int i) : index_(i) {}

    // The neighbouring gap, or (at either end) the text caret beside the
    // structure where the kind allows leaving it, else the caret itself.
    EEditorSelectionPtr stepBack();
    EEditorSelectionPtr stepForward();
    EEditorSelectionPtr extendBack();
    EEditorSelectionPtr extendForward();
    // The caret just before or just after the structure in its text
    // container; null when it is not in one.
    EEditorSelectionPtr besideStructure(bool after) const;
    virtual bool leavesAtEnds() const { return true; }

    int index_;
};
