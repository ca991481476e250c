// Bound sets of field equations and the value, equality, midway and direction
// equations. Trees are built exactly as the formulas read, operands in order.
#include "drawing/model/DFieldConstraint.h"

#include "mathmodel/DVariable.h"
#include "mathmodel/MathEvaluator.h"
#include "mathmodel/MathEvaluatorLeaves.h"

#include <algorithm>

// Builds each equation as left side minus right side, so it holds where the tree evaluates to
// zero. The value equation takes its right side from a label when there is one, else from the
// number stored at construction or by stampValue.
DSet<DVariable*>* DFieldConstraint::variablesBound(MathEvaluator*) const
{
    auto* set = new DSet<DVariable*>();
    for (DVariable* v : bound_)
        set->append(v);
    return set;
}

bool DFieldConstraint::constrainsVariable(DVariable* v, MathEvaluator*) const
{
    return std::find(bound_.begin(), bound_.end(), v) != bound_.end();
}

DValueConstraint::DValueConstraint(DVariable* v) : DFieldConstraint({v}), value_(v->getValue()) {}

DValueConstraint::~DValueConstraint()
{
    // getMathEvaluator may have fixed the variable, so it is released here and must still exist.
    field(0)->setFixed(false);
}

DSet<DVariable*>* DValueConstraint::variablesBound(MathEvaluator* label) const
{
    DSet<DVariable*>* set = DFieldConstraint::variablesBound(label);
    addLabelVariables(set, label);
    return set;
}

bool DValueConstraint::constrainsVariable(DVariable* v, MathEvaluator* label) const
{
    // Variables in the label's expression are constrained too.
    return v == field(0) || (label && label->contains(v));
}

bool DValueConstraint::fixesValue() const
{
    return field(0)->isFixed();
}

MathEvaluator* DValueConstraint::getMathEvaluator(MathEvaluator* label)
{
    DVariable* v = field(0);
    if (!label) {
        v->setFixed(true);
        return MNSubtract(MN(v), MNConstant(value_));
    }
    // The tree gets its own copy, leaving the label intact.
    MathEvaluator* copy = label->clone();
    auto* single = dynamic_cast<VariableEvaluator*>(copy);
    // A label that is just v leaves the fixed flag as it was.
    if (!single || single->getVariable() != v)
        v->setFixed(false);
    return MNSubtract(MN(v), copy);
}

void DValueConstraint::stampValue(MathEvaluator* label)
{
    // Without a label the earlier value stays.
    if (label)
        value_ = label->evaluate();
}

MathEvaluator* DEqualityConstraint::getMathEvaluator(MathEvaluator*)
{
    return MNSubtract(MN(field(0)), MN(field(1)));
}

MathEvaluator* DMidwayConstraint::getMathEvaluator(MathEvaluator*)
{
    // For 1, 3 and 5: 2 * 3 - (1 + 5) = 0.
    return MNSubtract(MNTimes(MNConstant(2), MN(field(1))), MNAdd(MN(field(0)), MN(field(2))));
}

MathEvaluator* DDirectionConstraint::getMathEvaluator(MathEvaluator*)
{
    // Keeps the direction at unit length: 0.6 and 0.8 give 0.36 + 0.64 - 1 = 0.
    return MNSubtract(MNAdd(MNSquare(MN(field(0))), MNSquare(MN(field(1)))), MNConstant(1));
}
