// Each command id maps to one operation of its section; ids in the
// recording range that name no operation do nothing.
#include "features/ARecordingCommand.h"

#include "features/ERecordingSection.h"
#include "framework/TCommandIds.h"

#include <QCoreApplication>

ARecordingCommand::ARecordingCommand(ERecordingSection* section, int commandId)
    : TTarvolinCommand(QCoreApplication::translate("ERecordingSection", "Recording Command")),
      section_(section), commandId_(commandId)
{}

int ARecordingCommand::id() const
{
    return UndoId::Recording;
}

void ARecordingCommand::redo()
{
    switch (commandId_) {
    case CommandId::ToggleRecording: section_->toggleRecording(); break;
    case CommandId::ClearRecording: section_->clearRecording(); break;
    case CommandId::CommentRecording: section_->commentRecording(); break;
    case CommandId::TogglePlayback: section_->toggleDisplay(); break;
    case CommandId::PlaybackForward: section_->advanceDisplay(); break;
    case CommandId::PlaybackBack: section_->rewindDisplay(); break;
    default: break;
    }
}
