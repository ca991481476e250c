// LimitParameters objects: construction, copies, rewriting and dispatch.
#include "mathmodel/ScriptLimitParametersObject.h"

#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptBindings.h"

// Holds the variable and the approached value as arguments and the direction beside them in a
// field. Since the direction is no argument, each operation has to deal with it separately: clone,
// substitute and eval pass it on, and match compares it before the arguments are matched.
const std::string ScriptLimitParametersObject::scriptLimitParametersClass_ = "limit_params";

ScriptLimitParametersObject::ScriptLimitParametersObject(ScriptList* list, ScriptAtom* direction, bool mover,
                                                         bool target)
    : ScriptCompositeObject(list, mover, target), direction_(direction)
{}
ScriptLimitParametersObject::ScriptLimitParametersObject(ScriptNode* variable, ScriptNode* value,
                                                         ScriptAtom* direction)
    : ScriptCompositeObject(std::vector<ScriptNode*>{variable, value}), direction_(direction)
{}
ScriptLimitParametersObject::ScriptLimitParametersObject(ScriptPosition* position, ScriptNode* variable,
                                                         ScriptNode* value, ScriptAtom* direction)
    : ScriptCompositeObject(position, std::vector<ScriptNode*>{variable, value}), direction_(direction)
{}

ScriptNode* ScriptLimitParametersObject::clone()
{
    // The direction atom is passed on by pointer and not cloned, because sideOf recognises a side
    // by comparing addresses.
    return new ScriptLimitParametersObject(cloneArgs(), direction_, isMover(), isTarget());
}

void ScriptLimitParametersObject::accept(ScriptNodeVisitor* visitor)
{
    acceptAs(visitor, this, &ScriptLimitParametersVisitor::visitLimitParameters);
}

ScriptNode* ScriptLimitParametersObject::substitute(const ScriptBindingsPtr& bindings)
{
    // Bindings reach the variable and the value only; the direction stays what it was.
    return new ScriptLimitParametersObject(substituteArgs(bindings), direction_, false, false);
}

ScriptNode* ScriptLimitParametersObject::eval(GEvaluator* evaluator)
{
    return new ScriptLimitParametersObject(evalArgs(evaluator), direction_, false, false);
}

const std::string& ScriptLimitParametersObject::getClass() const
{
    return scriptLimitParametersClass_;
}

namespace {
// Any direction but the two sides is the two-sided limit.
ScriptAtom* sideOf(ScriptAtom* direction)
{
    // Null and the undefined atom both give null, so parameters written either way count as the
    // same two-sided direction. The above and below atoms stay themselves and equal only their own
    // side.
    return direction == ScriptAtom::aboveNode || direction == ScriptAtom::belowNode ? direction : nullptr;
}
} // namespace

ScriptBindingsPtr ScriptLimitParametersObject::match(ScriptNode* subject, const ScriptBindingsPtr& bindings)
{
    // Looks at the match content because the subject may be a wrapper, such as a mover pattern,
    // which answers its inner node.
    auto* content =
        subject ? dynamic_cast<ScriptLimitParametersObject*>(subject->getMatchContent()) : nullptr;
    // The sides are compared here because the argument list does not contain them: x approaching 0
    // from above and from below have the same two arguments. With one side above and the other
    // undefined, the match fails before any argument is tried.
    if (!content || sideOf(content->direction_) != sideOf(direction_))
        return ScriptBindings::fail;
    return ScriptCompositeObject::match(subject, bindings);
}
