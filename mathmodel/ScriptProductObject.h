// A product of factors in written order.
// Its terms can be regrouped for dragging (see ScriptGroupableObject).
#pragma once

#include "mathmodel/ScriptGroupableObject.h"

// Specialises the groupable composite to the class "times": the base keeps the arguments, and the
// overrides make sure that copies, rewritten forms and subgroups come out as products again. It
// adds no data of its own, so its whole state is the base's.
class ScriptProductObject : public ScriptGroupableObject {
public:
    ScriptProductObject(ScriptList* list, bool mover, bool target);
    explicit ScriptProductObject(const std::vector<ScriptNode*>& nodes);
    ScriptProductObject(ScriptPosition* position, ScriptList* list);
    ScriptProductObject(ScriptPosition* position, const std::vector<ScriptNode*>& nodes);

    ScriptNode* clone() override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptNode* substitute(const ScriptBindingsPtr& bindings) override;
    ScriptNode* eval(GEvaluator* evaluator) override;
    bool canMakeEvaluator() override;
    // May return null, when there are no argument evaluators to combine.
    MathEvaluator* makeEvaluator(NamedVariableLookup* drawing) override;
    const std::string& getClass() const override;
    ScriptGroupableObject* makeSubgroup(ScriptList* run) override;

    static const std::string scriptProductClass_;
};
