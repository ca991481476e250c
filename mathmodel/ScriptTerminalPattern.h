// A typed pattern variable: it matches only a math object of one class text
// ("number", "symbol", "fraction" ...) and otherwise behaves like a pattern
// variable. Inside a list it takes exactly one element.
#pragma once

#include "mathmodel/ScriptPattern.h"

class ScriptTerminalPattern : public ScriptPattern {
public:
    ScriptTerminalPattern(ScriptString* name, const std::string& className);

    void free() override;
    void validate() override;
    ScriptNode* clone() override;
    const std::string& getType() const override;
    bool hasAttribute(const std::string& name) override;
    ScriptNode* getAttribute(const std::string& name) override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptBindingsPtr match(ScriptNode* subject, const ScriptBindingsPtr& bindings) override;
    ScriptBindingsPtr assign(ScriptNode* value, const ScriptBindingsPtr& bindings) override;

    ScriptString* getClassName() const { return className_; }

    static const std::string scriptTerminalPatternType_;

private:
    ScriptString* className_;
};
