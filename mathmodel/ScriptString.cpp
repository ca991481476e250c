// String nodes: copied by text and matched byte-wise.
#include "mathmodel/ScriptString.h"

#include "mathmodel/ScriptBindings.h"
#include "mathmodel/ScriptNodeVisitor.h"

// Implements text nodes that are copied by their text, announce themselves to visitors and match
// only equal text.
const std::string ScriptString::scriptStringType_("string");

ScriptString::ScriptString(const std::string& text) : text_(text) {}

ScriptNode* ScriptString::clone()
{
    return new ScriptString(text_);
}

const std::string& ScriptString::getType() const
{
    return scriptStringType_;
}

void ScriptString::accept(ScriptNodeVisitor* visitor)
{
    if (!offerScriptVisitor(visitor, this, &ScriptStringVisitor::visitString))
        visitor->visitScriptNode(this);
}

ScriptBindingsPtr ScriptString::match(ScriptNode* subject, const ScriptBindingsPtr& bindings)
{
    // The subject is unwrapped first, so a target wrapper around a string compares by its inner
    // string. A null subject or another kind of node fails; "Sin" does not match "sin".
    auto* other = subject ? dynamic_cast<ScriptString*>(subject->getMatchContent()) : nullptr;
    return other && other->text_ == text_ ? bindings : ScriptBindings::fail;
}
