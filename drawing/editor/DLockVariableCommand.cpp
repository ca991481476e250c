// The previous flag is read when the command is made, before it first runs.
#include "drawing/editor/DLockVariableCommand.h"

#include "mathmodel/DVariable.h"

#include <QObject>

DLockVariableCommand::DLockVariableCommand(DVariable* variable, bool fixed)
    : TTarvolinCommand(QObject::tr("Update Variable")), variable_(variable), fixed_(fixed),
      previous_(variable->isFixed())
{}

void DLockVariableCommand::redo()
{
    variable_->setFixed(fixed_);
}

void DLockVariableCommand::undo()
{
    variable_->setFixed(previous_);
}
