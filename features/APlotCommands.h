// The plot's commands: compute, options, and the two list commands, which
// work at the end of the plot (Insert appends, Remove takes the last list)
// and own the list while it is out of the plot; the Tab/Return move from one
// expression to the next and the Shift+Tab move to the previous one, both
// wrapping round; and the insertion of a plot asked for inside a plot.
#pragma once

#include "document/AEInsertElement.h"
#include "document/ASelectionAction.h"
#include "framework/TTarvolinCommand.h"

#include <memory>

class ECompList;
class EPlotter;
class ESelection;

class APlotCommand : public TTarvolinCommand {
public:
    explicit APlotCommand(EPlotter* plot);
    void redo() override;
    int id() const override { return 31; }
    bool canUndo() const override { return false; }

private:
    EPlotter* plot_;
};

class APlotParametersCommand : public TTarvolinCommand {
public:
    explicit APlotParametersCommand(EPlotter* plot);
    void redo() override;
    int id() const override { return 32; }
    bool canUndo() const override { return false; }

private:
    EPlotter* plot_;
};

class APlotInsertCommand : public TTarvolinCommand {
public:
    APlotInsertCommand(TView* view, EPlotter* plot);
    ~APlotInsertCommand() override;
    void redo() override;
    void undo() override;
    int id() const override { return 28; }

private:
    EPlotter* plot_;
    ECompList* held_ = nullptr; // owned while out of the plot
    boost::shared_ptr<ESelection> before_;
};

class APlotRemoveCommand : public TTarvolinCommand {
public:
    APlotRemoveCommand(TView* view, EPlotter* plot);
    ~APlotRemoveCommand() override;
    void redo() override;
    void undo() override;
    int id() const override { return 29; }

private:
    EPlotter* plot_;
    ECompList* held_ = nullptr; // owned while out of the plot
};

class ASPlotNextExpression : public ASelectionAction {
public:
    using ASelectionAction::ASelectionAction;

protected:
    EEditorSelectionPtr moveIt() override;
};

class ASPlotPreviousExpression : public ASelectionAction {
public:
    using ASelectionAction::ASelectionAction;

protected:
    EEditorSelectionPtr moveIt() override;
};

// A plot never stands in a plot's expression, which the engine would take as
// part of the function to plot: asked for there, it goes in after the plot,
// as one undo step that gives back the selection it was asked from.
class AEInsertBesidePlot final : public AEInsertElement {
public:
    AEInsertBesidePlot(ETextComp* element, EEditorSelectionPtr besidePlot, EEditorSelectionPtr before);
    void undo() override;

private:
    EEditorSelectionPtr before_;
};
