// Fractions: copies, rewriting, the evaluator and the hit test.
#include "mathmodel/ScriptFractionObject.h"

#include <memory>

#include "mathmodel/MathEvaluator.h"

// Represents fractions as a composite node with the numerator at index 0 and the denominator at
// index 1, an order that the evaluator and the hit test both rely on. Cloning and rewriting pass
// whole argument lists on, so they work for any number of arguments, while evaluation is offered
// for exactly two.
const std::string ScriptFractionObject::scriptFractionClass_ = "fraction";

ScriptFractionObject::ScriptFractionObject(ScriptList* list, bool mover, bool target)
    : ScriptCompositeObject(list, mover, target)
{}
ScriptFractionObject::ScriptFractionObject(ScriptNode* numerator, ScriptNode* denominator)
    : ScriptCompositeObject(std::vector<ScriptNode*>{numerator, denominator})
{}
ScriptFractionObject::ScriptFractionObject(ScriptPosition* position, ScriptNode* numerator,
                                           ScriptNode* denominator)
    : ScriptCompositeObject(position, std::vector<ScriptNode*>{numerator, denominator})
{}

ScriptNode* ScriptFractionObject::clone()
{
    return new ScriptFractionObject(cloneArgs(), isMover(), isTarget());
}

void ScriptFractionObject::accept(ScriptNodeVisitor* visitor)
{
    acceptAs(visitor, this, &ScriptFractionVisitor::visitFraction);
}

ScriptNode* ScriptFractionObject::substitute(const ScriptBindingsPtr& bindings)
{
    return new ScriptFractionObject(substituteArgs(bindings), false, false);
}

ScriptNode* ScriptFractionObject::eval(GEvaluator* evaluator)
{
    return new ScriptFractionObject(evalArgs(evaluator), false, false);
}

bool ScriptFractionObject::canMakeEvaluator()
{
    // The count is tested here and not in makeEvaluator, which reads the first two arguments and
    // would leave out a third.
    return argCount() == 2 && allArgumentsEvaluable();
}

MathEvaluator* ScriptFractionObject::makeEvaluator(NamedVariableLookup* drawing)
{
    // The numerator's evaluator is held so that it is deleted if the denominator cannot make one.
    // The release happens only once both exist.
    std::unique_ptr<MathEvaluator> numerator(evaluatorOf(firstArg(), drawing));
    if (!numerator)
        return nullptr;
    MathEvaluator* denominator = evaluatorOf(secondArg(), drawing);
    return denominator ? MNDivide(numerator.release(), denominator) : nullptr;
}

const std::string& ScriptFractionObject::getClass() const
{
    return scriptFractionClass_;
}

ScriptObject* ScriptFractionObject::childContainingRange(int start, int end)
{
    // The numerator is tried first. The container test is needed beside the range test, since
    // component numbers alone could also fit a part whose text lies in another container.
    for (ScriptNode* part : {firstArg(), secondArg()})
        if (inSameContainer(part) && covers(part, start, end))
            return asObject(part);
    return nullptr;
}
