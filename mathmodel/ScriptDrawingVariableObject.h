// A drawing variable inside an expression tree (class "dVar"): what a
// variable display in the text gives as its math, so an equation can use a
// drawing's length, angle or named variable and evaluate it live.
#pragma once

#include "mathmodel/ScriptObject.h"

class DVariable;

class ScriptDrawingVariableObject : public ScriptObject {
public:
    explicit ScriptDrawingVariableObject(DVariable* variable);
    ScriptDrawingVariableObject(ScriptPosition* position, DVariable* variable);

    ScriptNode* clone() override;
    void accept(ScriptNodeVisitor* visitor) override;
    bool canMakeEvaluator() override { return true; }
    // A leaf that reads the variable at each evaluation; the drawing is not used.
    MathEvaluator* makeEvaluator(NamedVariableLookup* drawing) override;
    const std::string& getClass() const override;
    DVariable* getVariable() const { return variable_; }

    static const std::string scriptDrawingVariableClass_;

private:
    DVariable* variable_; // the drawing's, not owned
};
