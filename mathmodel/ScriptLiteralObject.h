// A quoted text inside mathematics. It evaluates to its own value string, so
// that the text operations of the rule language see the literal's text.
#pragma once

#include "mathmodel/ScriptValueObject.h"

class ScriptLiteralObject : public ScriptValueObject {
public:
    ScriptLiteralObject(ScriptString* value, bool mover, bool target);
    ScriptLiteralObject(ScriptPosition* position, ScriptString* value);

    ScriptNode* clone() override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptNode* eval(GEvaluator* evaluator) override;
    const std::string& getClass() const override;

    static const std::string scriptLiteralClass_;
};
