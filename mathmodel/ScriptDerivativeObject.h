// A total derivative in d/dx notation: the expression, the variable and the
// order. The document's operator holds the variable and the order until the
// math parser attaches the expression that follows it.
#pragma once

#include "mathmodel/ScriptCompositeObject.h"

class ScriptDerivativeObject : public ScriptCompositeObject {
public:
    ScriptDerivativeObject(ScriptList* list, bool mover, bool target);
    ScriptDerivativeObject(ScriptNode* expression, ScriptNode* variable, ScriptNode* order);
    ScriptDerivativeObject(ScriptPosition* position, ScriptNode* variable, ScriptNode* order);
    ScriptDerivativeObject(ScriptPosition* position, ScriptNode* expression, ScriptNode* variable,
                           ScriptNode* order);

    ScriptNode* clone() override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptNode* substitute(const ScriptBindingsPtr& bindings) override;
    ScriptNode* eval(GEvaluator* evaluator) override;
    const std::string& getClass() const override;
    // Matches any derivative by its arguments; no condition is tested.
    ScriptBindingsPtr match(ScriptNode* subject, const ScriptBindingsPtr& bindings) override;
    ScriptObject* childContainingRange(int start, int end) override;
    void attachExpression(ScriptNode* operand) override;
    // The order (third argument), or null when there is none.
    ScriptNode* getOrder() const { return thirdArg(); }

    static const std::string scriptDerivativeClass_;
};
