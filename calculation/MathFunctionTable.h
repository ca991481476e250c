// The names of the elementary functions that the result builder writes as a
// function name followed by its argument (sin x, ln y) rather than as an
// application with parentheses. Made on first use, on the GUI thread.
#pragma once

#include <set>
#include <string>

class MathFunctionTable {
public:
    static MathFunctionTable* getInstance();
    static void shutDown();

    bool containsName(const std::string& name) const { return names_.count(name) > 0; }

private:
    MathFunctionTable();

    std::set<std::string> names_;

    static MathFunctionTable* instance_;
};
