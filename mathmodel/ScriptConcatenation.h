// The rule language's joining of two texts: both parts are evaluated, and two
// strings give their texts joined; anything else gives the empty text.
#pragma once

#include <string>

#include "mathmodel/ScriptNode.h"

class ScriptConcatenation : public ScriptNode {
public:
    ScriptConcatenation(ScriptNode* left, ScriptNode* right);

    void free() override;
    void validate() override;
    ScriptNode* clone() override;
    const std::string& getType() const override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptBindingsPtr match(ScriptNode* subject, const ScriptBindingsPtr& bindings) override;
    ScriptNode* substitute(const ScriptBindingsPtr& bindings) override;
    ScriptNode* eval(GEvaluator* evaluator) override;

    ScriptNode* getLeft() const { return left_; }
    ScriptNode* getRight() const { return right_; }

    static const std::string scriptConcatenationType_;

private:
    ScriptNode* left_;
    ScriptNode* right_;
};
