// A call of a named rule-language function. Evaluation looks the name up in
// the definition table and applies the function to the evaluated arguments; a
// name without a function leaves the call as it stands, arguments unevaluated.
#pragma once

#include <string>
#include <vector>

#include "mathmodel/ScriptNode.h"

class ScriptFunctionCall : public ScriptNode {
public:
    ScriptFunctionCall(ScriptString* name, ScriptList* args);
    ScriptFunctionCall(ScriptString* name, const std::vector<ScriptNode*>& args);

    void free() override;
    void validate() override;
    ScriptNode* clone() override;
    const std::string& getType() const override;
    bool hasAttribute(const std::string& name) override;
    ScriptNode* getAttribute(const std::string& name) override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptBindingsPtr match(ScriptNode* subject, const ScriptBindingsPtr& bindings) override;
    ScriptBindingsPtr assign(ScriptNode* value, const ScriptBindingsPtr& bindings) override;
    ScriptNode* substitute(const ScriptBindingsPtr& bindings) override;
    ScriptNode* eval(GEvaluator* evaluator) override;

    ScriptString* getFunction() const { return function_; }
    ScriptList* getArgs() const { return args_; }

    static const std::string scriptFunctionCallType_;

private:
    ScriptString* function_;
    ScriptList* args_;
};
