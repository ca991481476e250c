// Piecewise objects: construction, copies, rewriting and dispatch.
#include "mathmodel/ScriptPiecewiseObject.h"

#include <QPoint>

// Represents a definition by cases as a composite whose arguments are the pieces. Cloning,
// substituting and evaluating each build a new node from the list that the matching base helper
// returns, and hit testing is left to the row search of the base.
const std::string ScriptPiecewiseObject::scriptPiecewiseClass_ = "Piecewise";

ScriptPiecewiseObject::ScriptPiecewiseObject(ScriptList* list, bool mover, bool target)
    : ScriptCompositeObject(list, mover, target)
{}
ScriptPiecewiseObject::ScriptPiecewiseObject(const std::vector<ScriptNode*>& nodes)
    : ScriptCompositeObject(nodes)
{}
ScriptPiecewiseObject::ScriptPiecewiseObject(ScriptPosition* position, const std::vector<ScriptNode*>& nodes)
    : ScriptCompositeObject(position, nodes)
{}

ScriptNode* ScriptPiecewiseObject::clone()
{
    // Only the clone carries the mover and target flags over; substitute and eval return nodes
    // with both clear.
    return new ScriptPiecewiseObject(cloneArgs(), isMover(), isTarget());
}

void ScriptPiecewiseObject::accept(ScriptNodeVisitor* visitor)
{
    acceptAs(visitor, this, &ScriptPiecewiseVisitor::visitPiecewise);
}

ScriptNode* ScriptPiecewiseObject::substitute(const ScriptBindingsPtr& bindings)
{
    return new ScriptPiecewiseObject(substituteArgs(bindings), false, false);
}

ScriptNode* ScriptPiecewiseObject::eval(GEvaluator* evaluator)
{
    return new ScriptPiecewiseObject(evalArgs(evaluator), false, false);
}

const std::string& ScriptPiecewiseObject::getClass() const
{
    return scriptPiecewiseClass_;
}

ScriptObject* ScriptPiecewiseObject::childContaining(const QPoint& point)
{
    // The row search is needed because each argument is a whole piece, while the caller wants the
    // entry inside it.
    return childContainingInRows(point);
}
