// Markers: the content's evaluator and hit tests.
#include "mathmodel/ScriptMarkerObject.h"

// Puts a mark around one content node without changing what it computes. Evaluator requests and
// range lookups go straight to the content, while clone, substitute and eval build a new marker
// around the processed content, so the mark survives rewriting.
const std::string ScriptMarkerObject::scriptMarkerClass_ = "mark";

ScriptMarkerObject::ScriptMarkerObject(ScriptNode* operand, bool mover, bool target)
    : ScriptCompositeObject(operand, mover, target)
{}
ScriptMarkerObject::ScriptMarkerObject(ScriptPosition* position, ScriptNode* operand)
    : ScriptCompositeObject(position, operand)
{}

ScriptNode* ScriptMarkerObject::clone()
{
    ScriptNode* operand = firstArg();
    // A marker without content is copied as one without content.
    return new ScriptMarkerObject(operand ? operand->clone() : nullptr, isMover(), isTarget());
}

void ScriptMarkerObject::accept(ScriptNodeVisitor* visitor)
{
    acceptAs(visitor, this, &ScriptMarkerVisitor::visitMarker);
}

ScriptNode* ScriptMarkerObject::substitute(const ScriptBindingsPtr& bindings)
{
    return new ScriptMarkerObject(substituteOperand(bindings), false, false);
}

ScriptNode* ScriptMarkerObject::eval(GEvaluator* evaluator)
{
    return new ScriptMarkerObject(evalOperand(evaluator), false, false);
}

const std::string& ScriptMarkerObject::getClass() const
{
    return scriptMarkerClass_;
}

bool ScriptMarkerObject::canMakeEvaluator()
{
    return canEvaluate(firstArg());
}

MathEvaluator* ScriptMarkerObject::makeEvaluator(NamedVariableLookup* drawing)
{
    // The content's evaluator is returned unwrapped, so a marked expression has the same value as
    // the bare one.
    return evaluatorOf(firstArg(), drawing);
}

ScriptObject* ScriptMarkerObject::childContainingRange(int start, int end)
{
    ScriptObject* content = asObject(firstArg());
    // Asks the content for its matching child instead of answering the content. The range is
    // handed down only if both are in the same container; otherwise, or without a content object,
    // the answer is null.
    return content && inSameContainer(content) ? content->childContainingRange(start, end) : nullptr;
}
