// Fuzzes the last guard on a written Maxima request, which reads the text as
// Maxima does (strings with their escapes, comments): any bytes are read
// without a crash, and a text it lets through has no comment, statement end,
// line end or Lisp escape outside a string.
#include <cstddef>
#include <cstdint>
#include <string>

#include "calculation/maxima/MathMaximaMaker.h"

namespace {

// Outside strings, by a reading of its own: what the guard lets through
// holds none of Maxima's ways out of one expression.
bool leavesOneExpression(const std::string& text)
{
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == ';' || c == '$' || c == '?' || c == ':' || c == '\n' || c == '\\'
                 || (c == '/' && i + 1 < text.size() && text[i + 1] == '*'))
            return false;
    }
    return !inString;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (MathMaximaMaker::isSingleExpression(text) && !leavesOneExpression(text))
        __builtin_trap();
    return 0;
}
