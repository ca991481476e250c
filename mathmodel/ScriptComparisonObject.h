// A comparison of two sides with its operator text ("=", "<", ">", "<=",
// ">="). Patterns compare only the class text, so a comparison pattern matches
// any operator; an equation's evaluator is the difference of its sides, whose
// zero is the equation's solution.
#pragma once

#include "mathmodel/ScriptCompositeObject.h"

class ScriptComparisonObject : public ScriptCompositeObject {
public:
    ScriptComparisonObject(const std::string& op, ScriptList* list, bool mover, bool target);
    ScriptComparisonObject(const std::string& op, ScriptNode* left, ScriptNode* right);
    ScriptComparisonObject(ScriptPosition* position, const std::string& op);

    ScriptNode* clone() override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptNode* substitute(const ScriptBindingsPtr& bindings) override;
    ScriptNode* eval(GEvaluator* evaluator) override;
    bool canMakeEvaluator() override;
    MathEvaluator* makeEvaluator(NamedVariableLookup* drawing) override;
    const std::string& getClass() const override;
    ScriptObject* childContainingRange(int start, int end) override;

    std::string getOperator() const { return op_; }
    // The sides become the arguments, and the position runs from the start of
    // the left side to the end of the right side.
    void addOperands(ScriptNode* left, ScriptNode* right);

    static const std::string scriptComparisonClass_;

private:
    std::string op_;
};
