// Typed pattern variables.
#include "mathmodel/ScriptTerminalPattern.h"

#include "mathmodel/ScriptNodeVisitor.h"
#include "mathmodel/ScriptObject.h"
#include "mathmodel/ScriptString.h"

// Matches a single object by its class text and binds it to the pattern's name. A match goes
// through up to three checks: the class, then any value already bound to the name, and for a new
// binding the condition.
const std::string ScriptTerminalPattern::scriptTerminalPatternType_("terminal");

// The class text is kept as a node so that getAttribute can return it; free and validate must
// therefore pass on to it as well.
ScriptTerminalPattern::ScriptTerminalPattern(ScriptString* name, const std::string& className)
    : ScriptPattern(name), className_(new ScriptString(className))
{}

void ScriptTerminalPattern::free()
{
    ScriptPattern::free();
    className_->free();
}

void ScriptTerminalPattern::validate()
{
    ScriptPattern::validate();
    className_->validate();
}

ScriptNode* ScriptTerminalPattern::clone()
{
    return new ScriptTerminalPattern(new ScriptString(getName()->text()), className_->text());
}

const std::string& ScriptTerminalPattern::getType() const
{
    return scriptTerminalPatternType_;
}

bool ScriptTerminalPattern::hasAttribute(const std::string& name)
{
    return name == "class" || ScriptPattern::hasAttribute(name);
}

ScriptNode* ScriptTerminalPattern::getAttribute(const std::string& name)
{
    return name == "class" ? className_ : ScriptPattern::getAttribute(name);
}

void ScriptTerminalPattern::accept(ScriptNodeVisitor* visitor)
{
    if (!offerScriptVisitor(visitor, this, &ScriptTerminalPatternVisitor::visitTerminalPattern))
        ScriptPattern::accept(visitor);
}

ScriptBindingsPtr ScriptTerminalPattern::match(ScriptNode* subject, const ScriptBindingsPtr& bindings)
{
    if (!subject)
        return ScriptBindings::fail;
    ScriptNode* content = subject->getMatchContent();
    auto* object = dynamic_cast<ScriptObject*>(content);
    // The class text must be equal, so a pattern for "number" rejects a symbol even when that
    // symbol is a constant.
    if (!object || object->getClass() != className_->text())
        return ScriptBindings::fail;
    const std::string& name = getName()->text();
    // A name used twice must stand for equal things: once x is bound to 3, a second x matches
    // another 3 but not 4. The condition is not checked again on this path.
    if (bindings->contains(name)) {
        ScriptNode* bound = bindings->firstOf(name);
        return bound ? bound->match(subject, bindings) : ScriptBindings::fail;
    }
    // The unwrapped content is bound, not the wrapper. The condition is checked against the new
    // bindings, so it can refer to the value just bound.
    ScriptBindingsPtr bound = bindings->set(name, content);
    return checkCondition(bound) ? bound : ScriptBindings::fail;
}

ScriptBindingsPtr ScriptTerminalPattern::assign(ScriptNode*, const ScriptBindingsPtr&)
{
    return ScriptBindings::fail;
}
