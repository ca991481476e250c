// The real value of a tree, where it is certain: a number, certainly none (a
// letter, a quotient by zero, a root of a negative number, 0^0, tan at a
// pole), or unknown, for an engine to work out (a function this walk does
// not know, a real root of a negative number). The walk is its own rather
// than the drawings' evaluator, which takes a quotient by zero for zero: here
// that is no number, as it is to the engines. Both read pi and e as the
// constants, whether the one-line parser or Maxima's answers wrote them.
#pragma once

class ScriptNode;

namespace ScriptRealValue {

struct Value {
    enum Kind { kReal, kNone, kUnknown };
    Kind kind;
    // When real. Beyond the largest double (2^2000, 200!) it is infinite,
    // with its sign, and its size is in powerOfTen.
    double x;
    // When x is infinite: the power of ten its size is, 602.06 for 2^2000.
    double powerOfTen = 0.0;
    // No decimal number went into it. Maxima keeps such a value exact and
    // refuses tan(%pi/2), where it takes the tangent of 0.5*%pi in floats.
    bool exact = true;
};

Value of(ScriptNode* node);

} // namespace ScriptRealValue
