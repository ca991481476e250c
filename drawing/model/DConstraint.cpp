// The defaults of drawing equations and the two solver forms of the pair.
#include "drawing/model/DConstraint.h"

#include "mathmodel/MathEvaluator.h"

DSet<DVariable*>* DConstraint::variablesBound(MathEvaluator*) const
{
    return new DSet<DVariable*>();
}

bool DConstraint::constrainsVariable(DVariable*, MathEvaluator*) const
{
    return false;
}

void DConstraint::addLabelVariables(DSet<DVariable*>* set, MathEvaluator* label)
{
    if (label)
        label->gatherVariables(set);
}

MathEvaluator* DConstraintPtr::getMathEvaluator() const
{
    return MNSquare(constraint_->getMathEvaluator(label_));
}

MathEvaluator* DConstraintPtr::getEquation() const
{
    return constraint_->getMathEvaluator(label_);
}
