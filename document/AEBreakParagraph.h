// Return inside a paragraph: the text after the caret moves into a new
// paragraph of the successor kind, placed after the caret's paragraph. A Code
// paragraph's leading tabs are repeated in the new one.
#pragma once

#include "document/AEDeleteFirst.h"
#include "document/EParFormat.h"

class EParagraph;

class AEBreakParagraph : public AEDeleteFirst {
public:
    AEBreakParagraph(EEditorSelectionPtr selection, EParFormat::ParKind kind);
    ~AEBreakParagraph() override;
    void redo() override;
    void undo() override;
    int id() const override;

private:
    EParFormat::ParKind kind_;
    EParagraph* paragraph_ = nullptr;
    int position_ = 0;
    int tabs_ = 0;
    bool inserted_ = false;
    bool made_ = false;
};
