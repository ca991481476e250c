// One equation g = 0 of a drawing over drawing variables, built afresh as a
// numeric evaluator tree whenever a solver asks; and DConstraintPtr, the pair
// of an equation with its holder's label evaluator in which the solvers and
// the drawing see every equation. Equations never own the label evaluator.
#pragma once

#include "mathmodel/DSet.h"

class DVariable;
class MathEvaluator;

class DConstraint {
public:
    DConstraint() = default;
    DConstraint(const DConstraint&) = delete;
    DConstraint& operator=(const DConstraint&) = delete;
    virtual ~DConstraint() = default;

    // The variables g depends on, in the class's order; a new set.
    virtual DSet<DVariable*>* variablesBound(MathEvaluator* label) const;
    virtual bool constrainsVariable(DVariable* v, MathEvaluator* label) const;
    // The equation currently pins a variable: the solvers leave it out.
    virtual bool fixesValue() const { return false; }
    virtual bool isShapeConstraint() const { return false; }
    // A new tree of g, owned by the caller.
    virtual MathEvaluator* getMathEvaluator(MathEvaluator* label) = 0;
    // After a solve: the label's current value becomes the stored value.
    virtual void stampValue(MathEvaluator*) {}

protected:
    // The variables of the label not yet in the set, in tree order.
    static void addLabelVariables(DSet<DVariable*>* set, MathEvaluator* label);
};

class DConstraintPtr {
public:
    DConstraintPtr() = default;
    DConstraintPtr(DConstraint* constraint, MathEvaluator* label) : constraint_(constraint), label_(label) {}

    DConstraint* getConstraint() const { return constraint_; }
    MathEvaluator* getLabelEvaluator() const { return label_; }
    bool fixesValue() const { return constraint_->fixesValue(); }
    DSet<DVariable*>* variablesBound() const { return constraint_->variablesBound(label_); }
    bool constrainsVariable(DVariable* v) const { return constraint_->constrainsVariable(v, label_); }
    // g squared: what the static solver and the label checks use.
    MathEvaluator* getMathEvaluator() const;
    // g itself: the drag solver's equations. Squaring makes the gradient
    // vanish wherever g = 0, which leaves a Lagrange system without solution.
    MathEvaluator* getEquation() const;
    bool isShapeConstraint() const { return constraint_->isShapeConstraint(); }
    void stampValue() const { constraint_->stampValue(label_); }
    // The same equation; label evaluators are not compared.
    bool operator==(const DConstraintPtr& other) const { return constraint_ == other.constraint_; }

private:
    DConstraint* constraint_ = nullptr; // not owned
    MathEvaluator* label_ = nullptr;    // not owned, may be null
};
