// Reading a named attribute of an evaluated value in the rule language.
#include "mathmodel/ScriptAttribute.h"

#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptBindings.h"
#include "mathmodel/ScriptNodeVisitor.h"
#include "mathmodel/ScriptString.h"

// Reads an attribute by name from the value its child node evaluates to. Substitution fills in the
// child, then eval evaluates it and asks the value hasAttribute before getAttribute. A null value
// and a missing attribute both end as the undefined atom.
const std::string ScriptAttribute::scriptAttributeType_("attribute");

ScriptAttribute::ScriptAttribute(ScriptNode* node, ScriptString* name) : node_(node), name_(name) {}

void ScriptAttribute::free()
{
    ScriptNode::free();
    node_->free();
    name_->free();
}

void ScriptAttribute::validate()
{
    ScriptNode::validate();
    node_->validate();
    name_->validate();
}

ScriptNode* ScriptAttribute::clone()
{
    // The cast is unchecked, so cloning the name has to give a ScriptString again.
    return new ScriptAttribute(node_->clone(), static_cast<ScriptString*>(name_->clone()));
}

const std::string& ScriptAttribute::getType() const
{
    return scriptAttributeType_;
}

void ScriptAttribute::accept(ScriptNodeVisitor* visitor)
{
    if (!offerScriptVisitor(visitor, this, &ScriptAttributeVisitor::visitAttribute))
        visitor->visitScriptNode(this);
}

ScriptBindingsPtr ScriptAttribute::match(ScriptNode*, const ScriptBindingsPtr&)
{
    // A reading is something to evaluate, not a pattern, so it matches no subject at all.
    return ScriptBindings::fail;
}

ScriptNode* ScriptAttribute::substitute(const ScriptBindingsPtr& bindings)
{
    // The name is shared with the new reading; only the node can contain something to fill in.
    return new ScriptAttribute(node_->substitute(bindings), name_);
}

ScriptNode* ScriptAttribute::eval(GEvaluator* evaluator)
{
    ScriptNode* value = node_->eval(evaluator);
    if (value && value->hasAttribute(name_->text()))
        return value->getAttribute(name_->text());
    return ScriptAtom::undefinedNode;
}
