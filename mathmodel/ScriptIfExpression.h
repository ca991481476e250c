// A conditional that stays in the tree: all three parts are evaluated and the
// result is a new conditional, which the engine writers turn into the engine's
// own conditional.
#pragma once

#include <string>

#include "mathmodel/ScriptNode.h"

class ScriptIfExpression : public ScriptNode {
public:
    ScriptIfExpression(ScriptNode* condition, ScriptNode* thenPart, ScriptNode* elsePart);

    void free() override;
    void validate() override;
    ScriptNode* clone() override;
    const std::string& getType() const override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptNode* substitute(const ScriptBindingsPtr& bindings) override;
    ScriptNode* eval(GEvaluator* evaluator) override;

    ScriptNode* getCondition() const { return condition_; }
    ScriptNode* getThen() const { return then_; }
    ScriptNode* getElse() const { return else_; }

    static const std::string scriptIfObjectClass_;

private:
    ScriptNode* condition_;
    ScriptNode* then_;
    ScriptNode* else_;
};
