// One clause of a rule-language function: a pattern per argument and a body of
// statements. Assignments before the last statement bind names or define
// globals; the last statement, substituted and evaluated, is the result.
#pragma once

#include <string>
#include <vector>

#include "mathmodel/ScriptNode.h"

class ScriptFunctionClause : public ScriptNode {
public:
    ScriptFunctionClause(ScriptList* args, ScriptList* body);
    ScriptFunctionClause(const std::vector<ScriptNode*>& args, const std::vector<ScriptNode*>& body);

    void free() override;
    void validate() override;
    ScriptNode* clone() override;
    const std::string& getType() const override;
    bool hasAttribute(const std::string& name) override;
    ScriptNode* getAttribute(const std::string& name) override;
    void accept(ScriptNodeVisitor* visitor) override;

    // The clause's result for an evaluated argument list, or null when the
    // clause does not apply to it.
    ScriptNode* call(ScriptList* args, GEvaluator* evaluator);

    ScriptList* getArgs() const { return args_; }
    ScriptList* getBody() const { return body_; }

    static const std::string scriptFunctionClauseType_;

private:
    ScriptList* args_;
    ScriptList* body_;
};
