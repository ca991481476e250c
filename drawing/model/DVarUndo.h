// A (variable, saved value) pair: the undo record of the solvers and of the
// move command. Swapping exchanges the variable's value with the saved one,
// so two swaps restore both.
#pragma once

class DVariable;

class DVarUndo {
public:
    DVarUndo(DVariable* variable, double value) : variable_(variable), value_(value) {}

    void swap();
    DVariable* getVariable() const { return variable_; }
    double getValue() const { return value_; }

private:
    DVariable* variable_; // not owned
    double value_;
};
