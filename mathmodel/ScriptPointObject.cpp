// Points as math objects: a copy copies the arguments; visitors with a point
// interface get the point, others the composite.
#include "mathmodel/ScriptPointObject.h"

#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptNodeVisitor.h"

const std::string ScriptPointObject::scriptPointClass_ = "point";

ScriptPointObject::ScriptPointObject(ScriptList* arguments) : ScriptCompositeObject(arguments, false, false)
{}

ScriptPointObject::ScriptPointObject(ScriptObject* x, ScriptObject* y)
    : ScriptCompositeObject(std::vector<ScriptNode*>{x, y})
{}

ScriptPointObject::ScriptPointObject(ScriptPosition* position, ScriptObject* x, ScriptObject* y)
    : ScriptCompositeObject(position, std::vector<ScriptNode*>{x, y})
{}

ScriptNode* ScriptPointObject::clone()
{
    return new ScriptPointObject(getArgs() ? static_cast<ScriptList*>(getArgs()->clone()) : nullptr);
}

void ScriptPointObject::accept(ScriptNodeVisitor* visitor)
{
    acceptAs(visitor, this, &ScriptPointVisitor::visitPoint);
}

const std::string& ScriptPointObject::getClass() const
{
    return scriptPointClass_;
}
