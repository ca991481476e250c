// What of a document may reach Maxima, and in what form. Deny by default:
// every name a document holds is the user's own and goes to Maxima in a
// private form, unless it is one of Maxima's values that mean the same in a
// document (its constants, truth values, the constants its answers make) or,
// called, one of Maxima's mathematical functions, decided by the categories
// of Maxima's manual (scripts/maxima-names.sh writes the lists). A user's
// value and a user's function go in two private forms of their own, so that
// no call ever reaches what a value holds: Maxima calls the function a
// symbol's value names. A function a document may never call (files,
// programs, Lisp, code, plots, settings) is refused with its cause. The
// reader gives every private form back its user's spelling.
#pragma once

#include <QString>

#include <string>

namespace MaximaAllowList {

// Why a function may never be called from a document.
enum class Cause : unsigned char {
    ReadsFiles,
    WritesFiles,
    RunsPrograms,
    ReachesLisp,
    EvaluatesCode,
    Compiles,
    Plots,
    ChangesSettings,
    Assigns,
    Defines,
    Programming,
    Console,
    Debugging,
    Session,
    BuildsNames,
    AnswersWithProgram,
};

struct RefusedFunction {
    const char* name;
    Cause cause;
};

struct PackageFunction {
    const char* name;
    const char* package;
};

// Generated (MaximaBuiltinNames.cpp): Maxima's names, and those Maxima can
// call, each sorted bytewise. They name things in messages only.
extern const char* const kBuiltinNames[];
extern const int kBuiltinNameCount;
extern const char* const kBuiltinFunctions[];
extern const int kBuiltinFunctionCount;
// Generated (MaximaCategoryNames.cpp) from the manual's categories.
extern const char* const kMathFunctions[];
extern const int kMathFunctionCount;
extern const char* const kValuedMathFunctions[];
extern const int kValuedMathFunctionCount;
// The allowed functions Maxima calls with their arguments unevaluated, to
// evaluate them itself (sum, makelist, is ...).
extern const char* const kSpecialMathForms[];
extern const int kSpecialMathFormCount;
extern const RefusedFunction kRefusedFunctions[];
extern const int kRefusedFunctionCount;
// Generated (MaximaPackageNames.cpp): the allowed functions that only a share
// package of Maxima defines, sorted bytewise by name.
extern const PackageFunction kPackageFunctions[];
extern const int kPackageFunctionCount;

// The private form of a user's value and of a user's function; "kx_" begins
// the names of the rule file's helper functions.
extern const char* const kPrivatePrefix;
extern const char* const kFunctionPrefix;
extern const char* const kReservedPrefix;
// The same for a name that is no identifier of Maxima's (a Cyrillic letter,
// a zero-width space, a blank): its bytes follow in escapes, each letter and
// digit as itself and any other byte as "_" and two hexadecimal digits.
extern const char* const kEscapedPrivatePrefix;
extern const char* const kEscapedFunctionPrefix;

// True when Maxima reads the name as one identifier: an ASCII letter, '_' or
// '%', then those and digits.
bool isIdentifier(const std::string& name);

// True when Maxima defines the name (a function, an option, a system
// variable, a constant or a label such as %o1).
bool isBuiltin(const std::string& name);

// True when Maxima can call the name.
bool isBuiltinFunction(const std::string& name);

// True for the mathematical functions a document may call.
bool isMathFunction(const std::string& name);

// True for the allowed functions that evaluate their arguments themselves.
bool isSpecialForm(const std::string& name);

// The cause when a document may never call the function.
bool isRefused(const std::string& name, Cause* cause = nullptr);

// The share package Maxima must load before it can call the mathematical
// function, or null when Maxima knows the function from its start.
const char* packageOf(const std::string& name);

// Maxima's own values that mean the same in a document and in Maxima's
// answers: its constants, truth values, limit directions and the constants
// of integration and solution it makes (%c, %k1, %r1, %z1, the dummies %1 ...).
bool isMaximaValue(const std::string& name);

// How a called name is written: as Maxima's mathematical function, in the
// user's private form, or not at all.
enum class Call { AsItIs, Private, Refused };
Call judgeCall(const std::string& name, Cause* cause = nullptr);

// What an argument of one of Maxima's functions stands for, which decides
// what the writer lets stand there.
enum class Place {
    // An expression: any part of a document, judged as a value.
    Value,
    // A function the function calls with arguments it makes (map's f,
    // sort's predicate): a function's name, a user's function or a lambda.
    Function,
    // A function or an expression the function evaluates at numbers it
    // makes (quad_qags's integrand, find_root's f).
    FunctionOrExpression,
    // An operator's name the function compares or replaces as data
    // (opsubst, remfun, operatorp); a text there must name mathematics.
    Operator,
    // An expression that may stand for an operator when a text or a
    // function's name is given (subst, substpart): a text there must name
    // mathematics.
    MaybeOperator,
};
Place placeOf(const std::string& function, size_t index, size_t count);

// True when the word is one of the function's options (quad_qags's epsrel ...),
// which the function reads from an equation word = value among its arguments.
bool isOptionWord(const std::string& function, const std::string& word);

// True when the function reads the argument at the index (after the head) as
// one of Maxima's words and the word is one of them (dlange's norm max,
// lu_factor's field floatfield, featurep's integer): there the name is
// Maxima's word, not the user's variable.
bool isArgumentWord(const std::string& function, size_t index, const std::string& word);

// True when the function reads its option's value as one of Maxima's words
// and the word is one of them (test_mean's alternative = greater).
bool isOptionValueWord(const std::string& function, const std::string& option, const std::string& word);

// True for the functions whose arguments state differential equations in a
// name (ode2's y'' + y = 0 in y, ic2's slope y' = 1): a derivative there is
// an unknown's, which worked out as a value would be 0.
bool readsDerivativesOfNames(const std::string& function);

// True for the functions that evaluate the parts of their argument's value a
// second time: an application of what an expression gives may not stand in
// their argument, since the second evaluation calls it.
bool evaluatesValueAgain(const std::string& function);

// True for the functions with an argument of the kinds above but Value:
// handed to another function as data, such a function would call whatever
// data it is given.
bool takesFunctions(const std::string& name);

// True for an allowed function that may be handed to another function as
// data: it neither takes functions nor evaluates its arguments itself.
bool isPlainMathFunction(const std::string& name);

// A text naming an operator of Maxima's mathematics ("+", "*", "=", "and" ...).
bool isMathOperatorText(const std::string& text);
// A text naming one of Maxima's operators that assigns, defines, groups,
// quotes or loops (":", ":=", "(", "[", "do" ...): never sent.
bool isForbiddenOperatorText(const std::string& text);

// A name in a value's place as written to Maxima: as it is for Maxima's own
// values, else in the private form of a user's value. Any name may be given:
// one that is no identifier goes in escapes.
std::string valueName(const std::string& name);
std::string privateName(const std::string& name);
// A user's function as written to Maxima.
std::string functionName(const std::string& name);
// A name of Maxima's answer in the user's spelling (a private form undone).
std::string userName(const std::string& written);
// A text of Maxima's with the user's spellings in place of the private forms.
std::string userNamesIn(const std::string& text);
// Maxima's message or question with the user's spellings in place of the
// private forms, and the writer's forms of a document's constructs (a table,
// an equation set) named in words.
std::string userText(const std::string& text);
// A text for gnuplot's labels: the user's spelling with every character
// gnuplot could read as more than text (quotes, backquotes that run
// commands, macros, escapes, line ends) replaced by a blank.
std::string labelText(const std::string& text);

struct Refusal {
    enum class Kind {
        None,
        // A function a document may never call.
        Function,
        // A text naming an operator that assigns, defines or groups.
        Text,
        // A text where a function or an operator stands that names none of
        // Maxima's mathematics.
        TextAsFunction,
        // Text in a plot.
        TextInPlot,
        // A call of what a variable holds (a lambda's parameter ...).
        CalledVariable,
        // An expression where a function stands.
        FunctionArgument,
        // A function that takes functions, handed on as data.
        HandedOn,
        // A definition whose target is not a name.
        Target,
        // A definition of e or i while the translate setting reads them as
        // the constants: the document's later e or i would not be the name
        // defined.
        ConstantTarget,
        // An application of what an expression gives, inside the argument
        // of a function that evaluates its argument's value a second time
        // (cf), which would call it.
        EvaluatedTwice,
        // A decimal number beyond the range of Maxima's floating-point
        // numbers, which Maxima would read as Lisp's infinity.
        NumberOutOfRange,
    };
    Kind kind = Kind::None;
    // The refused function, the text, the variable, or the function whose
    // argument is refused.
    std::string what;
    Cause cause = Cause::Programming;
    explicit operator bool() const { return kind != Kind::None; }
};

// The user's message for a refusal: it names what is refused and says why.
QString message(const Refusal& refusal);

} // namespace MaximaAllowList
