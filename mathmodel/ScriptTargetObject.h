// A pattern wrapper that matches only a subject carrying the target flag, the
// drop target that shuffle and drop rules look for. The wrapper never survives into a
// result: substituting or evaluating it yields its inner pattern's result.
#pragma once

#include "mathmodel/ScriptCompositeObject.h"

class ScriptTargetObject : public ScriptCompositeObject {
public:
    explicit ScriptTargetObject(ScriptNode* inner);

    ScriptNode* clone() override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptBindingsPtr match(ScriptNode* subject, const ScriptBindingsPtr& bindings) override;
    ScriptNode* getMatchContent() override;
    ScriptNode* substitute(const ScriptBindingsPtr& bindings) override;
    ScriptNode* eval(GEvaluator* evaluator) override;
    const std::string& getClass() const override;
    ScriptObject* childContainingRange(int start, int end) override;

    static const std::string scriptTargetClass_;
};
