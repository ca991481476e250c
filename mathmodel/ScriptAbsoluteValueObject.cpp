// Absolute values: copies, rewriting and the evaluator.
#include "mathmodel/ScriptAbsoluteValueObject.h"

#include "mathmodel/MathEvaluator.h"

// Implements a one-operand composite whose operand sits in the inherited argument list and is
// reached through firstArg. Copying, substitution and evaluation each build a new node around the
// processed operand, and numeric evaluation wraps the operand's evaluator in MNAbs.
const std::string ScriptAbsoluteValueObject::scriptAbsoluteValueClass_ = "abs";

ScriptAbsoluteValueObject::ScriptAbsoluteValueObject(ScriptNode* operand, bool mover, bool target)
    : ScriptCompositeObject(operand, mover, target)
{}
ScriptAbsoluteValueObject::ScriptAbsoluteValueObject(ScriptPosition* position, ScriptNode* operand)
    : ScriptCompositeObject(position, operand)
{}

ScriptNode* ScriptAbsoluteValueObject::clone()
{
    // With no argument the operand is null, and the copy is built around null instead of calling
    // clone on it.
    ScriptNode* operand = firstArg();
    return new ScriptAbsoluteValueObject(operand ? operand->clone() : nullptr, isMover(), isTarget());
}

void ScriptAbsoluteValueObject::accept(ScriptNodeVisitor* visitor)
{
    acceptAs(visitor, this, &ScriptAbsoluteValueVisitor::visitAbsoluteValue);
}

ScriptNode* ScriptAbsoluteValueObject::substitute(const ScriptBindingsPtr& bindings)
{
    // The mover and target flags are dropped here and in eval; only clone carries them over.
    return new ScriptAbsoluteValueObject(substituteOperand(bindings), false, false);
}

ScriptNode* ScriptAbsoluteValueObject::eval(GEvaluator* evaluator)
{
    return new ScriptAbsoluteValueObject(evalOperand(evaluator), false, false);
}

const std::string& ScriptAbsoluteValueObject::getClass() const
{
    return scriptAbsoluteValueClass_;
}

bool ScriptAbsoluteValueObject::canMakeEvaluator()
{
    return canEvaluate(firstArg());
}

MathEvaluator* ScriptAbsoluteValueObject::makeEvaluator(NamedVariableLookup* drawing)
{
    MathEvaluator* operand = evaluatorOf(firstArg(), drawing);
    // A null from the operand is passed up, so MNAbs is never handed one.
    return operand ? MNAbs(operand) : nullptr;
}
