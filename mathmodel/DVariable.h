// A drawing scalar: the value that constraints, sliders and numeric evaluators
// share. The drawing model builds the rest of the variable (its name, fixed flag
// and the publisher that notifies its displays) on top of this value.
#pragma once

class DVariable {
public:
    explicit DVariable(double value = 0.0) : value_(value) {}
    virtual ~DVariable() = default;

    double getValue() const { return value_; }
    virtual void setValue(double value) { value_ = value; }

protected:
    double value_;
};
