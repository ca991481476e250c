// A rule-language function: clauses tried in order, the first that accepts the
// arguments giving the result. A declaration stores one in the definition
// table; calls and pattern conditions apply it.
#pragma once

#include <string>
#include <vector>

#include "mathmodel/ScriptNode.h"

class ScriptFunctionClause;

class ScriptPureFunction : public ScriptNode {
public:
    explicit ScriptPureFunction(ScriptList* clauses);
    explicit ScriptPureFunction(const std::vector<ScriptNode*>& clauses);

    void free() override;
    void validate() override;
    ScriptNode* clone() override;
    const std::string& getType() const override;
    bool hasAttribute(const std::string& name) override;
    ScriptNode* getAttribute(const std::string& name) override;
    void accept(ScriptNodeVisitor* visitor) override;

    // Applies the function to an already evaluated argument list: the first
    // clause's result that is not null, else the undefined atom; never null.
    // Calls nested deeper than ScriptCallDepth allows answer the undefined atom.
    ScriptNode* call(ScriptList* args, GEvaluator* evaluator);
    void pushClause(ScriptFunctionClause* clause);
    ScriptList* getClauses() const { return clauses_; }

    static const std::string scriptPureFunctionType_;

private:
    ScriptList* clauses_;
};
