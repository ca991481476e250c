// Paste: deletes a range first (keeping it for undo), then pastes a fresh copy
// of the clipboard's content so that every paste inserts new elements. Undo
// takes the pasted content out and keeps it, and puts back what the range
// held; Redo puts that very content back.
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
    // What the last undo took out, for the next redo; empty while pasted.
    TClipping taken_;
    bool ran_ = false;
};
