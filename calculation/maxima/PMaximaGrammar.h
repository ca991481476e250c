// Maxima's linear output read with Maxima's own binding powers: the answer is
// cut into words, numbers, strings and operator marks, parsed by precedence
// into a small tree of terms, and the terms become expression nodes. Forms
// the expression model has a node for become that node; any other form
// becomes an application the input writer gives back to Maxima as the same
// text. A name in the private form the writer gives a user's name comes back
// in the user's spelling, as the user's own.
#pragma once

#include <string>
#include <vector>

class ScriptNode;

class PMaximaGrammar {
public:
    explicit PMaximaGrammar(const std::string& text);

    // The whole answer as one tree, or null when it is not entirely readable.
    ScriptNode* parseAll();

private:
    enum class TokenKind { Number, Name, String, Mark, End };
    struct Token {
        TokenKind kind;
        std::string text;
    };
    enum class TermKind { Number, Name, String, Call, Index, List, Set, Prefix, Infix, Postfix, If };
    // A parsed form; parts index terms_. For Call and Index the first part is
    // the head; Infix holds two or more operands of one operator.
    struct Term {
        TermKind kind;
        std::string text;
        std::vector<int> parts;
        bool grouped = false; // written in parentheses
    };

    bool tokenize();
    const Token& peek() const { return tokens_[at_]; }
    bool isMark(const char* mark) const;
    bool isWord(const char* word) const;
    bool takeMark(const char* mark);

    int add(TermKind kind, std::string text, std::vector<int> parts = {});
    int expression(int rightBinding);
    int prefixForm(int rightBinding);
    int ifForm();
    bool items(const char* close, std::vector<int>& parts);
    int leftBinding() const;

    ScriptNode* node(int term);
    ScriptNode* nameNode(const std::string& name);
    ScriptNode* callNode(const Term& call, bool whole);
    ScriptNode* infixNode(const Term& term);
    bool nodes(const std::vector<int>& terms, size_t from, std::vector<ScriptNode*>& into);

    const std::string& text_;
    std::vector<Token> tokens_;
    std::vector<Term> terms_;
    size_t at_ = 0;
    int depth_ = 0;
};
