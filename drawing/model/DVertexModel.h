// The solver of a drag. The grabbed (target) vertices follow the mouse
// rigidly and are then pulled toward it by an energy, while every equation
// the moving variables reach stays exactly satisfied through one Lagrange
// multiplier each: Newton steps on F = [g; grad E - J^T lambda] = 0. The
// system and all derivative trees are built once per drag; a run evaluates
// only the entries that are not identically zero.
#pragma once

#include "drawing/model/DPoint.h"
#include "mathmodel/DSet.h"

#include <memory>
#include <vector>

class DConstraintHolder;
class DDrawingEnvironment;
class DVarUndo;
class DVariable;
class DVertex;
class MathEvaluator;

class DVertexModel {
public:
    // How a Newton step is solved: exactly (LU) when the matrix has full
    // rank and by the minimum-norm least-squares step otherwise; or, for
    // comparison only, through dense normal equations of the same matrix.
    enum class Solve { kExactOrMinimumNorm, kDenseNormalEquations };

    static constexpr int kMaxSteps = 5;
    // A step is taken while the norm of F exceeds this, or while some
    // equation is off by more than kEquationTolerance: the energy part of F
    // may stop early, the equations may not.
    static constexpr double kNormTolerance = 1e-4;
    static constexpr double kEquationTolerance = 1e-9;

    DVertexModel(DDrawingEnvironment* drawing, const DPoint& mousePoint);
    ~DVertexModel();
    DVertexModel(const DVertexModel&) = delete;
    DVertexModel& operator=(const DVertexModel&) = delete;

    void addVertex(DVertex* vertex, bool target, bool moved, bool temporary);
    // A holder made for this drag only; the drawing owns it from now on.
    void addConstraint(DConstraintHolder* holder);
    void setUpModel();
    bool canRun() const { return !running_; }
    // One drag step to the new mouse point; always true.
    bool runModel(const DPoint& mousePoint);
    void removeTemporaries();

    // The records of the values before the drag; the caller takes them over.
    DSet<DVarUndo*>* takeUndoRecords();
    const DSet<DVarUndo*>* getUndoRecords() const { return undo_.get(); }
    bool hasSystem() const { return hasSystem_; }
    int getUnknownCount() const { return int(unknowns_.size()); }
    int getEquationCount() const { return int(equations_.size()); }
    // The largest |g| at the current values (0 without a system); NaN when an
    // equation cannot be evaluated.
    double maxEquationError() const;
    void setSolve(Solve solve) { solve_ = solve; }

private:
    struct Entry {
        int row;
        int column;
        std::unique_ptr<MathEvaluator> tree;
    };
    struct Coordinate {
        int unknown; // index among the unknowns, -1 when fixed
        bool isX;
        DVertex* vertex;
    };

    int unknownIndex(DVariable* v) const;
    void appendUnknown(DVariable* v);
    void buildSystem();
    // F at the current values into residual_; false on an evaluation error.
    bool evaluateResidual();
    bool assembleAndSolve();
    void restore(const std::vector<double>& saved);

    DDrawingEnvironment* drawing_; // not owned
    std::unique_ptr<DSet<DVarUndo*>> undo_;
    DSet<DVertex*> targets_;
    DSet<DVertex*> moved_;
    std::vector<std::unique_ptr<DVertex>> temporaries_;
    DPoint mouse_;
    std::vector<DVariable*> unknowns_;                      // not owned
    std::vector<std::unique_ptr<DVariable>> multipliers_;   // one per equation
    std::vector<std::unique_ptr<MathEvaluator>> equations_; // g
    std::vector<Entry> jacobian_;                           // dg_i/du_j: row i, column j, non-zero trees only
    std::vector<Entry> hessian_;          // sum over i of -lambda_i d2g_i/du_j du_k: row j, column k
    std::vector<int> hessianEquation_;    // the i of each hessian_ entry
    std::vector<Coordinate> energyTerms_; // target coordinates pulled to the mouse
    // Buffers reused from step to step.
    std::vector<double> residual_;
    std::vector<double> gValues_;
    std::vector<double> jValues_;
    std::vector<double> matrix_; // column-major N x N
    std::vector<double> solution_;
    std::vector<int> pivots_;
    std::vector<double> work_;
    bool running_ = true;
    bool hasSystem_ = false;
    Solve solve_ = Solve::kExactOrMinimumNorm;
};
