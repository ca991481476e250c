// The command for a refused event: running it sounds the platform beep. It is
// never an undo step, so posting it also marks the undo stack clean.
#pragma once

#include "framework/TTarvolinCommand.h"

class ABeep : public TTarvolinCommand {
public:
    ABeep();
    void redo() override;
    int id() const override;
    bool canUndo() const override;
};
