// Unary minus. The parsers also write a subtraction a-b as a sum whose second
// term is a negation; a negated constant is itself a constant.
#pragma once

#include "mathmodel/ScriptCompositeObject.h"

class ScriptNegationObject : public ScriptCompositeObject {
public:
    ScriptNegationObject(ScriptNode* operand, bool mover, bool target);
    ScriptNegationObject(ScriptPosition* position, ScriptNode* operand);

    ScriptNode* clone() override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptNode* substitute(const ScriptBindingsPtr& bindings) override;
    ScriptNode* eval(GEvaluator* evaluator) override;
    const std::string& getClass() const override;
    bool canMakeEvaluator() override;
    MathEvaluator* makeEvaluator(NamedVariableLookup* drawing) override;
    ScriptObject* childContainingRange(int start, int end) override;
    bool isNumeric() override;
    double numericValue() override;

    static const std::string scriptNegationClass_;
};
