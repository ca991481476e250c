// A derivative written with primes: the expression and the order (1 for one
// prime, 2 for two). The document's prime mark holds only the order until the
// math parser attaches the expression written before it.
#pragma once

#include "mathmodel/ScriptCompositeObject.h"

class ScriptPrimeObject : public ScriptCompositeObject {
public:
    ScriptPrimeObject(ScriptList* list, bool mover, bool target);
    ScriptPrimeObject(ScriptNode* expression, ScriptNode* order);
    ScriptPrimeObject(ScriptPosition* position, ScriptNode* order);

    ScriptNode* clone() override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptNode* substitute(const ScriptBindingsPtr& bindings) override;
    ScriptNode* eval(GEvaluator* evaluator) override;
    const std::string& getClass() const override;
    // Matches any prime form by its arguments; no condition is tested.
    ScriptBindingsPtr match(ScriptNode* subject, const ScriptBindingsPtr& bindings) override;
    ScriptObject* childContainingRange(int start, int end) override;
    // Takes the expression while the form holds only its order.
    void attachExpression(ScriptNode* operand) override;

    static const std::string scriptPrimeClass_;
};
