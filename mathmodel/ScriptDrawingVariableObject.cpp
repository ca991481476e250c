// Drawing variables as math objects.
#include "mathmodel/ScriptDrawingVariableObject.h"

#include "mathmodel/MathEvaluator.h"
#include "mathmodel/ScriptNodeVisitor.h"

// Wraps a pointer to a drawing's variable as a leaf of the expression tree. Copies share that
// pointer and nothing here deletes it, so the variable must outlive every node that refers to it.
const std::string ScriptDrawingVariableObject::scriptDrawingVariableClass_ = "dVar";

ScriptDrawingVariableObject::ScriptDrawingVariableObject(DVariable* variable)
    : ScriptObject(false, false), variable_(variable)
{}

ScriptDrawingVariableObject::ScriptDrawingVariableObject(ScriptPosition* position, DVariable* variable)
    : ScriptObject(position), variable_(variable)
{}

ScriptNode* ScriptDrawingVariableObject::clone()
{
    // The copy names the same variable but is given no position, even when this object was built
    // with one.
    return new ScriptDrawingVariableObject(variable_);
}

void ScriptDrawingVariableObject::accept(ScriptNodeVisitor* visitor)
{
    if (!offerScriptVisitor(visitor, this, &ScriptDrawingVariableVisitor::visitDrawingVariable))
        acceptAsObject(visitor);
}

MathEvaluator* ScriptDrawingVariableObject::makeEvaluator(NamedVariableLookup*)
{
    return MN(variable_);
}

const std::string& ScriptDrawingVariableObject::getClass() const
{
    return scriptDrawingVariableClass_;
}
