// Factorials: copies, rewriting and the hit test.
#include "mathmodel/ScriptFactorialObject.h"

// Wraps one operand and rewrites it through the base's single-operand helpers, not the list ones,
// so a sequence pattern stays one argument and is not spliced into several.
const std::string ScriptFactorialObject::scriptFactorialClass_ = "factorial";

ScriptFactorialObject::ScriptFactorialObject(ScriptNode* operand, bool mover, bool target)
    : ScriptCompositeObject(operand, mover, target)
{}
ScriptFactorialObject::ScriptFactorialObject(ScriptPosition* position, ScriptNode* operand)
    : ScriptCompositeObject(position, operand)
{}

ScriptNode* ScriptFactorialObject::clone()
{
    ScriptNode* operand = firstArg();
    // With no operand the copy is built from null, which avoids a call through a null pointer.
    return new ScriptFactorialObject(operand ? operand->clone() : nullptr, isMover(), isTarget());
}

void ScriptFactorialObject::accept(ScriptNodeVisitor* visitor)
{
    acceptAs(visitor, this, &ScriptFactorialVisitor::visitFactorial);
}

ScriptNode* ScriptFactorialObject::substitute(const ScriptBindingsPtr& bindings)
{
    return new ScriptFactorialObject(substituteOperand(bindings), false, false);
}

ScriptNode* ScriptFactorialObject::eval(GEvaluator* evaluator)
{
    return new ScriptFactorialObject(evalOperand(evaluator), false, false);
}

const std::string& ScriptFactorialObject::getClass() const
{
    return scriptFactorialClass_;
}

ScriptObject* ScriptFactorialObject::childContainingRange(int start, int end)
{
    ScriptNode* operand = firstArg();
    // The operand must cover the whole range: one at components 3 to 5 is returned for 4..5, but
    // 4..6 gives null.
    return covers(operand, start, end) ? asObject(operand) : nullptr;
}
