// Roots with an index: copies, rewriting and dispatch.
#include "mathmodel/ScriptRootObject.h"

// Builds n-th roots as composites whose arguments are the radicand and then the index, and
// rebuilds them for copying, substitution and evaluation. A clone keeps the mover and target
// flags, while substitution and evaluation return a new root with both flags off.
const std::string ScriptRootObject::scriptRootClass_ = "root";

ScriptRootObject::ScriptRootObject(ScriptList* list, bool mover, bool target)
    : ScriptCompositeObject(list, mover, target)
{}
ScriptRootObject::ScriptRootObject(ScriptNode* radicand, ScriptNode* index)
    : ScriptCompositeObject(std::vector<ScriptNode*>{radicand, index})
{}
ScriptRootObject::ScriptRootObject(ScriptPosition* position, ScriptNode* radicand, ScriptNode* index)
    : ScriptCompositeObject(position, std::vector<ScriptNode*>{radicand, index})
{}

ScriptNode* ScriptRootObject::clone()
{
    return new ScriptRootObject(cloneArgs(), isMover(), isTarget());
}
void ScriptRootObject::accept(ScriptNodeVisitor* visitor)
{
    acceptAs(visitor, this, &ScriptRootVisitor::visitRoot);
}
ScriptNode* ScriptRootObject::substitute(const ScriptBindingsPtr& bindings)
{
    return new ScriptRootObject(substituteArgs(bindings), false, false);
}
ScriptNode* ScriptRootObject::eval(GEvaluator* evaluator)
{
    // Only the arguments are evaluated; what comes back is again a root node, not a number.
    return new ScriptRootObject(evalArgs(evaluator), false, false);
}
const std::string& ScriptRootObject::getClass() const
{
    return scriptRootClass_;
}
