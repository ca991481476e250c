// The rule language's conditional: only the true atom takes the then branch,
// and only the branch taken is evaluated.
#pragma once

#include <string>

#include "mathmodel/ScriptNode.h"

class ScriptIfFunction : public ScriptNode {
public:
    ScriptIfFunction(ScriptNode* condition, ScriptNode* thenPart, ScriptNode* elsePart);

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

    static const std::string scriptIfClass_;

private:
    ScriptNode* condition_;
    ScriptNode* then_;
    ScriptNode* else_;
};
