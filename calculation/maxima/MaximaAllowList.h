// What of a document may reach Maxima, and in what form. A name plays a role
// where it stands in the tree: called (a function head), or a value (a free
// or bound symbol). A called name of Maxima's reaches Maxima only when it is
// one of its mathematical functions, decided by the categories of Maxima's
// manual (scripts/maxima-names.sh writes the lists); a function that reads or
// writes files, runs programs, evaluates text as code, plots outside the
// document or changes settings is refused with its cause; any other function
// of Maxima's goes as the user's own, inert name. A user's name that Maxima
// also defines, or that begins with the prefix the rule file's helper
// functions use, goes in a private form, so that it never acts as Maxima's;
// the reader gives it back its own spelling.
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
// call, each sorted bytewise.
extern const char* const kBuiltinNames[];
extern const int kBuiltinNameCount;
extern const char* const kBuiltinFunctions[];
extern const int kBuiltinFunctionCount;
// Generated (MaximaCategoryNames.cpp) from the manual's categories.
extern const char* const kMathFunctions[];
extern const int kMathFunctionCount;
extern const char* const kValuedMathFunctions[];
extern const int kValuedMathFunctionCount;
extern const RefusedFunction kRefusedFunctions[];
extern const int kRefusedFunctionCount;
// Generated (MaximaPackageNames.cpp): the allowed functions that only a share
// package of Maxima defines, sorted bytewise by name.
extern const PackageFunction kPackageFunctions[];
extern const int kPackageFunctionCount;

// The prefix of a user's name in its private form; "kx_" begins the names of
// the rule file's helper functions.
extern const char* const kPrivatePrefix;
extern const char* const kReservedPrefix;

// True when Maxima defines the name (a function, an option, a system
// variable, a constant or a label such as %o1).
bool isBuiltin(const std::string& name);

// True when Maxima can call the name: a text naming it may act as it.
bool isBuiltinFunction(const std::string& name);

// True for the mathematical functions a document may call.
bool isMathFunction(const std::string& name);

// The cause when a document may never call the function.
bool isRefused(const std::string& name, Cause* cause = nullptr);

// The share package Maxima must load before it can call the mathematical
// function, or null when Maxima knows the function from its start.
const char* packageOf(const std::string& name);

// Maxima's own values that mean the same in a document and in Maxima's
// answers: its constants, truth values, limit directions and the constants
// of integration and solution it makes (%c, %k1, %r1, %z1, the dummies %1 ...).
bool isMaximaValue(const std::string& name);

// How a called name is written: as Maxima's function (or the user's own,
// unknown to Maxima), in the private form, where Maxima's function would do
// nothing a document asks for, or not at all.
enum class Call { AsItIs, Private, Refused };
Call judgeCall(const std::string& name, Cause* cause = nullptr);

// A name in a value's place as it is written to Maxima: in its private form
// when Maxima gives it a meaning as a value (an option, a system variable, a
// keyword, a function a document may not call) or when it begins with the
// reserved prefix; else as it is. A mathematical function's name stays
// Maxima's, so that it can be handed to map, sort or sublist: as a plain
// symbol it means nothing else in Maxima.
std::string valueName(const std::string& name);
std::string privateName(const std::string& name);
// A name of Maxima's answer in the user's spelling (the private form undone).
std::string userName(const std::string& written);
// Maxima's message or question with the user's spellings in place of the
// private forms.
std::string userText(const std::string& text);

struct Refusal {
    enum class Kind { None, Function, Text, TextInPlot };
    Kind kind = Kind::None;
    // The refused function, or the text that names one.
    std::string what;
    Cause cause = Cause::Programming;
    explicit operator bool() const { return kind != Kind::None; }
};

// The user's message for a refusal: it names the function and says why.
QString message(const Refusal& refusal);

} // namespace MaximaAllowList
