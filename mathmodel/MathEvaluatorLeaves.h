// The leaves of numeric evaluator trees: constants, doubles read through a
// pointer, drawing variables and unresolved symbols, plus the point node that
// only carries two coordinates until a coordinate is taken out of it.
#pragma once

#include "mathmodel/MathEvaluator.h"

class NumberEvaluator : public MathEvaluator {
public:
    explicit NumberEvaluator(double value) : value_(value) {}
    MathEvaluator* clone() const override;
    double evaluate() const override;
    void gatherVariables(DSet<DVariable*>* set) const override;
    MathEvaluator* partialDerivative(DVariable* v) const override;
    double getValue() const { return value_; }

private:
    double value_;
};

// Reads the double at each evaluation, so the owner can change it between runs.
class ReferenceMathEvaluator : public MathEvaluator {
public:
    explicit ReferenceMathEvaluator(double* reference) : reference_(reference) {}
    MathEvaluator* clone() const override;
    double evaluate() const override;
    void gatherVariables(DSet<DVariable*>* set) const override;
    MathEvaluator* partialDerivative(DVariable* v) const override;

private:
    double* reference_;
};

class VariableEvaluator : public MathEvaluator {
public:
    explicit VariableEvaluator(DVariable* variable) : variable_(variable) {}
    MathEvaluator* clone() const override;
    MathEvaluator* cloneWithSubstitutions(DVariable* from1, DVariable* to1, DVariable* from2,
                                          DVariable* to2) const override;
    double evaluate() const override;
    bool contains(DVariable* v) const override;
    void gatherVariables(DSet<DVariable*>* set) const override;
    MathEvaluator* partialDerivative(DVariable* v) const override;
    DVariable* getVariable() const { return variable_; }

private:
    DVariable* variable_;
};

// A name that no drawing variable stands for: it has no value.
class SymbolMathEvaluator : public MathEvaluator {
public:
    explicit SymbolMathEvaluator(const std::string& name) : name_(name) {}
    MathEvaluator* clone() const override;
    MathEvaluator* partialDerivative(DVariable* v) const override;
    const std::string& getName() const { return name_; }

private:
    std::string name_;
};

// A point's two coordinates (children x, y); it has neither a value nor a
// derivative of its own.
class PointMathEvaluator : public MathEvaluator {
public:
    PointMathEvaluator(MathEvaluator* x, MathEvaluator* y);
    MathEvaluator* clone() const override;
    MathEvaluator* getX() const { return firstChild_; }
    MathEvaluator* getY() const { return firstChild_ ? firstChild_->getNextSibling() : nullptr; }

private:
    explicit PointMathEvaluator(MathEvaluator* children) : MathEvaluator(children) {}
};
