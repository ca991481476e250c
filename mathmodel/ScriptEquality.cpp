// Comparing two values in the rule language: only strings and integers compare.
#include "mathmodel/ScriptEquality.h"

#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptBindings.h"
#include "mathmodel/ScriptInteger.h"
#include "mathmodel/ScriptNodeVisitor.h"
#include "mathmodel/ScriptString.h"

// Evaluates two subtrees and answers with one of two ready-made atoms, trueNode or falseNode, not
// with a new node. Substitute gives another comparison that is still undecided, so variables can
// be filled in before eval compares. As a pattern it fails for every subject. Both halves must be
// non-null, because the methods call through them without a test.
const std::string ScriptEquality::scriptEqualityType_("equality");

ScriptEquality::ScriptEquality(ScriptNode* left, ScriptNode* right) : left_(left), right_(right) {}

void ScriptEquality::free()
{
    ScriptNode::free();
    left_->free();
    right_->free();
}

void ScriptEquality::validate()
{
    ScriptNode::validate();
    left_->validate();
    right_->validate();
}

ScriptNode* ScriptEquality::clone()
{
    return new ScriptEquality(left_->clone(), right_->clone());
}

const std::string& ScriptEquality::getType() const
{
    return scriptEqualityType_;
}

void ScriptEquality::accept(ScriptNodeVisitor* visitor)
{
    if (!offerScriptVisitor(visitor, this, &ScriptEqualityVisitor::visitEquality))
        visitor->visitScriptNode(this);
}

ScriptBindingsPtr ScriptEquality::match(ScriptNode*, const ScriptBindingsPtr&)
{
    return ScriptBindings::fail;
}

ScriptNode* ScriptEquality::substitute(const ScriptBindingsPtr& bindings)
{
    return new ScriptEquality(left_->substitute(bindings), right_->substitute(bindings));
}

ScriptNode* ScriptEquality::eval(GEvaluator* evaluator)
{
    ScriptNode* left = left_->eval(evaluator);
    ScriptNode* right = right_->eval(evaluator);
    auto* leftText = dynamic_cast<ScriptString*>(left);
    auto* rightText = dynamic_cast<ScriptString*>(right);
    // Both sides must be strings for this test to decide. A mixed pair falls through here and
    // through the integer test, so the text "2" does not equal the integer 2.
    if (leftText && rightText)
        return leftText->text() == rightText->text() ? ScriptAtom::trueNode : ScriptAtom::falseNode;
    auto* leftNumber = dynamic_cast<ScriptInteger*>(left);
    auto* rightNumber = dynamic_cast<ScriptInteger*>(right);
    if (leftNumber && rightNumber)
        return leftNumber->getValue() == rightNumber->getValue() ? ScriptAtom::trueNode
                                                                 : ScriptAtom::falseNode;
    // Reached by mixed pairs, by other kinds of node and by a null result. Even trueNode compared
    // with itself ends here as false.
    return ScriptAtom::falseNode;
}
