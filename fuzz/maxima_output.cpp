// Fuzzes the reading of Maxima's socket replies: the bytes are classified as a
// gathered reply, and both the whole input and any answer cut out of it are
// parsed (an answer's intermediate labels replaced by what Maxima printed
// under them). An unreadable answer must come back whole as a literal, in the
// user's spelling of the names, any tree
// written back as Maxima input must stay one expression, and every text the
// classification hands on must be UTF-8 whatever the bytes were; the node
// arena is swept after each input so memory stays flat. An error read as the
// refusal of a plot's range names one of the ranges sent.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "calculation/GPlotTarget.h"
#include "calculation/maxima/MathMaximaMaker.h"
#include "calculation/maxima/MaximaAllowList.h"
#include "calculation/maxima/MaximaPlotBuilder.h"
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
        if (!literal || literal->getValue()->getText() != MaximaAllowList::userNamesIn(answer))
            __builtin_trap();
    }
    if (!MathMaximaMaker::isSingleExpression(MathMaximaMaker::write(tree, true)))
        __builtin_trap();
}

// Well-formed UTF-8 as the standard defines it: no overlong forms, no
// surrogates, nothing above U+10FFFF.
bool isUtf8(const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        const size_t length = (lead & 0xE0) == 0xC0   ? 2
                              : (lead & 0xF0) == 0xE0 ? 3
                              : (lead & 0xF8) == 0xF0 ? 4
                                                      : 0;
        if (length == 0)
            return false;
        unsigned codePoint = lead & (0x7F >> length);
        if (i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        const unsigned least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (codePoint < least[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!ScriptNode::isActive())
        ScriptNode::init();
    std::string text(reinterpret_cast<const char*>(data), size);
    parse(text);
    MaximaReply reply = MaximaReply::classify(text);
    if (!isUtf8(reply.text) || !isUtf8(reply.notes))
        __builtin_trap();
    if (reply.kind == MaximaReply::Kind::Answer)
        parse(reply.text);
    if (reply.kind == MaximaReply::Kind::Error && !isUtf8(MaximaReply::withoutBacktrace(reply.text)))
        __builtin_trap();
    if (reply.kind == MaximaReply::Kind::Question && reply.answers.empty())
        __builtin_trap();
    // An error read as the refusal of a plot's range names one of the
    // ranges sent, with their bounds, and nothing else.
    if (reply.kind == MaximaReply::Kind::Error) {
        const std::vector<MaximaPlotBuilder::Range> sent{
            {0, QStringLiteral("x"), QStringLiteral("0"), QStringLiteral("1")},
            {1, QStringLiteral("y"), QStringLiteral("a"), QStringLiteral("b")}};
        GRangeRefusal refusal;
        refusal.axis = -1;
        if (MaximaPlotBuilder::refusedRange(QString::fromUtf8(reply.text.c_str(), int(reply.text.size())),
                                            sent, &refusal)) {
            if (refusal.axis < 0 || refusal.axis > 1 || refusal.minimum != sent[size_t(refusal.axis)].minimum
                || refusal.maximum != sent[size_t(refusal.axis)].maximum)
                __builtin_trap();
        }
    }
    ScriptNode::cleanUp();
    return 0;
}
