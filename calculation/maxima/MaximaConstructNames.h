// The names of the functions that stand in Maxima's text for a document's
// constructs Maxima has no form of its own for. The input writer writes
// them, the output reader takes them back as the constructs, and a message
// that quotes Maxima names them in the user's words: all three read the
// names from here. The helpers of the rule file that ships with the program
// (resources/Calculation/maxima.kxs) answer with some of them and define
// kx_dot: what is written there must say the same.
#pragma once

namespace MaximaConstructNames {

// A table, its rows lists.
constexpr char kTable[] = "kx_table";
// A table of a function's values over two ranges.
constexpr char kTwoDTable[] = "kx_two_d_table";
// A piecewise definition, its rows lists.
constexpr char kPiecewise[] = "kx_piecewise";
// A set of equations to solve together.
constexpr char kEqnSet[] = "kx_eqnset";
// Solutions joined by "or" (the rule file's solving helper).
constexpr char kOr[] = "kx_or";
// A product by the dot (defined by the rule file).
constexpr char kDot[] = "kx_dot";

} // namespace MaximaConstructNames
