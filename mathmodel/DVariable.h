// A drawing scalar: a coordinate, a length, an angle, a slope component or a
// named variable. Its value is what constraints, sliders and numeric
// evaluators share; as a publisher it tells its displays and plots of every
// change. A fixed variable is a given of the drawing that the solvers keep.
#pragma once

#include "framework/TPublisher.h"

class DDrawingEnvironment;

class DVariable : public TPublisher {
public:
    explicit DVariable(double value = 0.0, bool fixed = false) : value_(value), fixed_(fixed) {}

    double getValue() const { return value_; }
    // Stores the value and notifies every subscriber.
    virtual void setValue(double value);
    // Stores the value without telling anyone (readers and copies only).
    void initValue(double value) { value_ = value; }

    bool isFixed() const { return fixed_; }
    void setFixed(bool fixed) { fixed_ = fixed; }

    DDrawingEnvironment* getEnvironment() const { return environment_; }
    void registerIn(DDrawingEnvironment* drawing) { environment_ = drawing; }

    // Its stored form (publisher identity, value, fixed flag) is written and
    // read by the drawing's record streams; copies are made by the copy map.

protected:
    DDrawingEnvironment* environment_ = nullptr; // not owned; null until registered
    double value_;
    bool fixed_;
};
