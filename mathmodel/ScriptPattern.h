// A pattern variable: it matches any node and binds its name to it, or, when
// the name is already bound, matches only what matches the bound node. An
// optional condition names a rule-language function that must answer true for
// the new bindings. Substituting a pattern puts in what its name is bound to.
#pragma once

#include <string>

#include "mathmodel/ScriptBindings.h"
#include "mathmodel/ScriptNode.h"

class ScriptPattern : public ScriptNode {
public:
    explicit ScriptPattern(const std::string& name);
    explicit ScriptPattern(ScriptString* name);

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
    void attachCondition(ScriptString* condition, ScriptList* args) override;
    ScriptString* getCondition() override;
    ScriptList* getConditionArgs() override;

    ScriptString* getName() const { return name_; }

    static const std::string scriptPatternType_;

protected:
    // Copies the condition, when there is one, onto a copy of this pattern.
    ScriptNode* withConditionCopy(ScriptPattern* copy);
    // Binds the name to the first count nodes of the run and checks the
    // condition; the failure value when the condition rejects the run.
    ScriptBindingsPtr bindRun(const ScriptBindings::Run& run, std::size_t count,
                              const ScriptBindingsPtr& bindings);
    // Matches the pattern elements from rest on against the subject cells from
    // subject on (null: no element left).
    static ScriptBindingsPtr matchRest(ScriptList* subject, ScriptList* rest,
                                       const ScriptBindingsPtr& bindings);
    // Runs of one element or more from the subject cell on, shortest first, each
    // followed by the rest of the pattern list; the first success wins.
    ScriptBindingsPtr matchGrowingRuns(ScriptList* subject, ScriptList* rest,
                                       const ScriptBindingsPtr& bindings);
    // A run holding every element from the cell on.
    static ScriptBindings::Run remainingRun(ScriptList* subject);

private:
    ScriptString* name_;
    ScriptString* condition_;
    ScriptList* conditionArgs_;
};
