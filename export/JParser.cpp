// A recursive-descent reading of the options literal: a value is an object,
// an array, a string, a number or a boolean; an object holds pairs of a key
// (a letter, then letters and digits) or a string, ":" and a value. Strings
// have no escapes in the literal; their backslashes and control characters
// are escaped in the JSON. Numbers are written the way JSON wants them
// (".5" becomes "0.5", "5." becomes "5").
#include "export/JParser.h"

#include <cstdio>

namespace {

// Turns the literal into JSON in one pass from left to right. doParse checks the encoding, then
// value looks at one byte and hands over to the reader for that kind; object and array call value
// again for what they hold. The readers share the cursor at_ and append to the same out. A false
// return undoes neither, and doParse drops the partial text. Callers run skipSpace before each
// token, as the readers expect to start right on it.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Strings are copied byte for byte into the JSON, so the text must be UTF-8.
bool isUtf8(const std::string& text)
{
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte tell how many bytes follow: 0xE2 shifted right by four is
        // 0xE, so two. A stray continuation byte such as 0x80 fits no pattern and gives -1.
        int follow = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (follow < 0 || (follow > 0 && c < 0xC2) || c > 0xF4)
            return false;
        // Has to come before text[i + 1] is read: a two-byte text starting with 0xE2 would need
        // index 2, which is already the end.
        if (i + size_t(follow) >= text.size() && follow > 0)
            return false;
        const unsigned char next = follow > 0 ? static_cast<unsigned char>(text[i + 1]) : 0x80;
        // No overlong three- and four-byte forms, no surrogates, nothing past U+10FFFF.
        if ((c == 0xE0 && next < 0xA0) || (c == 0xED && next > 0x9F) || (c == 0xF0 && next < 0x90)
            || (c == 0xF4 && next > 0x8F))
            return false;
        for (int k = 1; k <= follow; ++k)
            if ((static_cast<unsigned char>(text[i + size_t(k)]) & 0xC0) != 0x80)
                return false;
        i += size_t(follow) + 1;
    }
    return true;
}

} // namespace

JParser::JParser(const std::string& text) : text_(text) {}

std::string JParser::doParse()
{
    success_ = false;
    at_ = 0;
    std::string out;
    if (!isUtf8(text_))
        return std::string();
    skipSpace();
    if (at_ < text_.size() && !value(out, 0))
        return std::string();
    skipSpace();
    // Anything left after the first value, as in "{} 1", refuses the whole literal.
    if (at_ != text_.size())
        return std::string();
    success_ = true;
    return out;
}

void JParser::skipSpace()
{
    while (at_ < text_.size() && isSpace(text_[at_]))
        ++at_;
}

bool JParser::value(std::string& out, int depth)
{
    // Only containers add to the depth: a value inside 200 of them arrives with 200 and is read,
    // one inside 201 is refused.
    if (depth > kMaxDepth || at_ >= text_.size())
        return false;
    switch (text_[at_]) {
    case '{': return object(out, depth + 1);
    case '[': return array(out, depth + 1);
    case '"': return string(out);
    case 't':
    case 'f': return boolean(out);
    default: return number(out);
    }
}

bool JParser::object(std::string& out, int depth)
{
    ++at_; // "{"
    out += '{';
    skipSpace();
    if (at_ < text_.size() && text_[at_] == '}') {
        ++at_;
        out += '}';
        return true;
    }
    for (;;) {
        skipSpace();
        if (at_ >= text_.size())
            return false;
        if (!(text_[at_] == '"' ? string(out) : key(out)))
            return false;
        skipSpace();
        if (at_ >= text_.size() || text_[at_] != ':')
            return false;
        ++at_;
        out += ':';
        skipSpace();
        if (!value(out, depth))
            return false;
        skipSpace();
        if (at_ >= text_.size())
            return false;
        if (text_[at_] == '}') {
            ++at_;
            out += '}';
            return true;
        }
        if (text_[at_] != ',')
            return false;
        // From here the loop demands another key, so a trailing comma as in {a:1,} is refused.
        ++at_;
        out += ',';
    }
}

// Works like object without the keys. In [1,] the value after the comma would start at the
// bracket, which number refuses for want of digits.
bool JParser::array(std::string& out, int depth)
{
    ++at_; // "["
    out += '[';
    skipSpace();
    if (at_ < text_.size() && text_[at_] == ']') {
        ++at_;
        out += ']';
        return true;
    }
    for (;;) {
        skipSpace();
        if (!value(out, depth))
            return false;
        skipSpace();
        if (at_ >= text_.size())
            return false;
        if (text_[at_] == ']') {
            ++at_;
            out += ']';
            return true;
        }
        if (text_[at_] != ',')
            return false;
        ++at_;
        out += ',';
    }
}

// Takes the longest run of letters and digits and leaves the rest to object: in a_b:1 the key ends
// at the underscore, where object finds no colon and fails.
bool JParser::key(std::string& out)
{
    if (at_ >= text_.size() || !isLetter(text_[at_]))
        return false;
    const size_t start = at_;
    while (at_ < text_.size() && (isLetter(text_[at_]) || isDigit(text_[at_])))
        ++at_;
    out += '"';
    out.append(text_, start, at_ - start);
    out += '"';
    return true;
}

bool JParser::string(std::string& out)
{
    ++at_; // opening quote
    out += '"';
    // The next quote ends the string even after a backslash, so "a\" is complete and comes out as
    // "a\\".
    while (at_ < text_.size() && text_[at_] != '"') {
        const unsigned char c = static_cast<unsigned char>(text_[at_++]);
        if (c == '\\') {
            out += "\\\\";
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c));
            out += escaped;
        } else {
            out += char(c);
        }
    }
    if (at_ >= text_.size())
        return false;
    ++at_;
    out += '"';
    return true;
}

bool JParser::number(std::string& out)
{
    std::string sign;
    if (at_ < text_.size() && text_[at_] == '-') {
        sign = "-";
        ++at_;
    }
    const size_t start = at_;
    while (at_ < text_.size() && isDigit(text_[at_]))
        ++at_;
    std::string whole = text_.substr(start, at_ - start);
    std::string fraction;
    if (at_ < text_.size() && text_[at_] == '.') {
        const size_t fractionStart = ++at_;
        while (at_ < text_.size() && isDigit(text_[at_]))
            ++at_;
        fraction = text_.substr(fractionStart, at_ - fractionStart);
    }
    // Besides a lone minus or dot, this refuses characters that start no value at all, because
    // value sends those here too.
    if (whole.empty() && fraction.empty())
        return false;
    // A letter right after the digits makes no number ("1a").
    if (at_ < text_.size() && (isLetter(text_[at_]) || text_[at_] == '.'))
        return false;
    // JSON allows no leading zeros: 007 becomes 7, and 000 a single 0.
    const size_t firstNonZero = whole.find_first_not_of('0');
    whole = firstNonZero == std::string::npos ? "0" : whole.substr(firstNonZero);
    out += sign + whole;
    if (!fraction.empty())
        out += "." + fraction;
    return true;
}

bool JParser::boolean(std::string& out)
{
    for (const char* word : {"true", "false"}) {
        const std::string w(word);
        // compare stops at the end of the text, so a cut-off "tru" is merely unequal; the check
        // below refuses longer words such as "trueish".
        if (text_.compare(at_, w.size(), w) == 0) {
            const size_t after = at_ + w.size();
            if (after < text_.size() && (isLetter(text_[after]) || isDigit(text_[after])))
                return false;
            at_ = after;
            out += w;
            return true;
        }
    }
    return false;
}
