// Matrix objects: construction, copies, rewriting and dispatch.
#include "mathmodel/ScriptMatrixObject.h"

#include <QPoint>

// Treats a matrix as a composite of rows, so copying and rewriting work on whole rows and give a
// new matrix. Only the lookup by point knows about the second level, the entries inside each row.
// Copies keep the mover and target flags, and rewritten matrices start with both cleared.
const std::string ScriptMatrixObject::scriptMatrixClass_ = "matrix";

ScriptMatrixObject::ScriptMatrixObject(ScriptList* list, bool mover, bool target)
    : ScriptCompositeObject(list, mover, target)
{}
// Each node is expected to be a row, not a single entry.
ScriptMatrixObject::ScriptMatrixObject(const std::vector<ScriptNode*>& nodes) : ScriptCompositeObject(nodes)
{}
ScriptMatrixObject::ScriptMatrixObject(ScriptPosition* position, const std::vector<ScriptNode*>& nodes)
    : ScriptCompositeObject(position, nodes)
{}

ScriptNode* ScriptMatrixObject::clone()
{
    return new ScriptMatrixObject(cloneArgs(), isMover(), isTarget());
}

void ScriptMatrixObject::accept(ScriptNodeVisitor* visitor)
{
    acceptAs(visitor, this, &ScriptMatrixVisitor::visitMatrix);
}

ScriptNode* ScriptMatrixObject::substitute(const ScriptBindingsPtr& bindings)
{
    return new ScriptMatrixObject(substituteArgs(bindings), false, false);
}

ScriptNode* ScriptMatrixObject::eval(GEvaluator* evaluator)
{
    return new ScriptMatrixObject(evalArgs(evaluator), false, false);
}

const std::string& ScriptMatrixObject::getClass() const
{
    return scriptMatrixClass_;
}

ScriptObject* ScriptMatrixObject::childContaining(const QPoint& point)
{
    // The direct arguments are rows, so the search has to go one level deeper to reach an entry.
    return childContainingInRows(point);
}
