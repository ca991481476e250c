// A sequence pattern for a run of one list element or more ("x+").
#pragma once

#include "mathmodel/ScriptPattern.h"

class ScriptOneMorePattern : public ScriptPattern {
public:
    explicit ScriptOneMorePattern(ScriptString* name);

    ScriptNode* clone() override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptBindingsPtr listMatch(ScriptList* subject, ScriptList* rest,
                                const ScriptBindingsPtr& bindings) override;
    ScriptBindingsPtr assign(ScriptNode* value, const ScriptBindingsPtr& bindings) override;
};
