// Feeds random bytes to the one-line expression parser, as a line and as a
// plot's bound: every text must give a tree or the error symbol, within the
// depth limit, without a crash, and a bound's value must be a number, one
// beyond the doubles with its size, or none or unknown; the node arena is
// swept after each input.
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptRealValue.h"
#include "parsers/PLineParser.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = [] {
        ScriptNode::init();
        return true;
    }();
    (void)started;
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (PLineParser::Numbers numbers : {PLineParser::Numbers::kPlain, PLineParser::Numbers::kBound}) {
        PLineParser parser(text, nullptr, numbers);
        ScriptNode* tree = parser.doParse();
        if (!tree || (parser.hasError() && parser.errorOffset() > static_cast<int>(size)))
            __builtin_trap();
        if (numbers == PLineParser::Numbers::kBound && !parser.hasError()) {
            const ScriptRealValue::Value value = ScriptRealValue::of(tree);
            if (value.kind == ScriptRealValue::Value::kReal
                && (std::isnan(value.x) || (std::isinf(value.x) && !(value.powerOfTen > 308.0))))
                __builtin_trap();
        }
    }
    ScriptNode::cleanUp();
    return 0;
}
