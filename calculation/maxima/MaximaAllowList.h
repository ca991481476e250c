// What of a request may reach Maxima. Maxima's own names include commands
// that run programs, read and write files or evaluate text as code, and many
// of them work just as well passed as an argument (map(system, ...)) or as a
// plot option as called. So a name that Maxima defines passes only when it is
// one of the mathematical names below; every other name of Maxima's is
// refused, wherever it stands. The user's own names (f, g, a function the
// document defines) are not Maxima's and pass. The names Maxima defines come
// from the installed Maxima itself (scripts/maxima-names.sh writes
// MaximaBuiltinNames.cpp).
#pragma once

#include <QString>

#include <string>

namespace MaximaAllowList {

// Generated: Maxima's names, sorted bytewise.
extern const char* const kBuiltinNames[];
extern const int kBuiltinNameCount;

// True when Maxima defines the name (a function, an option, a system
// variable, a constant or a label such as %o1).
bool isBuiltin(const std::string& name);

// True for the mathematical names a document may use: the functions the
// rule file asks for, the document's function names, the elementary and
// special functions, constants and variable names.
bool isAllowed(const std::string& name);

enum class Context {
    // A computation: the whole request comes from a document and the rules.
    Computation,
    // The plot call the program builds, before it adds its own image file:
    // the plot functions and their style words pass too, and no text at all.
    Plot,
};

struct Refusal {
    enum class Kind { None, Name, Text, Character };
    Kind kind = Kind::None;
    // The refused name, the text of the refused string or the character.
    std::string what;
    explicit operator bool() const { return kind != Kind::None; }
};

// Reads the written request as Maxima would (names, numbers, strings,
// operators) and returns the first thing that may not reach Maxima.
Refusal check(const std::string& request, Context context = Context::Computation);

// The user's message for a refusal.
QString message(const Refusal& refusal);

} // namespace MaximaAllowList
