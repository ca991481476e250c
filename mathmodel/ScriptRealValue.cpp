// The walk over the tree. A value beyond the largest double is carried by
// the power of ten of its size, so that 2^2000 is known too large however
// it is written, and 2^2000/2^1999 still known to be 2, as the engines work
// it out exactly. A power of a negative base that only a real root gives, or
// huge terms that cancel further than doubles can tell, are unknown rather
// than wrong.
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

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

using ScriptRealValue::Value;

constexpr double kPi = 3.141592653589793;
constexpr double kE = 2.718281828459045;
constexpr double kLn10 = 2.302585092994046;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

const Value kNoNumber{Value::kNone, 0.0};
const Value kUnknown{Value::kUnknown, 0.0};

Value real(double x, bool exact)
{
    if (std::isnan(x))
        return kUnknown;
    return {Value::kReal, x, 0.0, exact};
}

// The value of the sign and size given by the power of ten of its size: a
// double where one holds it.
Value sized(bool negative, double power, bool exact)
{
    if (std::isnan(power))
        return kUnknown;
    const double size = std::pow(10.0, power);
    if (std::isfinite(size))
        return real(negative ? -size : size, exact);
    return {Value::kReal, negative ? -kInfinity : kInfinity, power, exact};
}

double powerOfTen(const Value& v)
{
    return std::isinf(v.x) ? v.powerOfTen : std::log10(std::fabs(v.x));
}

bool finite(const Value& a, const Value& b)
{
    return std::isfinite(a.x) && std::isfinite(b.x);
}

// A number written in decimals. One beyond the doubles' range is sized from
// its digits; one below it is zero, as Maxima reads it. Another kind of
// number (a bigfloat of Maxima's answers) is left to the engine.
Value numberValue(const std::string& text)
{
    const bool exact = text.find_first_of("eE") == std::string::npos
                       && text.find_first_of("0123456789", text.find('.')) == std::string::npos;
    const char* const first = text.data();
    const char* const last = first + text.size();
    double x = 0.0;
    const std::from_chars_result read = std::from_chars(first, last, x);
    if (read.ptr != last || read.ptr == first)
        return kUnknown;
    if (read.ec == std::errc())
        return real(x, exact);
    // Out of range: the size from the significant digits and the exponent.
    const size_t exponentAt = std::min(text.find_first_of("eE"), text.size());
    std::string digits;
    long long pointAt = -1;
    for (size_t i = 0; i < exponentAt; ++i) {
        if (text[i] == '.')
            pointAt = static_cast<long long>(digits.size());
        else if (text[i] >= '0' && text[i] <= '9')
            digits += text[i];
    }
    if (pointAt < 0)
        pointAt = static_cast<long long>(digits.size());
    const size_t significant = digits.find_first_not_of('0');
    if (significant == std::string::npos)
        return real(0.0, exact);
    long long exponent = 0;
    if (exponentAt < text.size())
        exponent = std::strtoll(text.c_str() + exponentAt + 1, nullptr, 10);
    const std::string leading = "0." + digits.substr(significant, 17);
    double fraction = 0.1;
    std::from_chars(leading.data(), leading.data() + leading.size(), fraction);
    const double power = std::log10(fraction)
                         + static_cast<double>(pointAt - static_cast<long long>(significant))
                         + static_cast<double>(exponent);
    if (power < 0.0)
        return real(0.0, exact);
    return sized(text[0] == '-', power, exact);
}

Value valueOf(ScriptNode* node);

// The values of the arguments, or the first that is not real: none before
// unknown, since a letter anywhere makes no number.
bool argumentValues(ScriptCompositeObject* object, std::vector<Value>* values, Value* notReal)
{
    // Nothing to combine: true or false read while the node system is down,
    // which leaves no node for the word.
    if (object->argCount() == 0) {
        *notReal = kNoNumber;
        return false;
    }
    bool unknown = false;
    for (int i = 0; i < object->argCount(); ++i) {
        const Value v = valueOf(object->argAt(i));
        if (v.kind == Value::kNone) {
            *notReal = kNoNumber;
            return false;
        }
        unknown = unknown || v.kind == Value::kUnknown;
        values->push_back(v);
    }
    *notReal = kUnknown;
    return !unknown;
}

Value sum(const std::vector<Value>& terms)
{
    double total = 0.0;
    bool exact = true;
    for (const Value& t : terms) {
        total += t.x;
        exact = exact && t.exact;
    }
    if (std::isfinite(total))
        return real(total, exact);
    // A term beyond the doubles, or a sum that runs past them: the terms
    // relative to the largest, which doubles hold.
    double largest = -kInfinity;
    for (const Value& t : terms)
        if (t.x != 0.0)
            largest = std::max(largest, powerOfTen(t));
    double relative = 0.0;
    for (const Value& t : terms)
        if (t.x != 0.0)
            relative += std::copysign(std::pow(10.0, powerOfTen(t) - largest), t.x);
    // Cancelled further than the doubles' precision can tell apart from
    // zero: the engine's exact arithmetic decides.
    if (!(std::fabs(relative) > 1e-9))
        return kUnknown;
    return sized(relative < 0.0, largest + std::log10(std::fabs(relative)), exact);
}

Value product(const Value& a, const Value& b)
{
    const bool exact = a.exact && b.exact;
    if (a.x == 0.0 || b.x == 0.0)
        return real(0.0, exact);
    if (finite(a, b) && std::isfinite(a.x * b.x))
        return real(a.x * b.x, exact);
    return sized(std::signbit(a.x) != std::signbit(b.x), powerOfTen(a) + powerOfTen(b), exact);
}

// The denominator is not zero.
Value quotient(const Value& numerator, const Value& denominator)
{
    const bool exact = numerator.exact && denominator.exact;
    if (numerator.x == 0.0)
        return real(0.0, exact);
    if (finite(numerator, denominator) && std::isfinite(numerator.x / denominator.x))
        return real(numerator.x / denominator.x, exact);
    return sized(std::signbit(numerator.x) != std::signbit(denominator.x),
                 powerOfTen(numerator) - powerOfTen(denominator), exact);
}

Value power(const Value& base, const Value& exponent)
{
    const bool exact = base.exact && exponent.exact;
    // 0^0 has no value to the engines, exact or in floats, nor has 0 to a
    // negative power.
    if (base.x == 0.0)
        return exponent.x > 0.0 ? real(0.0, exact) : kNoNumber;
    if (finite(base, exponent)) {
        const double x = std::pow(base.x, exponent.x);
        if (!std::isinf(x))
            return real(x, exact); // a root of a negative base is not a number here: unknown
    }
    const double basePower = powerOfTen(base);
    if (std::isinf(exponent.x)) {
        if (basePower == 0.0)
            return base.x > 0.0 ? real(1.0, exact) : kUnknown;
        if (base.x < 0.0)
            return kUnknown; // odd or even, doubles cannot tell
        return (basePower > 0.0) == (exponent.x > 0.0) ? sized(false, kInfinity, exact) : real(0.0, exact);
    }
    bool negative = false;
    if (base.x < 0.0) {
        if (exponent.x != std::floor(exponent.x))
            return kUnknown;
        negative = std::fmod(exponent.x, 2.0) != 0.0;
    }
    return sized(negative, exponent.x * basePower, exact);
}

Value squareRoot(const Value& v)
{
    if (v.x < 0.0)
        return kNoNumber;
    if (std::isinf(v.x))
        return sized(false, v.powerOfTen / 2.0, v.exact);
    return real(std::sqrt(v.x), v.exact);
}

Value factorial(const Value& v)
{
    // A negative whole number has none; any other number has gamma's value
    // one above it, as the engines take a fraction's or a decimal's.
    if (std::isinf(v.x))
        return v.x > 0.0 ? sized(false, kInfinity, v.exact) : kUnknown;
    if (v.x < 0.0 && v.x == std::floor(v.x))
        return kNoNumber;
    const double x = std::tgamma(v.x + 1.0);
    if (std::isfinite(x))
        return real(x, v.exact);
    if (v.x > 0.0)
        return sized(false, std::lgamma(v.x + 1.0) / kLn10, v.exact);
    return kUnknown;
}

// Maxima refuses the tangent of an exact odd multiple of pi/2. The multiple
// is worked out in doubles, a few units of the last place off for
// arguments such as 3pi/2; an exact argument that close to a pole and not
// at one is not one anyone types. Far out, doubles no longer tell the
// multiples apart.
Value tangent(const Value& v)
{
    const double multiple = v.x / (kPi / 2.0);
    if (v.exact && std::fabs(multiple) < 1e9) {
        const double nearest = std::round(multiple);
        if (std::fmod(nearest, 2.0) != 0.0 && std::fabs(multiple - nearest) <= 1e-12 * std::fabs(nearest))
            return kNoNumber;
    }
    return real(std::tan(v.x), v.exact);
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
    const bool exact = argument.exact;
    if (name == "sqrt")
        return squareRoot(argument);
    if (name == "log") {
        if (x <= 0.0)
            return kNoNumber;
        return real(std::isinf(x) ? argument.powerOfTen * kLn10 : std::log(x), exact);
    }
    if (name == "exp") {
        if (std::isinf(x))
            return x > 0.0 ? sized(false, kInfinity, exact) : real(0.0, exact);
        const double y = std::exp(x);
        return std::isinf(y) ? sized(false, x / kLn10, exact) : real(y, exact);
    }
    // The trigonometric functions of a value beyond the doubles: doubles
    // hold none of its digits below its size.
    if (std::isinf(x))
        return kUnknown;
    if (name == "sin")
        return real(std::sin(x), exact);
    if (name == "cos")
        return real(std::cos(x), exact);
    if (name == "tan")
        return tangent(argument);
    return kUnknown;
}

Value valueOf(ScriptNode* node)
{
    if (!node)
        return kNoNumber;
    if (auto* number = dynamic_cast<ScriptNumberObject*>(node))
        return numberValue(number->text());
    if (auto* symbol = dynamic_cast<ScriptSymbolObject*>(node)) {
        // pi is read as the constant. A free e goes as Euler's number when
        // the engine translates it, as it does unless told otherwise; any
        // other name is a letter, which no engine plots to.
        if (symbol->text() == "kxPi")
            return real(kPi, true);
        if (symbol->text() == "kxE" || symbol->text() == "e")
            return real(kE, true);
        return kNoNumber;
    }
    if (auto* negation = dynamic_cast<ScriptNegationObject*>(node)) {
        Value v = valueOf(negation->firstArg());
        if (v.kind == Value::kReal)
            v.x = -v.x;
        return v;
    }
    if (dynamic_cast<ScriptSumObject*>(node) || dynamic_cast<ScriptProductObject*>(node)) {
        auto* composite = static_cast<ScriptCompositeObject*>(node);
        std::vector<Value> values;
        Value notReal = kUnknown;
        if (!argumentValues(composite, &values, &notReal))
            return notReal;
        if (dynamic_cast<ScriptSumObject*>(node))
            return sum(values);
        Value result = real(1.0, true);
        for (const Value& v : values)
            result = product(result, v);
        return result;
    }
    if (auto* fraction = dynamic_cast<ScriptFractionObject*>(node)) {
        const Value denominator = valueOf(fraction->secondArg());
        if (denominator.kind == Value::kReal && denominator.x == 0.0)
            return kNoNumber;
        const Value numerator = valueOf(fraction->firstArg());
        if (numerator.kind == Value::kNone || denominator.kind == Value::kNone)
            return kNoNumber;
        if (numerator.kind == Value::kUnknown || denominator.kind == Value::kUnknown)
            return kUnknown;
        return quotient(numerator, denominator);
    }
    if (auto* exponentiation = dynamic_cast<ScriptExponentObject*>(node)) {
        const Value base = valueOf(exponentiation->firstArg());
        const Value exponent = valueOf(exponentiation->secondArg());
        if (base.kind == Value::kNone || exponent.kind == Value::kNone)
            return kNoNumber;
        if (base.kind == Value::kUnknown || exponent.kind == Value::kUnknown)
            return kUnknown;
        return power(base, exponent);
    }
    if (auto* root = dynamic_cast<ScriptSqrtObject*>(node)) {
        const Value v = valueOf(root->firstArg());
        return v.kind == Value::kReal ? squareRoot(v) : v;
    }
    if (auto* bang = dynamic_cast<ScriptFactorialObject*>(node)) {
        const Value v = valueOf(bang->firstArg());
        return v.kind == Value::kReal ? factorial(v) : v;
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
