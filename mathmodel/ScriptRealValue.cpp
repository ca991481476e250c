// The walk over the tree. Doubles that overflow, or a power of a negative
// base that only a real root gives, are unknown rather than wrong.
#include "mathmodel/ScriptRealValue.h"

#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptComparisonObject.h"
#include "mathmodel/ScriptExponentObject.h"
#include "mathmodel/ScriptFactorialObject.h"
#include "mathmodel/ScriptFractionObject.h"
#include "mathmodel/ScriptFunctionObject.h"
#include "mathmodel/ScriptNegationObject.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptProductObject.h"
#include "mathmodel/ScriptSqrtObject.h"
#include "mathmodel/ScriptSumObject.h"
#include "mathmodel/ScriptSymbolObject.h"

#include <cmath>
#include <string>

namespace {

using ScriptRealValue::Value;

constexpr double kPi = 3.141592653589793;
constexpr double kE = 2.718281828459045;

Value real(double x)
{
    return {std::isfinite(x) ? Value::kReal : Value::kUnknown, x};
}
const Value kNoNumber{Value::kNone, 0.0};
const Value kUnknown{Value::kUnknown, 0.0};

Value valueOf(ScriptNode* node);

// The arguments combined from the start value, or the first that is not
// real: none before unknown, since a letter anywhere makes no number.
template <class Combine>
Value combined(ScriptCompositeObject* object, double start, Combine combine)
{
    // Nothing to combine: true or false read while the node system is down,
    // which leaves no node for the word.
    if (object->argCount() == 0)
        return kNoNumber;
    double result = start;
    bool unknown = false;
    for (int i = 0; i < object->argCount(); ++i) {
        const Value v = valueOf(object->argAt(i));
        if (v.kind == Value::kNone)
            return kNoNumber;
        unknown = unknown || v.kind == Value::kUnknown;
        if (!unknown)
            result = combine(result, v.x);
    }
    return unknown ? kUnknown : real(result);
}

// The functions whose names the engines read as this walk does.
Value functionValue(ScriptFunctionObject* call)
{
    auto* head = dynamic_cast<ScriptSymbolObject*>(call->getHead());
    const Value argument = call->argCount() == 2 ? valueOf(call->argAt(1)) : kUnknown;
    if (argument.kind != Value::kReal)
        return argument.kind == Value::kNone ? kNoNumber : kUnknown;
    const std::string name = head ? head->text() : std::string();
    const double x = argument.x;
    if (name == "sin")
        return real(std::sin(x));
    if (name == "cos")
        return real(std::cos(x));
    if (name == "tan")
        return real(std::tan(x));
    if (name == "exp")
        return real(std::exp(x));
    if (name == "sqrt")
        return x < 0 ? kNoNumber : real(std::sqrt(x));
    if (name == "log")
        return x <= 0 ? kNoNumber : real(std::log(x));
    return kUnknown;
}

Value valueOf(ScriptNode* node)
{
    if (!node)
        return kNoNumber;
    if (auto* number = dynamic_cast<ScriptNumberObject*>(node))
        return number->isNumeric() ? real(number->numericValue()) : kUnknown;
    if (auto* symbol = dynamic_cast<ScriptSymbolObject*>(node)) {
        // pi is read as the constant. A free e goes as Euler's number when
        // the engine translates it, as it does unless told otherwise; any
        // other name is a letter, which no engine plots to.
        if (symbol->text() == "kxPi")
            return real(kPi);
        if (symbol->text() == "kxE" || symbol->text() == "e")
            return real(kE);
        return kNoNumber;
    }
    if (auto* negation = dynamic_cast<ScriptNegationObject*>(node)) {
        const Value v = valueOf(negation->firstArg());
        return v.kind == Value::kReal ? real(-v.x) : v;
    }
    if (auto* sum = dynamic_cast<ScriptSumObject*>(node))
        return combined(sum, 0.0, [](double a, double b) { return a + b; });
    if (auto* product = dynamic_cast<ScriptProductObject*>(node))
        return combined(product, 1.0, [](double a, double b) { return a * b; });
    if (auto* fraction = dynamic_cast<ScriptFractionObject*>(node)) {
        const Value denominator = valueOf(fraction->secondArg());
        if (denominator.kind == Value::kReal && denominator.x == 0.0)
            return kNoNumber;
        const Value numerator = valueOf(fraction->firstArg());
        if (numerator.kind == Value::kNone || denominator.kind == Value::kNone)
            return kNoNumber;
        if (numerator.kind == Value::kUnknown || denominator.kind == Value::kUnknown)
            return kUnknown;
        return real(numerator.x / denominator.x);
    }
    if (auto* power = dynamic_cast<ScriptExponentObject*>(node)) {
        const Value base = valueOf(power->firstArg());
        const Value exponent = valueOf(power->secondArg());
        if (base.kind == Value::kNone || exponent.kind == Value::kNone)
            return kNoNumber;
        if (base.kind == Value::kUnknown || exponent.kind == Value::kUnknown)
            return kUnknown;
        if (base.x == 0.0 && exponent.x < 0.0)
            return kNoNumber;
        return real(std::pow(base.x, exponent.x));
    }
    if (auto* root = dynamic_cast<ScriptSqrtObject*>(node)) {
        const Value v = valueOf(root->firstArg());
        if (v.kind != Value::kReal)
            return v;
        return v.x < 0.0 ? kNoNumber : real(std::sqrt(v.x));
    }
    if (auto* factorial = dynamic_cast<ScriptFactorialObject*>(node)) {
        const Value v = valueOf(factorial->firstArg());
        if (v.kind != Value::kReal)
            return v;
        // A negative whole number has none; any other number has gamma's
        // value one above it, as the engines take a fraction's or a decimal's.
        if (v.x < 0.0 && v.x == std::floor(v.x))
            return kNoNumber;
        return real(std::tgamma(v.x + 1.0));
    }
    if (auto* call = dynamic_cast<ScriptFunctionObject*>(node))
        return functionValue(call);
    // An equation or true and false are no number; the rest is the engine's
    // to work out.
    if (dynamic_cast<ScriptComparisonObject*>(node) || dynamic_cast<ScriptAtom*>(node))
        return kNoNumber;
    return kUnknown;
}

} // namespace

namespace ScriptRealValue {

Value of(ScriptNode* node)
{
    return valueOf(node);
}

} // namespace ScriptRealValue
