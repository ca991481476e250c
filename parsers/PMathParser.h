// Turns the mathematics typed into one text container (an equation paragraph
// or a slot of a construct) into an expression tree whose nodes know the span
// of components they came from. Constructs build their own trees by parsing
// their slots with nested parsers, so one top-level parse reaches every slot;
// syntax errors of all of them collect in one shared list.
#pragma once

#include <vector>

class ETextContainer;
class PComponentIterator;
class ScriptNode;

class PMathParser {
public:
    // A top-level parser empties the error list; nested ones add to it.
    PMathParser(ETextContainer* container, bool topLevel);

    // The tree of the whole container, or an error symbol ("Error") whose
    // position starts at the first component that could not be read and runs
    // to the end of its container. A top-level parse answers the first error
    // recorded by it or any nested parse, marks its result kept and sweeps the
    // node arena.
    ScriptNode* doParse();

    // The error symbols recorded since the last top-level parser was made. After
    // a top-level parse it holds at most the returned error.
    static std::vector<ScriptNode*> errors_;

    // How deeply parentheses, operator constructs and nested slots may nest
    // in all, counted across nested parsers.
    static const int maxDepth_ = 500;

    enum StartRule { Expression, SubscriptPair, Limit };
    // The shared steps of the three parser classes.
    static ScriptNode* parseContainer(ETextContainer* container, bool topLevel, StartRule start);

private:
    static ScriptNode* recordError(const PComponentIterator& at, const PComponentIterator& end);

    ETextContainer* container_;
    bool topLevel_;

    static int nesting_;
    // A local of the outermost parse running; see depth_state.
    static const char* stackBase_;
};

// Parses a subscript slot: an index or an index pair "i, j".
class PMathSubscriptParser {
public:
    PMathSubscriptParser(ETextContainer* container, bool topLevel);
    ScriptNode* doParse();

private:
    ETextContainer* container_;
    bool topLevel_;
};

// Parses a limit's approach slot: variable, arrow, value and an optional
// direction written as an exponent holding only '+' or '-'.
class PMathLimitParser {
public:
    PMathLimitParser(ETextContainer* container, bool topLevel);
    ScriptNode* doParse();

private:
    ETextContainer* container_;
    bool topLevel_;
};
