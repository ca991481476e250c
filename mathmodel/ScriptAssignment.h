// An assignment of the rule language. Inside a clause body it destructures a
// value into the bindings (a pattern binds its name) or defines a global (a
// variable); evaluated on its own, as a rule file's declaration, it defines the
// global it names.
#pragma once

#include <string>

#include "mathmodel/ScriptNode.h"

class ScriptAssignment : public ScriptNode {
public:
    ScriptAssignment(ScriptNode* var, ScriptNode* value);

    void free() override;
    void validate() override;
    ScriptNode* clone() override;
    const std::string& getType() const override;
    bool hasAttribute(const std::string& name) override;
    ScriptNode* getAttribute(const std::string& name) override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptNode* substitute(const ScriptBindingsPtr& bindings) override;
    ScriptNode* eval(GEvaluator* evaluator) override;

    // One statement of a clause body: the extended bindings, or the failure
    // value when the var cannot take the value.
    ScriptBindingsPtr doAssignment(const ScriptBindingsPtr& bindings, GEvaluator* evaluator);

    ScriptNode* getVar() const { return var_; }
    ScriptNode* getValue() const { return value_; }

    static const std::string scriptAssignmentType_;

private:
    ScriptNode* var_;
    ScriptNode* value_;
};
