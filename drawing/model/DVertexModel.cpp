// The drag solver. F stacks the m equations g_i and the n stationarity
// conditions dE/du_j - sum_i lambda_i dg_i/du_j; its Newton matrix is
//   [ J          0   ]
//   [ H(E) - sum lambda_i H(g_i)   -J^T ]
// with the unknowns first and the multipliers after them. Equations are used
// as g, not g squared: the gradient of g^2 vanishes on g = 0, so the squared
// system has no solution unless the mouse point itself is feasible.
#define ARMA_WARN_LEVEL 0
#include "drawing/model/DVertexModel.h"

#include "drawing/editor/DDrawingEnvironment.h"
#include "drawing/model/DConstraint.h"
#include "drawing/model/DConstraintHolder.h"
#include "drawing/model/DLinearAlgebra.h"
#include "drawing/model/DVarUndo.h"
#include "drawing/model/DVertex.h"
#include "mathmodel/DVariable.h"
#include "mathmodel/MathEvaluateException.h"
#include "mathmodel/MathEvaluator.h"

#include <algorithm>
#include <armadillo>
#include <cmath>

namespace {
// A NaN or infinite entry makes the result non-finite, which runModel relies on to detect a broken
// run from this one number.
double norm(const std::vector<double>& v)
{
    double sum = 0.0;
    for (double x : v)
        sum += x * x;
    return std::sqrt(sum);
}

bool allFinite(const std::vector<double>& v)
{
    return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
}
} // namespace

DVertexModel::DVertexModel(DDrawingEnvironment* drawing, const DPoint& mousePoint)
    : drawing_(drawing), mouse_(mousePoint)
{}

DVertexModel::~DVertexModel()
{
    if (undo_)
        for (DVarUndo* record : *undo_)
            delete record;
}

// A target is displaced with the mouse whatever the moved flag says. appendOnce matters because
// runModel shifts each entry of moved_ by the full delta, so a vertex listed twice would travel
// twice as far. A temporary vertex becomes the model's property, and with neither flag set it
// joins the system only if some constraint leads to its coordinates.
void DVertexModel::addVertex(DVertex* vertex, bool target, bool moved, bool temporary)
{
    if (target) {
        targets_.appendOnce(vertex);
        moved_.appendOnce(vertex);
    } else if (moved) {
        moved_.appendOnce(vertex);
    }
    if (temporary)
        temporaries_.emplace_back(vertex);
}

void DVertexModel::addConstraint(DConstraintHolder* holder)
{
    drawing_->addTemporaryConstraint(holder);
}

int DVertexModel::unknownIndex(DVariable* v) const
{
    const auto it = std::find(unknowns_.begin(), unknowns_.end(), v);
    return it == unknowns_.end() ? -1 : int(it - unknowns_.begin());
}

// The position in unknowns_ is the variable's matrix column, so entries are only appended, without
// duplicates. Null and fixed variables are left out and therefore have index -1.
void DVertexModel::appendUnknown(DVariable* v)
{
    if (v && !v->isFixed() && unknownIndex(v) < 0)
        unknowns_.push_back(v);
}

// Call once, after every addVertex and addConstraint, because the closure below sees only what the
// drawing holds at that moment. Until it succeeds, canRun() is false.
void DVertexModel::setUpModel()
{
    for (DVertex* t : targets_) {
        appendUnknown(t->getX());
        appendUnknown(t->getY());
    }
    for (DVertex* v : moved_) {
        appendUnknown(v->getX());
        appendUnknown(v->getY());
    }

    // Closure: the set of unknowns grows while it is walked.
    std::vector<DConstraintPtr> listed;
    // Walks by index because appendUnknown may reallocate the vector. If a target's x is tied to a
    // second vertex's x, that x is appended here and visited later, which brings in its own
    // constraints in turn. A constraint that fixes a value neither adds an equation nor extends
    // the chain.
    for (size_t k = 0; k < unknowns_.size(); ++k) {
        std::unique_ptr<DSet<DConstraintPtr>> bound(drawing_->constraintsBoundTo(unknowns_[k]));
        for (const DConstraintPtr& p : *bound) {
            if (p.fixesValue())
                continue;
            std::unique_ptr<DSet<DVariable*>> vars(p.variablesBound());
            for (DVariable* v : *vars)
                appendUnknown(v);
            // A constraint on several unknowns turns up once for each of them. Listing it twice
            // would repeat its row in the matrix and give it two multipliers.
            if (std::find(listed.begin(), listed.end(), p) == listed.end())
                listed.push_back(p);
        }
    }

    undo_ = std::make_unique<DSet<DVarUndo*>>();
    for (DVariable* v : unknowns_) {
        const bool temporary = std::any_of(temporaries_.begin(), temporaries_.end(),
                                           [v](const auto& t) { return t->getX() == v || t->getY() == v; });
        // Temporary vertices are freed by this model, whereas the records can pass to the caller,
        // so no record is made for their coordinates.
        if (!v->isFixed() && !temporary)
            undo_->append(new DVarUndo(v, v->getValue()));
    }

    for (const DVertex* t : targets_) {
        energyTerms_.push_back({unknownIndex(t->getX()), true, const_cast<DVertex*>(t)});
        energyTerms_.push_back({unknownIndex(t->getY()), false, const_cast<DVertex*>(t)});
    }

    if (!listed.empty()) {
        try {
            for (const DConstraintPtr& p : listed)
                equations_.emplace_back(p.getEquation());
            buildSystem();
            hasSystem_ = true;
        } catch (const std::exception&) {
            // A tree that cannot be built or differentiated leaves the drag
            // unable to run: nothing moves rather than something half-solved.
            equations_.clear();
            jacobian_.clear();
            hessian_.clear();
            // Leaves running_ true, so canRun() stays false for the rest of this model's life.
            return;
        }
    }
    running_ = false;
}

void DVertexModel::buildSystem()
{
    const int m = int(equations_.size());
    for (int i = 0; i < m; ++i) {
        // Multipliers start at zero and keep their values from one run to the next, so a later run
        // begins from the multipliers the last one ended with.
        multipliers_.push_back(std::make_unique<DVariable>(0.0, false));
        MathEvaluator* g = equations_[size_t(i)].get();
        std::vector<size_t> first; // this equation's entries in jacobian_
        for (int j = 0; j < int(unknowns_.size()); ++j) {
            if (!g->contains(unknowns_[size_t(j)]))
                continue;
            first.push_back(jacobian_.size());
            jacobian_.push_back(
                {i, j, std::unique_ptr<MathEvaluator>(g->partialDerivative(unknowns_[size_t(j)]))});
        }
        // Second derivatives: symmetric, so only k >= j is built.
        for (size_t a = 0; a < first.size(); ++a) {
            // The reference stays valid because the inner loop grows hessian_, not jacobian_. For
            // g = u0 * u1 the first derivatives are u1 and u0, and only the pair (0, 1) passes the
            // contains test, giving a single entry that assembleAndSolve writes to both mirrored
            // cells.
            const Entry& dj = jacobian_[first[a]];
            for (size_t b = a; b < first.size(); ++b) {
                const int k = jacobian_[first[b]].column;
                if (!dj.tree->contains(unknowns_[size_t(k)]))
                    continue;
                hessian_.push_back(
                    {dj.column, k,
                     std::unique_ptr<MathEvaluator>(dj.tree->partialDerivative(unknowns_[size_t(k)]))});
                hessianEquation_.push_back(i);
            }
        }
    }
    const size_t n = unknowns_.size() + size_t(m);
    residual_.assign(n, 0.0);
    gValues_.assign(size_t(m), 0.0);
    jValues_.assign(jacobian_.size(), 0.0);
    matrix_.assign(n * n, 0.0);
    solution_.assign(n, 0.0);
}

// Every tree is evaluated before residual_ is touched, so on failure residual_ still holds the
// previous values. The jValues_ filled here are reused by assembleAndSolve, which must therefore
// follow a successful call at the same variable values.
bool DVertexModel::evaluateResidual()
{
    const int m = int(equations_.size());
    const int n = int(unknowns_.size());
    try {
        for (int i = 0; i < m; ++i)
            gValues_[size_t(i)] = equations_[size_t(i)]->evaluate();
        for (size_t e = 0; e < jacobian_.size(); ++e)
            jValues_[e] = jacobian_[e].tree->evaluate();
    } catch (const std::exception&) {
        return false;
    }
    for (int i = 0; i < m; ++i)
        residual_[size_t(i)] = gValues_[size_t(i)];
    for (int j = 0; j < n; ++j)
        residual_[size_t(m + j)] = 0.0;
    for (const Coordinate& c : energyTerms_) {
        if (c.unknown < 0)
            continue;
        const double target = c.isX ? mouse_.x : mouse_.y;
        // The gradient of (u - target) squared. With u = 7 and the mouse at 10 this adds -6; the
        // matching matrix entry is 2, so an otherwise unconstrained coordinate gets the step -3,
        // and subtracting it lands on 10.
        residual_[size_t(m + c.unknown)] += 2.0 * (unknowns_[size_t(c.unknown)]->getValue() - target);
    }
    for (size_t e = 0; e < jacobian_.size(); ++e) {
        const Entry& entry = jacobian_[e];
        residual_[size_t(m + entry.column)] -= multipliers_[size_t(entry.row)]->getValue() * jValues_[e];
    }
    return true;
}

bool DVertexModel::assembleAndSolve()
{
    const int m = int(equations_.size());
    const int n = int(unknowns_.size());
    const int N = n + m;
    // The solver overwrites the matrix with its factorisation, and the entries below are partly
    // accumulated, so each step starts from zeros.
    std::fill(matrix_.begin(), matrix_.end(), 0.0);
    const auto at = [this, N](int row, int column) -> double& {
        // Column-major, as LAPACK expects. With 3 unknowns and 2 equations N is 5, and row 2,
        // column 1 is element 7.
        return matrix_[size_t(column) * size_t(N) + size_t(row)];
    };
    // Unknown columns come first, multiplier columns after them; equation
    // rows first, stationarity rows after them.
    for (size_t e = 0; e < jacobian_.size(); ++e) {
        const Entry& entry = jacobian_[e];
        at(entry.row, entry.column) = jValues_[e];
        at(m + entry.column, n + entry.row) = -jValues_[e];
    }
    for (const Coordinate& c : energyTerms_)
        if (c.unknown >= 0)
            at(m + c.unknown, c.unknown) += 2.0;
    try {
        for (size_t e = 0; e < hessian_.size(); ++e) {
            const Entry& entry = hessian_[e];
            const double value =
                -multipliers_[size_t(hessianEquation_[e])]->getValue() * entry.tree->evaluate();
            // Accumulates, since several equations, and the energy term on the diagonal, can
            // contribute to one cell. Only off-diagonal entries are mirrored, otherwise the
            // diagonal would count twice.
            at(m + entry.row, entry.column) += value;
            if (entry.row != entry.column)
                at(m + entry.column, entry.row) += value;
        }
        if (solve_ == Solve::kDenseNormalEquations) {
            // Both objects wrap the existing buffers without copying them.
            const arma::mat M(matrix_.data(), arma::uword(N), arma::uword(N), false, true);
            const arma::vec F(residual_.data(), arma::uword(N), false, true);
            arma::vec x;
            if (!arma::solve(x, M.t() * M, M.t() * F) || x.n_elem != arma::uword(N))
                return false;
            std::copy(x.begin(), x.end(), solution_.begin());
        } else {
            // A drag leaves most chains underdetermined (joints that the
            // mouse does not reach), so the matrix is often singular: the
            // minimum-norm step moves such parts no further than needed.
            // Columns whose pivots fall below this fraction of the largest
            // count as dependent.
            const double rcond = 1e-12;
            // dgelsy takes the right-hand side and returns the solution in the same array, so
            // residual_ is copied to keep it intact.
            std::copy(residual_.begin(), residual_.end(), solution_.begin());
            // A zero marks a column as free to be pivoted. dgelsy writes its permutation here, so
            // the zeros must be set again before each solve.
            pivots_.assign(size_t(N), 0);
            int rank = 0, info = 0, lwork = -1, one = 1;
            double query = 0;
            // With lwork = -1 this call only reports the best workspace size in query; the second
            // call does the solving.
            dgelsy_(&N, &N, &one, matrix_.data(), &N, solution_.data(), &N, pivots_.data(), &rcond, &rank,
                    &query, &lwork, &info);
            lwork = int(query);
            work_.resize(size_t(std::max(1, lwork)));
            dgelsy_(&N, &N, &one, matrix_.data(), &N, solution_.data(), &N, pivots_.data(), &rcond, &rank,
                    work_.data(), &lwork, &info);
            if (info != 0)
                return false;
        }
    } catch (const std::exception&) {
        return false;
    }
    return allFinite(solution_);
}

// The layout must match the one runModel saves: unknowns first, then multipliers.
void DVertexModel::restore(const std::vector<double>& saved)
{
    const size_t n = unknowns_.size();
    for (size_t j = 0; j < n; ++j)
        unknowns_[j]->setValue(saved[j]);
    for (size_t i = 0; i < multipliers_.size(); ++i)
        multipliers_[i]->setValue(saved[n + i]);
}

bool DVertexModel::runModel(const DPoint& mousePoint)
{
    running_ = true;
    const DPoint delta = mousePoint - mouse_;
    mouse_ = mousePoint;
    // The shift comes before the values are saved, so a reverted run still keeps it and the
    // grabbed vertices go on following the mouse.
    for (DVertex* v : moved_)
        v->displaceBy(delta);
    if (!hasSystem_) {
        running_ = false;
        return true;
    }

    const size_t n = unknowns_.size();
    const size_t m = multipliers_.size();
    std::vector<double> saved(n + m);
    for (size_t j = 0; j < n; ++j)
        saved[j] = unknowns_[j]->getValue();
    for (size_t i = 0; i < m; ++i)
        saved[n + i] = multipliers_[i]->getValue();

    // Equations that cannot be evaluated after the shift mean no step is taken; the shifted values
    // stand.
    if (!evaluateResidual()) {
        running_ = false;
        return true;
    }
    const double r0 = norm(residual_);
    bool failed = !std::isfinite(r0);
    int steps = 0;
    while (!failed && steps < kMaxSteps) {
        const double nu = norm(residual_);
        double worst = 0.0;
        for (double g : gValues_)
            worst = std::max(worst, std::fabs(g));
        // A NaN norm makes both comparisons false, because std::max also passes over NaN, so the
        // loop ends here and the revert rule below catches it.
        if (!(nu > kNormTolerance || worst > kEquationTolerance))
            break;
        if (!assembleAndSolve()) {
            // Failure on the first step has changed nothing, so there is nothing to undo. Later
            // on, the steps already taken are discarded as well.
            failed = steps > 0;
            break;
        }
        for (size_t j = 0; j < n; ++j)
            unknowns_[j]->setValue(unknowns_[j]->getValue() - solution_[j]);
        for (size_t i = 0; i < m; ++i)
            multipliers_[i]->setValue(multipliers_[i]->getValue() - solution_[n + i]);
        ++steps;
        if (!evaluateResidual()) {
            failed = true;
            break;
        }
    }
    // The revert rule: a run that made things worse, or left anything that
    // is not a number, goes back to the values after the rigid shift.
    if (steps > 0) {
        // After a failed evaluation this norm is that of the previous step, which is why the
        // failed flag is tested separately. An equal norm counts as acceptable.
        const double r = norm(residual_);
        if (failed || !std::isfinite(r) || r > r0 || !allFinite(gValues_))
            restore(saved);
    }
    running_ = false;
    return true;
}

// The constraints go first, as they may refer to the vertices freed next. targets_ and moved_ keep
// their raw pointers, so runModel must not be called afterwards.
void DVertexModel::removeTemporaries()
{
    drawing_->purgeTemporaryConstraints();
    temporaries_.clear();
}

// The caller must delete both the set and its records. A second call, or one before setUpModel,
// returns null.
DSet<DVarUndo*>* DVertexModel::takeUndoRecords()
{
    return undo_.release();
}

double DVertexModel::maxEquationError() const
{
    double worst = 0.0;
    try {
        for (const auto& g : equations_) {
            const double value = std::fabs(g->evaluate());
            // Tested explicitly because std::max would silently drop a NaN. An infinite value is
            // reported as NaN too.
            if (!std::isfinite(value))
                return std::nan("");
            worst = std::max(worst, value);
        }
    } catch (const std::exception&) {
        return std::nan("");
    }
    return worst;
}
