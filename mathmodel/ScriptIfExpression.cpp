// Symbolic conditionals.
#include "mathmodel/ScriptIfExpression.h"

#include "mathmodel/ScriptNodeVisitor.h"

// Carries a condition and two branches through substitution and evaluation without ever choosing
// between them. Each step builds a new node from the processed parts, so even a condition that
// evaluates to true leaves a conditional behind. A part may be null, and it then stays null in
// every copy.
const std::string ScriptIfExpression::scriptIfObjectClass_("ifelse");

namespace {
ScriptNode* cloneOf(ScriptNode* node)
{
    return node ? node->clone() : nullptr;
}
ScriptNode* substituteOf(ScriptNode* node, const ScriptBindingsPtr& b)
{
    return node ? node->substitute(b) : nullptr;
}
// A missing part stays missing: a conditional without an else evaluates to one without an else.
ScriptNode* evalOf(ScriptNode* node, GEvaluator* evaluator)
{
    return node ? node->eval(evaluator) : nullptr;
}
} // namespace

ScriptIfExpression::ScriptIfExpression(ScriptNode* condition, ScriptNode* thenPart, ScriptNode* elsePart)
    : condition_(condition), then_(thenPart), else_(elsePart)
{}

void ScriptIfExpression::free()
{
    for (ScriptNode* part : {condition_, then_, else_})
        if (part)
            part->free();
    ScriptNode::free();
}

void ScriptIfExpression::validate()
{
    for (ScriptNode* part : {condition_, then_, else_})
        if (part)
            part->validate();
    ScriptNode::validate();
}

ScriptNode* ScriptIfExpression::clone()
{
    return new ScriptIfExpression(cloneOf(condition_), cloneOf(then_), cloneOf(else_));
}

const std::string& ScriptIfExpression::getType() const
{
    return scriptIfObjectClass_;
}

void ScriptIfExpression::accept(ScriptNodeVisitor* visitor)
{
    if (!offerScriptVisitor(visitor, this, &ScriptIfObjectVisitor::visitIfObject))
        ScriptNode::accept(visitor);
}

ScriptNode* ScriptIfExpression::substitute(const ScriptBindingsPtr& bindings)
{
    return new ScriptIfExpression(substituteOf(condition_, bindings), substituteOf(then_, bindings),
                                  substituteOf(else_, bindings));
}

ScriptNode* ScriptIfExpression::eval(GEvaluator* evaluator)
{
    // C++ does not fix the order in which constructor arguments are evaluated, so separate
    // statements keep it at condition, then, else. This matters when evaluating a part has
    // effects, such as a function clause that defines a global.
    ScriptNode* condition = evalOf(condition_, evaluator);
    ScriptNode* thenPart = evalOf(then_, evaluator);
    ScriptNode* elsePart = evalOf(else_, evaluator);
    return new ScriptIfExpression(condition, thenPart, elsePart);
}
