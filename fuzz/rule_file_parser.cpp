// Feeds random bytes to the rule-file reader: every text must either load
// whole or be refused with a line and column inside the text, leaving the
// rule set as it was; loaded definitions are evaluated once as an engine
// start would, and everything is released after each input.
#include "calculation/GRuleSet.h"
#include "calculation/PRuleParser.h"
#include "mathmodel/ScriptNameRegistry.h"
#include "mathmodel/ScriptNode.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ScriptNode::init();
    const std::string text(reinterpret_cast<const char*>(data), size);
    PRuleParser parser(text);
    const bool complete = parser.doParse();
    if (!complete) {
        int lines = 1;
        for (char c : text)
            lines += c == '\n';
        if (parser.errorLine() < 1 || parser.errorLine() > lines || parser.errorColumn() < 1)
            __builtin_trap();
    } else {
        GRuleSet::getInstance()->doDeclarations();
    }
    GRuleSet::shutDown();
    ScriptNameRegistry::shutDown();
    ScriptNode::shutDown();
    return 0;
}
