// Puts a new recording section between the blocks of a flow; the caret then
// goes to the start of the section's own first paragraph, so the user types
// the first equation straight into it.
#pragma once

#include "features/AEInsertBlock.h"

class ERecordingSection;

class AEInsertRecordingSection : public AEInsertBlock {
public:
    AEInsertRecordingSection(EEditorSelectionPtr selection, ERecordingSection* section);

protected:
    boost::shared_ptr<ESelection> caretAfterInsert(ETextFlow* flow, int position, EDocBlock* block) override;
};
