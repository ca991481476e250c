// Literal objects.
#include "mathmodel/ScriptLiteralObject.h"

#include "mathmodel/ScriptNodeVisitor.h"
#include "mathmodel/ScriptString.h"

// Wraps a string node so that text can stand among math objects. Copying duplicates the string and
// keeps the flags, while evaluation drops the wrapper and yields the string.
const std::string ScriptLiteralObject::scriptLiteralClass_("literal");

ScriptLiteralObject::ScriptLiteralObject(ScriptString* value, bool mover, bool target)
    : ScriptValueObject(value, mover, target)
{}

ScriptLiteralObject::ScriptLiteralObject(ScriptPosition* position, ScriptString* value)
    : ScriptValueObject(position, value)
{}

ScriptNode* ScriptLiteralObject::clone()
{
    return new ScriptLiteralObject(cloneValue(), isMover(), isTarget());
}

void ScriptLiteralObject::accept(ScriptNodeVisitor* visitor)
{
    // Visitors that do not take literals get the node through the general object path.
    if (!offerScriptVisitor(visitor, this, &ScriptLiteralVisitor::visitLiteral))
        acceptAsObject(visitor);
}

ScriptNode* ScriptLiteralObject::eval(GEvaluator*)
{
    // Evaluation needs no evaluator, since the text is already the value.
    return getValue();
}

const std::string& ScriptLiteralObject::getClass() const
{
    return scriptLiteralClass_;
}
