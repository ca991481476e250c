// Integral objects: construction, copies, rewriting and dispatch.
#include "mathmodel/ScriptIntegralObject.h"

// Stores an integral as a flat argument list in the order integrand, variable, lower bound, upper
// bound. Copying, substitution and evaluation pass the whole list through the base class's helpers
// and wrap the result again, so the same code serves integrals with and without bounds.
const std::string ScriptIntegralObject::scriptIntegralClass_ = "integral";

ScriptIntegralObject::ScriptIntegralObject(ScriptList* list, bool mover, bool target)
    : ScriptCompositeObject(list, mover, target)
{}
// Without bounds the list has two elements; the bounds are left out, not stored as nulls.
ScriptIntegralObject::ScriptIntegralObject(ScriptNode* integrand, ScriptNode* variable)
    : ScriptCompositeObject(std::vector<ScriptNode*>{integrand, variable})
{}
// The bounds come after the variable, so integrand and variable keep the same places in both
// forms.
ScriptIntegralObject::ScriptIntegralObject(ScriptNode* integrand, ScriptNode* variable, ScriptNode* lower,
                                           ScriptNode* upper)
    : ScriptCompositeObject(std::vector<ScriptNode*>{integrand, variable, lower, upper})
{}
ScriptIntegralObject::ScriptIntegralObject(ScriptPosition* position, ScriptNode* integrand,
                                           ScriptNode* variable)
    : ScriptCompositeObject(position, std::vector<ScriptNode*>{integrand, variable})
{}
ScriptIntegralObject::ScriptIntegralObject(ScriptPosition* position, ScriptNode* integrand,
                                           ScriptNode* variable, ScriptNode* lower, ScriptNode* upper)
    : ScriptCompositeObject(position, std::vector<ScriptNode*>{integrand, variable, lower, upper})
{}

ScriptNode* ScriptIntegralObject::clone()
{
    return new ScriptIntegralObject(cloneArgs(), isMover(), isTarget());
}

void ScriptIntegralObject::accept(ScriptNodeVisitor* visitor)
{
    acceptAs(visitor, this, &ScriptIntegralVisitor::visitIntegral);
}

ScriptNode* ScriptIntegralObject::substitute(const ScriptBindingsPtr& bindings)
{
    // Rewritten integrals start unmarked, whereas clone keeps the mover and target marks.
    return new ScriptIntegralObject(substituteArgs(bindings), false, false);
}

ScriptNode* ScriptIntegralObject::eval(GEvaluator* evaluator)
{
    return new ScriptIntegralObject(evalArgs(evaluator), false, false);
}

const std::string& ScriptIntegralObject::getClass() const
{
    return scriptIntegralClass_;
}
