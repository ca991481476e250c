// The paragraph-kind menu: gives every paragraph the selection touches the
// format of one kind. Run once; it is not an undo step.
#pragma once

#include "document/EEditorSelection.h"
#include "document/EParFormat.h"
#include "framework/TTarvolinCommand.h"

class EChangeParagraphCommand : public TTarvolinCommand {
public:
    EChangeParagraphCommand(EEditorSelectionPtr selection, EParFormat::ParKind kind);
    void redo() override;
    int id() const override;
    bool canUndo() const override { return false; }

private:
    EEditorSelectionPtr selection_;
    EParFormat::ParKind kind_;
};
