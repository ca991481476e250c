// Gathering and solving of the static model. No evaluation, derivative or
// decomposition error leaves a run: each ends it as a failure, with every
// unknown restored.
#define ARMA_WARN_LEVEL 0
#include "drawing/model/DStaticModel.h"

#include "drawing/editor/DDrawingEnvironment.h"
#include "drawing/model/DConstraintHolder.h"
#include "drawing/model/DVarUndo.h"
#include "mathmodel/DVariable.h"
#include "mathmodel/MathEvaluator.h"

#include <algorithm>
#include <armadillo>
#include <cmath>

// Collects unknown variables and the constraints bound to them, then solves those constraints
// together. The three constructors differ in how they seed the unknowns and when they let the set
// grow; each ends in finish, which saves the starting values and turns the listed constraints into
// residuals. runModel then iterates on these, and undoModel and redoModel swap the saved values in
// and out. This one starts from a variable and takes in what its constraints bind, even where the
// variable itself is fixed.
DStaticModel::DStaticModel(DDrawingEnvironment* drawing, DVariable* v, Form form)
    : drawing_(drawing), unknowns_(std::make_unique<DSet<DVariable*>>()), form_(form)
{
    if (!v->isFixed())
        unknowns_->append(v);
    {
        std::unique_ptr<DSet<DConstraintPtr>> bound(drawing_->constraintsBoundTo(v));
        for (const DConstraintPtr& p : *bound)
            appendBound(p);
    }
    // The count is read again on each pass because appendBound can lengthen the set, so the loop
    // ends only when no new unknown turns up.
    for (int k = 0; k < unknowns_->getCount(); ++k) {
        std::unique_ptr<DSet<DConstraintPtr>> bound(drawing_->constraintsBoundTo((*unknowns_)[k]));
        for (const DConstraintPtr& p : *bound) {
            // A constraint that fixes a value is still listed as an equation, but the search does
            // not spread through it.
            if (!p.fixesValue())
                appendBound(p);
            list(p);
        }
    }
    finish();
}

DStaticModel::DStaticModel(DDrawingEnvironment* drawing, DSet<DVariable*>* variables, bool close, Form form)
    : drawing_(drawing), unknowns_(variables), form_(form)
{
    for (int k = 0; k < unknowns_->getCount(); ++k) {
        std::unique_ptr<DSet<DConstraintPtr>> bound(drawing_->constraintsBoundTo((*unknowns_)[k]));
        for (const DConstraintPtr& p : *bound) {
            // Without close the unknowns stay as given, though each constraint touching them is
            // still listed.
            if (close && !p.fixesValue())
                appendBound(p);
            list(p);
        }
    }
    finish();
}

DStaticModel::DStaticModel(DDrawingEnvironment* drawing, DConstraintHolder* holder, Form form)
    : drawing_(drawing), unknowns_(std::make_unique<DSet<DVariable*>>()), form_(form)
{
    // Seeds the unknowns from the holder's own constraints; the equations are then found through
    // those unknowns.
    for (unsigned i = 0; i < holder->getConstraintCount(); ++i)
        appendBound(holder->getConstraintPtr(i));
    for (int k = 0; k < unknowns_->getCount(); ++k) {
        std::unique_ptr<DSet<DConstraintPtr>> bound(drawing_->constraintsBoundTo((*unknowns_)[k]));
        for (const DConstraintPtr& p : *bound) {
            // Unlike in the other constructors, a value-fixing constraint is left out of the
            // equations too.
            if (p.fixesValue())
                continue;
            appendBound(p);
            list(p);
        }
    }
    finish();
}

DStaticModel::~DStaticModel() = default;

void DStaticModel::appendUnknown(DVariable* v)
{
    if (v && !v->isFixed() && !unknowns_->contains(v))
        unknowns_->append(v);
}

void DStaticModel::appendBound(const DConstraintPtr& p)
{
    std::unique_ptr<DSet<DVariable*>> vars(p.variablesBound());
    for (DVariable* v : *vars)
        appendUnknown(v);
}

void DStaticModel::list(const DConstraintPtr& p)
{
    // A constraint is met once for each unknown it binds, so repeats are dropped to give it one
    // row only.
    if (std::find(listed_.begin(), listed_.end(), p) == listed_.end())
        listed_.push_back(p);
}

void DStaticModel::finish()
{
    // A set passed in by the caller may hold fixed variables, which get no undo record.
    for (DVariable* v : *unknowns_)
        if (!v->isFixed())
            undo_.push_back(std::make_unique<DVarUndo>(v, v->getValue()));
    for (const DConstraintPtr& p : listed_)
        residuals_.emplace_back(form_ == Form::kEquations ? p.getEquation() : p.getMathEvaluator());
    listed_.clear();
}

bool DStaticModel::runModel()
{
    steps_ = 0;
    const int m = int(residuals_.size());
    const int n = unknowns_->getCount();
    std::vector<double> before(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j)
        before[size_t(j)] = (*unknowns_)[j]->getValue();
    // Nothing to solve counts as success. Beyond this point n is above zero too, since constraints
    // are listed only through an unknown.
    if (m == 0)
        return true;

    bool met = false;
    try {
        // The Jacobian's non-zero entries; the rest stay zero.
        struct Entry {
            int row, column;
            std::unique_ptr<MathEvaluator> tree;
        };
        std::vector<Entry> jacobian;
        // The derivative trees are built once and evaluated again at each step; a residual that
        // lacks the variable gets no entry.
        for (int i = 0; i < m; ++i)
            for (int j = 0; j < n; ++j)
                if (residuals_[size_t(i)]->contains((*unknowns_)[j]))
                    jacobian.push_back({i, j,
                                        std::unique_ptr<MathEvaluator>(
                                            residuals_[size_t(i)]->partialDerivative((*unknowns_)[j]))});
        arma::vec r(arma::uword(m), arma::fill::zeros);
        arma::mat M(arma::uword(m), arma::uword(n), arma::fill::zeros);
        arma::vec z(static_cast<arma::uword>(n));
        for (int k = 0;; ++k) {
            // The values of the last step are never tested: they are restored.
            if (k == kMaxSteps)
                break;
            for (int i = 0; i < m; ++i)
                r(arma::uword(i)) = residuals_[size_t(i)]->evaluate();
            // A norm that is not a number fails this test and the steps go on.
            if (arma::norm(r) < kTolerance) {
                met = true;
                break;
            }
            for (int j = 0; j < n; ++j)
                z(arma::uword(j)) = (*unknowns_)[j]->getValue();
            M.zeros();
            for (const Entry& e : jacobian)
                M(arma::uword(e.row), arma::uword(e.column)) = e.tree->evaluate();
            arma::mat P;
            // A failed pseudo-inverse ends the run unmet, so the old values come back below.
            if (!arma::pinv(P, M))
                break;
            // For x + y - 10 at x = 2, y = 4 the residual is -4 and P is (0.5, 0.5), so both rise
            // by 2 to 4 and 6, sharing the change evenly.
            z -= P * r;
            for (int j = 0; j < n; ++j)
                (*unknowns_)[j]->setValue(z(arma::uword(j)));
            ++steps_;
        }
    } catch (const std::exception&) {
        met = false;
    }
    // Covers the step limit, a failed inverse and an exception thrown halfway through setting
    // values.
    if (!met)
        for (int j = 0; j < n; ++j)
            (*unknowns_)[j]->setValue(before[size_t(j)]);
    return met;
}

void DStaticModel::undoModel()
{
    for (auto& record : undo_)
        record->swap();
}

void DStaticModel::redoModel()
{
    // Swapping is its own inverse, so redo is the same call.
    undoModel();
}
