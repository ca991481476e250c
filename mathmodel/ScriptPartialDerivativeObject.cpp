// PartialDerivative objects: construction, copies, rewriting and dispatch.
#include "mathmodel/ScriptPartialDerivativeObject.h"

#include <QPoint>

// Keeps a partial derivative as one argument list with the expression in front and the variable
// pairs after it. That order carries the meaning: hit testing, range lookup and attaching an
// expression all rely on the first place. Substituting and evaluating go through rewritePairs so
// that the pairs survive as elements.
const std::string ScriptPartialDerivativeObject::scriptPartialDerivativeClass_ = "partial";

ScriptPartialDerivativeObject::ScriptPartialDerivativeObject(ScriptList* list, bool mover, bool target)
    : ScriptCompositeObject(list, mover, target)
{}
ScriptPartialDerivativeObject::ScriptPartialDerivativeObject(ScriptNode* expression,
                                                             const std::vector<ScriptNode*>& pairs)
    : ScriptCompositeObject(withExpression(expression, pairs))
{}
// Only the pairs are known here, so the first argument is a pair until attachExpression puts the
// expression in front of it.
ScriptPartialDerivativeObject::ScriptPartialDerivativeObject(ScriptPosition* position,
                                                             const std::vector<ScriptNode*>& pairs)
    : ScriptCompositeObject(position, pairs)
{}
ScriptPartialDerivativeObject::ScriptPartialDerivativeObject(ScriptPosition* position, ScriptNode* expression,
                                                             const std::vector<ScriptNode*>& pairs)
    : ScriptCompositeObject(position, withExpression(expression, pairs))
{}

ScriptNode* ScriptPartialDerivativeObject::clone()
{
    return new ScriptPartialDerivativeObject(cloneArgs(), isMover(), isTarget());
}

void ScriptPartialDerivativeObject::accept(ScriptNodeVisitor* visitor)
{
    acceptAs(visitor, this, &ScriptPartialDerivativeVisitor::visitPartial);
}

ScriptNode* ScriptPartialDerivativeObject::substitute(const ScriptBindingsPtr& bindings)
{
    // The step runs on each top-level argument; a pair is a list, so its own substitute handles
    // the variable and order inside it. The result starts with both drag flags clear.
    return new ScriptPartialDerivativeObject(
        rewritePairs([&](ScriptNode* n) { return n->substitute(bindings); }), false, false);
}

ScriptNode* ScriptPartialDerivativeObject::eval(GEvaluator* evaluator)
{
    return new ScriptPartialDerivativeObject(rewritePairs([&](ScriptNode* n) { return n->eval(evaluator); }),
                                             false, false);
}

const std::string& ScriptPartialDerivativeObject::getClass() const
{
    return scriptPartialDerivativeClass_;
}

ScriptObject* ScriptPartialDerivativeObject::childContaining(const QPoint& point)
{
    std::vector<ScriptNode*> args = args_->elements();
    if (args.empty())
        return nullptr;
    ScriptObject* expression = asObject(args.front());
    // The expression is tested before the variables, so it wins where their areas overlap.
    if (expression && expression->containsPoint(point))
        return expression;
    for (std::size_t i = 1; i < args.size(); ++i) {
        // Only the head of a pair is looked at. For [f, [x, 2], [y, 1]] a point on x gives x,
        // while a point on the 2 gives null.
        auto* pair = dynamic_cast<ScriptList*>(args[i]);
        ScriptObject* variable = pair ? asObject(pair->getHead()) : nullptr;
        if (variable && variable->containsPoint(point))
            return variable;
    }
    return nullptr;
}

ScriptObject* ScriptPartialDerivativeObject::childContainingRange(int start, int end)
{
    ScriptNode* first = firstArg();
    // Only the first argument can be the answer, and it must lie in the same container before the
    // range is compared with it. A range inside a pair gives null.
    return inSameContainer(first) && covers(first, start, end) ? asObject(first) : nullptr;
}

void ScriptPartialDerivativeObject::attachExpression(ScriptNode* operand)
{
    // A null operand leaves the arguments and the position as they were.
    if (!operand)
        return;
    prependOperand(operand);
    extendToOperand(operand);
}

std::vector<ScriptNode*> ScriptPartialDerivativeObject::withExpression(ScriptNode* expression,
                                                                       const std::vector<ScriptNode*>& pairs)
{
    // The expression takes index 0 and the pairs keep their order behind it, so two pairs give
    // three elements.
    std::vector<ScriptNode*> nodes{expression};
    nodes.insert(nodes.end(), pairs.begin(), pairs.end());
    return nodes;
}

ScriptList*
ScriptPartialDerivativeObject::rewritePairs(const std::function<ScriptNode*(ScriptNode*)>& step) const
{
    // Each pair is rewritten as a list of its own and kept as one element, so
    // the splicing of nested lists cannot melt the pairs into the arguments.
    std::vector<ScriptNode*> rewritten;
    for (ScriptNode* arg : args_->elements())
        rewritten.push_back(step(arg));
    // For [f, [x, 2]] the new list still has two elements, not the three of f, x, 2.
    return new ScriptList(rewritten);
}
