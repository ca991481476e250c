// The swallowed-event command.
#include "framework/ANothing.h"

#include "framework/TCommandIds.h"

ANothing::ANothing() : TTarvolinCommand(QString()) {}

// The empty body lets the command run any number of times without changing anything.
void ANothing::redo() {}

int ANothing::id() const
{
    return UndoId::Nothing;
}

bool ANothing::canUndo() const
{
    return false;
}
