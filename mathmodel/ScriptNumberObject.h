// A number, kept as the text it was written with and never normalised: 2 and
// 2.0 are different numbers to matching. Its numeric value and its evaluator
// come from converting that text.
#pragma once

#include "mathmodel/ScriptValueObject.h"

class ScriptNumberObject : public ScriptValueObject {
public:
    ScriptNumberObject(ScriptString* value, bool mover, bool target);
    ScriptNumberObject(ScriptPosition* position, ScriptString* value);
    explicit ScriptNumberObject(const std::string& text);
    // The value printed with 17 significant digits ("inf", "nan" with a sign).
    explicit ScriptNumberObject(double value);

    ScriptNode* clone() override;
    void accept(ScriptNodeVisitor* visitor) override;
    bool canMakeEvaluator() override;
    MathEvaluator* makeEvaluator(NamedVariableLookup* drawing) override;
    const std::string& getClass() const override;
    // True when the text converts to a double.
    bool isNumeric() override;
    // Throws MathEvaluateException when the text does not convert.
    double numericValue() override;

    // The text of a double as numbers print it.
    static std::string formatDouble(double value);

    static const std::string scriptNumberClass_;

private:
    bool convert(double* value) const;
};
