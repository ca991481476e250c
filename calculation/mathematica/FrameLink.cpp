// Token cursor semantics over decoded frames; see FrameLink.h.
#include "calculation/mathematica/FrameLink.h"

// Writes the compound with its argument count first and then the head as a symbol. The caller must
// follow with exactly count arguments; nothing here checks it.
void FrameLink::putFunction(const std::string& head, int count)
{
    LinkFrame::appendCompound(outgoing_, count);
    LinkFrame::appendAtom(outgoing_, 'Y', head);
}

// Nothing to write, because each atom carries its own type tag.
void FrameLink::putNext(int) {}

// Unlike putFunction this writes no head, so the caller puts the head next and then the arguments.
void FrameLink::putArgCount(int count)
{
    LinkFrame::appendCompound(outgoing_, count);
}

void FrameLink::putSymbol(const std::string& name)
{
    LinkFrame::appendAtom(outgoing_, 'Y', name);
}

void FrameLink::putString(const std::string& utf8)
{
    LinkFrame::appendAtom(outgoing_, 'S', utf8);
}

void FrameLink::putInteger(const std::string& digits)
{
    LinkFrame::appendAtom(outgoing_, 'I', digits);
}

void FrameLink::putReal(const std::string& text)
{
    LinkFrame::appendAtom(outgoing_, 'R', text);
}

void FrameLink::endPacket()
{
    std::string bytes = LinkFrame::frame(kExpressionPacket, outgoing_);
    // Cleared before the dead test, so puts made on a dead link do not pile up.
    outgoing_.clear();
    if (dead_)
        return;
    if (!sendBytes(bytes))
        setDead("the kernel does not take requests any more");
}

int FrameLink::nextPacket()
{
    // The old tokens go first, so after any failure below getType answers kErrorType instead of
    // showing the previous packet.
    tokens_.clear();
    next_ = 0;
    if (dead_) {
        setError(kPeerClosed, message_.empty() ? "the link to the kernel is closed" : message_);
        return kIllegalPacket;
    }
    int kind = 0;
    std::string payload;
    if (!receiveFrame(&kind, &payload))
        return kIllegalPacket;
    std::string why;
    if (!LinkFrame::decodePayload(payload, &tokens_, &why)) {
        // A payload that cannot be decoded ends the link for good, not just this packet.
        setDead("the kernel sent a malformed packet: " + why);
        return kIllegalPacket;
    }
    return kind;
}

void FrameLink::newPacket()
{
    next_ = tokens_.size();
}

// Only looks at the current token; the cursor moves when getArgCount or takeAtom succeeds.
int FrameLink::getType()
{
    if (next_ >= tokens_.size())
        return kErrorType;
    switch (tokens_[next_].tag) {
    case 'F': return kFunction;
    case 'S': return kString;
    case 'Y': return kSymbol;
    case 'I': return kInteger;
    case 'R': return kReal;
    default: return kErrorType;
    }
}

int FrameLink::getNext()
{
    return getType();
}

// Consumes just the compound token, so the head is the next token to read.
bool FrameLink::getArgCount(int* count)
{
    if (next_ >= tokens_.size() || tokens_[next_].tag != 'F') {
        setError(kWrongToken, "the packet holds no compound here");
        return false;
    }
    *count = static_cast<int>(tokens_[next_].count);
    ++next_;
    return true;
}

// On a mismatch the cursor stays, so the caller can clear the error and read the same token as
// another kind.
bool FrameLink::takeAtom(char tag, std::string* text)
{
    if (next_ >= tokens_.size() || tokens_[next_].tag != tag) {
        setError(kWrongToken, "the packet holds another kind of element here");
        return false;
    }
    *text = tokens_[next_].text;
    ++next_;
    return true;
}

bool FrameLink::getSymbol(std::string* name)
{
    return takeAtom('Y', name);
}

bool FrameLink::getString(std::string* utf8)
{
    return takeAtom('S', utf8);
}

bool FrameLink::getNumberText(std::string* text)
{
    // Whatever is not a real is tried as an integer, which leaves the error for other tokens to
    // takeAtom.
    if (next_ < tokens_.size() && tokens_[next_].tag == 'R')
        return takeAtom('R', text);
    return takeAtom('I', text);
}

void FrameLink::clearError()
{
    // A dead link keeps its error, and with it the reason.
    if (dead_)
        return;
    error_ = kNoError;
    message_.clear();
}

void FrameLink::setError(int code, const std::string& message)
{
    error_ = code;
    message_ = message;
}

void FrameLink::setDead(const std::string& message)
{
    dead_ = true;
    setError(kPeerClosed, message);
}
