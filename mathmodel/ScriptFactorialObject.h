// The factorial of one operand (written n!). It has no numeric evaluator.
#pragma once

#include "mathmodel/ScriptCompositeObject.h"

// A composite node built around a single operand. Its constructors take that operand directly
// where other forms take a list, and clone, substitute and eval all rebuild the node through the
// first of them.
class ScriptFactorialObject : public ScriptCompositeObject {
public:
    ScriptFactorialObject(ScriptNode* operand, bool mover, bool target);
    ScriptFactorialObject(ScriptPosition* position, ScriptNode* operand);

    ScriptNode* clone() override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptNode* substitute(const ScriptBindingsPtr& bindings) override;
    ScriptNode* eval(GEvaluator* evaluator) override;
    const std::string& getClass() const override;
    ScriptObject* childContainingRange(int start, int end) override;

    static const std::string scriptFactorialClass_;
};
