// A square root of one radicand.
#pragma once

#include "mathmodel/ScriptCompositeObject.h"

// Represents a square root by its radicand alone, with no index argument. Unlike the root with an
// index, it offers a numeric evaluator: canMakeEvaluator reports on the radicand, and
// makeEvaluator can still return null.
class ScriptSqrtObject : public ScriptCompositeObject {
public:
    ScriptSqrtObject(ScriptNode* operand, bool mover, bool target);
    ScriptSqrtObject(ScriptPosition* position, ScriptNode* operand);

    ScriptNode* clone() override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptNode* substitute(const ScriptBindingsPtr& bindings) override;
    ScriptNode* eval(GEvaluator* evaluator) override;
    const std::string& getClass() const override;
    bool canMakeEvaluator() override;
    MathEvaluator* makeEvaluator(NamedVariableLookup* drawing) override;

    static const std::string scriptSqrtClass_;
};
