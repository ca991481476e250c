// Replay of recorded puts, and their FullForm for tests and messages.
#include "calculation/mathematica/LinkRecorder.h"

// Repeats the puts in recorded order and leaves the record unchanged. number carries the argument
// count, or for kNext the type given to putNext.
void LinkRecorder::replay(ILinkPut* link) const
{
    for (const Op& op : ops_) {
        switch (op.kind) {
        case kFunction: link->putFunction(op.text, op.number); break;
        case kNext: link->putNext(op.number); break;
        case kArgCount: link->putArgCount(op.number); break;
        case kSymbol: link->putSymbol(op.text); break;
        case kString: link->putString(op.text); break;
        case kInteger: link->putInteger(op.text); break;
        case kReal: link->putReal(op.text); break;
        }
    }
}

// Consumes one whole expression from pos on; the recursive calls share pos, so each continues
// where the last one stopped. A record that ends too early shows "?" in the missing places.
std::string LinkRecorder::formFrom(std::size_t& pos) const
{
    if (pos >= ops_.size())
        return "?";
    const Op& op = ops_[pos++];
    auto arguments = [&](std::string head, int count) {
        head += "[";
        for (int i = 0; i < count; ++i)
            head += (i ? ", " : "") + formFrom(pos);
        return head + "]";
    };
    switch (op.kind) {
    case kFunction: return arguments(op.text, op.number);
    // Adds no text: the putArgCount that follows reads the head and then the arguments. putNext,
    // putArgCount(1), f, x gives f[x].
    case kNext: return formFrom(pos);
    case kArgCount: {
        std::string head = formFrom(pos);
        return arguments(head, op.number);
    }
    case kString: {
        std::string out = "\"";
        for (char c : op.text) {
            if (c == '"' || c == '\\')
                out += '\\';
            out += c;
        }
        return out + "\"";
    }
    default: return op.text;
    }
}

std::string LinkRecorder::fullForm() const
{
    std::string out;
    std::size_t pos = 0;
    // Several top-level expressions are joined by a blank.
    while (pos < ops_.size())
        out += (out.empty() ? "" : " ") + formFrom(pos);
    return out;
}
