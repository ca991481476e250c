// A text node: names atoms, patterns, conditions and functions, holds the value
// of every value object, and is the value of the rule language's text operations.
// The text is compared byte-wise.
#pragma once

#include <string>

#include "mathmodel/ScriptNode.h"

class ScriptString : public ScriptNode {
public:
    explicit ScriptString(const std::string& text);

    ScriptNode* clone() override;
    const std::string& getType() const override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptBindingsPtr match(ScriptNode* subject, const ScriptBindingsPtr& bindings) override;

    std::string getText() const { return text_; }
    const std::string& text() const { return text_; }

    static const std::string scriptStringType_;

private:
    std::string text_;
};
