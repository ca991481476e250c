// Reads one answer of Maxima, printed in its one-dimensional notation, back
// into an expression tree. Text that is not entirely an expression comes back
// as a literal holding the whole answer, so messages reach the document as
// text and nothing Maxima printed is silently lost.
#pragma once

#include <string>

class ScriptNode;

class PMaximaParser {
public:
    explicit PMaximaParser(const std::string& answer);

    // Never null. Nodes belong to the current node arena.
    ScriptNode* doParse();

    // True when the last doParse could not read the whole answer.
    bool failed() const { return failed_; }

private:
    std::string text_;
    bool failed_ = false;
};
