// The drawing menu's display commands and the selection tool's double
// click: run once, never kept on the undo stack.
#pragma once

#include "framework/TTarvolinCommand.h"

#include <QPoint>

class DDrawingEnvironment;

class DDrawingStateCommand final : public TTarvolinCommand {
public:
    DDrawingStateCommand(DDrawingEnvironment* drawing, int commandId);
    void redo() override;
    int id() const override;
    bool canUndo() const override { return false; }

private:
    DDrawingEnvironment* drawing_;
    int commandId_;
};

class DDoubleClickCommand final : public TTarvolinCommand {
public:
    DDoubleClickCommand(DDrawingEnvironment* drawing, const QPoint& point);
    void redo() override;
    int id() const override;
    bool canUndo() const override { return false; }

private:
    DDrawingEnvironment* drawing_;
    QPoint point_;
};
