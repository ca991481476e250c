// Square roots: copies, rewriting and the evaluator.
#include "mathmodel/ScriptSqrtObject.h"

#include "mathmodel/MathEvaluator.h"

// Keeps one radicand as the first argument and wraps a new square root around its cloned,
// substituted or evaluated form. Numeric work takes a separate path: canMakeEvaluator asks the
// radicand, and makeEvaluator wraps the radicand's evaluator.
const std::string ScriptSqrtObject::scriptSqrtClass_ = "sqrt";

ScriptSqrtObject::ScriptSqrtObject(ScriptNode* operand, bool mover, bool target)
    : ScriptCompositeObject(operand, mover, target)
{}
ScriptSqrtObject::ScriptSqrtObject(ScriptPosition* position, ScriptNode* operand)
    : ScriptCompositeObject(position, operand)
{}

ScriptNode* ScriptSqrtObject::clone()
{
    // A missing radicand stays missing in the copy, so the null must be tested before clone is
    // called on it.
    ScriptNode* operand = firstArg();
    return new ScriptSqrtObject(operand ? operand->clone() : nullptr, isMover(), isTarget());
}

void ScriptSqrtObject::accept(ScriptNodeVisitor* visitor)
{
    acceptAs(visitor, this, &ScriptSqrtVisitor::visitSqrt);
}

ScriptNode* ScriptSqrtObject::substitute(const ScriptBindingsPtr& bindings)
{
    return new ScriptSqrtObject(substituteOperand(bindings), false, false);
}

ScriptNode* ScriptSqrtObject::eval(GEvaluator* evaluator)
{
    return new ScriptSqrtObject(evalOperand(evaluator), false, false);
}

const std::string& ScriptSqrtObject::getClass() const
{
    return scriptSqrtClass_;
}

bool ScriptSqrtObject::canMakeEvaluator()
{
    return canEvaluate(firstArg());
}

MathEvaluator* ScriptSqrtObject::makeEvaluator(NamedVariableLookup* drawing)
{
    // Null for the radicand is passed up as null, so callers must expect it.
    MathEvaluator* radicand = evaluatorOf(firstArg(), drawing);
    return radicand ? MNRoot(radicand) : nullptr;
}
