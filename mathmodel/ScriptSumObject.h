// A sum of terms in written order; a subtraction is a sum whose term is a negation.
// Its terms can be regrouped for dragging (see ScriptGroupableObject).
#pragma once

#include "mathmodel/ScriptGroupableObject.h"

class ScriptSumObject : public ScriptGroupableObject {
public:
    ScriptSumObject(ScriptList* list, bool mover, bool target);
    explicit ScriptSumObject(const std::vector<ScriptNode*>& nodes);
    ScriptSumObject(ScriptPosition* position, ScriptList* list);
    ScriptSumObject(ScriptPosition* position, const std::vector<ScriptNode*>& nodes);

    ScriptNode* clone() override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptNode* substitute(const ScriptBindingsPtr& bindings) override;
    ScriptNode* eval(GEvaluator* evaluator) override;
    bool canMakeEvaluator() override;
    MathEvaluator* makeEvaluator(NamedVariableLookup* drawing) override;
    const std::string& getClass() const override;
    ScriptGroupableObject* makeSubgroup(ScriptList* run) override;

    static const std::string scriptSumClass_;
};
