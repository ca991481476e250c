// Limit objects: construction, copies, rewriting and dispatch.
#include "mathmodel/ScriptLimitObject.h"

#include "mathmodel/ScriptLimitParametersObject.h"

// Keeps a limit as an ordered pair of arguments: the expression, then one parameters object. A
// limit made from the parameters alone has them as first argument until attachExpression puts the
// expression in front. Rewriting builds a new node from the rewritten arguments and clears the
// mover and target flags, while clone carries them over.
const std::string ScriptLimitObject::scriptLimitClass_ = "limit";

ScriptLimitObject::ScriptLimitObject(ScriptList* list, bool mover, bool target)
    : ScriptCompositeObject(list, mover, target)
{}
// Wraps variable, value and direction in a parameters object of their own, so the limit has two
// arguments and not four.
ScriptLimitObject::ScriptLimitObject(ScriptNode* expression, ScriptNode* variable, ScriptNode* value,
                                     ScriptAtom* direction)
    : ScriptCompositeObject(
        std::vector<ScriptNode*>{expression, new ScriptLimitParametersObject(variable, value, direction)})
{}
ScriptLimitObject::ScriptLimitObject(ScriptPosition* position, ScriptLimitParametersObject* parameters)
    : ScriptCompositeObject(position, parameters)
{}

ScriptNode* ScriptLimitObject::clone()
{
    return new ScriptLimitObject(cloneArgs(), isMover(), isTarget());
}

void ScriptLimitObject::accept(ScriptNodeVisitor* visitor)
{
    acceptAs(visitor, this, &ScriptLimitVisitor::visitLimit);
}

ScriptNode* ScriptLimitObject::substitute(const ScriptBindingsPtr& bindings)
{
    return new ScriptLimitObject(substituteArgs(bindings), false, false);
}

ScriptNode* ScriptLimitObject::eval(GEvaluator* evaluator)
{
    return new ScriptLimitObject(evalArgs(evaluator), false, false);
}

const std::string& ScriptLimitObject::getClass() const
{
    return scriptLimitClass_;
}

ScriptObject* ScriptLimitObject::childContainingRange(int start, int end)
{
    ScriptNode* first = firstArg();
    return covers(first, start, end) ? asObject(first) : nullptr;
}

void ScriptLimitObject::attachExpression(ScriptNode* operand)
{
    // A null operand leaves the limit with its parameters only.
    if (!operand)
        return;
    // The expression has to go in front: [parameters] becomes [expression, parameters], the order
    // the four-node constructor builds.
    prependOperand(operand);
    extendToOperand(operand);
}
