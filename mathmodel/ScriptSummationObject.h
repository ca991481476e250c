// A summation: the summand, the index variable and the two bounds. The
// document's summation sign holds the index and bounds until the math parser
// attaches the summand that follows it.
#pragma once

#include "mathmodel/ScriptCompositeObject.h"

class ScriptSummationObject : public ScriptCompositeObject {
public:
    ScriptSummationObject(ScriptList* list, bool mover, bool target);
    ScriptSummationObject(ScriptNode* summand, ScriptNode* index, ScriptNode* lower, ScriptNode* upper);
    ScriptSummationObject(ScriptPosition* position, ScriptNode* index, ScriptNode* lower, ScriptNode* upper);

    ScriptNode* clone() override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptNode* substitute(const ScriptBindingsPtr& bindings) override;
    ScriptNode* eval(GEvaluator* evaluator) override;
    const std::string& getClass() const override;
    ScriptObject* childContainingRange(int start, int end) override;
    void attachExpression(ScriptNode* operand) override;

    static const std::string scriptSummationClass_;
};
