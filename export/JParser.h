// The options-literal parser of the web export: checks a JavaScript object
// literal typed by the user and rewrites it as JSON text (unquoted keys get
// quotes, whitespace between tokens goes). Keys and numbers are single
// tokens, and strings and numbers come out as valid JSON, so the service
// always receives JSON it can read.
#pragma once

#include <string>

class JParser {
public:
    explicit JParser(const std::string& text);

    // The JSON text on success (empty for a text of whitespace only), or the
    // empty string with succeeded() false.
    std::string doParse();
    bool succeeded() const { return success_; }

private:
    // Nesting beyond this is refused rather than risking the stack.
    static constexpr int kMaxDepth = 200;

    void skipSpace();
    bool value(std::string& out, int depth);
    bool object(std::string& out, int depth);
    bool array(std::string& out, int depth);
    bool key(std::string& out);
    bool string(std::string& out);
    bool number(std::string& out);
    bool boolean(std::string& out);

    std::string text_;
    size_t at_ = 0;
    bool success_ = false;
};
