// Fuzzes the reading of Maxima's socket replies: the bytes are classified as a
// gathered reply, and both the whole input and any answer cut out of it are
// parsed. An unreadable answer must come back whole as a literal, and any
// tree written back as Maxima input must stay one expression; the node arena
// is swept after each input so memory stays flat.
#include <cstddef>
#include <cstdint>
#include <string>

#include "calculation/maxima/MathMaximaMaker.h"
#include "calculation/maxima/MaximaReply.h"
#include "calculation/maxima/PMaximaParser.h"
#include "mathmodel/ScriptLiteralObject.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptString.h"

namespace {

void parse(const std::string& answer)
{
    PMaximaParser parser(answer);
    ScriptNode* tree = parser.doParse();
    if (!tree)
        __builtin_trap();
    if (parser.failed()) {
        auto* literal = dynamic_cast<ScriptLiteralObject*>(tree);
        if (!literal || literal->getValue()->getText() != answer)
            __builtin_trap();
    }
    if (!MathMaximaMaker::isSingleExpression(MathMaximaMaker::write(tree, true)))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!ScriptNode::isActive())
        ScriptNode::init();
    std::string text(reinterpret_cast<const char*>(data), size);
    parse(text);
    MaximaReply reply = MaximaReply::classify(text);
    if (reply.kind == MaximaReply::Kind::Answer)
        parse(reply.text);
    if (reply.kind == MaximaReply::Kind::Question && reply.answers.empty())
        __builtin_trap();
    ScriptNode::cleanUp();
    return 0;
}
