// The rule language's comparison of two values: equal strings or equal integers
// are true; every other pair, atoms and math objects included, is false.
#pragma once

#include <string>

#include "mathmodel/ScriptNode.h"

class ScriptEquality : public ScriptNode {
public:
    ScriptEquality(ScriptNode* left, ScriptNode* right);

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

    static const std::string scriptEqualityType_;

private:
    ScriptNode* left_;
    ScriptNode* right_;
};
