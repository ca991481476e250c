// The parameters of a limit: the variable, the value it approaches and the
// direction (the atom above, below, or undefined for a two-sided limit). The
// direction is part of what a limit is: a pattern matches only parameters of
// its own direction, so a rule written for the two-sided limit never computes
// a one-sided one without its side.
#pragma once

#include "mathmodel/ScriptCompositeObject.h"

class ScriptAtom;
class ScriptLimitParametersObject;

class ScriptLimitParametersObject : public ScriptCompositeObject {
public:
    ScriptLimitParametersObject(ScriptList* list, ScriptAtom* direction, bool mover, bool target);
    ScriptLimitParametersObject(ScriptNode* variable, ScriptNode* value, ScriptAtom* direction);
    ScriptLimitParametersObject(ScriptPosition* position, ScriptNode* variable, ScriptNode* value,
                                ScriptAtom* direction);

    ScriptNode* clone() override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptNode* substitute(const ScriptBindingsPtr& bindings) override;
    ScriptNode* eval(GEvaluator* evaluator) override;
    const std::string& getClass() const override;
    ScriptBindingsPtr match(ScriptNode* subject, const ScriptBindingsPtr& bindings) override;

    ScriptAtom* getDirection() const { return direction_; }
    void setDirection(ScriptAtom* direction) { direction_ = direction; }

    static const std::string scriptLimitParametersClass_;

private:
    ScriptAtom* direction_;
};
