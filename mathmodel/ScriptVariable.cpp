// Global variables of the rule language.
#include "mathmodel/ScriptVariable.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptBindings.h"
#include "mathmodel/ScriptNameRegistry.h"
#include "mathmodel/ScriptNodeVisitor.h"
#include "mathmodel/ScriptString.h"

const std::string ScriptVariable::scriptVariableType_("variable");

namespace {
std::atomic<ScriptNode*> gContext(nullptr);

// The globals whose values this thread is substituting or matching right now.
// A value that names its own global again (directly or through others) would
// recurse without end; the inner occurrence is left as it stands instead.
thread_local std::vector<std::string> tActiveNames;

class ActiveName {
public:
    explicit ActiveName(const std::string& name)
        : cyclic_(std::find(tActiveNames.begin(), tActiveNames.end(), name) != tActiveNames.end())
    {
        if (!cyclic_)
            tActiveNames.push_back(name);
    }
    ~ActiveName()
    {
        if (!cyclic_)
            tActiveNames.pop_back();
    }
    bool isCyclic() const { return cyclic_; }

private:
    bool cyclic_;
};
} // namespace

ScriptVariable::ScriptVariable(const std::string& name) : name_(new ScriptString(name)) {}

ScriptVariable::ScriptVariable(ScriptString* name) : name_(name) {}

void ScriptVariable::free()
{
    name_->free();
    ScriptNode::free();
}

void ScriptVariable::validate()
{
    name_->validate();
    ScriptNode::validate();
}

ScriptNode* ScriptVariable::clone()
{
    return new ScriptVariable(name_);
}

const std::string& ScriptVariable::getType() const
{
    return scriptVariableType_;
}

bool ScriptVariable::hasAttribute(const std::string& name)
{
    return name == "name";
}

ScriptNode* ScriptVariable::getAttribute(const std::string& name)
{
    if (name == "name")
        return name_;
    return ScriptAtom::undefinedNode;
}

void ScriptVariable::accept(ScriptNodeVisitor* visitor)
{
    if (!offerScriptVisitor(visitor, this, &ScriptVariableVisitor::visitVariable))
        ScriptNode::accept(visitor);
}

ScriptBindingsPtr ScriptVariable::match(ScriptNode* subject, const ScriptBindingsPtr& bindings)
{
    ScriptNode* value = ScriptNameRegistry::getInstance()->get(name_->text());
    if (!value)
        return ScriptBindings::fail;
    ActiveName active(name_->text());
    if (active.isCyclic())
        return ScriptBindings::fail;
    return value->match(subject, bindings);
}

ScriptBindingsPtr ScriptVariable::assign(ScriptNode* value, const ScriptBindingsPtr& bindings)
{
    value->validate();
    ScriptNameRegistry::getInstance()->put(name_->text(), value);
    return bindings;
}

ScriptNode* ScriptVariable::substitute(const ScriptBindingsPtr& bindings)
{
    if (name_->text() == "context") {
        // Outside an evaluate rule there is no context expression; the variable
        // then stays as it is, like any name without a value.
        ScriptNode* context = gContext.load();
        return context ? context->clone() : clone();
    }
    ScriptNode* value = ScriptNameRegistry::getInstance()->get(name_->text());
    if (!value)
        return clone();
    ActiveName active(name_->text());
    if (active.isCyclic())
        return clone();
    return value->substitute(bindings);
}

void ScriptVariable::setContext(ScriptNode* context)
{
    gContext = context;
}

ScriptNode* ScriptVariable::getContext()
{
    return gContext.load();
}
