// Puts a new multi-column section between the blocks of a flow, just after
// the block that holds the selection (or at a caret between blocks). While
// the section is out of the document the command owns it.
#pragma once

#include "document/EEditorSelection.h"
#include "framework/TTarvolinCommand.h"

class EDocSection;
class ETextFlow;

class AEInsertSection : public TTarvolinCommand {
public:
    AEInsertSection(EEditorSelectionPtr selection, EDocSection* section);
    ~AEInsertSection() override;
    void redo() override;
    void undo() override;
    int id() const override;

    // Whether a section can go beside this selection: it needs a flow around
    // it and a place in that flow.
    static bool canInsertAt(const EEditorSelection& selection);

private:
    EEditorSelectionPtr selection_;
    ETextFlow* flow_;
    int position_;
    EDocSection* section_;
};
