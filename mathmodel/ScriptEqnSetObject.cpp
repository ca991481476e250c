// EqnSet objects: construction, copies, rewriting and dispatch.
#include "mathmodel/ScriptEqnSetObject.h"

// Carries equations as the arguments of a composite node and adds the class text, the visitor call
// and the wrapping of rewritten lists in a node of the same class. Matching and assigning are left
// to the base.
const std::string ScriptEqnSetObject::scriptEqnSetClass_ = "eqnset";

ScriptEqnSetObject::ScriptEqnSetObject(ScriptList* list, bool mover, bool target)
    : ScriptCompositeObject(list, mover, target)
{}
ScriptEqnSetObject::ScriptEqnSetObject(const std::vector<ScriptNode*>& nodes) : ScriptCompositeObject(nodes)
{}
ScriptEqnSetObject::ScriptEqnSetObject(ScriptPosition* position, const std::vector<ScriptNode*>& nodes)
    : ScriptCompositeObject(position, nodes)
{}

ScriptNode* ScriptEqnSetObject::clone()
{
    return new ScriptEqnSetObject(cloneArgs(), isMover(), isTarget());
}

void ScriptEqnSetObject::accept(ScriptNodeVisitor* visitor)
{
    acceptAs(visitor, this, &ScriptEqnSetVisitor::visitEqnSet);
}

ScriptNode* ScriptEqnSetObject::substitute(const ScriptBindingsPtr& bindings)
{
    // Nested lists are spliced, so in a set of two equations, one that becomes a list of three
    // leaves four arguments, not two.
    return new ScriptEqnSetObject(substituteArgs(bindings), false, false);
}

ScriptNode* ScriptEqnSetObject::eval(GEvaluator* evaluator)
{
    return new ScriptEqnSetObject(evalArgs(evaluator), false, false);
}

const std::string& ScriptEqnSetObject::getClass() const
{
    return scriptEqnSetClass_;
}
