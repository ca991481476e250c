// A logical or of alternatives in written order. It has no numeric evaluator.
// Its terms can be regrouped for dragging (see ScriptGroupableObject).
#pragma once

#include "mathmodel/ScriptGroupableObject.h"

class ScriptOrObject : public ScriptGroupableObject {
public:
    ScriptOrObject(ScriptList* list, bool mover, bool target);
    explicit ScriptOrObject(const std::vector<ScriptNode*>& nodes);
    ScriptOrObject(ScriptPosition* position, ScriptList* list);
    ScriptOrObject(ScriptPosition* position, const std::vector<ScriptNode*>& nodes);

    ScriptNode* clone() override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptNode* substitute(const ScriptBindingsPtr& bindings) override;
    ScriptNode* eval(GEvaluator* evaluator) override;
    const std::string& getClass() const override;
    ScriptGroupableObject* makeSubgroup(ScriptList* run) override;

    static const std::string scriptOrClass_;
};
