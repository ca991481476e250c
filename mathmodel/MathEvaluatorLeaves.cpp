// Values, copies and derivatives of the leaf evaluators.
#include "mathmodel/MathEvaluatorLeaves.h"

#include "mathmodel/DSet.h"
#include "mathmodel/DVariable.h"

// Leaves end the recursion of the tree operations: each answers from its own field, and a copy is
// a new node without the sibling link of the old one. Differentiation yields 1 for the variable
// asked about and 0 for other values. Gathering variables runs along the sibling chain, so each
// leaf that overrides it must pass the call on.
MathEvaluator* NumberEvaluator::clone() const
{
    return new NumberEvaluator(value_);
}
double NumberEvaluator::evaluate() const
{
    return value_;
}
void NumberEvaluator::gatherVariables(DSet<DVariable*>* set) const
{
    // A number adds nothing itself, but stopping here would lose the variables of later siblings.
    if (nextSibling_)
        nextSibling_->gatherVariables(set);
}
MathEvaluator* NumberEvaluator::partialDerivative(DVariable*) const
{
    return new NumberEvaluator(0.0);
}

MathEvaluator* ReferenceMathEvaluator::clone() const
{
    // The copy reads the same double, so both trees follow its changes and it must outlive both.
    return new ReferenceMathEvaluator(reference_);
}
double ReferenceMathEvaluator::evaluate() const
{
    return *reference_;
}
void ReferenceMathEvaluator::gatherVariables(DSet<DVariable*>* set) const
{
    if (nextSibling_)
        nextSibling_->gatherVariables(set);
}
MathEvaluator* ReferenceMathEvaluator::partialDerivative(DVariable*) const
{
    return new NumberEvaluator(0.0);
}

MathEvaluator* VariableEvaluator::clone() const
{
    return new VariableEvaluator(variable_);
}

MathEvaluator* VariableEvaluator::cloneWithSubstitutions(DVariable* from1, DVariable* to1, DVariable* from2,
                                                         DVariable* to2) const
{
    // One replacement per leaf: x to y together with y to x swaps them. If both sources are equal,
    // the first pair wins.
    if (variable_ == from1)
        return new VariableEvaluator(to1);
    if (variable_ == from2)
        return new VariableEvaluator(to2);
    return new VariableEvaluator(variable_);
}

double VariableEvaluator::evaluate() const
{
    return variable_->getValue();
}
bool VariableEvaluator::contains(DVariable* v) const
{
    return v == variable_;
}

void VariableEvaluator::gatherVariables(DSet<DVariable*>* set) const
{
    set->appendOnce(variable_);
    if (nextSibling_)
        nextSibling_->gatherVariables(set);
}

MathEvaluator* VariableEvaluator::partialDerivative(DVariable* v) const
{
    return new NumberEvaluator(v == variable_ ? 1.0 : 0.0);
}

MathEvaluator* SymbolMathEvaluator::clone() const
{
    return new SymbolMathEvaluator(name_);
}
MathEvaluator* SymbolMathEvaluator::partialDerivative(DVariable*) const
{
    return new NumberEvaluator(0.0);
}

PointMathEvaluator::PointMathEvaluator(MathEvaluator* x, MathEvaluator* y) : MathEvaluator(x)
{
    // x must not be null, since y is reachable only through its sibling link.
    x->setSibling(y);
}

MathEvaluator* PointMathEvaluator::clone() const
{
    return new PointMathEvaluator(cloneChildren());
}
