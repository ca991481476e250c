// Table objects: construction, copies, rewriting and dispatch.
#include "mathmodel/ScriptTableObject.h"

#include <QPoint>

// Builds tables from a list of rows and rebuilds them for copying, substitution and evaluation. A
// clone keeps the mover and target flags; the other two return a table with both off.
const std::string ScriptTableObject::scriptTableClass_ = "table";

ScriptTableObject::ScriptTableObject(ScriptList* list, bool mover, bool target)
    : ScriptCompositeObject(list, mover, target)
{}
ScriptTableObject::ScriptTableObject(const std::vector<ScriptNode*>& nodes) : ScriptCompositeObject(nodes) {}
// Each node is one row, not one cell: a table of two rows and three columns has two arguments.
ScriptTableObject::ScriptTableObject(ScriptPosition* position, const std::vector<ScriptNode*>& nodes)
    : ScriptCompositeObject(position, nodes)
{}

ScriptNode* ScriptTableObject::clone()
{
    return new ScriptTableObject(cloneArgs(), isMover(), isTarget());
}

void ScriptTableObject::accept(ScriptNodeVisitor* visitor)
{
    acceptAs(visitor, this, &ScriptTableVisitor::visitTable);
}

ScriptNode* ScriptTableObject::substitute(const ScriptBindingsPtr& bindings)
{
    return new ScriptTableObject(substituteArgs(bindings), false, false);
}

ScriptNode* ScriptTableObject::eval(GEvaluator* evaluator)
{
    return new ScriptTableObject(evalArgs(evaluator), false, false);
}

const std::string& ScriptTableObject::getClass() const
{
    return scriptTableClass_;
}

ScriptObject* ScriptTableObject::childContaining(const QPoint& point)
{
    // The answer lies two levels down, an entry of a row, so the search is left to the shared row
    // walk.
    return childContainingInRows(point);
}
