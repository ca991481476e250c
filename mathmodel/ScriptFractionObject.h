// A fraction: numerator and denominator. Its evaluator is a quotient, which is
// 0 where the denominator vanishes.
#pragma once

#include "mathmodel/ScriptCompositeObject.h"

class ScriptFractionObject : public ScriptCompositeObject {
public:
    ScriptFractionObject(ScriptList* list, bool mover, bool target);
    ScriptFractionObject(ScriptNode* numerator, ScriptNode* denominator);
    ScriptFractionObject(ScriptPosition* position, ScriptNode* numerator, ScriptNode* denominator);

    ScriptNode* clone() override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptNode* substitute(const ScriptBindingsPtr& bindings) override;
    ScriptNode* eval(GEvaluator* evaluator) override;
    bool canMakeEvaluator() override;
    MathEvaluator* makeEvaluator(NamedVariableLookup* drawing) override;
    const std::string& getClass() const override;
    // Only a fraction written on one line answers: a two-dimensional fraction
    // keeps its parts in containers of their own.
    ScriptObject* childContainingRange(int start, int end) override;

    static const std::string scriptFractionClass_;
};
