// A sequence pattern for zero or one list element ("x?").
#pragma once

#include "mathmodel/ScriptPattern.h"

class ScriptZeroOnePattern : public ScriptPattern {
public:
    explicit ScriptZeroOnePattern(ScriptString* name);

    ScriptNode* clone() override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptBindingsPtr listMatch(ScriptList* subject, ScriptList* rest,
                                const ScriptBindingsPtr& bindings) override;
    ScriptBindingsPtr assign(ScriptNode* value, const ScriptBindingsPtr& bindings) override;
};
