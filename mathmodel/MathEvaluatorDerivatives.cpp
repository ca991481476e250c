// Partial derivatives of the inner evaluator nodes. Each rule builds a new tree
// from derivatives and copies of the children; parts that do not depend on the
// variable are left out, but no constants are folded, so the trees stay close
// to the textbook rule they come from. Derivatives of the children are taken
// before anything is built, so that a child that cannot be differentiated
// leaves nothing behind.
#include "mathmodel/MathEvaluatorLeaves.h"
#include "mathmodel/MathEvaluatorOperators.h"

#include <memory>

namespace {

using Owned = std::unique_ptr<MathEvaluator>;

// Holding each result in a unique_ptr matters when a rule needs several derivatives: if a later
// one throws, the earlier ones are freed during unwinding.
Owned derive(const MathEvaluator* node, DVariable* v)
{
    return Owned(node->partialDerivative(v));
}
// Sibling links live in the nodes themselves, so a child cannot sit in the old tree and the new
// one at once. Each place a rule mentions an operand therefore needs its own copy.
MathEvaluator* copy(const MathEvaluator* node)
{
    return node->clone();
}
MathEvaluator* constant(double value)
{
    return MNConstant(value);
}

// Puts all factors under one product node, in the given order. The node takes over the pointers,
// so pass only copies or released derivatives.
MathEvaluator* productOf(std::vector<MathEvaluator*> factors)
{
    return new ProductMathEvaluator(factors);
}

} // namespace

MathEvaluator* UnaryMinusMathEvaluator::partialDerivative(DVariable* v) const
{
    return new UnaryMinusMathEvaluator(firstChild_->partialDerivative(v));
}

// Uses (1/u)' = -1 * u' / u^2. For u = x at x = 2 the tree evaluates to -1 * 1 / 4 = -0.25.
MathEvaluator* InverseMathEvaluator::partialDerivative(DVariable* v) const
{
    if (!firstChild_->contains(v))
        return constant(0.0);
    Owned dx = derive(firstChild_, v);
    return MNDivide(MNTimes(constant(-1.0), dx.release()), MNSquare(copy(firstChild_)));
}

MathEvaluator* SumMathEvaluator::partialDerivative(DVariable* v) const
{
    std::vector<Owned> parts;
    // Terms without v are skipped rather than added as zeros: x + 3 + y differentiated by x keeps
    // a single part, 1.
    for (const MathEvaluator* c = firstChild_; c; c = c->getNextSibling())
        if (c->contains(v))
            parts.push_back(derive(c, v));
    if (parts.empty())
        return constant(0.0);
    // A lone part is handed back bare, without a sum node around it.
    if (parts.size() == 1)
        return parts.front().release();
    std::vector<MathEvaluator*> terms;
    // Ownership is given up only here, after the last derivative that could throw has been taken.
    for (Owned& p : parts)
        terms.push_back(p.release());
    return new SumMathEvaluator(terms);
}

MathEvaluator* DifferenceMathEvaluator::partialDerivative(DVariable* v) const
{
    const MathEvaluator* a = firstChild_;
    const MathEvaluator* b = a->getNextSibling();
    bool inA = a->contains(v), inB = b->contains(v);
    if (inA && inB) {
        Owned da = derive(a, v), db = derive(b, v);
        return MNSubtract(da.release(), db.release());
    }
    if (inA)
        return a->partialDerivative(v);
    // Only the subtracted side depends on v, so its sign has to be kept: 5 - x gives -(1).
    if (inB)
        return new UnaryMinusMathEvaluator(b->partialDerivative(v));
    return constant(0.0);
}

// Uses |u|' = signum(u) * u'. Signum is 0 at u = 0, so the derivative evaluates to 0 at the kink
// when u' is finite.
MathEvaluator* AbsoluteValueMathEvaluator::partialDerivative(DVariable* v) const
{
    if (!firstChild_->contains(v))
        return constant(0.0);
    Owned dx = derive(firstChild_, v);
    return MNTimes(MNSignum(copy(firstChild_)), dx.release());
}

// The function is flat on both sides of its jump, and 0 is used at the jump too. The child is not
// looked at, so one that cannot be differentiated causes no exception here.
MathEvaluator* SignumMathEvaluator::partialDerivative(DVariable*) const
{
    return constant(0.0);
}

MathEvaluator* ProductMathEvaluator::partialDerivative(DVariable* v) const
{
    // One product per factor that depends on v, with that factor replaced by its
    // derivative; derivatives first, so a failure leaks nothing.
    std::vector<std::pair<const MathEvaluator*, Owned>> derived;
    for (const MathEvaluator* c = firstChild_; c; c = c->getNextSibling())
        if (c->contains(v))
            derived.emplace_back(c, derive(c, v));
    if (derived.empty())
        return constant(0.0);
    std::vector<MathEvaluator*> products;
    for (auto& entry : derived) {
        std::vector<MathEvaluator*> factors;
        // Factors are matched by node address, not by value, so x * y * x by x gives two products,
        // 1 * y * x and x * y * 1. Each address matches once per entry, which is why its
        // derivative can be released here.
        for (const MathEvaluator* c = firstChild_; c; c = c->getNextSibling())
            factors.push_back(c == entry.first ? entry.second.release() : copy(c));
        products.push_back(productOf(factors));
    }
    if (products.size() == 1)
        return products.front();
    return new SumMathEvaluator(products);
}

MathEvaluator* QuotientMathEvaluator::partialDerivative(DVariable* v) const
{
    const MathEvaluator* a = firstChild_;
    const MathEvaluator* b = a->getNextSibling();
    bool inA = a->contains(v), inB = b->contains(v);
    // The full rule, (b * a' - a * b') / b^2. The order inside the subtraction carries the sign.
    if (inA && inB) {
        Owned da = derive(a, v), db = derive(b, v);
        return MNDivide(MNSubtract(MNTimes(copy(b), da.release()), MNTimes(copy(a), db.release())),
                        MNSquare(copy(b)));
    }
    // With a denominator free of v the rule shrinks to a' / b, and no square is needed.
    if (inA) {
        Owned da = derive(a, v);
        return MNDivide(da.release(), copy(b));
    }
    // With a numerator free of v, what remains is -1 * a * b' / b^2. For 6 / x at x = 2 that is -1
    // * 6 * 1 / 4 = -1.5.
    if (inB) {
        Owned db = derive(b, v);
        return MNDivide(productOf({constant(-1.0), copy(a), db.release()}), MNSquare(copy(b)));
    }
    return constant(0.0);
}

// Chain rule 2 * u * u'. There is no dependence test, so a constant child 5 gives the tree 2 * 5 *
// 0 and not a single 0.
MathEvaluator* SquareMathEvaluator::partialDerivative(DVariable* v) const
{
    Owned dx = derive(firstChild_, v);
    return productOf({constant(2.0), copy(firstChild_), dx.release()});
}

// Chain rule 3 * u^2 * u'; for u = x at x = 2 this is 3 * 4 * 1 = 12.
MathEvaluator* CubeMathEvaluator::partialDerivative(DVariable* v) const
{
    Owned dx = derive(firstChild_, v);
    return productOf({constant(3.0), MNSquare(copy(firstChild_)), dx.release()});
}

MathEvaluator* PowerMathEvaluator::partialDerivative(DVariable* v) const
{
    const MathEvaluator* u = firstChild_;
    const MathEvaluator* w = u->getNextSibling();
    bool inU = u->contains(v), inW = w->contains(v);
    // The general rule, u^w * (w' * ln u + w / u * u'), where clone() supplies the factor u^w. For
    // x^x at x = 1 it gives 1 * (1 * 0 + 1 / 1 * 1) = 1.
    if (inU && inW) {
        Owned du = derive(u, v), dw = derive(w, v);
        return MNTimes(clone(), MNAdd(MNTimes(dw.release(), MNFunction("ln", copy(u))),
                                      MNTimes(MNDivide(copy(w), copy(u)), du.release())));
    }
    // The power rule needs no logarithm, so it also works for bases where ln has no real value.
    // For x^3 at x = 2: 1 * (3 * 2^(3 - 1)) = 12.
    if (inU) {
        Owned du = derive(u, v);
        return MNTimes(du.release(), MNTimes(copy(w), MNPower(copy(u), MNSubtract(copy(w), constant(1.0)))));
    }
    // An exponential with a base free of v: 2^x at x = 3 gives 8 * (1 * ln 2), about 5.545.
    if (inW) {
        Owned dw = derive(w, v);
        return MNTimes(clone(), MNTimes(dw.release(), MNFunction("ln", copy(u))));
    }
    return constant(0.0);
}

MathEvaluator* SqrtMathEvaluator::partialDerivative(DVariable* v) const
{
    if (!firstChild_->contains(v))
        return constant(0.0);
    Owned dx = derive(firstChild_, v);
    // clone() is the root itself, so this is u' / (2 * sqrt(u)); for u = x at x = 9 it gives 1 /
    // (2 * 3).
    return MNDivide(dx.release(), MNTimes(constant(2.0), clone()));
}

MathEvaluator* FunctionMathEvaluator::partialDerivative(DVariable* v) const
{
    const MathEvaluator* x = firstChild_;
    if (!x->contains(v))
        return constant(0.0);
    // This comes after the dependence test, so an unknown function whose argument is free of v
    // still has derivative 0 and does not throw.
    if (kind_ == Unknown)
        throw MathDerivativeException();
    Owned dx = derive(x, v);
    // Every call makes a fresh copy of the argument, so one rule can use f twice, as for sec and
    // csc.
    auto f = [x](const char* name) { return MNFunction(name, copy(x)); };
    auto minus = [](MathEvaluator* d) { return MNTimes(constant(-1.0), d); };
    switch (kind_) {
    case Exp: return MNTimes(clone(), dx.release());
    case Ln: return MNDivide(dx.release(), copy(x));
    case Sqrt: return MNDivide(dx.release(), MNTimes(constant(2.0), MNRoot(copy(x))));
    case Sin: return MNTimes(f("cos"), dx.release());
    case Cos: return MNTimes(f("sin"), minus(dx.release()));
    case Tan: return MNTimes(MNSquare(f("sec")), dx.release());
    case Sec: return MNTimes(MNTimes(f("sec"), f("tan")), dx.release());
    case Csc: return MNTimes(MNTimes(f("csc"), f("cot")), minus(dx.release()));
    case Cot: return MNTimes(MNSquare(f("csc")), minus(dx.release()));
    // For x = 0.6 the root is sqrt(1 - 0.36) = 0.8, which gives 1.25 times dx. Arccos below
    // differs only in sign.
    case Arcsin: return MNDivide(dx.release(), MNRoot(MNSubtract(constant(1.0), MNSquare(copy(x)))));
    case Arccos: return MNDivide(minus(dx.release()), MNRoot(MNSubtract(constant(1.0), MNSquare(copy(x)))));
    case Arctan: return MNDivide(dx.release(), MNAdd(constant(1.0), MNSquare(copy(x))));
    case Unknown: break;
    }
    // Unknown was already turned away above; this throw closes the path that leaves the switch
    // without a return.
    throw MathDerivativeException();
}
