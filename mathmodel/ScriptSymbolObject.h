// A named symbol. The reserved names "kxE" and "kxPi" are the constants e and
// pi; any other name becomes the drawing variable of that name when a numeric
// evaluator is made.
#pragma once

#include "mathmodel/ScriptValueObject.h"

class ScriptSymbolObject : public ScriptValueObject {
public:
    ScriptSymbolObject(ScriptString* value, bool mover, bool target);
    ScriptSymbolObject(ScriptPosition* position, ScriptString* value);
    explicit ScriptSymbolObject(const std::string& text);

    ScriptNode* clone() override;
    void accept(ScriptNodeVisitor* visitor) override;
    bool canMakeEvaluator() override;
    MathEvaluator* makeEvaluator(NamedVariableLookup* drawing) override;
    const std::string& getClass() const override;
    bool isNumeric() override;
    double numericValue() override;

    // A function name the rule file's own template wrote (the helper a rule
    // computes with), as against a name taken from a document or an
    // engine's answer: only such a name may reach the engine's helpers.
    bool isRulesOwn() const { return rulesOwn_; }
    void markRulesOwn() { rulesOwn_ = true; }

    static const std::string scriptSymbolClass_;

private:
    bool rulesOwn_ = false;
};
