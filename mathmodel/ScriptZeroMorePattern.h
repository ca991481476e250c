// A sequence pattern for any run of list elements, the empty run included
// ("x*"). Runs are tried shortest first, and each is followed by matching the
// rest of the pattern list, so a later mismatch makes it try a longer run.
#pragma once

#include "mathmodel/ScriptPattern.h"

class ScriptZeroMorePattern : public ScriptPattern {
public:
    explicit ScriptZeroMorePattern(ScriptString* name);

    ScriptNode* clone() override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptBindingsPtr listMatch(ScriptList* subject, ScriptList* rest,
                                const ScriptBindingsPtr& bindings) override;
    ScriptBindingsPtr assign(ScriptNode* value, const ScriptBindingsPtr& bindings) override;
};
