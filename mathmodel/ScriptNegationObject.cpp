// Negations: numeric value, evaluator and hit test.
#include "mathmodel/ScriptNegationObject.h"

#include "mathmodel/MathEvaluator.h"

// Represents unary minus over one operand. Rewriting keeps the negation as a node, while a number
// comes out in two other ways: directly through numericValue, or through an evaluator that
// multiplies by -1. Both depend on the operand and can be checked beforehand with isNumeric and
// canMakeEvaluator.
const std::string ScriptNegationObject::scriptNegationClass_ = "negation";

ScriptNegationObject::ScriptNegationObject(ScriptNode* operand, bool mover, bool target)
    : ScriptCompositeObject(operand, mover, target)
{}
ScriptNegationObject::ScriptNegationObject(ScriptPosition* position, ScriptNode* operand)
    : ScriptCompositeObject(position, operand)
{}

ScriptNode* ScriptNegationObject::clone()
{
    ScriptNode* operand = firstArg();
    return new ScriptNegationObject(operand ? operand->clone() : nullptr, isMover(), isTarget());
}

void ScriptNegationObject::accept(ScriptNodeVisitor* visitor)
{
    acceptAs(visitor, this, &ScriptNegationVisitor::visitNegation);
}

ScriptNode* ScriptNegationObject::substitute(const ScriptBindingsPtr& bindings)
{
    // The result is still a negation: with x bound to 3, the negation of x becomes the negation of
    // 3, not the integer -3.
    return new ScriptNegationObject(substituteOperand(bindings), false, false);
}

ScriptNode* ScriptNegationObject::eval(GEvaluator* evaluator)
{
    return new ScriptNegationObject(evalOperand(evaluator), false, false);
}

const std::string& ScriptNegationObject::getClass() const
{
    return scriptNegationClass_;
}

bool ScriptNegationObject::canMakeEvaluator()
{
    return canEvaluate(firstArg());
}

MathEvaluator* ScriptNegationObject::makeEvaluator(NamedVariableLookup* drawing)
{
    MathEvaluator* operand = evaluatorOf(firstArg(), drawing);
    // An operand value of 4 gives -1 times 4, that is -4. If the operand has no evaluator, null is
    // passed on and no product is built.
    return operand ? MNTimes(MNConstant(-1.0), operand) : nullptr;
}

ScriptObject* ScriptNegationObject::childContainingRange(int start, int end)
{
    ScriptNode* operand = firstArg();
    // The range is compared only with an operand of the same container. Here the operand itself is
    // the answer, unlike in a marker, which asks its content for a child.
    return inSameContainer(operand) && covers(operand, start, end) ? asObject(operand) : nullptr;
}

bool ScriptNegationObject::isNumeric()
{
    ScriptObject* operand = asObject(firstArg());
    // Nested negations pass the question down until an operand of another kind answers it.
    return operand && operand->isNumeric();
}

// Negates the operand's value, so 2.5 gives -2.5 and a double negation of 4 gives 4 again. A
// missing operand reads like the negation of zero, so ask isNumeric first to tell the two apart.
double ScriptNegationObject::numericValue()
{
    ScriptObject* operand = asObject(firstArg());
    // Unary minus flips the sign bit, so the negation of 0.0 is -0.0.
    return operand ? -operand->numericValue() : -0.0;
}
