// A recursive-descent reading of the options grammar: start, object, pair,
// value, array, key, string, number and boolean, each answering the JSON
// text of what it matched. Nesting is bounded so that no text can exhaust
// the stack.
#include "export/JParser.h"

#include <cstdio>

namespace {

// Far beyond any options a person writes, far below the stack's limit.
constexpr int kMaxNesting = 200;

bool isBlank(char c)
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

class Grammar {
public:
    explicit Grammar(const std::string& text) : s_(text) {}

    // Whole text: a value or nothing, then blanks up to the end.
    bool start(std::string& out)
    {
        skip();
        if (p_ == s_.size())
            return true;
        if (!value(out, 0))
            return false;
        skip();
        return p_ == s_.size();
    }

private:
    void skip()
    {
        while (p_ < s_.size() && isBlank(s_[p_]))
            ++p_;
    }
    bool punct(char c)
    {
        skip();
        if (p_ < s_.size() && s_[p_] == c) {
            ++p_;
            return true;
        }
        return false;
    }
    bool value(std::string& out, int depth)
    {
        if (depth > kMaxNesting)
            return false;
        skip();
        return object(out, depth) || array(out, depth) || string(out) || number(out) || boolean(out);
    }
    // An empty object is accepted too: "{}" is plain JSON and the obvious
    // way to send no options.
    bool object(std::string& out, int depth)
    {
        const size_t at = p_;
        if (!punct('{'))
            return false;
        std::string text = "{";
        if (punct('}')) {
            out += "{}";
            return true;
        }
        for (bool first = true;; first = false) {
            if (!first)
                text += ',';
            if (!pair(text, depth)) {
                p_ = at;
                return false;
            }
            if (punct('}'))
                break;
            if (!punct(',')) {
                p_ = at;
                return false;
            }
        }
        out += text + "}";
        return true;
    }
    bool pair(std::string& out, int depth)
    {
        skip();
        if (!key(out) && !string(out))
            return false;
        if (!punct(':'))
            return false;
        out += ':';
        return value(out, depth + 1);
    }
    bool array(std::string& out, int depth)
    {
        const size_t at = p_;
        if (!punct('['))
            return false;
        if (punct(']')) {
            out += "[]";
            return true;
        }
        std::string text = "[";
        for (bool first = true;; first = false) {
            if (!first)
                text += ',';
            if (!value(text, depth + 1)) {
                p_ = at;
                return false;
            }
            if (punct(']'))
                break;
            if (!punct(',')) {
                p_ = at;
                return false;
            }
        }
        out += text + "]";
        return true;
    }
    bool key(std::string& out)
    {
        if (p_ >= s_.size() || !isLetter(s_[p_]))
            return false;
        const size_t from = p_;
        while (p_ < s_.size() && (isLetter(s_[p_]) || isDigit(s_[p_])))
            ++p_;
        out += jscript::quote(s_.substr(from, p_ - from));
        return true;
    }
    // No escapes in the literal: a backslash is an ordinary character, so it
    // and any control character are escaped on the way out.
    bool string(std::string& out)
    {
        if (p_ >= s_.size() || s_[p_] != '"')
            return false;
        const size_t close = s_.find('"', p_ + 1);
        if (close == std::string::npos)
            return false;
        std::string text = "\"";
        for (size_t i = p_ + 1; i < close; ++i) {
            const unsigned char c = static_cast<unsigned char>(s_[i]);
            if (c == '\\') {
                text += "\\\\";
            } else if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                text += escaped;
            } else {
                text += char(c);
            }
        }
        out += text + "\"";
        p_ = close + 1;
        return true;
    }
    bool number(std::string& out)
    {
        size_t q = p_;
        if (q < s_.size() && s_[q] == '-')
            ++q;
        int digits = 0;
        while (q < s_.size() && isDigit(s_[q])) {
            ++q;
            ++digits;
        }
        if (q < s_.size() && s_[q] == '.') {
            ++q;
            while (q < s_.size() && isDigit(s_[q])) {
                ++q;
                ++digits;
            }
        }
        if (digits == 0)
            return false;
        out += jscript::copy(s_.substr(p_, q - p_));
        p_ = q;
        return true;
    }
    bool boolean(std::string& out)
    {
        for (const char* word : {"true", "false"}) {
            const std::string w(word);
            if (s_.compare(p_, w.size(), w) == 0) {
                out += jscript::copy(w);
                p_ += w.size();
                return true;
            }
        }
        return false;
    }

    const std::string& s_;
    size_t p_ = 0;
};

} // namespace

std::string jscript::copy(const std::string& matched)
{
    return matched;
}

std::string jscript::quote(const std::string& matched)
{
    return "\"" + matched + "\"";
}

std::string JParser::doParse()
{
    std::string json;
    Grammar grammar(text_);
    if (!grammar.start(json))
        return std::string();
    success_ = true;
    return json;
}
