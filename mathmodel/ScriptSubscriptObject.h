// A subscript: the base and the subscript, or the base and a subscript written
// as two parts separated by a comma. The document's subscript holds only its
// own part until the math parser attaches the base read before it.
#pragma once

#include "mathmodel/ScriptCompositeObject.h"

class ScriptSubscriptObject : public ScriptCompositeObject {
public:
    ScriptSubscriptObject(ScriptList* list, bool mover, bool target);
    ScriptSubscriptObject(ScriptNode* base, ScriptNode* subscript);
    ScriptSubscriptObject(ScriptNode* base, ScriptNode* first, ScriptNode* second);
    ScriptSubscriptObject(ScriptPosition* position, ScriptNode* subscript);
    ScriptSubscriptObject(ScriptPosition* position, ScriptNode* first, ScriptNode* second);

    ScriptNode* clone() override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptNode* substitute(const ScriptBindingsPtr& bindings) override;
    ScriptNode* eval(GEvaluator* evaluator) override;
    const std::string& getClass() const override;
    ScriptObject* childContainingRange(int start, int end) override;
    // Takes the base once, while the subscript has none.
    void attachExpression(ScriptNode* operand) override;

    bool hasBase() const { return hasBase_; }

    static const std::string scriptSubscriptClass_;

private:
    bool hasBase_;
};
