// Paste: deletes a range first (keeping it for undo), then pastes a fresh copy
// of the clipboard's content so that every paste inserts new elements. Undo
// takes the pasted content out and puts back what the range held.
#pragma once

#include "document/AEDeleteFirst.h"

class APasteCommand : public AEDeleteFirst {
public:
    explicit APasteCommand(EEditorSelectionPtr selection);
    void redo() override;
    void undo() override;
    int id() const override;

private:
    EEditorSelectionPtr pasted_;
};
