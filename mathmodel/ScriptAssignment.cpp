// Assignments of the rule language.
#include "mathmodel/ScriptAssignment.h"

#include <boost/make_shared.hpp>

#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptBindings.h"
#include "mathmodel/ScriptNodeVisitor.h"
#include "mathmodel/ScriptVariable.h"

// Carries a rule-language assignment through its two uses. In a clause body doAssignment fills the
// bindings into the value, evaluates it and hands the result to the var's assign; standing alone,
// eval does this from a fresh root chain. The var and the value are dereferenced without a check,
// so neither may be null.
const std::string ScriptAssignment::scriptAssignmentType_("assign");

ScriptAssignment::ScriptAssignment(ScriptNode* var, ScriptNode* value) : var_(var), value_(value) {}

void ScriptAssignment::free()
{
    var_->free();
    value_->free();
    ScriptNode::free();
}

void ScriptAssignment::validate()
{
    var_->validate();
    value_->validate();
    ScriptNode::validate();
}

ScriptNode* ScriptAssignment::clone()
{
    return new ScriptAssignment(var_->clone(), value_->clone());
}

const std::string& ScriptAssignment::getType() const
{
    return scriptAssignmentType_;
}

bool ScriptAssignment::hasAttribute(const std::string& name)
{
    return name == "var" || name == "value";
}

ScriptNode* ScriptAssignment::getAttribute(const std::string& name)
{
    if (name == "var")
        return var_;
    if (name == "value")
        return value_;
    return ScriptAtom::undefinedNode;
}

void ScriptAssignment::accept(ScriptNodeVisitor* visitor)
{
    if (!offerScriptVisitor(visitor, this, &ScriptAssignmentVisitor::visitAssignment))
        ScriptNode::accept(visitor);
}

ScriptNode* ScriptAssignment::substitute(const ScriptBindingsPtr& bindings)
{
    // Only the value is filled in. The var is shared with the new node unchanged, because it is
    // the side that receives.
    return new ScriptAssignment(var_, value_->substitute(bindings));
}

ScriptNode* ScriptAssignment::eval(GEvaluator* evaluator)
{
    // The chain that assign returns is discarded, so only a var with an effect outside the chain
    // is of use. For any other var the value is not even evaluated.
    if (dynamic_cast<ScriptVariable*>(var_))
        var_->assign(value_->eval(evaluator), boost::make_shared<ScriptBindings>());
    return ScriptAtom::undefinedNode;
}

ScriptBindingsPtr ScriptAssignment::doAssignment(const ScriptBindingsPtr& bindings, GEvaluator* evaluator)
{
    // Substitution comes first, so names bound by earlier statements are in place before
    // evaluation.
    ScriptNode* result = value_->substitute(bindings)->eval(evaluator);
    if (!result)
        return ScriptBindings::fail;
    return var_->assign(result, bindings);
}
