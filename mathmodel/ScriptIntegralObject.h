// An integral: [integrand, variable] when indefinite, [integrand, variable,
// lower limit, upper limit] when definite.
#pragma once

#include "mathmodel/ScriptCompositeObject.h"

// An integral is a composite node whose argument count tells its two forms apart: two arguments
// without limits, four with both. The class declares no flag of its own for this, so code that
// wants the limits must look at the arguments first.
class ScriptIntegralObject : public ScriptCompositeObject {
public:
    ScriptIntegralObject(ScriptList* list, bool mover, bool target);
    ScriptIntegralObject(ScriptNode* integrand, ScriptNode* variable);
    // Takes both limits together; none of the constructors with separate nodes accepts a single
    // limit.
    ScriptIntegralObject(ScriptNode* integrand, ScriptNode* variable, ScriptNode* lower, ScriptNode* upper);
    ScriptIntegralObject(ScriptPosition* position, ScriptNode* integrand, ScriptNode* variable);
    ScriptIntegralObject(ScriptPosition* position, ScriptNode* integrand, ScriptNode* variable,
                         ScriptNode* lower, ScriptNode* upper);

    ScriptNode* clone() override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptNode* substitute(const ScriptBindingsPtr& bindings) override;
    ScriptNode* eval(GEvaluator* evaluator) override;
    const std::string& getClass() const override;

    static const std::string scriptIntegralClass_;
};
