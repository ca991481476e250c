// The solver of a discrete change: a holder added, a variable set, labels
// solved. It gathers the variables the change can move and the equations
// that tie them, solves by Gauss-Newton steps with the pseudo-inverse of the
// Jacobian (the smallest change that solves the linearised equations), and
// keeps the previous values so the command can undo and redo the solve.
#pragma once

#include "drawing/model/DConstraint.h"
#include "mathmodel/DSet.h"

#include <memory>
#include <vector>

class DConstraintHolder;
class DDrawingEnvironment;
class DVarUndo;
class DVariable;
class MathEvaluator;

class DStaticModel {
public:
    static constexpr int kMaxSteps = 20;
    static constexpr double kTolerance = 1e-4;

    // Which residuals the steps drive to zero. The squared equations meet
    // every root twice over, where Gauss-Newton only halves the error per
    // step; a distance changed from 1 to 30 then needs more than the 20 steps.
    enum class Form { kEquations, kSquaredEquations };

    DStaticModel(DDrawingEnvironment* drawing, DVariable* v, Form form = Form::kEquations);
    // Takes the set over; with close, it grows by closure.
    DStaticModel(DDrawingEnvironment* drawing, DSet<DVariable*>* variables, bool close,
                 Form form = Form::kEquations);
    DStaticModel(DDrawingEnvironment* drawing, DConstraintHolder* holder, Form form = Form::kEquations);
    ~DStaticModel();
    DStaticModel(const DStaticModel&) = delete;
    DStaticModel& operator=(const DStaticModel&) = delete;

    // True when the equations were met; false when the values were restored.
    bool runModel();
    void undoModel();
    void redoModel();

    int getUnknownCount() const { return unknowns_->getCount(); }
    int getResidualCount() const { return int(residuals_.size()); }
    int getStepsTaken() const { return steps_; }

private:
    void appendUnknown(DVariable* v);
    void list(const DConstraintPtr& p);
    void appendBound(const DConstraintPtr& p);
    void finish();

    DDrawingEnvironment* drawing_;
    std::unique_ptr<DSet<DVariable*>> unknowns_;
    std::vector<std::unique_ptr<MathEvaluator>> residuals_;
    std::vector<std::unique_ptr<DVarUndo>> undo_;
    std::vector<DConstraintPtr> listed_; // working list until the residuals exist
    Form form_;
    int steps_ = 0;
};
