// A limit: the expression and its parameters object. The document's limit
// operator holds only the parameters until the math parser attaches the
// expression that follows it.
#pragma once

#include "mathmodel/ScriptCompositeObject.h"

class ScriptAtom;
class ScriptLimitParametersObject;

class ScriptLimitObject : public ScriptCompositeObject {
public:
    ScriptLimitObject(ScriptList* list, bool mover, bool target);
    ScriptLimitObject(ScriptNode* expression, ScriptNode* variable, ScriptNode* value, ScriptAtom* direction);
    ScriptLimitObject(ScriptPosition* position, ScriptLimitParametersObject* parameters);

    ScriptNode* clone() override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptNode* substitute(const ScriptBindingsPtr& bindings) override;
    ScriptNode* eval(GEvaluator* evaluator) override;
    const std::string& getClass() const override;
    ScriptObject* childContainingRange(int start, int end) override;
    void attachExpression(ScriptNode* operand) override;

    static const std::string scriptLimitClass_;
};
