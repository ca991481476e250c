// Prime objects: construction, copies, rewriting and dispatch.
#include "mathmodel/ScriptPrimeObject.h"

#include "mathmodel/ScriptBindings.h"

// Keeps a prime form in one argument list whose length tells its state: one argument is the order
// alone, two are the expression and then the order. attachExpression takes a form from the first
// state to the second. The rewriting methods each build a new object; clone carries the mover and
// target flags over, while substitute and eval clear them.
const std::string ScriptPrimeObject::scriptPrimeClass_ = "prime";

ScriptPrimeObject::ScriptPrimeObject(ScriptList* list, bool mover, bool target)
    : ScriptCompositeObject(list, mover, target)
{}
ScriptPrimeObject::ScriptPrimeObject(ScriptNode* expression, ScriptNode* order)
    : ScriptCompositeObject(std::vector<ScriptNode*>{expression, order})
{}
ScriptPrimeObject::ScriptPrimeObject(ScriptPosition* position, ScriptNode* order)
    : ScriptCompositeObject(position, order)
{}

ScriptNode* ScriptPrimeObject::clone()
{
    return new ScriptPrimeObject(cloneArgs(), isMover(), isTarget());
}

void ScriptPrimeObject::accept(ScriptNodeVisitor* visitor)
{
    acceptAs(visitor, this, &ScriptPrimeVisitor::visitPrime);
}

ScriptNode* ScriptPrimeObject::substitute(const ScriptBindingsPtr& bindings)
{
    return new ScriptPrimeObject(substituteArgs(bindings), false, false);
}

ScriptNode* ScriptPrimeObject::eval(GEvaluator* evaluator)
{
    return new ScriptPrimeObject(evalArgs(evaluator), false, false);
}

const std::string& ScriptPrimeObject::getClass() const
{
    return scriptPrimeClass_;
}

ScriptBindingsPtr ScriptPrimeObject::match(ScriptNode* subject, const ScriptBindingsPtr& bindings)
{
    // The cast is made on the subject's match content, not on the subject itself. A null subject
    // or content of another class fails before the argument lists are compared.
    auto* content = subject ? dynamic_cast<ScriptPrimeObject*>(subject->getMatchContent()) : nullptr;
    return content ? args_->match(content->args_, bindings) : ScriptBindings::fail;
}

ScriptObject* ScriptPrimeObject::childContainingRange(int start, int end)
{
    // Only the first argument is tried, so a range it does not cover gives null, even one inside
    // the order that follows it.
    ScriptNode* first = firstArg();
    return covers(first, start, end) ? asObject(first) : nullptr;
}

void ScriptPrimeObject::attachExpression(ScriptNode* operand)
{
    // Two arguments mean an expression is already there: a second call leaves (f, 2) as it is.
    if (argCount() != 1 || !operand)
        return;
    // The operand goes in front, so (2) becomes (f, 2), the same layout the two-node constructor
    // builds.
    prependOperand(operand);
    spanFromOperand(operand);
}
