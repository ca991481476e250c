// "Table Options": opens the dialog of a two-dimensional table on the table.
// It changes no cells and cannot be undone, so the view runs it once.
#pragma once

#include "framework/TTarvolinCommand.h"

class TwoDTable;

class ATableParametersCommand : public TTarvolinCommand {
public:
    explicit ATableParametersCommand(TwoDTable* table);
    void redo() override;
    int id() const override { return 24; }
    bool canUndo() const override { return false; }

private:
    TwoDTable* table_;
};
