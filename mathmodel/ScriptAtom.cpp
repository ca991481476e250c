// The keyword atoms: compared by identity, copied as themselves, and never
// unmarked, so that they survive every sweep of the running node system.
#include "mathmodel/ScriptAtom.h"

#include "mathmodel/ScriptBindings.h"
#include "mathmodel/ScriptNodeVisitor.h"
#include "mathmodel/ScriptString.h"

const std::string ScriptAtom::scriptAtomType_("atom");

ScriptAtom* ScriptAtom::trueNode = nullptr;
ScriptAtom* ScriptAtom::falseNode = nullptr;
ScriptAtom* ScriptAtom::undefinedNode = nullptr;
ScriptAtom* ScriptAtom::aboveNode = nullptr;
ScriptAtom* ScriptAtom::belowNode = nullptr;
ScriptAtom* ScriptAtom::newNode = nullptr;
ScriptAtom* ScriptAtom::swapNode = nullptr;
ScriptAtom* ScriptAtom::replaceNode = nullptr;
ScriptAtom* ScriptAtom::noneNode = nullptr;

ScriptAtom::ScriptAtom(ScriptString* name) : name_(name)
{
    name_->validate();
    setKept(true);
}

void ScriptAtom::free() {}

// The mark is set for good by the constructor. Writing it again would be a
// write to a node every thread shares, racing every sweep that reads it.
void ScriptAtom::validate() {}

ScriptNode* ScriptAtom::clone()
{
    return this;
}

const std::string& ScriptAtom::getType() const
{
    return scriptAtomType_;
}

void ScriptAtom::accept(ScriptNodeVisitor* visitor)
{
    if (!offerScriptVisitor(visitor, this, &ScriptAtomVisitor::visitAtom))
        visitor->visitScriptNode(this);
}

ScriptBindingsPtr ScriptAtom::match(ScriptNode* subject, const ScriptBindingsPtr& bindings)
{
    return subject && subject->getMatchContent() == this ? bindings : ScriptBindings::fail;
}

ScriptBindingsPtr ScriptAtom::assign(ScriptNode* value, const ScriptBindingsPtr& bindings)
{
    return value == this ? bindings : ScriptBindings::fail;
}
