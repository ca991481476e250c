// Powers: the attaching of the base, the hit test and the evaluator.
#include "mathmodel/ScriptExponentObject.h"

#include <memory>

#include "mathmodel/MathEvaluator.h"

// Represents powers as a composite node with the base at index 0 and the exponent at index 1. A
// power read from the text starts with the exponent alone, and attachExpression completes it by
// putting the base in front. Until then it cannot make an evaluator.
const std::string ScriptExponentObject::scriptExponentClass_ = "power";

ScriptExponentObject::ScriptExponentObject(ScriptList* list, bool mover, bool target)
    : ScriptCompositeObject(list, mover, target)
{}
ScriptExponentObject::ScriptExponentObject(ScriptNode* base, ScriptNode* exponent)
    : ScriptCompositeObject(std::vector<ScriptNode*>{base, exponent})
{}
ScriptExponentObject::ScriptExponentObject(ScriptPosition* position, ScriptNode* exponent)
    : ScriptCompositeObject(position, exponent)
{}
ScriptExponentObject::ScriptExponentObject(ScriptPosition* position, ScriptNode* base, ScriptNode* exponent)
    : ScriptCompositeObject(position, std::vector<ScriptNode*>{base, exponent})
{}

ScriptNode* ScriptExponentObject::clone()
{
    return new ScriptExponentObject(cloneArgs(), isMover(), isTarget());
}

void ScriptExponentObject::accept(ScriptNodeVisitor* visitor)
{
    acceptAs(visitor, this, &ScriptExponentVisitor::visitExponent);
}

ScriptNode* ScriptExponentObject::substitute(const ScriptBindingsPtr& bindings)
{
    return new ScriptExponentObject(substituteArgs(bindings), false, false);
}

ScriptNode* ScriptExponentObject::eval(GEvaluator* evaluator)
{
    return new ScriptExponentObject(evalArgs(evaluator), false, false);
}

bool ScriptExponentObject::canMakeEvaluator()
{
    return argCount() == 2 && allArgumentsEvaluable();
}

MathEvaluator* ScriptExponentObject::makeEvaluator(NamedVariableLookup* drawing)
{
    // Holding the base here deletes its evaluator if the exponent turns out to have none. It is
    // released only at the point where a new node takes it.
    std::unique_ptr<MathEvaluator> base(evaluatorOf(firstArg(), drawing));
    if (!base)
        return nullptr;
    ScriptObject* exponent = asObject(secondArg());
    if (exponent && exponent->isNumeric()) {
        // The comparison is exact: 2 gives the square and 3 the cube, with no evaluator built for
        // the exponent, while 2.5 goes on to the general power.
        double value = exponent->numericValue();
        if (value == 2.0)
            return MNSquare(base.release());
        if (value == 3.0)
            return MNCube(base.release());
    }
    MathEvaluator* power = evaluatorOf(exponent, drawing);
    return power ? MNPower(base.release(), power) : nullptr;
}

const std::string& ScriptExponentObject::getClass() const
{
    return scriptExponentClass_;
}

ScriptObject* ScriptExponentObject::childContainingRange(int start, int end)
{
    ScriptNode* base = firstArg();
    // Only the base is offered, so a range that it does not cover gives null, even if the exponent
    // would cover it.
    return covers(base, start, end) ? asObject(base) : nullptr;
}

void ScriptExponentObject::attachExpression(ScriptNode* operand)
{
    // One argument means that the base is still to come, so a complete power ignores a further
    // operand. For x squared the arguments go from (2) to (x, 2), and the position then runs from
    // the start of x to the old end.
    if (argCount() != 1 || !operand)
        return;
    prependOperand(operand);
    spanFromOperand(operand);
}
