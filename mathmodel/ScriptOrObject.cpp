// Or objects: copies, rewriting, dispatch and subgroups.
#include "mathmodel/ScriptOrObject.h"

// Builds logical or nodes on the groupable base, which works on the argument list. Copying,
// substituting and evaluating each return a new node around a list the base helpers produce.
const std::string ScriptOrObject::scriptOrClass_ = "or";

ScriptOrObject::ScriptOrObject(ScriptList* list, bool mover, bool target)
    : ScriptGroupableObject(list, mover, target)
{}
ScriptOrObject::ScriptOrObject(const std::vector<ScriptNode*>& nodes) : ScriptGroupableObject(nodes) {}
ScriptOrObject::ScriptOrObject(ScriptPosition* position, ScriptList* list)
    : ScriptGroupableObject(position, list)
{}
ScriptOrObject::ScriptOrObject(ScriptPosition* position, const std::vector<ScriptNode*>& nodes)
    : ScriptGroupableObject(position, nodes)
{}

ScriptNode* ScriptOrObject::clone()
{
    // The copy keeps the drag flags but is given no position; substitute and eval clear the flags
    // as well.
    return new ScriptOrObject(cloneArgs(), isMover(), isTarget());
}

void ScriptOrObject::accept(ScriptNodeVisitor* visitor)
{
    acceptAs(visitor, this, &ScriptOrVisitor::visitOr);
}

ScriptNode* ScriptOrObject::substitute(const ScriptBindingsPtr& bindings)
{
    return new ScriptOrObject(substituteArgs(bindings), false, false);
}

ScriptNode* ScriptOrObject::eval(GEvaluator* evaluator)
{
    return new ScriptOrObject(evalArgs(evaluator), false, false);
}

const std::string& ScriptOrObject::getClass() const
{
    return scriptOrClass_;
}

ScriptGroupableObject* ScriptOrObject::makeSubgroup(ScriptList* run)
{
    // The subgroup takes the run list itself, not a copy, and gets its position from spanSubgroup
    // for that same run.
    return new ScriptOrObject(spanSubgroup(run), run);
}
