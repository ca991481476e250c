// A request for the engine inside a result template: evaluating it sends the
// evaluated expression to the engine and puts the engine's answer in its place.
#pragma once

#include "mathmodel/ScriptCompositeObject.h"

#include <string>
#include <utility>
#include <vector>

class ScriptCalculationObject : public ScriptCompositeObject {
public:
    explicit ScriptCalculationObject(ScriptNode* expression);

    // The names the document binds where the request stands (the index of a
    // sum the selection lies in ...), which keep their meaning when the
    // request is written for the engine.
    void setEnclosingBound(std::vector<std::string> names) { enclosingBound_ = std::move(names); }
    const std::vector<std::string>& enclosingBound() const { return enclosingBound_; }
    // On the thread handing a request to its engine, while the engine writes
    // it: the enclosing bound names of that request; empty otherwise.
    static const std::vector<std::string>& boundInComputation();

    ScriptNode* clone() override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptNode* substitute(const ScriptBindingsPtr& bindings) override;
    // With no engine (a null evaluator) the request stays in the tree around
    // the evaluated expression.
    ScriptNode* eval(GEvaluator* evaluator) override;
    const std::string& getClass() const override;
    ScriptObject* childContaining(const QPoint& point) override;

    static const std::string scriptCalculationClass_;

private:
    std::vector<std::string> enclosingBound_;
};
