// Value objects: the value string's keep marks, its attribute and the matching
// by class and text.
#include "mathmodel/ScriptValueObject.h"

#include "mathmodel/ScriptBindings.h"
#include "mathmodel/ScriptString.h"

// Keeps the value of a leaf object as a string node, serves it as the "value" attribute and
// compares objects by class and text. The string must not be null, as the methods use it
// unchecked. The calls to free and validate are passed on to it, so that its marks follow those of
// the object.
ScriptValueObject::ScriptValueObject(ScriptString* value, bool mover, bool target)
    : ScriptObject(mover, target), value_(value)
{}

ScriptValueObject::ScriptValueObject(ScriptPosition* position, ScriptString* value)
    : ScriptObject(position), value_(value)
{}

void ScriptValueObject::free()
{
    ScriptObject::free();
    value_->free();
}

void ScriptValueObject::validate()
{
    ScriptObject::validate();
    value_->validate();
}

bool ScriptValueObject::hasAttribute(const std::string& name)
{
    return name == "value" || ScriptObject::hasAttribute(name);
}

ScriptNode* ScriptValueObject::getAttribute(const std::string& name)
{
    return name == "value" ? value_ : ScriptObject::getAttribute(name);
}

const std::string& ScriptValueObject::text() const
{
    return value_->text();
}

ScriptString* ScriptValueObject::cloneValue() const
{
    // The cast holds because ScriptString's clone returns a ScriptString.
    return static_cast<ScriptString*>(value_->clone());
}

bool ScriptValueObject::sameValue(ScriptNode* other) const
{
    auto* value = dynamic_cast<ScriptValueObject*>(other);
    // Text is compared, not numeric value: "2" and "2.0" differ, and a symbol never equals a
    // number with the same text. A null node fails the cast and gives false.
    return value && value->getClass() == getClass() && value->text() == text();
}

ScriptBindingsPtr ScriptValueObject::match(ScriptNode* subject, const ScriptBindingsPtr& bindings)
{
    return subject && sameValue(subject->getMatchContent()) ? bindings : ScriptBindings::fail;
}

ScriptBindingsPtr ScriptValueObject::assign(ScriptNode* value, const ScriptBindingsPtr& bindings)
{
    // Nothing is bound here: assigning succeeds only if the value already equals this one.
    return sameValue(value) ? bindings : ScriptBindings::fail;
}
