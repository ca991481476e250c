// A small recursive-descent JSON reader over bytes. It checks every token and
// never reads past the end of the text.
#include "mathmodel/JSONValueReader.h"

#include <cctype>
#include <charconv>

namespace {

// Reads one JSON value from a byte string into nested boost::any values. readValue resets the
// cursor and readAny picks a reader by the first byte; readObject and readArray call readAny again
// for their contents, one level deeper. The readers share pos_: each starts on the first byte of
// its token and on success leaves pos_ just past it, while white space is skipped between tokens
// by the code that calls them. A false result is passed up to readValue, and pos_ then does not
// mark the end of a value.
void appendUtf8(std::string& out, unsigned code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        // Three bytes carry 4, 6 and 6 bits of the code: 0x20AC gives E2 82 AC.
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

} // namespace

bool JSONValueReader::readValue(boost::any& value)
{
    // Starting from zero lets a second call read the same text again.
    pos_ = 0;
    skipSpace();
    if (!readAny(value, 0))
        return false;
    // After success position() equals the text length when only white space follows the value.
    skipSpace();
    return true;
}

void JSONValueReader::skipSpace()
{
    // The cast is needed because isspace is undefined for negative values, which bytes from 0x80
    // up can have as plain char.
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_])))
        ++pos_;
}

bool JSONValueReader::readAny(boost::any& value, int depth)
{
    // The root has depth 0 and each container adds one, so a value may sit inside 256 containers
    // but not inside 257. The size test covers empty or cut-off text and guards the switch below.
    if (depth > MaxDepth || pos_ >= text_.size())
        return false;
    switch (text_[pos_]) {
    case '{': return readObject(value, depth + 1);
    case '[': return readArray(value, depth + 1);
    case '"': {
        std::string s;
        if (!readString(s))
            return false;
        value = s;
        return true;
    }
    case 'n':
        if (!readWord("null"))
            return false;
        // Null is held as a void pointer, so it matches none of the casts to string, bool, object
        // or array.
        value = static_cast<void*>(nullptr);
        return true;
    case 't':
        if (!readWord("true"))
            return false;
        value = true;
        return true;
    case 'f':
        if (!readWord("false"))
            return false;
        value = false;
        return true;
    default: return readNumber(value);
    }
}

bool JSONValueReader::readObject(boost::any& value, int depth)
{
    ++pos_; // '{'
    JSONObject object;
    // An object needs at least one member: "{}" is refused, as it always was.
    for (;;) {
        skipSpace();
        std::string name;
        // This is also reached after a comma, so {"a":1,} is refused because a name must follow.
        if (pos_ >= text_.size() || text_[pos_] != '"' || !readString(name))
            return false;
        skipSpace();
        if (pos_ >= text_.size() || text_[pos_] != ':')
            return false;
        ++pos_;
        skipSpace();
        boost::any member;
        if (!readAny(member, depth))
            return false;
        object.emplace(name, std::move(member)); // a repeated name keeps its first value
        skipSpace();
        if (pos_ >= text_.size())
            return false;
        if (text_[pos_] == ',') {
            ++pos_;
            continue;
        }
        if (text_[pos_] != '}')
            return false;
        ++pos_;
        // The result is assigned only once the closing brace is found, so a failed read leaves
        // value unchanged.
        value = std::move(object);
        return true;
    }
}

bool JSONValueReader::readArray(boost::any& value, int depth)
{
    ++pos_; // '['
    JSONArray array;
    skipSpace();
    // An empty array is recognised only here, before the loop. After a comma a ']' goes to readAny
    // and fails, so [1,] is refused.
    if (pos_ < text_.size() && text_[pos_] == ']') {
        ++pos_;
        value = std::move(array);
        return true;
    }
    for (;;) {
        skipSpace();
        boost::any element;
        if (!readAny(element, depth))
            return false;
        array.push_back(std::move(element));
        skipSpace();
        if (pos_ >= text_.size())
            return false;
        if (text_[pos_] == ',') {
            ++pos_;
            continue;
        }
        if (text_[pos_] != ']')
            return false;
        ++pos_;
        value = std::move(array);
        return true;
    }
}

bool JSONValueReader::readHex4(unsigned& code)
{
    // pos_ never exceeds the size, so this unsigned subtraction cannot wrap.
    if (text_.size() - pos_ < 4)
        return false;
    code = 0;
    for (int i = 0; i < 4; ++i) {
        char c = text_[pos_++];
        // Each new digit moves the earlier ones up four bits: 20AC builds 2, 20, 20A, 20AC.
        code <<= 4;
        if (c >= '0' && c <= '9')
            code |= unsigned(c - '0');
        else if (c >= 'a' && c <= 'f')
            code |= unsigned(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            code |= unsigned(c - 'A' + 10);
        else
            return false;
    }
    return true;
}

bool JSONValueReader::readString(std::string& out)
{
    ++pos_; // opening quote
    while (pos_ < text_.size()) {
        char c = text_[pos_++];
        if (c == '"')
            return true;
        // Every byte but the quote and the backslash is copied as it stands, so UTF-8 in the text
        // passes through and raw control bytes are accepted.
        if (c != '\\') {
            out += c;
            continue;
        }
        if (pos_ >= text_.size())
            return false;
        char e = text_[pos_++];
        switch (e) {
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
            unsigned code;
            if (!readHex4(code))
                return false;
            if (code >= 0xD800 && code < 0xDC00) {
                unsigned low;
                // What follows a high surrogate may not be a low one. It must then be read again
                // on its own, so the place after the first escape is kept.
                std::size_t save = pos_;
                if (text_.compare(pos_, 2, "\\u") == 0 && (pos_ += 2, readHex4(low)) && low >= 0xDC00
                    && low < 0xE000) {
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                } else {
                    pos_ = save;
                    code = 0xFFFD;
                }
            } else if (code >= 0xDC00 && code < 0xE000) {
                // A low surrogate without a high one before it has no valid UTF-8 form, so the
                // replacement character takes its place.
                code = 0xFFFD;
            }
            appendUtf8(out, code);
            break;
        }
        default:
            // '"', '\\', '/' and, from older writers, '\'' and any other byte:
            // the escaped byte itself.
            out += e;
            break;
        }
    }
    // The text ended before the closing quote.
    return false;
}

bool JSONValueReader::readNumber(boost::any& value)
{
    // A JSON number: optional minus, digits, optional fraction, optional
    // exponent; converted without regard to the C locale.
    std::size_t start = pos_, p = pos_;
    // Moves p over a run of digits and tells whether there was at least one. Working on p leaves
    // pos_ alone until the number is accepted.
    auto digits = [&] {
        std::size_t from = p;
        while (p < text_.size() && std::isdigit(static_cast<unsigned char>(text_[p])))
            ++p;
        return p > from;
    };
    if (p < text_.size() && (text_[p] == '-' || text_[p] == '+'))
        ++p;
    bool integral = digits();
    bool fraction = false;
    if (p < text_.size() && text_[p] == '.') {
        ++p;
        fraction = digits();
    }
    // One side of the point must have digits: "5." and ".5" pass, a lone "-" or "." does not.
    if (!integral && !fraction)
        return false;
    if (p < text_.size() && (text_[p] == 'e' || text_[p] == 'E')) {
        std::size_t mark = p++;
        if (p < text_.size() && (text_[p] == '-' || text_[p] == '+'))
            ++p;
        // An "e" without digits is not part of the number, so p returns to it: "2e+" reads as 2
        // and leaves "e+" for the caller.
        if (!digits())
            p = mark;
    }
    // from_chars takes a leading minus but no plus, so a plus is stepped over.
    std::size_t from = start + (text_[start] == '+' ? 1 : 0);
    double number = 0.0;
    auto result = std::from_chars(text_.data() + from, text_.data() + p, number);
    if (result.ec != std::errc() && result.ec != std::errc::result_out_of_range)
        return false;
    pos_ = p;
    value = number;
    return true;
}

bool JSONValueReader::readWord(const char* word)
{
    std::size_t n = std::char_traits<char>::length(word);
    // With fewer bytes left than the word has, compare reports a difference, so a cut-off "tru"
    // fails here. The byte after the word is not tested.
    if (text_.compare(pos_, n, word) != 0)
        return false;
    pos_ += n;
    return true;
}
