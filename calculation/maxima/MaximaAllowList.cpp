// The allow list for Maxima requests and the scanner that applies it.
#include "calculation/maxima/MaximaAllowList.h"

#include <QCoreApplication>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <unordered_set>

namespace MaximaAllowList {

namespace {

// Names of Maxima's that reach outside in Maxima versions other than the one
// the generated list was made from; they count as Maxima's all the same.
const char* const kOtherVersionNames[] = {
    "run_shell_command",
    "system_command",
};

// The mathematical names a document may send. Harmless by themselves: none
// reads a file, runs a program, takes text as code or sets an option.
const char* const kAllowed[] = {
    // What the input writer and the rule file write for the document.
    "abs", "sqrt", "diff", "integrate", "sum", "product", "limit", "at", "matrix", "unknown",
    "ratsimp", "expand", "factor", "multthru", "float", "subst", "determinant", "invert", "transpose",
    "solve", "set",
    // Words of Maxima's syntax, truth values and limit directions.
    "and", "or", "not", "if", "then", "elseif", "else", "true", "false", "plus", "minus",
    // Constants.
    "%pi", "%e", "%i", "%gamma", "%phi", "inf", "minf", "infinity", "und", "ind", "zeroa", "zerob",
    // Elementary functions.
    "sin", "cos", "tan", "cot", "sec", "csc", "asin", "acos", "atan", "atan2", "acot", "asec", "acsc",
    "sinh", "cosh", "tanh", "coth", "sech", "csch", "asinh", "acosh", "atanh", "acoth", "asech", "acsch",
    "exp", "log", "signum", "floor", "ceiling", "round", "truncate", "fix", "entier", "max", "min", "mod",
    "gcd", "lcm", "binomial", "factorial", "conjugate", "realpart", "imagpart", "carg", "cabs", "num", "denom",
    "lhs", "rhs",
    // Special functions.
    "gamma", "beta", "log_gamma", "psi", "erf", "erfc", "erfi", "zeta", "lambert_w", "gamma_incomplete", "li",
    "beta_incomplete", "bessel_j", "bessel_y", "bessel_i", "bessel_k", "hankel_1", "hankel_2", "airy_ai",
    "airy_bi", "airy_dai", "airy_dbi", "expintegral_ei", "expintegral_e1", "expintegral_li", "elliptic_f",
    "elliptic_e", "elliptic_kc", "elliptic_ec", "elliptic_pi", "jacobi_sn", "jacobi_cn", "jacobi_dn", "fib",
    "legendre_p", "legendre_q", "chebyshev_t", "chebyshev_u", "hermite", "laguerre", "kron_delta",
    "unit_step",
    // Everyday algebra and calculus.
    "taylor", "trigsimp", "trigexpand", "trigreduce", "radcan", "logcontract", "bfloat", "rat", "ratexpand",
    "partfrac",
    // Forms Maxima's own answers hold, so that a rule applies to them too:
    // the answer of a command, set and relation functions, transforms and
    // further special functions.
    "done", "equal", "notequal", "union", "intersection", "%union", "%intersection", "laplace", "ilt",
    "specint", "del", "hypergeometric", "%hypergeometric", "kummer_m", "kummer_u", "expintegral_e",
    "expintegral_si", "expintegral_ci", "expintegral_shi", "expintegral_chi", "gamma_incomplete_regularized",
    "gamma_incomplete_generalized", "stirling1", "stirling2",
    // Everyday variable names that Maxima knows only as a harmless function
    // or as a drawing option.
    "width", "height", "radius", "length", "time", "mean", "median", "range", "step", "scale", "center",
    "origin",
    // Greek letters, which Maxima knows for their TeX form; lambda also
    // forms an anonymous function, whose body is checked like any other.
    "alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta", "iota", "kappa", "lambda", "mu",
    "nu", "xi", "omicron", "pi", "rho", "sigma", "tau", "upsilon", "phi", "chi", "psi", "omega", "Alpha",
    "Beta", "Gamma", "Delta", "Epsilon", "Zeta", "Eta", "Theta", "Iota", "Kappa", "Lambda", "Mu", "Nu", "Xi",
    "Omicron", "Pi", "Rho", "Sigma", "Tau", "Upsilon", "Phi", "Chi", "Psi", "Omega",
};

// What the program itself writes into a plot call.
const char* const kPlotNames[] = {"plot2d", "implicit_plot", "plot3d", "discrete", "style", "points", "lines"};

const std::unordered_set<std::string>& allowedSet()
{
    static const std::unordered_set<std::string> names(std::begin(kAllowed), std::end(kAllowed));
    return names;
}

bool isPlotName(const std::string& name)
{
    for (const char* plot : kPlotNames)
        if (name == plot)
            return true;
    return false;
}

bool isNameStart(unsigned char c)
{
    return std::isalpha(c) || c == '_' || c == '%';
}

bool isNamePart(unsigned char c)
{
    return isNameStart(c) || std::isdigit(c);
}

bool isDigits(const std::string& text, size_t from)
{
    if (from >= text.size())
        return false;
    for (size_t i = from; i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

// The constants Maxima makes in answers (%c, %k1, %r1, %z2 ...), which come
// back in the next request; labels such as %i3 or %o3 are not among them.
bool isAnswerConstant(const std::string& name)
{
    if (name == "%c")
        return true;
    if (name.size() < 3 || name[0] != '%')
        return false;
    const char kind = name[1];
    return (kind == 'c' || kind == 'k' || kind == 'r' || kind == 'z') && isDigits(name, 2);
}

// Outside strings, only what the input writer writes: names, numbers,
// blanks and the operators of mathematics. The statement ends, the Lisp
// escape "?", the escape character, ":" of assignments and anything outside
// ASCII are not among them.
bool isPlainCharacter(unsigned char c)
{
    // strchr finds the terminating NUL too: a NUL byte is no operator.
    return c == ' ' || (c != '\0' && std::strchr("+-*/^.,()[]{}=<>#!'", c) != nullptr);
}

} // namespace

bool isBuiltin(const std::string& name)
{
    if (name.empty())
        return false;
    // Every %-name is Maxima's: constants, labels of inputs and outputs.
    if (name[0] == '%')
        return true;
    for (const char* other : kOtherVersionNames)
        if (name == other)
            return true;
    const char* const* end = kBuiltinNames + kBuiltinNameCount;
    const char* const* found = std::lower_bound(
        kBuiltinNames, end, name, [](const char* a, const std::string& b) { return std::strcmp(a, b.c_str()) < 0; });
    return found != end && name == *found;
}

bool isAllowed(const std::string& name)
{
    // One-letter names are the everyday variables (x, y, t; e and i as the
    // user wrote them); Maxima knows several as plot options.
    if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0])))
        return true;
    return allowedSet().count(name) > 0 || isAnswerConstant(name);
}

Refusal check(const std::string& request, Context context)
{
    Refusal refusal;
    auto refuse = [&refusal](Refusal::Kind kind, std::string what) {
        refusal.kind = kind;
        refusal.what = std::move(what);
        return refusal;
    };
    for (size_t i = 0; i < request.size();) {
        const unsigned char c = static_cast<unsigned char>(request[i]);
        if (c == '"') {
            std::string text;
            size_t j = i + 1;
            for (; j < request.size() && request[j] != '"'; ++j) {
                if (request[j] == '\\' && j + 1 < request.size())
                    ++j;
                // The writer turns line ends and other controls into blanks.
                if (static_cast<unsigned char>(request[j]) < 0x20 || request[j] == 0x7f)
                    return refuse(Refusal::Kind::Character, std::string(1, request[j]));
                text += request[j];
            }
            if (j >= request.size())
                return refuse(Refusal::Kind::Character, "\"");
            // The program's plot calls carry no text of the document's, and
            // text that names one of Maxima's functions could be called by
            // any function that takes an operator's name.
            std::string name = text;
            name.erase(0, name.find_first_not_of(' '));
            name.erase(name.find_last_not_of(' ') + 1);
            if (context == Context::Plot || (!name.empty() && name[0] == '?')
                || (isBuiltin(name) && !isAllowed(name)))
                return refuse(Refusal::Kind::Text, text);
            i = j + 1;
        } else if (std::isdigit(c) || (c == '.' && i + 1 < request.size()
                                       && std::isdigit(static_cast<unsigned char>(request[i + 1])))) {
            // A number: digits, a point, digits, and an exponent marker
            // followed by digits. A letter after it starts a name.
            size_t j = i;
            while (j < request.size() && (std::isdigit(static_cast<unsigned char>(request[j])) || request[j] == '.'))
                ++j;
            if (j + 1 < request.size() && request[j] != '\0' && std::strchr("eEbBdDfFsSlL", request[j])) {
                size_t k = j + 1;
                if (k < request.size() && (request[k] == '+' || request[k] == '-'))
                    ++k;
                if (k < request.size() && std::isdigit(static_cast<unsigned char>(request[k]))) {
                    while (k < request.size() && std::isdigit(static_cast<unsigned char>(request[k])))
                        ++k;
                    j = k;
                }
            }
            i = j;
        } else if (isNameStart(c)) {
            size_t j = i;
            while (j < request.size() && isNamePart(static_cast<unsigned char>(request[j])))
                ++j;
            const std::string name = request.substr(i, j - i);
            if (isBuiltin(name) && !isAllowed(name) && !(context == Context::Plot && isPlotName(name)))
                return refuse(Refusal::Kind::Name, name);
            i = j;
        } else if (isPlainCharacter(c)) {
            ++i;
        } else {
            return refuse(Refusal::Kind::Character, std::string(1, request[i]));
        }
    }
    return refusal;
}

QString message(const Refusal& refusal)
{
    const QString what = QString::fromUtf8(refusal.what.c_str(), int(refusal.what.size()));
    switch (refusal.kind) {
    case Refusal::Kind::Name:
        return QCoreApplication::translate(
                   "MaximaAllowList", "\"%1\" is one of Maxima's own commands or settings, not a mathematical "
                                      "function; it is not sent to Maxima.")
            .arg(what);
    case Refusal::Kind::Text:
        return QCoreApplication::translate("MaximaAllowList",
                                           "The text \"%1\" cannot be sent to Maxima: only mathematics is sent.")
            .arg(what);
    case Refusal::Kind::Character:
        return QCoreApplication::translate("MaximaAllowList",
                                           "The character \"%1\" cannot be sent to Maxima: only mathematics is sent.")
            .arg(what);
    case Refusal::Kind::None: break;
    }
    return QString();
}

} // namespace MaximaAllowList
