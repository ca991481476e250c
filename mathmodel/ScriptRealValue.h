// The real value of a tree, where it is certain: a number, certainly none (a
// letter, a quotient by zero, a root of a negative number), or unknown, for
// an engine to work out (a function this walk does not know, a power or a
// factorial doubles cannot take). The walk is its own rather than the
// drawings' evaluator, which takes a quotient by zero for zero: here that is
// no number, as it is to the engines. Both read pi and e as the constants,
// whether the one-line parser or Maxima's answers wrote them.
#pragma once

class ScriptNode;

namespace ScriptRealValue {

struct Value {
    enum Kind { kReal, kNone, kUnknown };
    Kind kind;
    double x; // when real
};

Value of(ScriptNode* node);

} // namespace ScriptRealValue
