// A yes/no question to the user. Evaluating it evaluates the prompt and hands
// the node to the engine's evaluator, which asks on the GUI thread and waits;
// the answer is the true or the false atom.
#pragma once

#include <string>

#include "mathmodel/ScriptNode.h"

class ScriptVerify : public ScriptNode {
public:
    explicit ScriptVerify(ScriptNode* prompt);

    void free() override;
    void validate() override;
    ScriptNode* clone() override;
    const std::string& getType() const override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptNode* substitute(const ScriptBindingsPtr& bindings) override;
    ScriptNode* eval(GEvaluator* evaluator) override;

    ScriptNode* getPrompt() const { return prompt_; }

    static const std::string scriptVerifyClass_;

private:
    ScriptNode* prompt_;
};
