// List objects: copies, rewriting, the "length" attribute and dispatch.
#include "mathmodel/ScriptListObject.h"

#include "mathmodel/ScriptInteger.h"

// Makes a sequence of nodes usable as a math object, with the elements as its arguments. It adds
// one attribute, "length", to those of the base class, and rewriting makes a new list object from
// the rewritten arguments. The class text equals the type text of the plain cons list, though the
// two are separate C++ types.
const std::string ScriptListObject::scriptListObjectClass_ = "list";

ScriptListObject::ScriptListObject() : ScriptCompositeObject() {}
ScriptListObject::ScriptListObject(ScriptList* list, bool mover, bool target)
    : ScriptCompositeObject(list, mover, target)
{}
ScriptListObject::ScriptListObject(const std::vector<ScriptNode*>& nodes) : ScriptCompositeObject(nodes) {}
ScriptListObject::ScriptListObject(ScriptPosition* position, ScriptList* list)
    : ScriptCompositeObject(position, list)
{}
ScriptListObject::ScriptListObject(ScriptPosition* position, const std::vector<ScriptNode*>& nodes)
    : ScriptCompositeObject(position, nodes)
{}

ScriptNode* ScriptListObject::clone()
{
    // Copies keep the mover and target flags; substitute and eval below pass false for both.
    return new ScriptListObject(cloneArgs(), isMover(), isTarget());
}

bool ScriptListObject::hasAttribute(const std::string& name)
{
    // The name is known even for a list without elements; hasAttribute and getAttribute must
    // accept the same names.
    return name == "length" || ScriptCompositeObject::hasAttribute(name);
}

ScriptNode* ScriptListObject::getAttribute(const std::string& name)
{
    // Each request makes a new integer node: 3 for three elements, 0 for the empty list. It is a
    // snapshot and does not follow later appends.
    if (name == "length")
        return args_->getLength();
    return ScriptCompositeObject::getAttribute(name);
}

void ScriptListObject::accept(ScriptNodeVisitor* visitor)
{
    acceptAs(visitor, this, &ScriptListObjectVisitor::visitListObject);
}

ScriptNode* ScriptListObject::substitute(const ScriptBindingsPtr& bindings)
{
    return new ScriptListObject(substituteArgs(bindings), false, false);
}

ScriptNode* ScriptListObject::eval(GEvaluator* evaluator)
{
    return new ScriptListObject(evalArgs(evaluator), false, false);
}

const std::string& ScriptListObject::getClass() const
{
    return scriptListObjectClass_;
}
