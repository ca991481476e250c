// A request for the engine inside a result template: evaluating it sends the
// evaluated expression to the engine and puts the engine's answer in its place.
#pragma once

#include "mathmodel/ScriptCompositeObject.h"

class ScriptCalculationObject : public ScriptCompositeObject {
public:
    explicit ScriptCalculationObject(ScriptNode* expression);

    ScriptNode* clone() override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptNode* substitute(const ScriptBindingsPtr& bindings) override;
    // With no engine (a null evaluator) the request stays in the tree around
    // the evaluated expression.
    ScriptNode* eval(GEvaluator* evaluator) override;
    const std::string& getClass() const override;
    ScriptObject* childContaining(const QPoint& point) override;

    static const std::string scriptCalculationClass_;
};
