// Fuzzes the reader of the JSON form of expression trees with arbitrary bytes:
// recordings in documents from elsewhere reach it unchecked. Each input is read
// into a tree, written back, and the node arena is swept so memory stays flat.
#include <cstddef>
#include <cstdint>
#include <string>

#include "mathmodel/JSONMaker.h"
#include "mathmodel/JSONParser.h"
#include "mathmodel/ScriptNode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!ScriptNode::isActive())
        ScriptNode::init();
    std::string text(reinterpret_cast<const char*>(data), size);
    ScriptNode* tree = JSONParser(text).doParse();
    std::string json = JSONMaker::toJSON(tree, true);
    // What the writer produces must read back to the same text.
    if (JSONMaker::toJSON(JSONParser(json).doParse(), true) != json)
        __builtin_trap();
    ScriptNode::cleanUp();
    return 0;
}
