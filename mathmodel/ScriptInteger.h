// An integer value. The model makes integers only for list lengths; the rule
// language compares them with its equality.
#pragma once

#include <string>

#include "mathmodel/ScriptNode.h"

class ScriptInteger : public ScriptNode {
public:
    explicit ScriptInteger(int value);

    ScriptNode* clone() override;
    const std::string& getType() const override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptBindingsPtr match(ScriptNode* subject, const ScriptBindingsPtr& bindings) override;

    int getValue() const { return value_; }

    static const std::string scriptIntegerType_;

private:
    int value_;
};
