// Values and copies of the inner evaluator nodes. Children are evaluated in
// their order; the derivatives are built in MathEvaluatorDerivatives.cpp.
#include "mathmodel/MathEvaluatorOperators.h"

#include <cmath>
#include <cstring>

// Values are computed by recursion over the children, and copies are built the same way, down to
// the leaves. The macro writes both copying methods for nodes that hold nothing but children, by
// passing the copied chain to the one-argument constructor. Nodes with a fixed number of operands
// read them without a null test, so they must be complete before use. Trouble shows in different
// ways: some nodes throw MathEvaluateException, the quotient returns 0, and others let NaN or
// infinity through.
#define MATH_EVALUATOR_COPIES(Class)                                                                         \
    MathEvaluator* Class::clone() const                                                                      \
    {                                                                                                        \
        return new Class(cloneChildren());                                                                   \
    }                                                                                                        \
    MathEvaluator* Class::cloneWithSubstitutions(DVariable* f1, DVariable* t1, DVariable* f2, DVariable* t2) \
        const                                                                                                \
    {                                                                                                        \
        return new Class(cloneChildrenWith(f1, t1, f2, t2));                                                 \
    }

// A class fits this list only if it can be constructed from the head of a child chain and has no
// fields of its own, since the macro would not copy them. The function node has a name and
// therefore gets its own pair below.
MATH_EVALUATOR_COPIES(UnaryMinusMathEvaluator)
MATH_EVALUATOR_COPIES(InverseMathEvaluator)
MATH_EVALUATOR_COPIES(SumMathEvaluator)
MATH_EVALUATOR_COPIES(DifferenceMathEvaluator)
MATH_EVALUATOR_COPIES(AbsoluteValueMathEvaluator)
MATH_EVALUATOR_COPIES(SignumMathEvaluator)
MATH_EVALUATOR_COPIES(ProductMathEvaluator)
MATH_EVALUATOR_COPIES(QuotientMathEvaluator)
MATH_EVALUATOR_COPIES(SquareMathEvaluator)
MATH_EVALUATOR_COPIES(CubeMathEvaluator)
MATH_EVALUATOR_COPIES(PowerMathEvaluator)
MATH_EVALUATOR_COPIES(SqrtMathEvaluator)

MathEvaluator* FunctionMathEvaluator::clone() const
{
    // The constructor looks the name up again, so the copy ends up with the same kind.
    return new FunctionMathEvaluator(name_, firstChild_->clone());
}

MathEvaluator* FunctionMathEvaluator::cloneWithSubstitutions(DVariable* f1, DVariable* t1, DVariable* f2,
                                                             DVariable* t2) const
{
    return new FunctionMathEvaluator(name_, firstChild_->cloneWithSubstitutions(f1, t1, f2, t2));
}

DifferenceMathEvaluator::DifferenceMathEvaluator(MathEvaluator* a, MathEvaluator* b) : MathEvaluator(a)
{
    // The sibling link is what makes b the second child; evaluation and differentiation find it
    // only through a.
    a->setSibling(b);
}

QuotientMathEvaluator::QuotientMathEvaluator(MathEvaluator* a, MathEvaluator* b) : MathEvaluator(a)
{
    a->setSibling(b);
}

PowerMathEvaluator::PowerMathEvaluator(MathEvaluator* base, MathEvaluator* exponent) : MathEvaluator(base)
{
    base->setSibling(exponent);
}

FunctionMathEvaluator::FunctionMathEvaluator(const std::string& name, MathEvaluator* x)
    : MathEvaluator(x), name_(name), kind_(kindOf(name))
{}

FunctionMathEvaluator::Kind FunctionMathEvaluator::kindOf(const std::string& name)
{
    static const char* const names[] = {"exp", "ln",  "sqrt", "sin",    "cos",    "tan",
                                        "sec", "csc", "cot",  "arcsin", "arccos", "arctan"};
    // Unknown doubles as the table size. "sin" matches at index 3 and Kind(3) is Sin; the match is
    // exact, so "Sin" gives Unknown.
    for (int i = 0; i < Unknown; ++i)
        if (name == names[i])
            return Kind(i);
    return Unknown;
}

double UnaryMinusMathEvaluator::evaluate() const
{
    return -firstChild_->evaluate();
}

double InverseMathEvaluator::evaluate() const
{
    double x = firstChild_->evaluate();
    // Only an exact zero is refused; 1e-300 still gives 1e300.
    if (x == 0.0)
        throw MathEvaluateException();
    return 1.0 / x;
}

double SumMathEvaluator::evaluate() const
{
    double sum = 0.0;
    for (const MathEvaluator* c = firstChild_; c; c = c->getNextSibling())
        sum += c->evaluate();
    return sum;
}

double DifferenceMathEvaluator::evaluate() const
{
    // A separate statement fixes the order, which C++ leaves open for the two operands of a minus
    // sign.
    double a = firstChild_->evaluate();
    return a - firstChild_->getNextSibling()->evaluate();
}

double AbsoluteValueMathEvaluator::evaluate() const
{
    double x = firstChild_->evaluate();
    return x < 0.0 ? -x : x;
}

double SignumMathEvaluator::evaluate() const
{
    double x = firstChild_->evaluate();
    if (x < 0.0)
        return -1.0;
    if (x == 0.0)
        return 0.0;
    return 1.0;
}

double ProductMathEvaluator::evaluate() const
{
    double product = 1.0;
    // There is no early exit at a zero factor, so 0 times the inverse of 0 throws instead of
    // giving 0.
    for (const MathEvaluator* c = firstChild_; c; c = c->getNextSibling())
        product *= c->evaluate();
    return product;
}

double QuotientMathEvaluator::evaluate() const
{
    // The denominator is read first, against the child order, so that the zero test can return
    // before the numerator gets a chance to throw.
    double b = firstChild_->getNextSibling()->evaluate();
    if (b == 0.0)
        return 0.0;
    return firstChild_->evaluate() / b;
}

double SquareMathEvaluator::evaluate() const
{
    double x = firstChild_->evaluate();
    return x * x;
}

double CubeMathEvaluator::evaluate() const
{
    double x = firstChild_->evaluate();
    return x * x * x;
}

double PowerMathEvaluator::evaluate() const
{
    double u = firstChild_->evaluate();
    // std::pow decides the edge cases: 0 to the power 0 is 1, and a negative base with a
    // fractional exponent gives NaN, not an exception.
    return std::pow(u, firstChild_->getNextSibling()->evaluate());
}

double SqrtMathEvaluator::evaluate() const
{
    double x = firstChild_->evaluate();
    if (x < 0.0)
        throw MathEvaluateException();
    return std::sqrt(x);
}

double FunctionMathEvaluator::evaluate() const
{
    double x = firstChild_->evaluate();
    // No domain tests are made here: ln of 0 gives minus infinity, and ln or sqrt of a negative
    // number gives NaN. Only the Unknown kind leads to the throw, and only after the argument has
    // been evaluated.
    switch (kind_) {
    case Exp: return std::exp(x);
    case Ln: return std::log(x);
    case Sqrt: return std::sqrt(x);
    case Sin: return std::sin(x);
    case Cos: return std::cos(x);
    case Tan: return std::tan(x);
    case Sec: return 1.0 / std::cos(x);
    case Csc: return 1.0 / std::sin(x);
    case Cot: return 1.0 / std::tan(x);
    case Arcsin: return std::asin(x);
    case Arccos: return std::acos(x);
    case Arctan: return std::atan(x);
    case Unknown: break;
    }
    throw MathEvaluateException();
}
