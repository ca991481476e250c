// The recording and playback commands of a recording section (record, clear,
// comment, play or stop, forward, back), made by the section for the palette's
// buttons and the playback keys. They run once and are not undone: they change
// what the section shows or records, not the document's text.
#pragma once

#include "framework/TTarvolinCommand.h"

class ERecordingSection;

class ARecordingCommand : public TTarvolinCommand {
public:
    ARecordingCommand(ERecordingSection* section, int commandId);
    void redo() override;
    int id() const override;
    bool canUndo() const override { return false; }

private:
    ERecordingSection* section_;
    int commandId_;
};
