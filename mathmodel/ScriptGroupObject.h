// A group in parentheses or braces around one content. Patterns see through it:
// its match content is the content, so only a group pattern tells it apart.
#pragma once

#include "mathmodel/ScriptCompositeObject.h"

class ScriptGroupObject : public ScriptCompositeObject {
public:
    ScriptGroupObject(ScriptNode* operand, bool mover, bool target);
    ScriptGroupObject(ScriptPosition* position, ScriptNode* operand);

    ScriptNode* clone() override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptNode* substitute(const ScriptBindingsPtr& bindings) override;
    ScriptNode* eval(GEvaluator* evaluator) override;
    const std::string& getClass() const override;
    ScriptBindingsPtr match(ScriptNode* subject, const ScriptBindingsPtr& bindings) override;
    ScriptNode* getMatchContent() override;
    bool canMakeEvaluator() override;
    MathEvaluator* makeEvaluator(NamedVariableLookup* drawing) override;
    ScriptObject* childContainingRange(int start, int end) override;

    static const std::string scriptGroupClass_;
};
