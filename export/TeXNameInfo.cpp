// The thirty operator names: the six circular functions, their hyperbolic
// forms, the arc forms of all twelve, and arg, exp, lim, ln, log and mod.
#include "export/TeXNameInfo.h"

#include <cstring>

std::set<std::string> TeXNameInfo::table_;
size_t TeXNameInfo::shortest_ = 0;
size_t TeXNameInfo::longest_ = 0;

void TeXNameInfo::init()
{
    static const char* const names[] = {
        "arccos", "arccosh", "arccot", "arccoth", "arccsc", "arccsch", "arcsec", "arcsech",
        "arcsin", "arcsinh", "arctan", "arctanh", "arg",    "cos",     "cosh",   "cot",
        "coth",   "csc",     "csch",   "exp",     "lim",    "ln",      "log",    "mod",
        "sec",    "sech",    "sin",    "sinh",    "tan",    "tanh",
    };
    for (const char* name : names) {
        table_.insert(name);
        const size_t length = std::strlen(name);
        if (shortest_ == 0 || length < shortest_)
            shortest_ = length;
        if (length > longest_)
            longest_ = length;
    }
}

bool TeXNameInfo::isTeXName(const char* text)
{
    if (!text)
        return false;
    size_t length = 0;
    while (length <= longest_ && text[length])
        ++length;
    return length >= shortest_ && length <= longest_ && table_.count(text) > 0;
}
