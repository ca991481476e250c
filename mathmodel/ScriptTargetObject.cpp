// Target patterns: flag-gated matching and transparent rewriting.
#include "mathmodel/ScriptTargetObject.h"

#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptBindings.h"

// Wraps a pattern so that it matches only flagged subjects, and otherwise stands aside: match
// content, substitution and evaluation all go to the inner pattern.
const std::string ScriptTargetObject::scriptTargetClass_ = "target";

ScriptTargetObject::ScriptTargetObject(ScriptNode* inner) : ScriptCompositeObject(inner, false, false) {}

ScriptNode* ScriptTargetObject::clone()
{
    ScriptNode* inner = firstArg();
    return new ScriptTargetObject(inner ? inner->clone() : nullptr);
}

void ScriptTargetObject::accept(ScriptNodeVisitor* visitor)
{
    acceptAs(visitor, this, &ScriptTargetVisitor::visitTarget);
}

ScriptBindingsPtr ScriptTargetObject::match(ScriptNode* subject, const ScriptBindingsPtr& bindings)
{
    ScriptObject* object = asObject(subject);
    ScriptNode* inner = firstArg();
    // The flag is read from the subject itself, before any unwrapping. The inner pattern then
    // matches that same subject, so both conditions must hold.
    if (!object || !object->isTarget() || !inner)
        return ScriptBindings::fail;
    return inner->match(subject, bindings);
}

ScriptNode* ScriptTargetObject::getMatchContent()
{
    ScriptNode* inner = firstArg();
    // An empty wrapper returns itself, so callers that use the content directly never get null
    // from here.
    return inner ? inner : this;
}

ScriptNode* ScriptTargetObject::substitute(const ScriptBindingsPtr& bindings)
{
    ScriptNode* inner = firstArg();
    // With no inner pattern the shared undefined node is the result, rather than null.
    return inner ? inner->substitute(bindings) : ScriptAtom::undefinedNode;
}

ScriptNode* ScriptTargetObject::eval(GEvaluator* evaluator)
{
    ScriptNode* inner = firstArg();
    return inner ? inner->eval(evaluator) : ScriptAtom::undefinedNode;
}

const std::string& ScriptTargetObject::getClass() const
{
    return scriptTargetClass_;
}

ScriptObject* ScriptTargetObject::childContainingRange(int start, int end)
{
    ScriptObject* inner = asObject(firstArg());
    // The range is passed on only if the inner object lies in the same container as the wrapper,
    // since start and end would otherwise refer to another text.
    return inner && inSameContainer(inner) ? inner->childContainingRange(start, end) : nullptr;
}
