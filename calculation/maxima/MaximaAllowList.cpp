// The name lists of Maxima and the rules that judge a name by its role; the
// writer applies them where it knows the role.
#include "calculation/maxima/MaximaAllowList.h"

#include "calculation/maxima/MaximaConstructNames.h"

#include <QCoreApplication>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace MaximaAllowList {

// A user's name goes to Maxima behind one of these prefixes, so it cannot coincide with a name of
// Maxima's own. Values and called functions have separate prefixes, which keeps a variable f and a
// function f two different symbols. The kx_n_ and kx_g_ forms hold names that are not identifiers,
// spelled in escapes. All four have the same length and none begins another, so a written name
// matches at most one of them.
const char* const kPrivatePrefix = "kx_u_";
const char* const kFunctionPrefix = "kx_f_";
const char* const kReservedPrefix = "kx_";
const char* const kEscapedPrivatePrefix = "kx_n_";
const char* const kEscapedFunctionPrefix = "kx_g_";

namespace {

// A text shorter than the prefix compares as unequal, so no length check is needed first.
bool startsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// A binary search, so the table must stay sorted in strcmp's byte order, where capitals come
// before "_" and "_" before small letters. An entry out of order may not be found, and the name is
// then judged as if it were not listed.
bool inSorted(const char* const* names, int count, const std::string& name)
{
    const char* const* end = names + count;
    const char* const* found = std::lower_bound(
        names, end, name, [](const char* a, const std::string& b) { return std::strcmp(a, b.c_str()) < 0; });
    // The search compares only up to a zero byte, while this comparison takes in the whole string,
    // so a listed name followed by a zero byte and more text does not pass for the listed one.
    return found != end && name == *found;
}

bool allDigits(const std::string& text, size_t from)
{
    // An empty rest is not a number, which is why "%k" alone is not taken for a constant of
    // integration while "%k1" is.
    if (from >= text.size())
        return false;
    for (size_t i = from; i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

bool isNameCharacter(char c)
{
    // Decides where a name ends in text already written. The cast is needed because isalnum is
    // undefined for a negative char, which a UTF-8 byte can be.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '%';
}

bool isAsciiAlphanumeric(char c)
{
    // Spelled as ranges instead of isalnum, because a locale may count bytes above ASCII as
    // letters, and such a byte would then go unescaped into a name that has to be an identifier.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Letters and digits as themselves, every other byte as "_" and two hex
// digits: the form is an identifier, and reads back one way only.
std::string escaped(const std::string& name)
{
    // The digits are lower case because hexValue reads no others back.
    static const char* const hex = "0123456789abcdef";
    std::string out;
    for (char c : name) {
        if (isAsciiAlphanumeric(c)) {
            out += c;
        } else {
            // The underscore is itself escaped (as "_5f"), so each "_" in the result starts an
            // escape and two different names cannot give the same form. For example "a b" gives
            // "a_20b", "a_b" gives "a_5fb", and the two UTF-8 bytes c3 a9 of one letter give
            // "_c3_a9". The unsigned byte keeps the shift from yielding a negative index.
            const unsigned char byte = static_cast<unsigned char>(c);
            out += '_';
            out += hex[byte >> 4];
            out += hex[byte & 0xf];
        }
    }
    return out;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    // The negative result tells unescaped that the underscore before this character starts no
    // escape.
    return -1;
}

// The inverse of escaped. An underscore without two hex digits after it is copied as it stands, so
// text that escaped did not write passes through without an error.
std::string unescaped(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '_' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0
            && hexValue(text[i + 2]) >= 0) {
            // For "_c3" this is 12 * 16 + 3 = 195, the byte c3. The index then skips the two
            // digits and the loop's own step passes the underscore. A letter of several bytes is
            // put together again one byte at a time.
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The arguments of Maxima's functions that are not plain values, read from
// each function's entry in Maxima's manual and reviewed: an index counts
// the arguments after the head; fromCount > 0 limits an entry to calls
// with at least that many arguments (every(f, L) against every(L)).
struct ArgumentPlace {
    // The name is compared exactly, and the index starts at 0, so in map(f, L) the function stands
    // at index 0 and the list at index 1.
    const char* function;
    size_t index;
    Place place;
    size_t fromCount;
};

// A function has one row for each argument that is not a plain value, and placeOf takes the first
// row that fits. An argument without a row is judged as a value, so a function newly allowed that
// calls one of its arguments needs its row here. takesFunctions reads the same table, so a row
// also keeps the function from counting as a plain one.
const ArgumentPlace kArgumentPlaces[] = {
    // Functions applied to arguments the function makes.
    {"addmatrices", 0, Place::Function, 0},
    {"apply", 0, Place::Function, 0},
    {"arrayapply", 0, Place::Function, 0},
    {"direct", 2, Place::Function, 0},
    {"equiv_classes", 1, Place::Function, 0},
    {"every", 0, Place::Function, 2},
    {"extremal_subset", 1, Place::Function, 0},
    {"fullmap", 0, Place::Function, 0},
    {"fullmapl", 0, Place::Function, 0},
    {"funmake", 0, Place::Function, 0},
    {"genmatrix", 0, Place::Function, 0},
    {"gramschmidt", 1, Place::Function, 0},
    {"listp", 1, Place::Function, 0},
    {"locate_matrix_entry", 5, Place::Function, 0},
    {"locate_matrix_entry", 6, Place::Function, 0},
    {"lreduce", 0, Place::Function, 0},
    {"map", 0, Place::Function, 0},
    {"maplist", 0, Place::Function, 0},
    {"mat_function", 0, Place::Function, 0},
    {"matrixmap", 0, Place::Function, 0},
    {"matrixp", 1, Place::Function, 0},
    {"orthopoly_recur", 0, Place::Function, 0},
    {"orthopoly_weight", 0, Place::Function, 0},
    {"outermap", 0, Place::Function, 0},
    {"partition_set", 1, Place::Function, 0},
    {"poismap", 1, Place::Function, 0},
    {"poismap", 2, Place::Function, 0},
    {"polynomialp", 2, Place::Function, 0},
    {"polynomialp", 3, Place::Function, 0},
    {"rreduce", 0, Place::Function, 0},
    {"scanmap", 0, Place::Function, 0},
    {"some", 0, Place::Function, 2},
    {"sort", 1, Place::Function, 0},
    {"stirling", 2, Place::Function, 0},
    {"sublist", 1, Place::Function, 0},
    {"sublist_indices", 1, Place::Function, 0},
    {"subset", 1, Place::Function, 0},
    {"tree_reduce", 0, Place::Function, 0},
    {"xreduce", 0, Place::Function, 0},
    // Functions or expressions evaluated at numbers.
    {"bf_find_root", 0, Place::FunctionOrExpression, 0},
    {"dblint", 0, Place::FunctionOrExpression, 0},
    {"dblint", 1, Place::FunctionOrExpression, 0},
    {"dblint", 2, Place::FunctionOrExpression, 0},
    {"find_root", 0, Place::FunctionOrExpression, 0},
    {"quad_qag", 0, Place::FunctionOrExpression, 0},
    {"quad_qagi", 0, Place::FunctionOrExpression, 0},
    {"quad_qagp", 0, Place::FunctionOrExpression, 0},
    {"quad_qags", 0, Place::FunctionOrExpression, 0},
    {"quad_qawc", 0, Place::FunctionOrExpression, 0},
    {"quad_qawf", 0, Place::FunctionOrExpression, 0},
    {"quad_qawo", 0, Place::FunctionOrExpression, 0},
    {"quad_qaws", 0, Place::FunctionOrExpression, 0},
    {"romberg", 0, Place::FunctionOrExpression, 0},
    // Operators as data: the names of functions the function compares, or
    // the weight function the integrator names (sin or cos).
    {"funp", 0, Place::Operator, 0},
    {"quad_qawf", 4, Place::Operator, 0},
    {"quad_qawo", 5, Place::Operator, 0},
    {"operatorp", 1, Place::Operator, 0},
    {"opsubst", 0, Place::Operator, 0},
    {"opsubst", 1, Place::Operator, 3},
    {"remfun", 0, Place::Operator, 0},
    // Expressions that stand for an operator where a text or a name is given.
    {"arraymake", 0, Place::MaybeOperator, 0},
    {"fullratsubst", 0, Place::MaybeOperator, 0},
    {"fullratsubst", 1, Place::MaybeOperator, 0},
    {"lratsubst", 0, Place::MaybeOperator, 0},
    {"lratsubst", 1, Place::MaybeOperator, 0},
    {"psubst", 0, Place::MaybeOperator, 0},
    {"psubst", 1, Place::MaybeOperator, 3},
    {"ratsubst", 0, Place::MaybeOperator, 0},
    {"ratsubst", 1, Place::MaybeOperator, 0},
    {"sublis", 0, Place::MaybeOperator, 0},
    {"subst", 0, Place::MaybeOperator, 0},
    {"subst", 1, Place::MaybeOperator, 3},
    {"subst_parallel", 0, Place::MaybeOperator, 0},
    {"substinpart", 0, Place::MaybeOperator, 0},
    {"substpart", 0, Place::MaybeOperator, 0},
};

} // namespace

// Wider than isBuiltinFunction, since it also takes in names that are not called. The refused
// names are asked for separately, so a refused function counts as Maxima's even if the table of
// builtins lacks it.
bool isBuiltin(const std::string& name)
{
    if (name.empty())
        return false;
    // Every %-name is Maxima's: constants, labels of inputs and outputs.
    return name[0] == '%' || inSorted(kBuiltinNames, kBuiltinNameCount, name) || isRefused(name);
}

// Here a leading "%" is not enough: the name has to be listed as a function or as a refused one.
bool isBuiltinFunction(const std::string& name)
{
    return inSorted(kBuiltinFunctions, kBuiltinFunctionCount, name) || isRefused(name);
}

bool isMathFunction(const std::string& name)
{
    return inSorted(kMathFunctions, kMathFunctionCount, name);
}

bool isSpecialForm(const std::string& name)
{
    return inSorted(kSpecialMathForms, kSpecialMathFormCount, name);
}

// The same binary search over rows that carry a cause, with the same demand on their order. A row
// out of place could let a refused function go unrecognised, and judgeCall would then not stop it.
bool isRefused(const std::string& name, Cause* cause)
{
    const RefusedFunction* end = kRefusedFunctions + kRefusedFunctionCount;
    const RefusedFunction* found =
        std::lower_bound(kRefusedFunctions, end, name, [](const RefusedFunction& a, const std::string& b) {
            return std::strcmp(a.name, b.c_str()) < 0;
        });
    if (found == end || name != found->name)
        return false;
    // The cause is written only for a refused name. On a false result the caller's variable keeps
    // its old value, and a caller that needs just the answer may pass null.
    if (cause)
        *cause = found->cause;
    return true;
}

// The package is a property of the function's name, and null means that no package is listed for
// it. The table is searched like the others and must be sorted by name in byte order.
const char* packageOf(const std::string& name)
{
    const PackageFunction* end = kPackageFunctions + kPackageFunctionCount;
    const PackageFunction* found =
        std::lower_bound(kPackageFunctions, end, name, [](const PackageFunction& a, const std::string& b) {
            return std::strcmp(a.name, b.c_str()) < 0;
        });
    return found != end && name == found->name ? found->package : nullptr;
}

// Decides which names keep Maxima's own meaning where a value stands. Names such as "%pi" and
// "inf" pass by the list, "%12" and "%k1" by their pattern. A label such as "%o3" fits neither, so
// valueName gives it the private form "kx_u_%o3" and a document does not read the session's
// earlier results through it.
bool isMaximaValue(const std::string& name)
{
    static const char* const values[] = {"true", "false", "inf",    "minf", "infinity", "und",
                                         "ind",  "zeroa", "zerob",  "plus", "minus",    "%e",
                                         "%i",   "%pi",   "%gamma", "%phi", "%c"};
    for (const char* value : values)
        if (name == value)
            return true;
    // Besides ruling out other names, this guarantees a second character for the tests of name[1]
    // below.
    if (name.size() < 2 || name[0] != '%')
        return false;
    // The dummies of tensor answers, and the constants of integration (%k1),
    // of solutions (%r1) and of integers (%z1) that later requests refer to.
    if (allDigits(name, 1))
        return true;
    return (name[1] == 'k' || name[1] == 'r' || name[1] == 'z') && allDigits(name, 2);
}

// The refusal is asked first, so a name that is both refused and listed as mathematics stays
// refused. A name on neither list is private: even if Maxima has a function so called, the
// document's call stands for the user's own. The cause is set only when the answer is Refused.
Call judgeCall(const std::string& name, Cause* cause)
{
    if (isRefused(name, cause))
        return Call::Refused;
    if (isMathFunction(name))
        return Call::AsItIs;
    return Call::Private;
}

// The number of arguments matters because some functions change the meaning of a position with it.
// In opsubst(f, g, x) index 1 is an operator, as the count of 3 reaches the row's fromCount. In
// opsubst(g = f, x) the count is 2, the row does not fit, and index 1 is a plain value.
Place placeOf(const std::string& function, size_t index, size_t count)
{
    for (const ArgumentPlace& entry : kArgumentPlaces)
        if (function == entry.function && index == entry.index && count >= entry.fromCount)
            return entry.place;
    // The default for functions without a row and for their positions beyond the listed ones.
    return Place::Value;
}

namespace {

bool among(const char* const* words, const std::string& word)
{
    // The list ends at its null pointer and carries no count, so each word list handed to this
    // function must close with nullptr, or the loop runs past its end. The order of the words is
    // free.
    for (; *words; ++words)
        if (word == *words)
            return true;
    return false;
}

// The options of Maxima's functions that read word = value among their
// arguments, from each function's source: the keys of a Lisp function's
// &key list (dgemm, fmin_cobyla, minpack), the options list a share
// function checks its equations against (stats, descriptive, interpol,
// to_poly_solve's assoc). to_poly_solve's simpfuncs is left out: its value
// is a list of functions the solver applies, which no value place judges.
struct Options {
    // One row stands for one function. isOptionWord answers from the first row with the function's
    // name, so a second row for the same function would not be read; functions with the same
    // options share a word list instead.
    const char* function;
    const char* const* words;
};

// Not named in the table below: isOptionWord gives this list to the quad_ functions by their
// prefix, so a word in it is accepted for each of them, whichever one reads it.
const char* const kQuadratureOptions[] = {"epsrel", "epsabs", "limit", "maxp1", "limlst", nullptr};
const char* const kRootOptions[] = {"abserr", "relerr", nullptr};
const char* const kMeanTestOptions[] = {"mean", "alternative", "dev", "conflevel", "asymptotic", nullptr};
// The words dev1 and dev2 also appear in isOptionValueWord, which decides which word may stand as
// their value. An option whose value is one of Maxima's words needs an entry in both places.
const char* const kMeansDifferenceOptions[] = {"alternative", "dev1",       "dev2", "varequal",
                                               "conflevel",   "asymptotic", nullptr};
const char* const kVarianceTestOptions[] = {"mean", "alternative", "variance", "conflevel", nullptr};
const char* const kVarianceRatioOptions[] = {"alternative", "mean1", "mean2", "conflevel", nullptr};
const char* const kMedianTestOptions[] = {"alternative", "median", nullptr};
const char* const kAlternativeOption[] = {"alternative", nullptr};
const char* const kProportionOptions[] = {"proportion", "alternative", "conflevel",
                                          "correct",    "asymptotic",  nullptr};
const char* const kProportionsDifferenceOptions[] = {"alternative", "conflevel", "correct", nullptr};
const char* const kRegressionOptions[] = {"alternative", "conflevel", "regressor", nullptr};
const char* const kDataOption[] = {"data", nullptr};
const char* const kDgemmOptions[] = {"c", "transpose_a", "transpose_b", "alpha", "beta", nullptr};
const char* const kCobylaOptions[] = {"constraints", "rhobeg", "rhoend", "iprint", "maxfun", nullptr};
const char* const kMinpackOptions[] = {"jacobian", "tolerance", nullptr};
const char* const kLsquaresOptions[] = {"initial", "iprint", "tol", nullptr};
const char* const kPolySolveOptions[] = {"algexact",   "field",    "use_grobner",
                                         "parameters", "maxdepth", nullptr};
const char* const kSplineOptions[] = {"d1", "dn", "varname", nullptr};
const char* const kVarnameOption[] = {"varname", nullptr};
const char* const kLagrangianOptions[] = {"niter", "lbfgs_tolerance", "iprint", "%lambda", nullptr};

const Options kOptions[] = {
    {"find_root", kRootOptions},
    {"bf_find_root", kRootOptions},
    {"test_mean", kMeanTestOptions},
    {"test_means_difference", kMeansDifferenceOptions},
    {"test_variance", kVarianceTestOptions},
    {"test_variance_ratio", kVarianceRatioOptions},
    {"test_sign", kMedianTestOptions},
    {"test_signed_rank", kMedianTestOptions},
    {"test_rank_sum", kAlternativeOption},
    {"test_proportion", kProportionOptions},
    {"test_proportions_difference", kProportionsDifferenceOptions},
    {"simple_linear_regression", kRegressionOptions},
    {"global_variances", kDataOption},
    {"cor", kDataOption},
    {"list_correlations", kDataOption},
    {"principal_components", kDataOption},
    {"dgemm", kDgemmOptions},
    {"fmin_cobyla", kCobylaOptions},
    {"bf_fmin_cobyla", kCobylaOptions},
    {"minpack_lsquares", kMinpackOptions},
    {"minpack_solve", kMinpackOptions},
    {"lsquares_estimates", kLsquaresOptions},
    {"lsquares_estimates_approximate", kLsquaresOptions},
    {"to_poly_solve", kPolySolveOptions},
    {"cspline", kSplineOptions},
    {"lagrange", kVarnameOption},
    {"linearinterpol", kVarnameOption},
    {"ratinterpol", kVarnameOption},
    {"augmented_lagrangian_method", kLagrangianOptions},
};

// Arguments read as one of Maxima's words, from each function's source: the
// norm lapack's dlange and zlange compare with max, one_norm, inf_norm and
// frobenius (eigensys.lisp); linearalgebra's matrix norm; the rings of
// linearalgebra's factorisations (mring.lisp's %mrings); scanmap's bottomup
// (comm2.lisp); the properties featurep reads (compar.lisp) and the kinds
// askinteger asks for (askp.lisp); extremal_subset's max or min and the
// list of num_partitions (nset.lisp).
struct ArgumentWords {
    // The index counts from 0 after the head, as in ArgumentPlace. A function can stand in both
    // tables with different positions: scanmap takes a function at index 0 and the word bottomup
    // at index 2.
    const char* function;
    size_t index;
    const char* const* words;
};

const char* const kNorms[] = {"max", "one_norm", "inf_norm", "frobenius", nullptr};
const char* const kMatrixNorms[] = {"frobenius", nullptr};
const char* const kRings[] = {"floatfield",    "complexfield", "rationalfield",    "crering", "generalring",
                              "bigfloatfield", "runningerror", "noncommutingring", nullptr};
const char* const kFloatRings[] = {"floatfield", "bigfloatfield", nullptr};
const char* const kBottomUp[] = {"bottomup", nullptr};
const char* const kFeatures[] = {
    "integer",      "noninteger", "even",          "odd",           "rational",    "irrational",
    "real",         "imaginary",  "complex",       "analytic",      "increasing",  "decreasing",
    "oddfun",       "evenfun",    "posfun",        "constant",      "commutative", "lassociative",
    "rassociative", "symmetric",  "antisymmetric", "integervalued", "additive",    "multiplicative",
    "linear",       "outative",   "nary",          "feature",       "alphabetic",  "scalar",
    "nonscalar",    "mainvar",    "noun",          "evfun",         "evflag",      "bindtest",
    "nonarray",     nullptr};
const char* const kIntegerKinds[] = {"even", "odd", "integer", nullptr};
const char* const kExtremes[] = {"max", "min", nullptr};
const char* const kList[] = {"list", nullptr};

// Each pair of function and index belongs here once, because isArgumentWord answers from the first
// row that fits. A function whose words depend on the position needs a row for each position.
const ArgumentWords kArgumentWords[] = {
    {"dlange", 0, kNorms},
    {"zlange", 0, kNorms},
    {"mat_norm", 1, kMatrixNorms},
    {"lu_factor", 1, kRings},
    {"invert_by_lu", 1, kRings},
    {"cholesky", 1, kRings},
    {"zerofor", 1, kRings},
    {"identfor", 1, kRings},
    {"eigens_by_jacobi", 1, kFloatRings},
    {"scanmap", 2, kBottomUp},
    {"featurep", 1, kFeatures},
    {"askinteger", 1, kIntegerKinds},
    {"extremal_subset", 2, kExtremes},
    {"num_partitions", 1, kList},
    {"num_distinct_partitions", 1, kList},
};

// The values of options that are Maxima's words: the hypotheses of the
// stats tests (stats.mac), and the unknown slope of a cubic spline
// (interpol.mac).
const char* const kAlternatives[] = {"twosided", "greater", "less", nullptr};
// Accepted as the value of d1 and dn in cspline, and equally of dev, dev1 and dev2 in the tests of
// means.
const char* const kUnknown[] = {"unknown", nullptr};
const char* const kFields[] = {"real", "complex", nullptr};

} // namespace

// The options Maxima's manual gives these functions, written as word = value
// after their arguments; the words are Maxima's, and as the left side of an
// equation they name nothing that is called.
bool isOptionWord(const std::string& function, const std::string& word)
{
    // The options hold only while the function itself is allowed as mathematics. A row in the
    // table does not open a function that the list of mathematical functions leaves out.
    if (!isMathFunction(function))
        return false;
    if (function.compare(0, 5, "quad_") == 0)
        return among(kQuadratureOptions, word);
    // The first row with the function's name settles the answer, and a function without a row has
    // no option words, so the word is then judged like any other name.
    for (const Options& entry : kOptions)
        if (function == entry.function)
            return among(entry.words, word);
    return false;
}

// Tells whether a bare name at this position is one of Maxima's words and not a variable of the
// user's. The same word elsewhere is not: "max" counts at index 0 of dlange, but not at index 1.
bool isArgumentWord(const std::string& function, size_t index, const std::string& word)
{
    if (!isMathFunction(function))
        return false;
    for (const ArgumentWords& entry : kArgumentWords)
        if (function == entry.function && index == entry.index)
            return among(entry.words, word);
    return false;
}

// Judges the right side of an option's equation, and so asks first whether the function has that
// option at all. In test_mean(x, alternative = greater) "alternative" is among the test's options
// and "greater" among the alternatives, so the word is Maxima's. The same equation in a function
// without that option gives false.
bool isOptionValueWord(const std::string& function, const std::string& option, const std::string& word)
{
    if (!isOptionWord(function, option))
        return false;
    if (option == "alternative")
        return among(kAlternatives, word);
    if (option == "dev" || option == "dev1" || option == "dev2" || option == "d1" || option == "dn")
        return among(kUnknown, word);
    if (option == "field" && function == "to_poly_solve")
        return among(kFields, word);
    // The other options take ordinary values, such as the number after epsrel, so a name there is
    // not one of Maxima's words.
    return false;
}

// Maxima's solvers of ordinary differential equations (diffequations/ode2.mac,
// contrib_ode, desoln.lisp), the functions that fit their answers to initial
// and boundary values, and those that read an equation's order or check a
// solution against it.
bool readsDerivativesOfNames(const std::string& function)
{
    // Names are compared exactly, so the capital in "Lindstedt" matters. The scan is linear and
    // the order of the entries is free.
    static const char* const solvers[] = {"ode2",        "ic1",     "ic2",       "bc2",
                                          "contrib_ode", "odelin",  "ode_check", "derivdegree",
                                          "Lindstedt",   "desolve", nullptr};
    return among(solvers, function);
}

// cf (combin.lisp) evaluates its argument, and then each term of the value's
// sums and products again, through its own special form.
bool evaluatesValueAgain(const std::string& function)
{
    return function == "cf";
}

// True for a function with a row of whatever kind, so subst counts through its operator place as
// map does through its function. The row's fromCount is ignored: "every" counts although every(L)
// takes no function, because a name alone does not show how many arguments it will be given.
bool takesFunctions(const std::string& name)
{
    for (const ArgumentPlace& entry : kArgumentPlaces)
        if (name == entry.function)
            return true;
    return false;
}

// Tests whether a function's bare name may be handed to another function, as in map(f, L). The
// function that receives it makes the call itself, so the writer does not see the arguments and
// cannot judge them by their places. With "apply" handed on, for instance, the values in L would
// decide what is called. Hence functions with a row in kArgumentPlaces, special forms and lambda
// are excluded.
bool isPlainMathFunction(const std::string& name)
{
    return isMathFunction(name) && !isRefused(name) && !takesFunctions(name) && !isSpecialForm(name)
           && name != "lambda";
}

// The text must equal an operator exactly; one with a blank around it does not pass. A false
// answer does not make a text forbidden: an ordinary word fails both this test and
// isForbiddenOperatorText.
bool isMathOperatorText(const std::string& text)
{
    static const char* const operators[] = {"+", "-",  "*", "/",  "^", "**", "^^",  ".",  "=",  "#",
                                            "<", "<=", ">", ">=", "!", "!!", "and", "or", "not"};
    for (const char* op : operators)
        if (text == op)
            return true;
    return false;
}

// Maxima's own operator table (its parser's words and marks) holds these
// besides the operators of mathematics; a package can add more, which no
// list can name, so where a text stands for an operator only mathematics
// passes (isMathOperatorText).
bool isForbiddenOperatorText(const std::string& text)
{
    static const char* const operators[] = {":",     "::", ":=", "::=", "(", ")",   "[", "]", "{", "}", "do",
                                            "do_in", "if", "'",  "''",  "@", "-->", "$", ";", "?", "??"};
    for (const char* op : operators)
        if (text == op)
            return true;
    return false;
}

// Uses plain ASCII ranges, so the answer does not depend on the locale. A digit may not come
// first, and the empty name is no identifier. privateName and functionName choose the form of a
// name by this test, so what it accepts goes into the request unescaped.
bool isIdentifier(const std::string& name)
{
    if (name.empty())
        return false;
    const char first = name[0];
    if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z') || first == '_' || first == '%'))
        return false;
    for (char c : name)
        if (!isAsciiAlphanumeric(c) && c != '_' && c != '%')
            return false;
    return true;
}

// The two prefixes keep the plain and the escaped spelling apart. The name "a b" becomes
// "kx_n_a_20b" and the identifier "a_20b" becomes "kx_u_a_20b"; with one prefix they would be the
// same symbol. A name that already begins with a prefix gets another in front, and userName takes
// off just that one.
std::string privateName(const std::string& name)
{
    return isIdentifier(name) ? kPrivatePrefix + name : kEscapedPrivatePrefix + escaped(name);
}

// The counterpart of privateName for called names, with prefixes of its own: "f" becomes "kx_f_f"
// when called and "kx_u_f" as a value.
std::string functionName(const std::string& name)
{
    return isIdentifier(name) ? kFunctionPrefix + name : kEscapedFunctionPrefix + escaped(name);
}

// "%pi" stays as it is, while "x" becomes "kx_u_x".
std::string valueName(const std::string& name)
{
    return isMaximaValue(name) ? name : privateName(name);
}

// Undoes privateName and functionName, once: "kx_u_kx_u_x" gives "kx_u_x", the name the user
// wrote. The whole argument must be one name, since the rest after the prefix is taken unchanged
// or unescaped; spelledText cuts the names out of longer text. A name without one of the four
// prefixes comes back as it was.
std::string userName(const std::string& written)
{
    if (startsWith(written, kPrivatePrefix))
        return written.substr(std::strlen(kPrivatePrefix));
    if (startsWith(written, kFunctionPrefix))
        return written.substr(std::strlen(kFunctionPrefix));
    if (startsWith(written, kEscapedPrivatePrefix))
        return unescaped(written.substr(std::strlen(kEscapedPrivatePrefix)));
    if (startsWith(written, kEscapedFunctionPrefix))
        return unescaped(written.substr(std::strlen(kEscapedFunctionPrefix)));
    return written;
}

namespace {

// The writer's forms of a document's constructs, as a message names them.
const char* constructWord(const std::string& text, size_t at, size_t* length)
{
    static const struct {
        const char* written;
        const char* word;
    } constructs[] = {
        {MaximaConstructNames::kTwoDTable, "table"},
        {MaximaConstructNames::kTable, "table"},
        {MaximaConstructNames::kPiecewise, "piecewise"},
        {MaximaConstructNames::kEqnSet, "equations"},
        {MaximaConstructNames::kOr, "or"},
        {MaximaConstructNames::kDot, "dot"},
    };
    for (const auto& construct : constructs) {
        // The character after the match must end the name, so a construct's name that merely
        // begins a longer one is not replaced. This also makes the order of the table harmless
        // when one name begins another. The left edge is for the caller to check, and the length
        // is set only when a word is returned.
        const size_t n = std::strlen(construct.written);
        if (text.compare(at, n, construct.written) == 0
            && (at + n == text.size() || !isNameCharacter(text[at + n]))) {
            *length = n;
            return construct.word;
        }
    }
    return nullptr;
}

// The text with each private form undone and, with constructs, the writer's
// forms of constructs named in words.
std::string spelledText(const std::string& text, bool constructs)
{
    // One pass over the text that replaces whole names and copies the rest.
    // "kx_u_x^2+kx_f_f(kx_u_t)" becomes "x^2+f(t)": each prefix is found at the start of a name,
    // the name is read up to "^", "(" or ")", and userName gives back what the user wrote.
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        // A replacement starts only at the beginning of a name. The character before is looked up
        // in the input and not in the output, so what an earlier replacement produced has no
        // effect here, and a prefix in the middle of a longer name is left alone.
        if (i == 0 || !isNameCharacter(text[i - 1])) {
            const char* prefix = nullptr;
            for (const char* candidate :
                 {kPrivatePrefix, kFunctionPrefix, kEscapedPrivatePrefix, kEscapedFunctionPrefix})
                if (text.compare(i, std::strlen(candidate), candidate) == 0)
                    prefix = candidate;
            if (prefix) {
                // One private form is undone: a user's name that itself
                // began with a prefix keeps that beginning.
                size_t end = i + std::strlen(prefix);
                while (end < text.size() && isNameCharacter(text[end]))
                    ++end;
                // The output is not scanned again, since the index moves past the whole name in
                // the input. That is what limits the undoing to one private form.
                out += userName(text.substr(i, end - i));
                i = end;
                continue;
            }
            size_t length = 0;
            // With constructs false the table is not consulted, and the names of the writer's
            // constructs are copied like other text.
            if (const char* word = constructs ? constructWord(text, i, &length) : nullptr) {
                out += word;
                i += length;
                continue;
            }
        }
        // Copies one character. For a name that is not replaced, the edge test then fails on its
        // remaining characters, so they follow unchanged.
        out += text[i++];
    }
    return out;
}

} // namespace

// For text a person reads: user's names are restored and the writer's construct names become plain
// words such as "table" or "piecewise".
std::string userText(const std::string& text)
{
    return spelledText(text, true);
}

// Restores the user's names but leaves the construct names standing, so they can still be told
// from words the user wrote.
std::string userNamesIn(const std::string& text)
{
    return spelledText(text, false);
}

std::string labelText(const std::string& text)
{
    // The names must be restored before the filter runs, because undoing an escape can bring back
    // characters the filter removes. "kx_n_a_22b" becomes a, a double quote and b, and the filter
    // then makes it "a b". In the other order the quote would come through.
    std::string out = userText(text);
    for (char& c : out) {
        const unsigned char byte = static_cast<unsigned char>(c);
        // Letters, digits and the marks of the writer's mathematics stay;
        // bytes above ASCII are a user's letters in UTF-8.
        if (byte >= 0x80 || std::isalnum(byte) || std::strchr("_%+-*/^.,()[]=<># !'", c))
            continue;
        // A blank takes the place of each removed character, so the parts on either side do not
        // run together. Double quotes, backslashes, semicolons, dollar signs and line breaks are
        // among those removed.
        c = ' ';
    }
    return out;
}

namespace {

// Each text is a verb phrase that message puts after the quoted name, as in "f" runs programs; it
// is not sent to Maxima. A new cause needs a phrase that fits there. The switch has no default, so
// compilers that check enumerations can warn about a cause without a text. The strings are
// literals inside the calls because Qt's translation tools collect them from the source.
QString causeText(Cause cause)
{
    switch (cause) {
    case Cause::ReadsFiles: return QCoreApplication::translate("MaximaAllowList", "reads files");
    case Cause::WritesFiles: return QCoreApplication::translate("MaximaAllowList", "writes files");
    case Cause::RunsPrograms: return QCoreApplication::translate("MaximaAllowList", "runs programs");
    case Cause::ReachesLisp: return QCoreApplication::translate("MaximaAllowList", "reaches Maxima's Lisp");
    case Cause::EvaluatesCode:
        return QCoreApplication::translate("MaximaAllowList", "evaluates text or expressions as code");
    case Cause::Compiles: return QCoreApplication::translate("MaximaAllowList", "compiles code");
    case Cause::Plots:
        return QCoreApplication::translate("MaximaAllowList", "draws plots outside the document's plots");
    case Cause::ChangesSettings:
        return QCoreApplication::translate("MaximaAllowList",
                                           "changes Maxima's settings for later calculations");
    case Cause::Assigns:
        return QCoreApplication::translate("MaximaAllowList", "assigns values that later calculations see");
    case Cause::Defines: return QCoreApplication::translate("MaximaAllowList", "defines functions");
    case Cause::Programming:
        return QCoreApplication::translate("MaximaAllowList", "belongs to Maxima's programming language");
    case Cause::Console: return QCoreApplication::translate("MaximaAllowList", "talks to Maxima's console");
    case Cause::Debugging: return QCoreApplication::translate("MaximaAllowList", "is for debugging Maxima");
    case Cause::Session: return QCoreApplication::translate("MaximaAllowList", "changes Maxima's session");
    case Cause::BuildsNames: return QCoreApplication::translate("MaximaAllowList", "builds names from text");
    case Cause::AnswersWithProgram:
        return QCoreApplication::translate(
            "MaximaAllowList", "answers with a program of Maxima's, whose operators assign and define");
    }
    // Reached only by a value outside the cases above; the message then has nothing after the
    // name.
    return QString();
}

} // namespace

QString message(const Refusal& refusal)
{
    // The bytes are read as UTF-8 with their length given, so a user's letters show as written and
    // a zero byte does not cut the name short.
    const QString what = QString::fromUtf8(refusal.what.c_str(), int(refusal.what.size()));
    switch (refusal.kind) {
    // The only kind that uses the cause. Both texts go into one call of arg, which fills the
    // places in a single pass. With two calls in a row, a "%2" inside the document's own name
    // would be taken for the place of the cause.
    case Refusal::Kind::Function:
        return QCoreApplication::translate("MaximaAllowList", "\u201c%1\u201d %2; it is not sent to Maxima.")
            .arg(what, causeText(refusal.cause));
    case Refusal::Kind::Text:
        return QCoreApplication::translate(
                   "MaximaAllowList", "The text \u201c%1\u201d names an operator of Maxima's that assigns, "
                                      "defines or groups; it is not sent to Maxima.")
            .arg(what);
    case Refusal::Kind::TextAsFunction:
        return QCoreApplication::translate(
                   "MaximaAllowList", "The text \u201c%1\u201d stands for a function here and names none of "
                                      "Maxima's mathematics; it is not sent to Maxima.")
            .arg(what);
    case Refusal::Kind::TextInPlot:
        return QCoreApplication::translate(
                   "MaximaAllowList", "A plot draws mathematics, not text: \u201c%1\u201d is not sent to "
                                      "Maxima.")
            .arg(what);
    case Refusal::Kind::CalledVariable:
        return QCoreApplication::translate(
                   "MaximaAllowList", "\u201c%1\u201d is a variable here, and what a variable holds is not "
                                      "called as a function; it is not sent to Maxima.")
            .arg(what);
    case Refusal::Kind::FunctionArgument:
        return QCoreApplication::translate(
                   "MaximaAllowList", "\u201c%1\u201d takes a function's name or a lambda where it calls a "
                                      "function, not an expression; it is not sent to Maxima.")
            .arg(what);
    case Refusal::Kind::HandedOn:
        return QCoreApplication::translate(
                   "MaximaAllowList", "\u201c%1\u201d takes functions or evaluates its arguments itself, so "
                                      "it cannot be handed to another function; it is not sent to Maxima.")
            .arg(what);
    case Refusal::Kind::Target:
        return QCoreApplication::translate(
                   "MaximaAllowList", "Only a name can be defined in the engine, not \u201c%1\u201d; it is "
                                      "not sent to Maxima.")
            .arg(what);
    case Refusal::Kind::ConstantTarget:
        // The "%e" and "%i" in this text stay as they are, because arg replaces only a percent
        // sign that leads to a digit.
        return QCoreApplication::translate(
                   "MaximaAllowList", "\u201c%1\u201d stands for the constant while \u201cTranslate e to %e "
                                      "and i to %i\u201d is on (Maxima options), so it cannot be defined in "
                                      "the engine.")
            .arg(what);
    case Refusal::Kind::EvaluatedTwice:
        return QCoreApplication::translate(
                   "MaximaAllowList", "\u201c%1\u201d evaluates the parts of its argument's value a second "
                                      "time, which would call what an expression in it gives; it is not sent "
                                      "to Maxima.")
            .arg(what);
    case Refusal::Kind::NumberOutOfRange:
        return QCoreApplication::translate(
                   "MaximaAllowList", "The number \u201c%1\u201d is beyond the range of Maxima's decimal "
                                      "numbers (about 1.8e308); it is not sent to Maxima.")
            .arg(what);
    // No refusal gives an empty string. The case is written out, instead of a default, so that a
    // new kind without a message can still draw a compiler's warning.
    case Refusal::Kind::None: break;
    }
    return QString();
}

} // namespace MaximaAllowList
