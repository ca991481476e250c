// A power: the base and the exponent. The document's superscript holds only the
// exponent until the math parser attaches the base it has read before it.
#pragma once

#include "mathmodel/ScriptCompositeObject.h"

class ScriptExponentObject : public ScriptCompositeObject {
public:
    ScriptExponentObject(ScriptList* list, bool mover, bool target);
    ScriptExponentObject(ScriptNode* base, ScriptNode* exponent);
    ScriptExponentObject(ScriptPosition* position, ScriptNode* exponent);
    ScriptExponentObject(ScriptPosition* position, ScriptNode* base, ScriptNode* exponent);

    ScriptNode* clone() override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptNode* substitute(const ScriptBindingsPtr& bindings) override;
    ScriptNode* eval(GEvaluator* evaluator) override;
    bool canMakeEvaluator() override;
    // Exponents that are exactly 2 or 3 make the cheaper square and cube nodes.
    MathEvaluator* makeEvaluator(NamedVariableLookup* drawing) override;
    const std::string& getClass() const override;
    ScriptObject* childContainingRange(int start, int end) override;
    // Takes the base while the power holds only its exponent.
    void attachExpression(ScriptNode* operand) override;

    static const std::string scriptExponentClass_;
};
