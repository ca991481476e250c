// Locks or unlocks a drawing variable as part of an undo step: the variable
// dialog's lock change joins the "Update Variable" step that applies its new
// value, so one undo takes both back.
#pragma once

#include "framework/TTarvolinCommand.h"

class DVariable;

class DLockVariableCommand : public TTarvolinCommand {
public:
    DLockVariableCommand(DVariable* variable, bool fixed);
    void redo() override;
    void undo() override;
    int id() const override { return 42; }

private:
    DVariable* variable_;
    bool fixed_;
    bool previous_;
};
