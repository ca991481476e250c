// The leaf math objects that are one text: a literal, a number (kept as it was
// written) or a symbol. Two of them match when their class texts and their value
// texts are equal; conditions, positions and flags take no part.
#pragma once

#include <string>

#include "mathmodel/ScriptObject.h"

class ScriptValueObject : public ScriptObject {
public:
    ScriptValueObject(ScriptString* value, bool mover, bool target);
    ScriptValueObject(ScriptPosition* position, ScriptString* value);

    void free() override;
    void validate() override;
    bool hasAttribute(const std::string& name) override;
    ScriptNode* getAttribute(const std::string& name) override;
    ScriptBindingsPtr match(ScriptNode* subject, const ScriptBindingsPtr& bindings) override;
    ScriptBindingsPtr assign(ScriptNode* value, const ScriptBindingsPtr& bindings) override;

    // The value string itself, not a copy.
    ScriptString* getValue() const { return value_; }
    const std::string& text() const;

protected:
    ScriptString* cloneValue() const;

private:
    bool sameValue(ScriptNode* other) const;

    ScriptString* value_;
};
