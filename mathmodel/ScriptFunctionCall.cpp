// Function calls of the rule language.
#include "mathmodel/ScriptFunctionCall.h"

#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptBindings.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptNameRegistry.h"
#include "mathmodel/ScriptNodeVisitor.h"
#include "mathmodel/ScriptPureFunction.h"
#include "mathmodel/ScriptString.h"

// Pairs a function name with an argument list and hands most tree operations on to both. A rule
// uses such a node in steps: match collects bindings from the arguments, substitute builds a fresh
// call from them, and eval applies the function registered under the name. The name is compared
// and looked up as text, so it binds nothing itself.
const std::string ScriptFunctionCall::scriptFunctionCallType_("call");

ScriptFunctionCall::ScriptFunctionCall(ScriptString* name, ScriptList* args) : function_(name), args_(args) {}

ScriptFunctionCall::ScriptFunctionCall(ScriptString* name, const std::vector<ScriptNode*>& args)
    : function_(name), args_(new ScriptList(args))
{}

// Both parts are used without a null check, here as in clone and match, so a call has to be built
// with a name and a list.
void ScriptFunctionCall::free()
{
    function_->free();
    args_->free();
    ScriptNode::free();
}

void ScriptFunctionCall::validate()
{
    function_->validate();
    args_->validate();
    ScriptNode::validate();
}

ScriptNode* ScriptFunctionCall::clone()
{
    return new ScriptFunctionCall(static_cast<ScriptString*>(function_->clone()),
                                  static_cast<ScriptList*>(args_->clone()));
}

const std::string& ScriptFunctionCall::getType() const
{
    return scriptFunctionCallType_;
}

bool ScriptFunctionCall::hasAttribute(const std::string& name)
{
    return name == "function" || name == "arguments";
}

ScriptNode* ScriptFunctionCall::getAttribute(const std::string& name)
{
    if (name == "function")
        return function_;
    if (name == "arguments")
        return args_;
    return ScriptAtom::undefinedNode;
}

void ScriptFunctionCall::accept(ScriptNodeVisitor* visitor)
{
    if (!offerScriptVisitor(visitor, this, &ScriptFunctionCallVisitor::visitFunctionCall))
        ScriptNode::accept(visitor);
}

ScriptBindingsPtr ScriptFunctionCall::match(ScriptNode* subject, const ScriptBindingsPtr& bindings)
{
    // A call inside a group still matches, because a group hands out its content here. A null
    // subject fails.
    auto* other = subject ? dynamic_cast<ScriptFunctionCall*>(subject->getMatchContent()) : nullptr;
    if (!other || other->function_->text() != function_->text())
        return ScriptBindings::fail;
    return args_->match(other->args_, bindings);
}

ScriptBindingsPtr ScriptFunctionCall::assign(ScriptNode*, const ScriptBindingsPtr&)
{
    return ScriptBindings::fail;
}

ScriptNode* ScriptFunctionCall::substitute(const ScriptBindingsPtr& bindings)
{
    // The name is cloned because free releases it along with the call; two calls sharing one name
    // node would both release it.
    return new ScriptFunctionCall(static_cast<ScriptString*>(function_->clone()),
                                  args_->substituteList(bindings));
}

ScriptNode* ScriptFunctionCall::eval(GEvaluator* evaluator)
{
    // The lookup happens at each evaluation, so the definition in force at that moment counts. An
    // entry that is not a pure function is treated like a missing one.
    auto* function =
        dynamic_cast<ScriptPureFunction*>(ScriptNameRegistry::getInstance()->get(function_->text()));
    if (!function)
        return clone();
    return function->call(args_->evalList(evaluator), evaluator);
}
