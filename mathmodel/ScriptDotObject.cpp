// Dot objects: copies, rewriting, dispatch and subgroups.
#include "mathmodel/ScriptDotObject.h"

// Keeps the factors of a product as one ordered argument list and wraps each rewritten list in a
// new dot node, so the class survives clone, substitute and eval. Only clone carries the mover and
// target marks over.
const std::string ScriptDotObject::scriptDotClass_ = "dot";

ScriptDotObject::ScriptDotObject(ScriptList* list, bool mover, bool target)
    : ScriptGroupableObject(list, mover, target)
{}
ScriptDotObject::ScriptDotObject(const std::vector<ScriptNode*>& nodes) : ScriptGroupableObject(nodes) {}
ScriptDotObject::ScriptDotObject(ScriptPosition* position, ScriptList* list)
    : ScriptGroupableObject(position, list)
{}
ScriptDotObject::ScriptDotObject(ScriptPosition* position, const std::vector<ScriptNode*>& nodes)
    : ScriptGroupableObject(position, nodes)
{}

ScriptNode* ScriptDotObject::clone()
{
    return new ScriptDotObject(cloneArgs(), isMover(), isTarget());
}

void ScriptDotObject::accept(ScriptNodeVisitor* visitor)
{
    acceptAs(visitor, this, &ScriptDotVisitor::visitDot);
}

ScriptNode* ScriptDotObject::substitute(const ScriptBindingsPtr& bindings)
{
    return new ScriptDotObject(substituteArgs(bindings), false, false);
}

ScriptNode* ScriptDotObject::eval(GEvaluator* evaluator)
{
    return new ScriptDotObject(evalArgs(evaluator), false, false);
}

const std::string& ScriptDotObject::getClass() const
{
    return scriptDotClass_;
}

ScriptGroupableObject* ScriptDotObject::makeSubgroup(ScriptList* run)
{
    // The subgroup takes its position from the run and then the run itself as its argument list.
    // The list is not copied, so a later change to it would also change the subgroup.
    return new ScriptDotObject(spanSubgroup(run), run);
}
