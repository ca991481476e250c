// The variable and label solves.
#include "drawing/editor/DSolveCommands.h"

#include "drawing/editor/DDrawingEnvironment.h"
#include "drawing/editor/DDrawingHost.h"
#include "drawing/model/DStaticModel.h"
#include "framework/TCommandIds.h"
#include "mathmodel/DVariable.h"

// Two undoable steps that solve the drawing again from values. The first redo of each builds its
// solvers and runs them; a later redo replays the kept solvers, and undo takes their results back.
// The variable step sets one value, solves around it and can change the lock in the same step. The
// label step solves in two passes, the second starting from what the first left, so its undo runs
// them backwards.
DResolveVariableCommand::DResolveVariableCommand(DVariable* variable, double value)
    : TTarvolinCommand(QStringLiteral("Update Variable")), drawing_(variable->getEnvironment()),
      variable_(variable), value_(value), fixed_(variable->isFixed()), oldFixed_(variable->isFixed())
{}

DResolveVariableCommand::~DResolveVariableCommand() = default;

int DResolveVariableCommand::id() const
{
    return UndoId::ResolveVariable;
}

// Call this before the first redo, which reads the flag. Without it the step leaves the variable's
// lock alone.
void DResolveVariableCommand::setFixedChange(bool fixed)
{
    changesFixed_ = true;
    fixed_ = fixed;
}

void DResolveVariableCommand::redo()
{
    // The value is set unfixed so the solve may move what depends on it;
    // the lock then applies to the solved state.
    if (changesFixed_)
        variable_->setFixed(false);
    // The old value is read here, not in the constructor, so it is the one just before the step
    // runs. With no drawing, model_ stays null and each redo takes this branch, setting the value
    // without a solve.
    if (!model_) {
        oldValue_ = variable_->getValue();
        variable_->setValue(value_);
        if (drawing_) {
            model_ = std::make_unique<DStaticModel>(drawing_, variable_);
            model_->runModel();
        }
    } else {
        variable_->setValue(value_);
        model_->redoModel();
    }
    if (changesFixed_)
        variable_->setFixed(fixed_);
    // The solve may settle on another value than the one asked for. If 5 was asked and 4.8 came
    // out, the next redo sets 4.8 before replaying the model.
    value_ = variable_->getValue();
    if (drawing_)
        drawing_->forceRedraw(true, true);
    done_ = true;
}

void DResolveVariableCommand::undo()
{
    if (model_)
        model_->undoModel();
    // The solve kept what it moved; the value the step set is its own.
    variable_->setValue(oldValue_);
    if (changesFixed_)
        variable_->setFixed(oldFixed_);
    if (drawing_)
        drawing_->forceRedraw(true, true);
    done_ = false;
}

DSolveLabelsCommand::DSolveLabelsCommand(DDrawingEnvironment* drawing)
    : TTarvolinCommand(QStringLiteral("Solve")), drawing_(drawing)
{}

DSolveLabelsCommand::~DSolveLabelsCommand() = default;

int DSolveLabelsCommand::id() const
{
    return UndoId::SolveLabels;
}

void DSolveLabelsCommand::redo()
{
    if (!model_) {
        // Collected before resolveLabels runs, so the set holds the variables of labels still
        // unresolved when the step began.
        labelVariables_.reset(drawing_->getUnresolvedLabelVariables());
        resolved_.reset(drawing_->resolveLabels());
        if (resolved_->getCount() > 0) {
            // The first model gets its own copy of the set, because resolved_ is still needed
            // below to widen the second solve.
            auto* named = new DSet<DVariable*>();
            for (DVariable* v : *resolved_)
                named->append(v);
            namedModel_ = std::make_unique<DStaticModel>(drawing_, named, false);
            namedModel_->runModel();
        }
        // Both sets are given away here and in the next line, so the two members are null
        // afterwards; model_ is what tells a first run from a replay.
        labelVariables_->absorbSet(resolved_.release());
        model_ = std::make_unique<DStaticModel>(drawing_, labelVariables_.release(), true);
        model_->runModel();
    } else {
        if (namedModel_)
            namedModel_->redoModel();
        model_->redoModel();
    }
    drawing_->modelUpdated();
    drawing_->forceRedraw(true, true);
    if (DDrawingHost* host = DDrawingHost::of(drawing_->getView()))
        host->updateVariableDisplay(drawing_);
    done_ = true;
}

void DSolveLabelsCommand::undo()
{
    // Needs an earlier redo, which sets model_. The second solve started from the first one's
    // result, so it goes back first.
    model_->undoModel();
    if (namedModel_)
        namedModel_->undoModel();
    drawing_->modelUpdated();
    drawing_->forceRedraw(true, true);
    done_ = false;
}
