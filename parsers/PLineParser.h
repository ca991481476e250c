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
    // store names the registry the tree is built in; null for the calling
    // thread's current one.
    explicit PLineParser(const std::string& text, ScriptNodeRegistry* store = nullptr);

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
    int errorOffset_;
};
