// Yes/no questions of the rule language.
#include "mathmodel/ScriptVerify.h"

#include "mathmodel/GEvaluator.h"
#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptNodeVisitor.h"

// Keeps a question node around an optional prompt: freeing, validating, copying, substituting and
// evaluating all skip a null one. Cloning and substituting build a new node around a new prompt,
// whereas evaluation changes this node.
const std::string ScriptVerify::scriptVerifyClass_("verify");

ScriptVerify::ScriptVerify(ScriptNode* prompt) : prompt_(prompt) {}

void ScriptVerify::free()
{
    if (prompt_)
        prompt_->free();
    ScriptNode::free();
}

void ScriptVerify::validate()
{
    if (prompt_)
        prompt_->validate();
    ScriptNode::validate();
}

ScriptNode* ScriptVerify::clone()
{
    return new ScriptVerify(prompt_ ? prompt_->clone() : nullptr);
}

const std::string& ScriptVerify::getType() const
{
    return scriptVerifyClass_;
}

void ScriptVerify::accept(ScriptNodeVisitor* visitor)
{
    if (!offerScriptVisitor(visitor, this, &ScriptVerifyVisitor::visitVerify))
        ScriptNode::accept(visitor);
}

ScriptNode* ScriptVerify::substitute(const ScriptBindingsPtr& bindings)
{
    return new ScriptVerify(prompt_ ? prompt_->substitute(bindings) : nullptr);
}

ScriptNode* ScriptVerify::eval(GEvaluator* evaluator)
{
    // The result replaces the stored prompt, so the evaluator, which is handed this node, finds
    // the evaluated prompt through getPrompt(). A second evaluation starts from that result, not
    // from the prompt as first written.
    if (prompt_)
        prompt_ = prompt_->eval(evaluator);
    // Without an engine (a declaration, a pattern condition) nobody can be
    // asked, and an unanswered question is no.
    if (!evaluator)
        return ScriptAtom::falseNode;
    ScriptNode* answer = evaluator->doVerify(this);
    // A null answer counts as no, so callers need no null check.
    return answer ? answer : ScriptAtom::falseNode;
}
