// Encoding and strict decoding of link frames. The decoder trusts nothing of
// the peer: every length is checked against what is left, every text against
// its kind, and the nesting against the depth limit, before any token is
// handed to the reader.
#include "calculation/mathematica/LinkFrame.h"

#include <cctype>

namespace LinkFrame {

namespace {

// Compares the character range directly, so the locale plays no part and a negative char from a
// peer's byte is simply not a digit.
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A decimal number without sign at pos, at most maxDigits long.
bool readDecimal(const std::string& bytes, std::size_t& pos, std::size_t maxDigits, std::size_t* value)
{
    // Callers allow at most 9 digits, so the largest result, 999999999, fits even a 32-bit size_t
    // and the sum below cannot overflow. value is written only on success, but pos may have moved
    // on failure.
    std::size_t start = pos;
    std::size_t result = 0;
    while (pos < bytes.size() && isDigit(bytes[pos])) {
        // Tested before the digit is taken, so an over-long number is refused, not cut: with
        // maxDigits 3, "1234" fails at the 4.
        if (pos - start >= maxDigits)
            return false;
        result = result * 10 + static_cast<std::size_t>(bytes[pos] - '0');
        ++pos;
    }
    if (pos == start)
        return false;
    *value = result;
    return true;
}

std::size_t digitsAt(const std::string& text, std::size_t pos)
{
    std::size_t n = 0;
    while (pos + n < text.size() && isDigit(text[pos + n]))
        ++n;
    return n;
}

} // namespace

// Writes the opening token only; the caller must append the head and then exactly count arguments.
// Plus[1, 2] becomes "F2;Y4:PlusI1:1I1:2".
void appendCompound(std::string& payload, long count)
{
    payload += 'F';
    payload += std::to_string(count);
    payload += ';';
}

// The length counts bytes, not characters, so the text needs no escaping and may itself hold ':'
// or a newline. The text is not checked against the tag here; decodePayload does that on the
// receiving side.
void appendAtom(std::string& payload, char tag, const std::string& text)
{
    payload += tag;
    payload += std::to_string(text.size());
    payload += ':';
    payload += text;
}

// Kind 3 with the payload "I1:1" gives "TVK 3 4", a newline and then the payload. parseHeader
// accepts kinds up to 255 and lengths up to kMaxPayload, so callers have to stay within both.
std::string frame(int kind, const std::string& payload)
{
    return "TVK " + std::to_string(kind) + " " + std::to_string(payload.size()) + "\n" + payload;
}

// Letters, digits and '$', not starting with a digit; a context mark (`)
// only between two such parts.
bool isSymbolName(const std::string& name)
{
    if (name.empty() || name.size() > 1024)
        return false;
    // True at the start and after each context mark, when a letter or '$' must follow. It makes
    // "`a", "a``b" and "a`1" fail, and the final return uses it to refuse a trailing mark as in
    // "a`".
    bool partStart = true;
    for (char c : name) {
        if (c == '`') {
            if (partStart)
                return false;
            partStart = true;
            continue;
        }
        // The cast matters: isalpha is undefined for negative char values, which bytes above 127
        // can be.
        const bool letter = std::isalpha(static_cast<unsigned char>(c)) || c == '$';
        if (partStart && !letter)
            return false;
        if (!letter && !isDigit(c))
            return false;
        partStart = false;
    }
    return !partStart;
}

bool isIntegerText(const std::string& text)
{
    std::size_t pos = (!text.empty() && text[0] == '-') ? 1 : 0;
    const std::size_t n = digitsAt(text, pos);
    // At least one digit is needed and nothing may follow, so "-" and "12a" fail while "-007"
    // passes.
    return n > 0 && pos + n == text.size();
}

// Digits with a point, an exponent or both: 1.5, -2., .5, 1e+20, 2.5E-3.
bool isRealText(const std::string& text)
{
    std::size_t pos = (!text.empty() && text[0] == '-') ? 1 : 0;
    // Counts the digits on both sides of the point together, so "5." and ".5" pass but "." alone
    // does not.
    std::size_t mantissa = digitsAt(text, pos);
    pos += mantissa;
    bool marked = false;
    if (pos < text.size() && text[pos] == '.') {
        marked = true;
        ++pos;
        const std::size_t fraction = digitsAt(text, pos);
        pos += fraction;
        mantissa += fraction;
    }
    if (mantissa == 0)
        return false;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        marked = true;
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            ++pos;
        const std::size_t exponent = digitsAt(text, pos);
        if (exponent == 0 || exponent > 6)
            return false;
        pos += exponent;
    }
    // Without a point or exponent the text is an integer, not a real: "15" fails here, "15." and
    // "15e0" pass.
    return marked && pos == text.size();
}

HeaderResult parseHeader(const std::string& bytes, int* kind, std::size_t* length, std::size_t* headerLength)
{
    const std::size_t end = bytes.find('\n');
    // A missing newline means more bytes are needed only while a header could still fit; past
    // kMaxHeader bytes the peer is refused instead of being buffered for ever.
    if (end == std::string::npos)
        return bytes.size() > kMaxHeader ? HeaderResult::kBad : HeaderResult::kNeedMore;
    if (end > kMaxHeader || bytes.compare(0, 4, "TVK ") != 0)
        return HeaderResult::kBad;
    std::size_t pos = 4;
    std::size_t kindValue = 0;
    std::size_t lengthValue = 0;
    // Three digits reach 999, hence the separate limit of 255. The outputs are set only when the
    // whole header is valid.
    if (!readDecimal(bytes, pos, 3, &kindValue) || kindValue > 255 || pos >= end || bytes[pos] != ' ')
        return HeaderResult::kBad;
    ++pos;
    // The length must run right up to the newline, so trailing blanks or further fields make the
    // header bad. kDone says nothing about whether the payload has arrived yet.
    if (!readDecimal(bytes, pos, 9, &lengthValue) || pos != end || lengthValue > kMaxPayload)
        return HeaderResult::kBad;
    *kind = static_cast<int>(kindValue);
    *length = lengthValue;
    *headerLength = end + 1;
    return HeaderResult::kDone;
}

// Walks the payload once, with a stack of counts in place of recursion. An empty payload succeeds
// with no tokens, and several complete expressions in a row are accepted.
bool decodePayload(const std::string& payload, std::vector<Token>* tokens, std::string* why)
{
    tokens->clear();
    // Expressions still owed at each open compound level (head included).
    std::vector<std::size_t> owed;
    std::size_t pos = 0;
    // Clears the tokens so that a caller never sees the valid beginning of a bad payload.
    auto fail = [&](const char* reason) {
        if (why)
            *why = reason;
        tokens->clear();
        return false;
    };
    while (pos < payload.size()) {
        // A token, compound or atom, is one expression of the level around it, so it is deducted
        // there before it opens a level of its own.
        if (!owed.empty())
            --owed.back();
        Token token;
        token.tag = payload[pos++];
        std::size_t value = 0;
        if (token.tag == 'F') {
            if (!readDecimal(payload, pos, 9, &value) || pos >= payload.size() || payload[pos] != ';')
                return fail("a compound without a valid argument count");
            ++pos;
            // Every argument and the head take at least three bytes.
            if (value > (payload.size() - pos) / 3)
                return fail("a compound counts more arguments than the frame holds");
            if (owed.size() >= static_cast<std::size_t>(kMaxDepth))
                return fail("the expression is nested too deeply");
            token.count = static_cast<long>(value);
            // The extra one is the head, so even "F0;" still waits for an expression and a new
            // level never starts at zero.
            owed.push_back(value + 1);
        } else if (token.tag == 'S' || token.tag == 'Y' || token.tag == 'I' || token.tag == 'R') {
            if (!readDecimal(payload, pos, 9, &value) || pos >= payload.size() || payload[pos] != ':')
                return fail("an atom without a valid length");
            ++pos;
            // Compares with what is left instead of adding to pos, so the check cannot wrap
            // around.
            if (value > payload.size() - pos)
                return fail("an atom longer than the frame");
            token.text = payload.substr(pos, value);
            pos += value;
            if (token.tag == 'Y' && !isSymbolName(token.text))
                return fail("a symbol with an invalid name");
            if (token.tag == 'I' && !isIntegerText(token.text))
                return fail("an integer that is not decimal digits");
            if (token.tag == 'R' && !isRealText(token.text))
                return fail("a real that is not a decimal number");
        } else {
            return fail("an unknown token");
        }
        tokens->push_back(std::move(token));
        // One atom can finish several levels. For f[g[x]] the stack goes 2, then 1 after f, 0 and
        // 2 when g's compound opens, 0 and 1 after g, 0 and 0 after x, and both levels are popped.
        while (!owed.empty() && owed.back() == 0)
            owed.pop_back();
    }
    if (!owed.empty())
        return fail("the frame ends inside a compound");
    return true;
}

} // namespace LinkFrame
