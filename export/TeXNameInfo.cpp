// The thirty operator names: the six circular functions, their hyperbolic
// forms, the arc forms of all twelve, and arg, exp, lim, ln, log and mod.
#include "export/TeXNameInfo.h"

std::set<std::string> TeXNameInfo::table_;

void TeXNameInfo::init()
{
    static const char* const names[] = {
        "arccos", "arccosh", "arccot", "arccoth", "arccsc", "arccsch", "arcsec", "arcsech",
        "arcsin", "arcsinh", "arctan", "arctanh", "arg",    "cos",     "cosh",   "cot",
        "coth",   "csc",     "csch",   "exp",     "lim",    "ln",      "log",    "mod",
        "sec",    "sech",    "sin",    "sinh",    "tan",    "tanh",
    };
    for (const char* name : names)
        table_.insert(name);
}

bool TeXNameInfo::isTeXName(const char* text)
{
    return text && table_.count(text) > 0;
}
