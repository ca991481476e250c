// The refused-event command.
#include "framework/ABeep.h"

#include "framework/TCommandIds.h"

#include <QApplication>

ABeep::ABeep() : TTarvolinCommand(QString()) {}

void ABeep::redo()
{
    // The beep is a static call, so the command needs no window or stored state.
    QApplication::beep();
}

int ABeep::id() const
{
    return UndoId::Beep;
}

bool ABeep::canUndo() const
{
    return false;
}
