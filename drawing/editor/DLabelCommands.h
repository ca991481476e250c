// "Make Label": a label for the selected element or a free one, and the
// showing of a plot's own label. The new label takes the caret so the user
// types it at once.
#pragma once

#include "framework/TTarvolinCommand.h"

class DBaseLabel;
class DDrawingElement;
class DDrawingEnvironment;
class DPlot;

class DAddLabelCommand final : public TTarvolinCommand {
public:
    // A null element places a free label.
    DAddLabelCommand(DDrawingEnvironment* drawing, DDrawingElement* element, DBaseLabel* label = nullptr);
    ~DAddLabelCommand() override;
    void redo() override;
    void undo() override;
    int id() const override;
    DBaseLabel* getLabel() const { return label_; }

private:
    DDrawingEnvironment* drawing_;
    DDrawingElement* element_;
    DBaseLabel* label_;
    bool madeOnce_ = false;
    bool inDrawing_ = false;
};

class DShowLabelCommand final : public TTarvolinCommand {
public:
    DShowLabelCommand(DDrawingEnvironment* drawing, DPlot* plot);
    void redo() override;
    void undo() override;
    int id() const override;

private:
    DDrawingEnvironment* drawing_;
    DPlot* plot_;
    bool shown_ = false;
};
