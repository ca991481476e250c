// Groups: transparent matching, the content's evaluator and hit tests.
#include "mathmodel/ScriptGroupObject.h"

#include "mathmodel/ScriptBindings.h"

// Wraps one operand and mostly steps aside for it: other patterns see the content through
// getMatchContent, and evaluators and hit tests come straight from the content. Only match insists
// on the group itself. An empty group can be copied, but it matches no group pattern.
const std::string ScriptGroupObject::scriptGroupClass_ = "group";

ScriptGroupObject::ScriptGroupObject(ScriptNode* operand, bool mover, bool target)
    : ScriptCompositeObject(operand, mover, target)
{}
ScriptGroupObject::ScriptGroupObject(ScriptPosition* position, ScriptNode* operand)
    : ScriptCompositeObject(position, operand)
{}

ScriptNode* ScriptGroupObject::clone()
{
    ScriptNode* operand = firstArg();
    return new ScriptGroupObject(operand ? operand->clone() : nullptr, isMover(), isTarget());
}

void ScriptGroupObject::accept(ScriptNodeVisitor* visitor)
{
    acceptAs(visitor, this, &ScriptGroupVisitor::visitGroup);
}

ScriptNode* ScriptGroupObject::substitute(const ScriptBindingsPtr& bindings)
{
    return new ScriptGroupObject(substituteOperand(bindings), false, false);
}

ScriptNode* ScriptGroupObject::eval(GEvaluator* evaluator)
{
    return new ScriptGroupObject(evalOperand(evaluator), false, false);
}

const std::string& ScriptGroupObject::getClass() const
{
    return scriptGroupClass_;
}

// The subject is cast directly, since its match content would already have lost the group. Then
// one further layer is removed on both sides, so the pattern (a) also matches ((a)): a is compared
// with a. The condition is checked last because it needs the bindings of the match.
ScriptBindingsPtr ScriptGroupObject::match(ScriptNode* subject, const ScriptBindingsPtr& bindings)
{
    auto* group = dynamic_cast<ScriptGroupObject*>(subject);
    ScriptNode* content = firstArg();
    ScriptNode* theirs = group ? group->firstArg() : nullptr;
    if (!group || !content || !theirs)
        return ScriptBindings::fail;
    ScriptBindingsPtr result = content->getMatchContent()->match(theirs->getMatchContent(), bindings);
    if (result == ScriptBindings::fail || !checkCondition(result))
        return ScriptBindings::fail;
    return result;
}

ScriptNode* ScriptGroupObject::getMatchContent()
{
    ScriptNode* content = firstArg();
    // An empty group returns itself, so callers can use the result without a null check.
    return content ? content : this;
}

bool ScriptGroupObject::canMakeEvaluator()
{
    return canEvaluate(firstArg());
}

MathEvaluator* ScriptGroupObject::makeEvaluator(NamedVariableLookup* drawing)
{
    // Grouping does not change a value, so the content's evaluator serves as the group's own.
    return evaluatorOf(firstArg(), drawing);
}

ScriptObject* ScriptGroupObject::childContainingRange(int start, int end)
{
    ScriptObject* content = asObject(firstArg());
    // The range is passed on only when the content shares the group's container, as the indices
    // would otherwise refer to different components.
    return content && inSameContainer(content) ? content->childContainingRange(start, end) : nullptr;
}
