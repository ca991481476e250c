// Reads one line of plain text (a query answer, a value the engine asked for,
// a plot range, a table constraint) into an expression tree without document
// positions. The nodes join the node arena like every other node. A parser
// keeps everything a parse needs in itself, so parsers on different threads
// run side by side.
#pragma once

#include <string>
#include <vector>

class ScriptNode;
typedef std::vector<ScriptNode*> ScriptNodeRegistry;

class PLineParser {
public:
    // How numbers are written. A plot's bound is a number first: there
    // 1.5e-3 and 2E6 are numbers with an exponent, and .5 and 5. numbers
    // with the point at one end, where a line reads 1.5e-3 as 1.5 times e,
    // less 3, and refuses .5; and the sign a number takes after an operator
    // (1/-2) is its negation, not part of its text. Everywhere else e stays
    // Euler's number or a name.
    enum class Numbers { kPlain, kBound };

    // store names the registry the tree is built in; null for the calling
    // thread's current one.
    explicit PLineParser(const std::string& text, ScriptNodeRegistry* store = nullptr,
                         Numbers numbers = Numbers::kPlain);

    // The tree of the whole text. Text that cannot be read in full gives the
    // error symbol "Error" instead, never a literal of the text: callers hand
    // the tree to an engine writer, and unreadable text must not reach an
    // engine as code. hasError() tells the two apart.
    ScriptNode* doParse();

    bool hasError() const { return errorOffset_ >= 0; }
    // Byte offset of the first byte that could not be read; -1 after a
    // successful parse.
    int errorOffset() const { return errorOffset_; }

    // How many parentheses and brackets may nest.
    static const int maxDepth_ = 256;

private:
    std::string text_;
    ScriptNodeRegistry* store_;
    Numbers numbers_;
    int errorOffset_;
};
