// A partial derivative: the expression followed by one pair per variable, each
// pair a plain two-element list [variable, order]. Copies, substitutions and
// evaluations keep the pairs as pairs.
#pragma once

#include <functional>

#include "mathmodel/ScriptCompositeObject.h"

class ScriptPartialDerivativeObject : public ScriptCompositeObject {
public:
    ScriptPartialDerivativeObject(ScriptList* list, bool mover, bool target);
    ScriptPartialDerivativeObject(ScriptNode* expression, const std::vector<ScriptNode*>& pairs);
    ScriptPartialDerivativeObject(ScriptPosition* position, const std::vector<ScriptNode*>& pairs);
    ScriptPartialDerivativeObject(ScriptPosition* position, ScriptNode* expression,
                                  const std::vector<ScriptNode*>& pairs);

    ScriptNode* clone() override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptNode* substitute(const ScriptBindingsPtr& bindings) override;
    ScriptNode* eval(GEvaluator* evaluator) override;
    const std::string& getClass() const override;
    // The expression, or the variable of a pair, under the point; orders are
    // never hit.
    ScriptObject* childContaining(const QPoint& point) override;
    ScriptObject* childContainingRange(int start, int end) override;
    void attachExpression(ScriptNode* operand) override;

    static const std::string scriptPartialDerivativeClass_;

private:
    static std::vector<ScriptNode*> withExpression(ScriptNode* expression,
                                                   const std::vector<ScriptNode*>& pairs);
    ScriptList* rewritePairs(const std::function<ScriptNode*(ScriptNode*)>& step) const;
};
