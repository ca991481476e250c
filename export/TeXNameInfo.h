// The operator names that the LaTeX writer writes with a leading backslash
// when a letter run in math spells one of them ("sin" becomes "\sin ").
// Filled once at start-up and only read afterwards.
#pragma once

#include <set>
#include <string>

class TeXNameInfo {
public:
    static void init();
    // True when the whole text equals one of the names (case-sensitive).
    static bool isTeXName(const char* text);
    static int nameCount() { return int(table_.size()); }

private:
    static std::set<std::string> table_;
    // The shortest and longest name: most letter runs in math are single
    // letters, which need no search.
    static size_t shortest_;
    static size_t longest_;
};
