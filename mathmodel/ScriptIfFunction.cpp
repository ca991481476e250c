// Conditionals that choose a branch.
#include "mathmodel/ScriptIfFunction.h"

#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptNodeVisitor.h"

// Chooses between two branches when it is evaluated, and returns the chosen branch's value instead
// of a new conditional. Copying and substitution work on all three parts, as the choice is not
// known until eval runs. Any part may be null.
const std::string ScriptIfFunction::scriptIfClass_("if");

namespace {
ScriptNode* cloneOf(ScriptNode* node)
{
    return node ? node->clone() : nullptr;
}
ScriptNode* substituteOf(ScriptNode* node, const ScriptBindingsPtr& b)
{
    return node ? node->substitute(b) : nullptr;
}
} // namespace

ScriptIfFunction::ScriptIfFunction(ScriptNode* condition, ScriptNode* thenPart, ScriptNode* elsePart)
    : condition_(condition), then_(thenPart), else_(elsePart)
{}

void ScriptIfFunction::free()
{
    for (ScriptNode* part : {condition_, then_, else_})
        if (part)
            part->free();
    ScriptNode::free();
}

void ScriptIfFunction::validate()
{
    for (ScriptNode* part : {condition_, then_, else_})
        if (part)
            part->validate();
    ScriptNode::validate();
}

ScriptNode* ScriptIfFunction::clone()
{
    return new ScriptIfFunction(cloneOf(condition_), cloneOf(then_), cloneOf(else_));
}

const std::string& ScriptIfFunction::getType() const
{
    return scriptIfClass_;
}

void ScriptIfFunction::accept(ScriptNodeVisitor* visitor)
{
    if (!offerScriptVisitor(visitor, this, &ScriptIfVisitor::visitIf))
        ScriptNode::accept(visitor);
}

ScriptNode* ScriptIfFunction::substitute(const ScriptBindingsPtr& bindings)
{
    return new ScriptIfFunction(substituteOf(condition_, bindings), substituteOf(then_, bindings),
                                substituteOf(else_, bindings));
}

ScriptNode* ScriptIfFunction::eval(GEvaluator* evaluator)
{
    // The condition is compared by pointer with the shared true atom, so it has to evaluate to
    // that very node. A null condition, the undefined atom or any other value takes the else
    // branch.
    ScriptNode* condition = condition_ ? condition_->eval(evaluator) : nullptr;
    ScriptNode* branch = condition == ScriptAtom::trueNode ? then_ : else_;
    // A missing branch gives undefined: without an else, a condition that is not true ends here.
    return branch ? branch->eval(evaluator) : ScriptAtom::undefinedNode;
}
