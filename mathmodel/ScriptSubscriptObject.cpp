// Subscripts: the attaching of the base and the hit test.
#include "mathmodel/ScriptSubscriptObject.h"

// Builds subscripts either complete, with the base as first argument, or from a document position
// with the subscript's own parts only. In the second case hasBase_ starts false, and
// attachExpression later puts the base in front and adjusts the span. Code that reads the
// arguments by index has to know which of the two states it is looking at.
const std::string ScriptSubscriptObject::scriptSubscriptClass_ = "subscript";

ScriptSubscriptObject::ScriptSubscriptObject(ScriptList* list, bool mover, bool target)
    : ScriptCompositeObject(list, mover, target), hasBase_(true)
{}
ScriptSubscriptObject::ScriptSubscriptObject(ScriptNode* base, ScriptNode* subscript)
    : ScriptCompositeObject(std::vector<ScriptNode*>{base, subscript}), hasBase_(true)
{}
ScriptSubscriptObject::ScriptSubscriptObject(ScriptNode* base, ScriptNode* first, ScriptNode* second)
    : ScriptCompositeObject(std::vector<ScriptNode*>{base, first, second}), hasBase_(true)
{}
ScriptSubscriptObject::ScriptSubscriptObject(ScriptPosition* position, ScriptNode* subscript)
    : ScriptCompositeObject(position, subscript), hasBase_(false)
{}
ScriptSubscriptObject::ScriptSubscriptObject(ScriptPosition* position, ScriptNode* first, ScriptNode* second)
    : ScriptCompositeObject(position, std::vector<ScriptNode*>{first, second}), hasBase_(false)
{}

ScriptNode* ScriptSubscriptObject::clone()
{
    return new ScriptSubscriptObject(cloneArgs(), isMover(), isTarget());
}

void ScriptSubscriptObject::accept(ScriptNodeVisitor* visitor)
{
    acceptAs(visitor, this, &ScriptSubscriptVisitor::visitSubscript);
}

ScriptNode* ScriptSubscriptObject::substitute(const ScriptBindingsPtr& bindings)
{
    return new ScriptSubscriptObject(substituteArgs(bindings), false, false);
}

ScriptNode* ScriptSubscriptObject::eval(GEvaluator* evaluator)
{
    return new ScriptSubscriptObject(evalArgs(evaluator), false, false);
}

const std::string& ScriptSubscriptObject::getClass() const
{
    return scriptSubscriptClass_;
}

ScriptObject* ScriptSubscriptObject::childContainingRange(int start, int end)
{
    // Only the first argument is offered for a range; a range that it does not cover gives null,
    // even if it lies in the subscript part.
    ScriptNode* base = firstArg();
    return covers(base, start, end) ? asObject(base) : nullptr;
}

void ScriptSubscriptObject::attachExpression(ScriptNode* operand)
{
    // A second base or a null one is ignored, because another prepend would shift the arguments
    // again.
    if (hasBase_ || !operand)
        return;
    hasBase_ = true;
    // With parts {1, 2} and base a, the arguments become {a, 1, 2}, the same order as the
    // constructor with a base and two parts.
    prependOperand(operand);
    spanFromOperand(operand);
}
