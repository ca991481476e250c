// Sum objects: copies, rewriting, dispatch, the evaluator and subgroups.
#include "mathmodel/ScriptSumObject.h"

#include "mathmodel/MathEvaluatorOperators.h"

// Builds sums over a list of terms and rebuilds them for copying, substitution and evaluation, the
// last two with the mover and target flags off. For numbers, it collects the evaluators of the
// terms and joins them in one SumMathEvaluator. For regrouping, it supplies the sum that holds a
// run of terms.
const std::string ScriptSumObject::scriptSumClass_ = "plus";

ScriptSumObject::ScriptSumObject(ScriptList* list, bool mover, bool target)
    : ScriptGroupableObject(list, mover, target)
{}
ScriptSumObject::ScriptSumObject(const std::vector<ScriptNode*>& nodes) : ScriptGroupableObject(nodes) {}
ScriptSumObject::ScriptSumObject(ScriptPosition* position, ScriptList* list)
    : ScriptGroupableObject(position, list)
{}
ScriptSumObject::ScriptSumObject(ScriptPosition* position, const std::vector<ScriptNode*>& nodes)
    : ScriptGroupableObject(position, nodes)
{}

ScriptNode* ScriptSumObject::clone()
{
    return new ScriptSumObject(cloneArgs(), isMover(), isTarget());
}

void ScriptSumObject::accept(ScriptNodeVisitor* visitor)
{
    acceptAs(visitor, this, &ScriptSumVisitor::visitSum);
}

ScriptNode* ScriptSumObject::substitute(const ScriptBindingsPtr& bindings)
{
    return new ScriptSumObject(substituteArgs(bindings), false, false);
}

ScriptNode* ScriptSumObject::eval(GEvaluator* evaluator)
{
    return new ScriptSumObject(evalArgs(evaluator), false, false);
}

bool ScriptSumObject::canMakeEvaluator()
{
    return allArgumentsEvaluable();
}

MathEvaluator* ScriptSumObject::makeEvaluator(NamedVariableLookup* drawing)
{
    // An empty result means there is nothing to add up, and it is reported as null rather than as
    // a sum of zero.
    std::vector<MathEvaluator*> terms = argumentEvaluators(drawing);
    return terms.empty() ? nullptr : new SumMathEvaluator(terms);
}

const std::string& ScriptSumObject::getClass() const
{
    return scriptSumClass_;
}

// Lets the shared grouping code create a group of the right class. For the run {b, c} of a + b + c
// it returns the sum b + c, placed at the span worked out from that run; putting it in the place
// of the run is not done here.
ScriptGroupableObject* ScriptSumObject::makeSubgroup(ScriptList* run)
{
    return new ScriptSumObject(spanSubgroup(run), run);
}
