// The grammar of rule files: statements that declare engine start-up commands,
// evaluate, shuffle and drop rules, and definitions of the rule language, with
// the pattern, template and expression sub-languages. It reads by ordered
// choice with backtracking over 7-bit ASCII, skipping white space before every
// token and between the letters of names; each statement's action fills the
// rule set as soon as the statement has been read in full.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

class GRuleSet;
class ScriptAtom;
class ScriptNode;
class ScriptString;

class PRuleGrammar {
public:
    typedef std::vector<ScriptNode*> NodeList;

    // The node arena with its keyword atoms must exist: the grammar keeps the
    // atoms' addresses. The nesting bound is lowered only by tests, which
    // need a refusal for depth without hundreds of levels.
    PRuleGrammar(const std::string& text, GRuleSet* rules, int maxDepth = maxDepth_);

    // Reads statements from the position until one fails; true when the text
    // was read to its end.
    bool ruleFile();

    std::size_t position() const { return pos_; }
    // The offset of the farthest token the reading tried and could not read:
    // where a person looks for the mistake.
    std::size_t farthest() const { return farthest_; }
    bool depthExceeded() const { return depthExceeded_; }
    int statementsRead() const { return statements_; }
    // How many tokens the reading tried: its work, which must grow no faster
    // than the text however the text nests or breaks off.
    std::size_t tokensTried() const { return tokensTried_; }

    // How deeply patterns and expressions may nest: a rule file is outside
    // data, and every level costs a few stack frames. A text that goes deeper
    // is refused as a whole: the first refusal for depth ends the reading.
    static const int maxDepth_ = 200;

private:
    // --- tokens ---
    void skipWhite();
    bool atEnd();
    // A literal text: no white space inside it, no test of what follows.
    bool lit(const char* text);
    bool quotedText(std::string& out);
    bool string(ScriptString*& out);
    bool letters(bool upperFirst, std::string& out);
    bool variableName(std::string& out) { return letters(true, out); }
    bool name(std::string& out) { return letters(false, out); }
    bool attributeName(std::string& out);
    void fail();

    // --- statements and definitions ---
    bool statement();
    bool command();
    bool evalMode(ScriptAtom*& out);
    bool definition(ScriptNode*& out);
    bool pureFunction(ScriptNode*& out);
    bool clause(ScriptNode*& out);
    bool bodyAssignment(ScriptNode*& out);

    // --- patterns ---
    bool pattern(ScriptNode*& out);
    bool singlePattern(ScriptNode*& out);
    bool readSinglePattern(ScriptNode*& out);
    bool sequencePattern(ScriptNode*& out);
    bool variablePattern(ScriptNode*& out);
    bool terminalPattern(ScriptNode*& out);
    bool condition(ScriptNode* node);
    bool patternList(NodeList& out);
    bool patternObject(ScriptNode*& out);
    bool patternFunction(ScriptNode*& out);
    bool patternUnary(ScriptNode*& out);
    bool patternBinary(ScriptNode*& out);
    bool patternSubscript3(ScriptNode*& out);
    bool patternGroup(ScriptNode*& out);
    bool patternGrid(ScriptNode*& out);
    bool patternRows(NodeList& out);
    bool patternRow(ScriptNode*& out);
    bool patternTwoDTable(ScriptNode*& out);
    bool patternCalculus(ScriptNode*& out);

    // --- templates ---
    bool templateObject(ScriptNode*& out);
    bool templateFunction(ScriptNode*& out);
    bool templateUnary(ScriptNode*& out);
    bool templateBinary(ScriptNode*& out);
    bool templateTernary(ScriptNode*& out);
    bool templateGroup(ScriptNode*& out);
    bool templateGrid(ScriptNode*& out);
    bool templateRows(NodeList& out);
    bool templateRow(ScriptNode*& out);
    bool templateTwoDTable(ScriptNode*& out);
    bool tableOperand(ScriptNode*& out);
    bool templateCalculus(ScriptNode*& out);

    // --- expressions ---
    bool expression(ScriptNode*& out);
    bool readExpression(ScriptNode*& out);
    bool expressionList(NodeList& out);
    bool operand(ScriptNode*& out);
    bool constant(ScriptNode*& out);
    bool call(ScriptNode*& out);
    bool readCall(ScriptNode*& out);
    bool ifCall(ScriptNode*& out);
    bool concatenation(ScriptNode*& out);
    bool textOperand(ScriptNode*& out);

    // The shape every keyword form shares: the keyword, "[", the parts
    // separated by ",", each read by its production, and "]". All or nothing.
    typedef bool (PRuleGrammar::*Reader)(ScriptNode*&);
    bool form(const char* keyword, std::initializer_list<Reader> readers, NodeList& parts);
    // The same with one element-list production inside the brackets.
    typedef bool (PRuleGrammar::*ListReader)(NodeList&);
    bool listForm(const char* keyword, ListReader reader, NodeList& elements);
    // The list constructs (sums, products, lists...) and grids of patterns
    // or of templates: the same forms around the reader of their elements.
    bool groupOf(ListReader list, ScriptNode*& out);
    bool gridOf(ListReader rows, ScriptNode*& out);
    // The one- and two-part keyword forms (marker, minus, ..., root, power,
    // ..., equals), each part read by the given production.
    bool unaryOf(Reader part, ScriptNode*& out);
    bool binaryOf(Reader part, ScriptNode*& out);
    // limit[F, X, A, above] and limit[F, X, A, below].
    bool directedLimitOf(Reader part, ScriptNode*& out);
    // The calculus forms but the limit: derivative, prime, integral (two or
    // four parts) and sum.
    bool calculusOf(Reader part, ScriptNode*& out);
    // One item or more, separated; stops before a separator not followed by an item.
    bool separatedBy(const char* separator, Reader item, NodeList& out);
    // Counts nesting; false (and the flag set) beyond the bound, and from
    // then on for the rest of the reading.
    bool enter();
    void leave() { --depth_; }
    bool restore(std::size_t mark)
    {
        pos_ = mark;
        return false;
    }

    // What a production read at a position: the keyword forms that differ
    // only in their number of parts (subscript, limit, integral) read their
    // first parts again after the longer form failed, and a call is read both
    // as a prompt's text and, when that fails, as a function call whose first
    // argument is again an expression; without the memo nested forms would
    // cost time exponential in their depth.
    struct Memo {
        bool read;
        ScriptNode* node;
        std::size_t end;
    };
    typedef std::unordered_map<std::size_t, Memo> MemoTable;
    typedef bool (PRuleGrammar::*NodeReader)(ScriptNode*&);
    bool memoized(MemoTable& table, NodeReader reader, ScriptNode*& out);

    MemoTable expressionMemo_;
    MemoTable singlePatternMemo_;
    MemoTable callMemo_;

    const std::string& text_;
    GRuleSet* rules_;
    const int depthBound_;
    std::size_t pos_ = 0;
    std::size_t farthest_ = 0;
    int depth_ = 0;
    bool depthExceeded_ = false;
    int statements_ = 0;
    std::size_t tokensTried_ = 0;
};
