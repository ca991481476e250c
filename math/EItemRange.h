// A run of whole items of a structure (rows, columns or deltas), first to
// last - 1. The base keeps the run inside the structure when it moves or
// extends, and refuses to cut or delete a run that covers every item: a grid
// keeps at least one row and one column, a partial derivative one delta.
#pragma once

#include "document/EEditorSelection.h"

class EStructComp;

class EItemRange : public EEditorSelection {
public:
    int getFirst() const { return first_; }
    int getLast() const { return last_; }
    // Whether cutting it would leave the structure without items.
    bool coversEverything() const { return first_ <= 0 && last_ >= itemCount(); }

    EContainer* getContainer() const override;
    bool matches(boost::shared_ptr<ESelection> const& other) const override;
    bool respondsToCommand(int commandId) override;
    TTarvolinCommand* reactToCommand(int commandId) override;

    EEditorSelectionPtr moveToHome() override { return caretAt(0); }
    EEditorSelectionPtr moveToEnd() override { return caretAt(itemCount()); }
    EEditorSelectionPtr postPasteForm() override { return caretAt(last_); }

    virtual EStructComp* structure() const = 0;
    virtual int itemCount() const = 0;
    virtual EEditorSelectionPtr caretAt(int gap) const = 0;
    virtual EEditorSelectionPtr rangeOver(int first, int last) const = 0;
    // Deletes the items of the range for good; answers the caret left.
    virtual EEditorSelectionPtr removeItems() = 0;

protected:
    EItemRange(int f, int l) : first_(f), last_(l) {}

    EEditorSelectionPtr stepBack() { return caretAt(first_); }
    EEditorSelectionPtr stepForward() { return caretAt(last_); }
    EEditorSelectionPtr extendBack() { return first_ > 0 ? rangeOver(first_ - 1, last_) : self(); }
    EEditorSelectionPtr extendForward()
    {
        return last_ < itemCount() ? rangeOver(first_, last_ + 1) : self();
    }
    // Backspace: delete the items, or beep when that would take them all.
    TTarvolinCommand* deleteKey();

    int first_;
    int last_;
};
