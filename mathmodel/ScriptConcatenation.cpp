// Joining two texts in the rule language.
#include "mathmodel/ScriptConcatenation.h"

#include "mathmodel/ScriptBindings.h"
#include "mathmodel/ScriptNodeVisitor.h"
#include "mathmodel/ScriptString.h"

// Holds two subtrees and joins their texts when it is evaluated. Cloning and substituting build a
// new joining over the results for both halves, so the join itself waits for eval. As a pattern it
// fails for every subject. Neither half may be null, because the methods call through both without
// a test.
const std::string ScriptConcatenation::scriptConcatenationType_("concatenation");

ScriptConcatenation::ScriptConcatenation(ScriptNode* left, ScriptNode* right) : left_(left), right_(right) {}

void ScriptConcatenation::free()
{
    ScriptNode::free();
    left_->free();
    right_->free();
}

void ScriptConcatenation::validate()
{
    ScriptNode::validate();
    left_->validate();
    right_->validate();
}

ScriptNode* ScriptConcatenation::clone()
{
    return new ScriptConcatenation(left_->clone(), right_->clone());
}

const std::string& ScriptConcatenation::getType() const
{
    return scriptConcatenationType_;
}

void ScriptConcatenation::accept(ScriptNodeVisitor* visitor)
{
    if (!offerScriptVisitor(visitor, this, &ScriptConcatenationVisitor::visitConcatenation))
        visitor->visitScriptNode(this);
}

ScriptBindingsPtr ScriptConcatenation::match(ScriptNode*, const ScriptBindingsPtr&)
{
    return ScriptBindings::fail;
}

ScriptNode* ScriptConcatenation::substitute(const ScriptBindingsPtr& bindings)
{
    return new ScriptConcatenation(left_->substitute(bindings), right_->substitute(bindings));
}

ScriptNode* ScriptConcatenation::eval(GEvaluator* evaluator)
{
    // A half that does not evaluate to a string leaves a null pointer here, and the other half is
    // then dropped too: "ab" with "c" gives "abc", but "ab" with an integer gives the empty text.
    auto* left = dynamic_cast<ScriptString*>(left_->eval(evaluator));
    auto* right = dynamic_cast<ScriptString*>(right_->eval(evaluator));
    if (left && right)
        return new ScriptString(left->text() + right->text());
    return new ScriptString(std::string());
}
