// Feeds random bytes to the one-line expression parser: every text must give a
// tree or the error symbol, within the depth limit, without a crash; the node
// arena is swept after each input.
#include "mathmodel/ScriptNode.h"
#include "parsers/PLineParser.h"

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
    PLineParser parser(std::string(reinterpret_cast<const char*>(data), size));
    ScriptNode* tree = parser.doParse();
    if (!tree || (parser.hasError() && parser.errorOffset() > static_cast<int>(size)))
        __builtin_trap();
    ScriptNode::cleanUp();
    return 0;
}
