// Calculation requests: the hand-over to the engine during evaluation.
#include "mathmodel/ScriptCalculationObject.h"

#include "mathmodel/GEvaluator.h"

// Hands an expression to the engine when it is evaluated. eval publishes the request's enclosing
// bound names through a thread-local pointer while doComputation runs, and boundInComputation
// reads them on that thread. Each copy must take the names over by hand, since the constructor
// starts with none.
const std::string ScriptCalculationObject::scriptCalculationClass_ = "calculation";

namespace {
// The engine writes a request on the thread that hands it over, inside
// doComputation, so the names reach the writer without a change to every
// engine's interface.
thread_local const std::vector<std::string>* tBoundInComputation = nullptr;

// Publishes a name list for its own lifetime and then puts the former pointer back, so a request
// handed over inside another leaves the outer names in force. Only the address is kept, so the
// list must outlive the scope.
class BoundInComputation {
public:
    explicit BoundInComputation(const std::vector<std::string>* names) : before_(tBoundInComputation)
    {
        tBoundInComputation = names;
    }
    ~BoundInComputation() { tBoundInComputation = before_; }
    BoundInComputation(const BoundInComputation&) = delete;
    BoundInComputation& operator=(const BoundInComputation&) = delete;

private:
    const std::vector<std::string>* before_;
};
} // namespace

const std::vector<std::string>& ScriptCalculationObject::boundInComputation()
{
    // The result is a reference, so the empty list has to outlive the call.
    static const std::vector<std::string> none;
    return tBoundInComputation ? *tBoundInComputation : none;
}

ScriptCalculationObject::ScriptCalculationObject(ScriptNode* expression)
    : ScriptCompositeObject(expression, false, false)
{}

ScriptNode* ScriptCalculationObject::clone()
{
    ScriptNode* expression = firstArg();
    auto* copy = new ScriptCalculationObject(expression ? expression->clone() : nullptr);
    copy->enclosingBound_ = enclosingBound_;
    return copy;
}

void ScriptCalculationObject::accept(ScriptNodeVisitor* visitor)
{
    acceptAs(visitor, this, &ScriptCalculationVisitor::visitCalculation);
}

ScriptNode* ScriptCalculationObject::substitute(const ScriptBindingsPtr& bindings)
{
    auto* copy = new ScriptCalculationObject(substituteOperand(bindings));
    copy->enclosingBound_ = enclosingBound_;
    return copy;
}

ScriptNode* ScriptCalculationObject::eval(GEvaluator* evaluator)
{
    // The operand is evaluated before the scope opens, so requests nested in it do not run under
    // these names.
    ScriptNode* evaluated = evalOperand(evaluator);
    // A null expression also keeps the request in the tree instead of reaching the engine.
    if (!evaluator || !evaluated) {
        auto* kept = new ScriptCalculationObject(evaluated);
        kept->enclosingBound_ = enclosingBound_;
        return kept;
    }
    BoundInComputation scope(&enclosingBound_);
    return evaluator->doComputation(evaluated);
}

const std::string& ScriptCalculationObject::getClass() const
{
    return scriptCalculationClass_;
}

ScriptObject* ScriptCalculationObject::childContaining(const QPoint&)
{
    // Replaces the base's search of the arguments, so a point never leads to a part of the
    // expression.
    return nullptr;
}
