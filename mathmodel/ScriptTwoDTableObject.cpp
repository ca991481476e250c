// TwoDTable objects: construction, copies, rewriting and dispatch.
#include "mathmodel/ScriptTwoDTableObject.h"

#include <QPoint>

// Builds tables of five fixed parts and rebuilds them for copying, substitution and evaluation,
// the last two with the mover and target flags off. The parts are told apart only by their place
// in the argument list, so each constructor keeps the same order. The hit test relies on this when
// it takes the rows from the fifth part.
const std::string ScriptTwoDTableObject::scriptTwoDTableClass_ = "table2d";

ScriptTwoDTableObject::ScriptTwoDTableObject(ScriptList* list, bool mover, bool target)
    : ScriptCompositeObject(list, mover, target)
{}
ScriptTwoDTableObject::ScriptTwoDTableObject(ScriptNode* part1, ScriptNode* part2, ScriptNode* part3,
                                             ScriptNode* part4, ScriptNode* part5)
    : ScriptCompositeObject(std::vector<ScriptNode*>{part1, part2, part3, part4, part5})
{}
ScriptTwoDTableObject::ScriptTwoDTableObject(ScriptPosition* position, ScriptNode* part1, ScriptNode* part2,
                                             ScriptNode* part3, ScriptNode* part4, ScriptNode* part5)
    : ScriptCompositeObject(position, std::vector<ScriptNode*>{part1, part2, part3, part4, part5})
{}

ScriptNode* ScriptTwoDTableObject::clone()
{
    return new ScriptTwoDTableObject(cloneArgs(), isMover(), isTarget());
}

void ScriptTwoDTableObject::accept(ScriptNodeVisitor* visitor)
{
    acceptAs(visitor, this, &ScriptTwoDTableVisitor::visitTwoDTable);
}

ScriptNode* ScriptTwoDTableObject::substitute(const ScriptBindingsPtr& bindings)
{
    return new ScriptTwoDTableObject(substituteArgs(bindings), false, false);
}

ScriptNode* ScriptTwoDTableObject::eval(GEvaluator* evaluator)
{
    return new ScriptTwoDTableObject(evalArgs(evaluator), false, false);
}

const std::string& ScriptTwoDTableObject::getClass() const
{
    return scriptTwoDTableClass_;
}

ScriptObject* ScriptTwoDTableObject::childContaining(const QPoint& point)
{
    // Index 4 is part5. If it is missing or not a composite, there are no cells to search and the
    // answer is null.
    auto* rows = dynamic_cast<ScriptCompositeObject*>(argAt(4));
    if (!rows)
        return nullptr;
    for (ScriptNode* row : rows->getArgs()->elements()) {
        auto* cells = dynamic_cast<ScriptCompositeObject*>(row);
        // A row that is null or not a composite is skipped, and the search goes on with the next
        // one.
        if (!cells)
            continue;
        for (ScriptNode* cell : cells->getArgs()->elements()) {
            ScriptObject* object = asObject(cell);
            // The first cell that contains the point wins, row by row: with two rows of three
            // cells, the middle cell of the second row is the fifth one tested. Entries that are
            // not objects cannot be hit.
            if (object && object->containsPoint(point))
                return object;
        }
    }
    return nullptr;
}
