// The character-style menu: gives the selected text, or the caret's typing
// style, one of the five styles. Run once; it is not an undo step.
#pragma once

#include "document/EEditorSelection.h"
#include "framework/TTarvolinCommand.h"

class EStyleCommand : public TTarvolinCommand {
public:
    EStyleCommand(EEditorSelectionPtr selection, short styleId);
    void redo() override;
    int id() const override;
    bool canUndo() const override { return false; }

private:
    EEditorSelectionPtr selection_;
    short styleId_;
};
