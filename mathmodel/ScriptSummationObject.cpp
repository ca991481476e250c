// Summation objects: construction, copies, rewriting and dispatch.
#include "mathmodel/ScriptSummationObject.h"

// Builds summations in two stages. One made from a document position holds index, lower and upper
// bound, and attachExpression then puts the summand in front; one made from nodes has all four
// from the start. Substitution and evaluation rebuild the summation around new arguments and drop
// the mover and target flags.
const std::string ScriptSummationObject::scriptSummationClass_ = "summation";

ScriptSummationObject::ScriptSummationObject(ScriptList* list, bool mover, bool target)
    : ScriptCompositeObject(list, mover, target)
{}
ScriptSummationObject::ScriptSummationObject(ScriptNode* summand, ScriptNode* index, ScriptNode* lower,
                                             ScriptNode* upper)
    : ScriptCompositeObject(std::vector<ScriptNode*>{summand, index, lower, upper})
{}
ScriptSummationObject::ScriptSummationObject(ScriptPosition* position, ScriptNode* index, ScriptNode* lower,
                                             ScriptNode* upper)
    : ScriptCompositeObject(position, std::vector<ScriptNode*>{index, lower, upper})
{}

ScriptNode* ScriptSummationObject::clone()
{
    return new ScriptSummationObject(cloneArgs(), isMover(), isTarget());
}

void ScriptSummationObject::accept(ScriptNodeVisitor* visitor)
{
    acceptAs(visitor, this, &ScriptSummationVisitor::visitSummation);
}

ScriptNode* ScriptSummationObject::substitute(const ScriptBindingsPtr& bindings)
{
    return new ScriptSummationObject(substituteArgs(bindings), false, false);
}

ScriptNode* ScriptSummationObject::eval(GEvaluator* evaluator)
{
    return new ScriptSummationObject(evalArgs(evaluator), false, false);
}

const std::string& ScriptSummationObject::getClass() const
{
    return scriptSummationClass_;
}

ScriptObject* ScriptSummationObject::childContainingRange(int start, int end)
{
    // Only the first argument is tested, so a range inside the bounds of a complete summation
    // gives null.
    ScriptNode* first = firstArg();
    return covers(first, start, end) ? asObject(first) : nullptr;
}

void ScriptSummationObject::attachExpression(ScriptNode* operand)
{
    if (!operand)
        return;
    // For a sum of i^2 with i from 1 to 5, {i, 1, 5} becomes {i^2, i, 1, 5}, the order of the
    // four-node constructor. No flag records the attachment, so call this once only: each further
    // operand would shift the arguments again.
    prependOperand(operand);
    extendToOperand(operand);
}
