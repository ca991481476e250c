// Equations whose bound variables are exactly their variable fields, in a
// fixed order, and which depend on nothing else: most of a drawing's
// equations. Each concrete class lists its fields here and builds its g.
#pragma once

#include "drawing/model/DConstraint.h"

#include <initializer_list>
#include <vector>

class DVertex;

class DFieldConstraint : public DConstraint {
public:
    DSet<DVariable*>* variablesBound(MathEvaluator* label) const override;
    bool constrainsVariable(DVariable* v, MathEvaluator* label) const override;

protected:
    explicit DFieldConstraint(std::initializer_list<DVariable*> bound) : bound_(bound) {}
    DVariable* field(int i) const { return bound_[size_t(i)]; }

    std::vector<DVariable*> bound_; // not owned, in the class's bound order
};

// g = v - c, or v - label. Without a label it fixes v; a label other than v
// itself unfixes it, and deleting the equation unfixes it too.
class DValueConstraint : public DFieldConstraint {
public:
    explicit DValueConstraint(DVariable* v);
    ~DValueConstraint() override;
    DSet<DVariable*>* variablesBound(MathEvaluator* label) const override;
    bool constrainsVariable(DVariable* v, MathEvaluator* label) const override;
    bool fixesValue() const override;
    MathEvaluator* getMathEvaluator(MathEvaluator* label) override;
    void stampValue(MathEvaluator* label) override;
    double getCapturedValue() const { return value_; }

private:
    double value_; // v's value when made, or the label's after a stamp
};

// a = b.
class DEqualityConstraint : public DFieldConstraint {
public:
    DEqualityConstraint(DVariable* a, DVariable* b) : DFieldConstraint({a, b}) {}
    MathEvaluator* getMathEvaluator(MathEvaluator*) override;
};

// m halfway between a and b: 2m - (a + b).
class DMidwayConstraint : public DFieldConstraint {
public:
    DMidwayConstraint(DVariable* a, DVariable* m, DVariable* b) : DFieldConstraint({a, m, b}) {}
    MathEvaluator* getMathEvaluator(MathEvaluator*) override;
};

// (u, v) is a unit vector.
class DDirectionConstraint : public DFieldConstraint {
public:
    DDirectionConstraint(DVariable* u, DVariable* v) : DFieldConstraint({u, v}) {}
    MathEvaluator* getMathEvaluator(MathEvaluator*) override;
};
