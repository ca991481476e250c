// An n-th root: the radicand and the index. It has no numeric evaluator.
#pragma once

#include "mathmodel/ScriptCompositeObject.h"

class ScriptRootObject : public ScriptCompositeObject {
public:
    ScriptRootObject(ScriptList* list, bool mover, bool target);
    ScriptRootObject(ScriptNode* radicand, ScriptNode* index);
    ScriptRootObject(ScriptPosition* position, ScriptNode* radicand, ScriptNode* index);

    ScriptNode* clone() override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptNode* substitute(const ScriptBindingsPtr& bindings) override;
    ScriptNode* eval(GEvaluator* evaluator) override;
    const std::string& getClass() const override;

    static const std::string scriptRootClass_;
};
