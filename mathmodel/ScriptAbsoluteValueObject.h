// The absolute value of one operand.
#pragma once

#include "mathmodel/ScriptCompositeObject.h"

// Holds its operand in the argument list of ScriptCompositeObject and adds no data of its own. The
// overrides supply what depends on the concrete form, while matching, keep marks and hit tests
// come from the base.
class ScriptAbsoluteValueObject : public ScriptCompositeObject {
public:
    ScriptAbsoluteValueObject(ScriptNode* operand, bool mover, bool target);
    ScriptAbsoluteValueObject(ScriptPosition* position, ScriptNode* operand);

    ScriptNode* clone() override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptNode* substitute(const ScriptBindingsPtr& bindings) override;
    ScriptNode* eval(GEvaluator* evaluator) override;
    const std::string& getClass() const override;
    bool canMakeEvaluator() override;
    MathEvaluator* makeEvaluator(NamedVariableLookup* drawing) override;

    static const std::string scriptAbsoluteValueClass_;
};
