// The two failures of numeric evaluation: a value that cannot be computed and a
// derivative that cannot be built. They carry nothing; the curve tracer and the
// solvers of drawings catch them and skip the point they were working on.
#pragma once

#include <exception>

class MathEvaluateException : public std::exception {
public:
    const char* what() const noexcept override { return "MathEvaluateException"; }
};

class MathDerivativeException : public std::exception {
public:
    const char* what() const noexcept override { return "MathDerivativeException"; }
};
