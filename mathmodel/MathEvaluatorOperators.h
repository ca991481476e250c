// The inner nodes of numeric evaluator trees: arithmetic, powers, roots and the
// named elementary functions. Each evaluates its children in order and builds
// its partial derivative by the usual rules, skipping parts that do not depend
// on the variable but folding no constants.
#pragma once

#include "mathmodel/MathEvaluator.h"

// Operands are kept as a chain that starts at the first child and continues through sibling links,
// so the classes differ in how they read the chain; only the function node adds fields. Evaluation
// asks the children for numbers and caches nothing, so the same tree gives new results once its
// variables change. Copying and differentiating return new trees, which the caller has to own. An
// operand given to a constructor becomes part of that node, so the same pointer must not go to two
// nodes.
class UnaryMinusMathEvaluator : public MathEvaluator {
public:
    explicit UnaryMinusMathEvaluator(MathEvaluator* x) : MathEvaluator(x) {}
    MathEvaluator* clone() const override;
    MathEvaluator* cloneWithSubstitutions(DVariable*, DVariable*, DVariable*, DVariable*) const override;
    double evaluate() const override;
    MathEvaluator* partialDerivative(DVariable* v) const override;
};

// Throws when its child is zero, whereas a quotient with a zero denominator yields 0, so replacing
// one by the other changes how a tree behaves.
class InverseMathEvaluator : public MathEvaluator {
public:
    explicit InverseMathEvaluator(MathEvaluator* x) : MathEvaluator(x) {}
    MathEvaluator* clone() const override;
    MathEvaluator* cloneWithSubstitutions(DVariable*, DVariable*, DVariable*, DVariable*) const override;
    double evaluate() const override;
    MathEvaluator* partialDerivative(DVariable* v) const override;
};

// Holds any number of terms in the order of the vector; without children the value is 0.
class SumMathEvaluator : public MathEvaluator {
public:
    explicit SumMathEvaluator(const std::vector<MathEvaluator*>& terms) : MathEvaluator(link(terms)) {}
    MathEvaluator* clone() const override;
    MathEvaluator* cloneWithSubstitutions(DVariable*, DVariable*, DVariable*, DVariable*) const override;
    double evaluate() const override;
    MathEvaluator* partialDerivative(DVariable* v) const override;

private:
    // Friendship lets MNAdd reach the private constructor below.
    friend MathEvaluator* MNAdd(MathEvaluator*, MathEvaluator*);
    // Takes the head of a chain whose siblings are already linked, which is the form the copying
    // methods have at hand. Being private, it keeps other code on the vector constructor.
    explicit SumMathEvaluator(MathEvaluator* children) : MathEvaluator(children) {}
};

// Needs exactly two children, with the one to subtract from first.
class DifferenceMathEvaluator : public MathEvaluator {
public:
    DifferenceMathEvaluator(MathEvaluator* a, MathEvaluator* b);
    MathEvaluator* clone() const override;
    MathEvaluator* cloneWithSubstitutions(DVariable*, DVariable*, DVariable*, DVariable*) const override;
    double evaluate() const override;
    MathEvaluator* partialDerivative(DVariable* v) const override;

private:
    // The chain must already contain both operands, since nothing is linked here.
    explicit DifferenceMathEvaluator(MathEvaluator* children) : MathEvaluator(children) {}
};

class AbsoluteValueMathEvaluator : public MathEvaluator {
public:
    explicit AbsoluteValueMathEvaluator(MathEvaluator* x) : MathEvaluator(x) {}
    MathEvaluator* clone() const override;
    MathEvaluator* cloneWithSubstitutions(DVariable*, DVariable*, DVariable*, DVariable*) const override;
    double evaluate() const override;
    MathEvaluator* partialDerivative(DVariable* v) const override;
};

// Maps its child to -1, 0 or 1; the derivative of an absolute value uses that as its sign factor.
class SignumMathEvaluator : public MathEvaluator {
public:
    explicit SignumMathEvaluator(MathEvaluator* x) : MathEvaluator(x) {}
    MathEvaluator* clone() const override;
    MathEvaluator* cloneWithSubstitutions(DVariable*, DVariable*, DVariable*, DVariable*) const override;
    double evaluate() const override;
    MathEvaluator* partialDerivative(DVariable* v) const override;
};

// Holds any number of factors; without children the value is 1. Factors may be equal in value but
// must be distinct nodes, because differentiation tells them apart by address.
class ProductMathEvaluator : public MathEvaluator {
public:
    explicit ProductMathEvaluator(const std::vector<MathEvaluator*>& factors) : MathEvaluator(link(factors))
    {}
    MathEvaluator* clone() const override;
    MathEvaluator* cloneWithSubstitutions(DVariable*, DVariable*, DVariable*, DVariable*) const override;
    double evaluate() const override;
    MathEvaluator* partialDerivative(DVariable* v) const override;

private:
    friend MathEvaluator* MNTimes(MathEvaluator*, MathEvaluator*);
    explicit ProductMathEvaluator(MathEvaluator* children) : MathEvaluator(children) {}
};

// A quotient by zero evaluates to 0 without evaluating the numerator: the
// drawing solvers rely on it to step over degenerate configurations.
class QuotientMathEvaluator : public MathEvaluator {
public:
    QuotientMathEvaluator(MathEvaluator* a, MathEvaluator* b);
    MathEvaluator* clone() const override;
    MathEvaluator* cloneWithSubstitutions(DVariable*, DVariable*, DVariable*, DVariable*) const override;
    double evaluate() const override;
    MathEvaluator* partialDerivative(DVariable* v) const override;

private:
    explicit QuotientMathEvaluator(MathEvaluator* children) : MathEvaluator(children) {}
};

// The child is evaluated once and the number multiplied by itself, while a product of two copies
// would walk the subtree twice.
class SquareMathEvaluator : public MathEvaluator {
public:
    explicit SquareMathEvaluator(MathEvaluator* x) : MathEvaluator(x) {}
    MathEvaluator* clone() const override;
    MathEvaluator* cloneWithSubstitutions(DVariable*, DVariable*, DVariable*, DVariable*) const override;
    double evaluate() const override;
    MathEvaluator* partialDerivative(DVariable* v) const override;
};

// As with the square, one evaluation of the child serves all factors: 2 gives 2 * 2 * 2 = 8.
class CubeMathEvaluator : public MathEvaluator {
public:
    explicit CubeMathEvaluator(MathEvaluator* x) : MathEvaluator(x) {}
    MathEvaluator* clone() const override;
    MathEvaluator* cloneWithSubstitutions(DVariable*, DVariable*, DVariable*, DVariable*) const override;
    double evaluate() const override;
    MathEvaluator* partialDerivative(DVariable* v) const override;
};

// The children are the base, then the exponent. Either may be a whole tree, so the derivative
// picks its rule by which of them contains the variable.
class PowerMathEvaluator : public MathEvaluator {
public:
    PowerMathEvaluator(MathEvaluator* base, MathEvaluator* exponent);
    MathEvaluator* clone() const override;
    MathEvaluator* cloneWithSubstitutions(DVariable*, DVariable*, DVariable*, DVariable*) const override;
    double evaluate() const override;
    MathEvaluator* partialDerivative(DVariable* v) const override;

private:
    explicit PowerMathEvaluator(MathEvaluator* children) : MathEvaluator(children) {}
};

// A negative child makes evaluation throw; a function node of kind Sqrt has no such test and
// returns NaN.
class SqrtMathEvaluator : public MathEvaluator {
public:
    explicit SqrtMathEvaluator(MathEvaluator* x) : MathEvaluator(x) {}
    MathEvaluator* clone() const override;
    MathEvaluator* cloneWithSubstitutions(DVariable*, DVariable*, DVariable*, DVariable*) const override;
    double evaluate() const override;
    MathEvaluator* partialDerivative(DVariable* v) const override;
};

// A named function of one argument. The name is resolved once, when the node is
// made, so that evaluation does not compare texts.
class FunctionMathEvaluator : public MathEvaluator {
public:
    // The order must match the name table in kindOf, which casts a table index to a Kind. Unknown
    // must stay last, because its value, 12, is also the number of names searched.
    enum Kind { Exp, Ln, Sqrt, Sin, Cos, Tan, Sec, Csc, Cot, Arcsin, Arccos, Arctan, Unknown };

    // A name outside the table is accepted here. The exception comes later, from evaluate, or from
    // partialDerivative when the argument contains the variable.
    FunctionMathEvaluator(const std::string& name, MathEvaluator* x);
    MathEvaluator* clone() const override;
    MathEvaluator* cloneWithSubstitutions(DVariable*, DVariable*, DVariable*, DVariable*) const override;
    double evaluate() const override;
    MathEvaluator* partialDerivative(DVariable* v) const override;

    const std::string& getName() const { return name_; }
    Kind getKind() const { return kind_; }
    // The kind of a name; Unknown for every name outside the table.
    static Kind kindOf(const std::string& name);

private:
    // Copies are constructed from the name, and for the Unknown kind it is the only record of
    // which function was meant.
    std::string name_;
    Kind kind_;
};
