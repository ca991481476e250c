// Integer nodes: copied by value and matched by value.
#include "mathmodel/ScriptInteger.h"

#include "mathmodel/ScriptBindings.h"
#include "mathmodel/ScriptNodeVisitor.h"

// Wraps a fixed number as a tree node that takes part in matching by value and has no child nodes
// to copy or release.
const std::string ScriptInteger::scriptIntegerType_("integer");

ScriptInteger::ScriptInteger(int value) : value_(value) {}

ScriptNode* ScriptInteger::clone()
{
    return new ScriptInteger(value_);
}

const std::string& ScriptInteger::getType() const
{
    return scriptIntegerType_;
}

void ScriptInteger::accept(ScriptNodeVisitor* visitor)
{
    if (!offerScriptVisitor(visitor, this, &ScriptIntegerVisitor::visitInteger))
        visitor->visitScriptNode(this);
}

ScriptBindingsPtr ScriptInteger::match(ScriptNode* subject, const ScriptBindingsPtr& bindings)
{
    auto* other = subject ? dynamic_cast<ScriptInteger*>(subject->getMatchContent()) : nullptr;
    // Equal values return the bindings unchanged, since a number binds nothing: 3 against 3
    // succeeds, 3 against 4 fails.
    return other && other->value_ == value_ ? bindings : ScriptBindings::fail;
}
