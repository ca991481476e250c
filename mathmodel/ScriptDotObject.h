// A dot product of factors in written order. It has no numeric evaluator.
// Its terms can be regrouped for dragging (see ScriptGroupableObject).
#pragma once

#include "mathmodel/ScriptGroupableObject.h"

class ScriptDotObject : public ScriptGroupableObject {
public:
    ScriptDotObject(ScriptList* list, bool mover, bool target);
    explicit ScriptDotObject(const std::vector<ScriptNode*>& nodes);
    ScriptDotObject(ScriptPosition* position, ScriptList* list);
    ScriptDotObject(ScriptPosition* position, const std::vector<ScriptNode*>& nodes);

    ScriptNode* clone() override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptNode* substitute(const ScriptBindingsPtr& bindings) override;
    ScriptNode* eval(GEvaluator* evaluator) override;
    const std::string& getClass() const override;
    ScriptGroupableObject* makeSubgroup(ScriptList* run) override;

    static const std::string scriptDotClass_;
};
