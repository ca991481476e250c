// Product objects: copies, rewriting, dispatch, the evaluator and subgroups.
#include "mathmodel/ScriptProductObject.h"

#include "mathmodel/MathEvaluatorOperators.h"

// Builds products on the groupable base, which does the work on the arguments; most methods here
// wrap the list it returns in a new product. clone keeps the mover and target flags, while
// substitute and eval clear them. For numeric work, canMakeEvaluator tells whether the arguments
// can be evaluated and makeEvaluator combines their evaluators into one.
const std::string ScriptProductObject::scriptProductClass_ = "times";

ScriptProductObject::ScriptProductObject(ScriptList* list, bool mover, bool target)
    : ScriptGroupableObject(list, mover, target)
{}
ScriptProductObject::ScriptProductObject(const std::vector<ScriptNode*>& nodes) : ScriptGroupableObject(nodes)
{}
ScriptProductObject::ScriptProductObject(ScriptPosition* position, ScriptList* list)
    : ScriptGroupableObject(position, list)
{}
ScriptProductObject::ScriptProductObject(ScriptPosition* position, const std::vector<ScriptNode*>& nodes)
    : ScriptGroupableObject(position, nodes)
{}

ScriptNode* ScriptProductObject::clone()
{
    return new ScriptProductObject(cloneArgs(), isMover(), isTarget());
}

void ScriptProductObject::accept(ScriptNodeVisitor* visitor)
{
    acceptAs(visitor, this, &ScriptProductVisitor::visitProduct);
}

ScriptNode* ScriptProductObject::substitute(const ScriptBindingsPtr& bindings)
{
    return new ScriptProductObject(substituteArgs(bindings), false, false);
}

// The factors are evaluated but not multiplied: the result is still a product, with 2 and 3 kept
// as two arguments rather than turned into 6.
ScriptNode* ScriptProductObject::eval(GEvaluator* evaluator)
{
    return new ScriptProductObject(evalArgs(evaluator), false, false);
}

bool ScriptProductObject::canMakeEvaluator()
{
    return allArgumentsEvaluable();
}

MathEvaluator* ScriptProductObject::makeEvaluator(NamedVariableLookup* drawing)
{
    std::vector<MathEvaluator*> terms = argumentEvaluators(drawing);
    // No terms gives null instead of an evaluator over nothing, so a caller has to test the
    // result.
    return terms.empty() ? nullptr : new ProductMathEvaluator(terms);
}

const std::string& ScriptProductObject::getClass() const
{
    return scriptProductClass_;
}

// The run is passed on without cloning, so the subgroup uses the caller's own list and factors.
// Being a product again, it can be grouped further.
ScriptGroupableObject* ScriptProductObject::makeSubgroup(ScriptList* run)
{
    return new ScriptProductObject(spanSubgroup(run), run);
}
