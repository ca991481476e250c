// The base of the edit commands that first delete what the selection covers:
// it keeps the cut content and can paste it back on undo. AEDelete is its
// plainest use: Backspace on a caret deletes the unit before it, on a range
// the range.
#pragma once

#include "document/EEditorSelection.h"
#include "framework/TTarvolinCommand.h"

class AEDeleteFirst : public TTarvolinCommand {
public:
    AEDeleteFirst(const QString& text, EEditorSelectionPtr selection);

protected:
    // Cuts an extended kept selection; the kept selection becomes the caret left.
    void doDeletion();
    // Pastes a kept cut back; the kept selection then covers what came back.
    void undoDeletion();
    bool deletedSomething() const { return !clipping_.isEmpty(); }

    TClipping clipping_;
    EEditorSelectionPtr kept_;
};

class AEDelete : public AEDeleteFirst {
public:
    explicit AEDelete(EEditorSelectionPtr selection);
    void redo() override;
    void undo() override;
    int id() const override;

private:
    bool ran_ = false;
};
