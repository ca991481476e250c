// The recursive-descent rules of Maxima's linear output, with ordered choice:
// each rule either consumes input and yields a node or restores the position
// and yields null. Nodes of failed alternatives stay in the arena until its
// next clean-up.
#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class ScriptNode;

class PMaximaGrammar {
public:
    explicit PMaximaGrammar(const std::string& text);

    // The whole answer as one tree, or null when it is not entirely readable.
    ScriptNode* parseAll();

private:
    using Nodes = std::vector<ScriptNode*>;

    void skipBlanks();
    bool literal(const char* word);
    bool keyword(const char* word);
    bool nameCharFollows();

    ScriptNode* start();
    ScriptNode* orList();
    ScriptNode* equation();
    ScriptNode* sum();
    ScriptNode* signedTerm();
    ScriptNode* product();
    ScriptNode* quotient();
    ScriptNode* dotLevel();
    ScriptNode* power();
    ScriptNode* exponent();
    ScriptNode* primary();
    ScriptNode* primaryUncached();
    ScriptNode* atom();
    ScriptNode* number();
    ScriptNode* symbol();
    ScriptNode* subscriptedSymbol();
    ScriptNode* callHead();
    ScriptNode* call();
    ScriptNode* stringLiteral();
    ScriptNode* derivative();
    ScriptNode* derivativeAt();
    ScriptNode* summation();
    ScriptNode* integral();
    ScriptNode* twoDTable();
    ScriptNode* relation();

    bool nameText(std::string& name, bool allowQuote);
    bool digits(std::string& into);
    bool subscripts(Nodes& indices);
    bool arguments(Nodes& items, char close);
    bool listItems(Nodes& items);
    bool rows(const char* head, Nodes& rowNodes);

    const std::string& text_;
    size_t at_ = 0;
    int depth_ = 0;
    // Primaries by start position: the node (null for a failure) and the
    // position after it. Nested alternatives that fail would otherwise read
    // the same primaries again at every level, exponentially often.
    std::unordered_map<size_t, std::pair<ScriptNode*, size_t>> primaries_;
};
