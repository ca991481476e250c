// The command for an event that must be consumed without effect, so that no
// handler below the one answering it is asked.
#pragma once

#include "framework/TTarvolinCommand.h"

class ANothing : public TTarvolinCommand {
public:
    ANothing();
    void redo() override;
    int id() const override;
    bool canUndo() const override;
};
