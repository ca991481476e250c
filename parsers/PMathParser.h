// Turns the mathematics typed into one text container (an equation paragraph
// or a slot of a construct) into an expression tree whose nodes know the span
// of components they came from. Constructs build their own trees by parsing
// their slots with nested parsers, so one top-level parse reaches every slot;
// syntax errors of all of them collect in the list of the parse that encloses
// them. Each parse holds its own list, depth count and stack base, so parses
// on different threads never share anything but the node system.
#pragma once

#include <QString>
#include <vector>

class ETextContainer;
class PComponentIterator;
class ScriptNode;
typedef std::vector<ScriptNode*> ScriptNodeRegistry;

// What a parse shares with the parses nested in it.
struct PMathParseState {
    // The error symbols recorded in the order the failed parses ended.
    std::vector<ScriptNode*> errors;
    // How deeply parentheses, operator constructs and slots nest so far.
    int nesting = 0;
    // A local of the outermost parse running; see depth_state.
    const char* stackBase = nullptr;
    // The registry the nodes join; null for the thread's current one.
    ScriptNodeRegistry* store = nullptr;
};

class PMathParser {
public:
    enum StartRule { Expression, SubscriptPair, Limit };

    // A parser that is not top-level, made while another parse runs on the
    // same thread (a construct parsing a slot), joins that parse: it records
    // its errors in the enclosing list and counts its depth there. Any other
    // parser has a list of its own; run inside another parse, it continues
    // that parse's depth and hands its errors on to it when it ends. store
    // names the registry the tree is built in; a joining parser builds where
    // the enclosing parse does.
    PMathParser(ETextContainer* container, bool topLevel, ScriptNodeRegistry* store = nullptr);

    // The tree of the whole container, or an error symbol ("Error") whose
    // position starts at the first component that could not be read and runs
    // to the end of its container. A top-level parse answers the first error
    // recorded by it or any nested parse; the outermost one marks its result
    // kept. No parse sweeps: the caller decides when (see sweep).
    ScriptNode* doParse();

    // The error symbols recorded by this parse and the parses nested in it
    // (for a joining parser, the enclosing parse's list). Empty after a parse
    // without a syntax error.
    const std::vector<ScriptNode*>& errors() const { return state().errors; }
    bool hasErrors() const { return !state().errors.empty(); }

    // What the status line says of the errors: "Syntax Error", followed by
    // the reason when there is one ("Syntax Error: * after x; write ...").
    // Read it before sweep, which may delete the error symbols.
    QString errorMessage() const;
    // Which character the user can find stopped the reading, and where: an
    // invisible character or a combining mark ("an invisible character U+200B
    // after f"), or a typed '*' with what to write instead. Empty when the
    // errors have no such cause.
    QString errorReason() const;

    // Sweeps the registry the parse built in, keeping the kept result, and
    // drops the error symbols that the sweep deletes. Does nothing while a
    // parse runs on this thread: that parse still builds on its nodes.
    void sweep();

    // How deeply parentheses, operator constructs and nested slots may nest
    // in all, counted across nested parsers.
    static const int maxDepth_ = 500;

protected:
    PMathParser(ETextContainer* container, bool topLevel, ScriptNodeRegistry* store, StartRule start);

private:
    PMathParseState& state() { return enclosing_ ? *enclosing_ : own_; }
    const PMathParseState& state() const { return enclosing_ ? *enclosing_ : own_; }
    ScriptNode* parseContainer(PMathParseState& state);
    ScriptNode* recordError(PMathParseState& state, const PComponentIterator& at,
                            const PComponentIterator& end);

    ETextContainer* container_;
    bool topLevel_;
    StartRule start_;
    PMathParseState own_;
    // The parse this one joined, or null.
    PMathParseState* enclosing_;
};

// Parses a subscript slot: an index or an index pair "i, j".
class PMathSubscriptParser : public PMathParser {
public:
    PMathSubscriptParser(ETextContainer* container, bool topLevel, ScriptNodeRegistry* store = nullptr);
};

// Parses a limit's approach slot: variable, arrow, value and an optional
// direction written as an exponent holding only '+' or '-'.
class PMathLimitParser : public PMathParser {
public:
    PMathLimitParser(ETextContainer* container, bool topLevel, ScriptNodeRegistry* store = nullptr);
};
