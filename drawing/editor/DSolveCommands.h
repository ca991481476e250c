// The undoable solves that start from values rather than from a new holder:
// a named variable set by a slider or its dialog, and the validation of the
// labels. Each keeps its solvers so undo and redo replay the same values.
#pragma once

#include "framework/TTarvolinCommand.h"
#include "mathmodel/DSet.h"

#include <memory>

class DDrawingEnvironment;
class DStaticModel;
class DVariable;

class DResolveVariableCommand final : public TTarvolinCommand {
public:
    DResolveVariableCommand(DVariable* variable, double value);
    ~DResolveVariableCommand() override;
    // The variable dialog's lock box: the fixed flag changes in the same step.
    void setFixedChange(bool fixed);
    void redo() override;
    void undo() override;
    int id() const override;

private:
    DDrawingEnvironment* drawing_;
    std::unique_ptr<DStaticModel> model_;
    DVariable* variable_;
    double value_;
    double oldValue_ = 0.0; // before the first run
    bool done_ = false;
    bool changesFixed_ = false;
    bool fixed_ = false;    // the flag the step sets
    bool oldFixed_ = false; // the flag before it
};

// "Solve" of the menu item that validates labels. Both of its solves (the
// values the labels now name, then the variables of labels that were not
// valid before) belong to the one step, so a single undo takes them back.
class DSolveLabelsCommand final : public TTarvolinCommand {
public:
    explicit DSolveLabelsCommand(DDrawingEnvironment* drawing);
    ~DSolveLabelsCommand() override;
    void redo() override;
    void undo() override;
    int id() const override;

private:
    DDrawingEnvironment* drawing_;
    std::unique_ptr<DSet<DVariable*>> resolved_;
    std::unique_ptr<DSet<DVariable*>> labelVariables_;
    std::unique_ptr<DStaticModel> namedModel_; // the named values the labels give
    std::unique_ptr<DStaticModel> model_;      // closed over the label variables
    bool done_ = false;
};
