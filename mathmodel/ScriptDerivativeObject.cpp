// Derivative objects: construction, copies, rewriting and dispatch.
#include "mathmodel/ScriptDerivativeObject.h"

#include "mathmodel/ScriptBindings.h"

// Builds derivatives as composite nodes whose arguments are the expression, the variable and the
// order. A node made from a position with only the variable and the order has the variable at
// index 0 until attachExpression puts the expression in front, and getOrder gives null until then.
// Rewriting wraps new argument lists in new nodes of the same class.
const std::string ScriptDerivativeObject::scriptDerivativeClass_ = "derivative";

ScriptDerivativeObject::ScriptDerivativeObject(ScriptList* list, bool mover, bool target)
    : ScriptCompositeObject(list, mover, target)
{}
ScriptDerivativeObject::ScriptDerivativeObject(ScriptNode* expression, ScriptNode* variable,
                                               ScriptNode* order)
    : ScriptCompositeObject(std::vector<ScriptNode*>{expression, variable, order})
{}
ScriptDerivativeObject::ScriptDerivativeObject(ScriptPosition* position, ScriptNode* variable,
                                               ScriptNode* order)
    : ScriptCompositeObject(position, std::vector<ScriptNode*>{variable, order})
{}
ScriptDerivativeObject::ScriptDerivativeObject(ScriptPosition* position, ScriptNode* expression,
                                               ScriptNode* variable, ScriptNode* order)
    : ScriptCompositeObject(position, std::vector<ScriptNode*>{expression, variable, order})
{}

ScriptNode* ScriptDerivativeObject::clone()
{
    // The copy keeps the mover and target marks, whereas the results of substitute and eval start
    // with both false.
    return new ScriptDerivativeObject(cloneArgs(), isMover(), isTarget());
}

void ScriptDerivativeObject::accept(ScriptNodeVisitor* visitor)
{
    acceptAs(visitor, this, &ScriptDerivativeVisitor::visitDerivative);
}

ScriptNode* ScriptDerivativeObject::substitute(const ScriptBindingsPtr& bindings)
{
    return new ScriptDerivativeObject(substituteArgs(bindings), false, false);
}

ScriptNode* ScriptDerivativeObject::eval(GEvaluator* evaluator)
{
    return new ScriptDerivativeObject(evalArgs(evaluator), false, false);
}

const std::string& ScriptDerivativeObject::getClass() const
{
    return scriptDerivativeClass_;
}

ScriptBindingsPtr ScriptDerivativeObject::match(ScriptNode* subject, const ScriptBindingsPtr& bindings)
{
    // A null subject, or one whose match content is of another class, fails before the argument
    // lists are compared.
    auto* content = subject ? dynamic_cast<ScriptDerivativeObject*>(subject->getMatchContent()) : nullptr;
    return content ? args_->match(content->args_, bindings) : ScriptBindings::fail;
}

ScriptObject* ScriptDerivativeObject::childContainingRange(int start, int end)
{
    // Only the first argument is offered for selection, so a range inside the variable or the
    // order gives null.
    ScriptNode* first = firstArg();
    return inSameContainer(first) && covers(first, start, end) ? asObject(first) : nullptr;
}

void ScriptDerivativeObject::attachExpression(ScriptNode* operand)
{
    if (!operand)
        return;
    // The expression is written after the operator, so the position keeps its start and is
    // stretched to the operand's end. Arguments (x, 2) become (operand, x, 2), which moves the
    // order 2 to the index that getOrder reads.
    prependOperand(operand);
    extendToOperand(operand);
}
