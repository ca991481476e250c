// Calculation requests: the hand-over to the engine during evaluation.
#include "mathmodel/ScriptCalculationObject.h"

#include "mathmodel/GEvaluator.h"

const std::string ScriptCalculationObject::scriptCalculationClass_ = "calculation";

ScriptCalculationObject::ScriptCalculationObject(ScriptNode* expression)
    : ScriptCompositeObject(expression, false, false)
{}

ScriptNode* ScriptCalculationObject::clone()
{
    ScriptNode* expression = firstArg();
    return new ScriptCalculationObject(expression ? expression->clone() : nullptr);
}

void ScriptCalculationObject::accept(ScriptNodeVisitor* visitor)
{
    acceptAs(visitor, this, &ScriptCalculationVisitor::visitCalculation);
}

ScriptNode* ScriptCalculationObject::substitute(const ScriptBindingsPtr& bindings)
{
    return new ScriptCalculationObject(substituteOperand(bindings));
}

ScriptNode* ScriptCalculationObject::eval(GEvaluator* evaluator)
{
    ScriptNode* evaluated = evalOperand(evaluator);
    if (!evaluator || !evaluated)
        return new ScriptCalculationObject(evaluated);
    return evaluator->doComputation(evaluated);
}

const std::string& ScriptCalculationObject::getClass() const
{
    return scriptCalculationClass_;
}

ScriptObject* ScriptCalculationObject::childContaining(const QPoint&)
{
    return nullptr;
}
