// The code by which a structured component tells the math grammar what kind of
// operand or operator it is. Most constructs are whole operands; a few are
// operators that take the expression beside them, and some match no rule at
// all, so that math holding them does not parse.
#pragma once

enum PMathLexemeCode {
    PNoLexeme = 0,                 // calculation placeholder, missing marker: no rule takes it
    PExponentLexeme = 1,           // power after a primary, a matrix or a function name
    PPrimeLexeme = 2,              // prime after a primary or a function name
    PDerivativeOperatorLexeme = 3, // d/dx with an empty body: takes the product after it
    PLimitLexeme = 4,              // takes the product after it
    PSubscriptLexeme = 5,          // subscript after a name
    PSummationLexeme = 6,          // takes the signed term after it
    PProductLexeme = 7,            // big product symbol: no rule takes it
    PMatrixLexeme = 8,             // factor of a dot product of matrices
    PApproachAboveLexeme = 9,      // exponent holding only '+': one-sided limit from above
    PApproachBelowLexeme = 10,     // exponent holding only '-': one-sided limit from below
    POperandLexeme = 11            // every other structure: a self-contained operand
};
