// Checks the web export's "Options" text, a JavaScript object literal, and
// rewrites it as JSON: unquoted keys get double quotes, whitespace between
// tokens goes, and string contents are escaped so the result is always
// valid JSON. Keys and numbers are single tokens (no blanks inside).
#pragma once

#include <string>

class JParser {
public:
    explicit JParser(const std::string& text) : text_(text) {}

    // The JSON text, or the empty string when the text does not parse; a
    // text of blanks only parses to the empty string too, so read the
    // success flag after the call.
    std::string doParse();
    bool succeeded() const { return success_; }

private:
    std::string text_;
    bool success_ = false;
};

namespace jscript {
// The matched text as it stands.
std::string copy(const std::string& matched);
// The matched text between double quotes.
std::string quote(const std::string& matched);
} // namespace jscript
