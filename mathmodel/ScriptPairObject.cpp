// Pair objects.
#include "mathmodel/ScriptPairObject.h"

#include "mathmodel/ScriptBindings.h"
#include "mathmodel/ScriptNodeVisitor.h"

// Holds two nodes side by side and passes freeing, validating, cloning and substituting on to each
// of them. Either half may be null, so each of these checks before it descends, and a null half
// stays null in a copy.
const std::string ScriptPairObject::scriptPairClass_("pair");

ScriptPairObject::ScriptPairObject(ScriptNode* first, ScriptNode* second)
    : ScriptObject(false, false), first_(first), second_(second)
{}

void ScriptPairObject::free()
{
    ScriptObject::free();
    if (first_)
        first_->free();
    if (second_)
        second_->free();
}

void ScriptPairObject::validate()
{
    ScriptObject::validate();
    if (first_)
        first_->validate();
    if (second_)
        second_->validate();
}

ScriptNode* ScriptPairObject::clone()
{
    return new ScriptPairObject(first_ ? first_->clone() : nullptr, second_ ? second_->clone() : nullptr);
}

void ScriptPairObject::accept(ScriptNodeVisitor* visitor)
{
    // The fallback skips acceptAsObject on purpose of dispatch: going through it would offer the
    // pair to object visitors too.
    if (!offerScriptVisitor(visitor, this, &ScriptPairVisitor::visitPair))
        visitor->visitScriptNode(this);
}

ScriptBindingsPtr ScriptPairObject::match(ScriptNode*, const ScriptBindingsPtr&)
{
    // Both parameters are ignored, so a pair fails even against itself.
    return ScriptBindings::fail;
}

ScriptNode* ScriptPairObject::substitute(const ScriptBindingsPtr& bindings)
{
    return new ScriptPairObject(first_ ? first_->substitute(bindings) : nullptr,
                                second_ ? second_->substitute(bindings) : nullptr);
}

const std::string& ScriptPairObject::getClass() const
{
    return scriptPairClass_;
}
