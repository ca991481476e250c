// A reference to a named global of the rule language. Substitution puts in a
// copy of the global's value; the name "context" stands for the expression of
// the evaluate rule that the rule set is matching or applying. Assigning to a
// variable defines the global.
#pragma once

#include <string>

#include "mathmodel/ScriptNode.h"

class ScriptVariable : public ScriptNode {
public:
    explicit ScriptVariable(const std::string& name);
    explicit ScriptVariable(ScriptString* name);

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

    ScriptString* getName() const { return name_; }

    // The context expression: the rule set sets it while it tests its evaluate
    // rules and while it applies a rule, and resets it to null afterwards.
    static void setContext(ScriptNode* context);
    static ScriptNode* getContext();

    static const std::string scriptVariableType_;

private:
    ScriptString* name_;
};
