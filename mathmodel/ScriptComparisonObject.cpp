// Comparisons: copies that keep the operator, the equation's evaluator and the
// completion by the math parser.
#include "mathmodel/ScriptComparisonObject.h"

#include <memory>

#include "mathmodel/MathEvaluator.h"
#include "mathmodel/ScriptPosition.h"

// Adds an operator text to the shared argument list, whose first two entries are the sides. An
// object can be built with its sides, or from a position and operator first and then completed by
// addOperands. Every copy has to pass op_ on, because the argument list does not contain it.
const std::string ScriptComparisonObject::scriptComparisonClass_ = "compare";

ScriptComparisonObject::ScriptComparisonObject(const std::string& op, ScriptList* list, bool mover,
                                               bool target)
    : ScriptCompositeObject(list, mover, target), op_(op)
{}
ScriptComparisonObject::ScriptComparisonObject(const std::string& op, ScriptNode* left, ScriptNode* right)
    : ScriptCompositeObject(std::vector<ScriptNode*>{left, right}), op_(op)
{}
ScriptComparisonObject::ScriptComparisonObject(ScriptPosition* position, const std::string& op)
    : ScriptCompositeObject(position), op_(op)
{}

ScriptNode* ScriptComparisonObject::clone()
{
    return new ScriptComparisonObject(op_, cloneArgs(), isMover(), isTarget());
}

void ScriptComparisonObject::accept(ScriptNodeVisitor* visitor)
{
    acceptAs(visitor, this, &ScriptComparisonVisitor::visitComparison);
}

ScriptNode* ScriptComparisonObject::substitute(const ScriptBindingsPtr& bindings)
{
    return new ScriptComparisonObject(op_, substituteArgs(bindings), false, false);
}

ScriptNode* ScriptComparisonObject::eval(GEvaluator* evaluator)
{
    return new ScriptComparisonObject(op_, evalArgs(evaluator), false, false);
}

bool ScriptComparisonObject::canMakeEvaluator()
{
    // Only equality qualifies, and both sides must be evaluable: x = 3 can pass, x < 3 cannot.
    return op_ == "=" && argCount() == 2 && allArgumentsEvaluable();
}

MathEvaluator* ScriptComparisonObject::makeEvaluator(NamedVariableLookup* drawing)
{
    if (op_ != "=")
        return nullptr;
    // The left evaluator is owned here until the right one exists, so it is deleted if the right
    // side gives null. release then hands it to MNSubtract.
    std::unique_ptr<MathEvaluator> left(evaluatorOf(firstArg(), drawing));
    if (!left)
        return nullptr;
    MathEvaluator* right = evaluatorOf(secondArg(), drawing);
    // For 2x = 6 this stands for 2x - 6, which is 0 at x = 3.
    return right ? MNSubtract(left.release(), right) : nullptr;
}

const std::string& ScriptComparisonObject::getClass() const
{
    return scriptComparisonClass_;
}

ScriptObject* ScriptComparisonObject::childContainingRange(int start, int end)
{
    // The range must lie within one side. With sides at 0 to 3 and 4 to 7, the range 1 to 2 gives
    // the left side, while 2 to 5 crosses the operator and gives null.
    for (ScriptNode* side : {firstArg(), secondArg()})
        if (covers(side, start, end))
            return asObject(side);
    return nullptr;
}

void ScriptComparisonObject::addOperands(ScriptNode* left, ScriptNode* right)
{
    // A new list replaces the old one, so earlier arguments are not kept.
    args_ = new ScriptList(std::vector<ScriptNode*>{left, right});
    ScriptObject* l = asObject(left);
    ScriptObject* r = asObject(right);
    // Unless both sides have positions, the position given at construction stays.
    if (l && r && l->hasPosition() && r->hasPosition())
        setPosition(new ScriptPosition(l->getPosition()->getStart(), r->getPosition()->getEnd()));
}
