// The tokens of the rule-file grammar, its statements with their actions on
// the rule set, and the definitions of the rule language. Every production
// either reads its whole form or gives back all it read.
#include "calculation/PRuleGrammar.h"

#include "calculation/GRule.h"
#include "calculation/GRuleSet.h"
#include "mathmodel/ScriptAssignment.h"
#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptFunctionClause.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptPureFunction.h"
#include "mathmodel/ScriptString.h"
#include "mathmodel/ScriptVariable.h"

#include <memory>

namespace {
bool isWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
// The letter tests are plain range checks on ASCII codes, so a byte above 127 is no letter whether
// char is signed or not.
bool isUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}
bool isLower(char c)
{
    return c >= 'a' && c <= 'z';
}
// Digits do not belong to names: reading "X1" yields the name "X" and leaves the position on the
// "1".
bool isNameChar(char c)
{
    return isUpper(c) || isLower(c) || c == '_';
}
} // namespace

PRuleGrammar::PRuleGrammar(const std::string& text, GRuleSet* rules, int maxDepth)
    : text_(text), rules_(rules), depthBound_(maxDepth)
{}

// --- tokens -------------------------------------------------------------------

void PRuleGrammar::skipWhite()
{
    while (pos_ < text_.size() && isWhite(text_[pos_]))
        ++pos_;
}

bool PRuleGrammar::atEnd()
{
    skipWhite();
    return pos_ >= text_.size();
}

// The mark only moves forward and restore() leaves it alone, so it outlives all backtracking.
// Callers that found the mismatch ahead of pos_ must move pos_ there before the call.
void PRuleGrammar::fail()
{
    if (pos_ > farthest_)
        farthest_ = pos_;
}

// A true result must be paired with one leave(); after false there is nothing to undo. With a
// bound of 2, the outer pattern of plus[X] takes level 1, its single pattern level 2, and the
// pattern for X inside the brackets is refused.
bool PRuleGrammar::enter()
{
    // Once one reading went too deep the text is refused: the memo keeps
    // nothing read under a refusal for depth, so going on would read the
    // levels above it again for every alternative, exponentially often.
    if (depthExceeded_ || depth_ >= depthBound_) {
        depthExceeded_ = true;
        fail();
        return false;
    }
    ++depth_;
    return true;
}

bool PRuleGrammar::memoized(MemoTable& table, NodeReader reader, ScriptNode*& out)
{
    // The key is the position before white space is skipped, so a repeated reading finds the entry
    // only when it starts at the very same offset. Each table serves one production, since the
    // entry does not say which reader made it.
    const std::size_t start = pos_;
    auto found = table.find(start);
    if (found != table.end()) {
        if (found->second.read) {
            out = found->second.node;
            pos_ = found->second.end;
        }
        // A remembered failure leaves pos_ and out untouched, just as a fresh failed reading would
        // leave the position.
        return found->second.read;
    }
    ScriptNode* node = nullptr;
    // The reader may come back here for later positions and grow the same table, which can
    // invalidate iterators. The entry is therefore stored by key afterwards, not through the
    // earlier lookup.
    const bool read = (this->*reader)(node);
    // A refusal for depth is not a property of the position.
    if (!depthExceeded_)
        table[start] = Memo{read, node, pos_};
    if (read)
        out = node;
    return read;
}

// Compares character by character after skipping white space and moves pos_ only on a full match.
// Reading "eval(" against the text "evil(" fails at offset 2, which goes to fail(), while the
// position returns to where it was before the white space.
bool PRuleGrammar::lit(const char* text)
{
    ++tokensTried_;
    const std::size_t mark = pos_;
    skipWhite();
    std::size_t at = pos_;
    for (const char* c = text; *c; ++c, ++at) {
        if (at >= text_.size() || text_[at] != *c) {
            // Blame the first character that differs, not the keyword's start.
            std::size_t keep = pos_;
            pos_ = at;
            fail();
            pos_ = keep;
            return restore(mark);
        }
    }
    pos_ = at;
    return true;
}

// For the text "ab" in quotes at offset 0, the scan stops at the closing quote at 3, two
// characters are copied from offset 1, and the position becomes 4. White space between the quotes
// is kept.
bool PRuleGrammar::quotedText(std::string& out)
{
    ++tokensTried_;
    const std::size_t mark = pos_;
    skipWhite();
    if (pos_ >= text_.size() || text_[pos_] != '"') {
        fail();
        return restore(mark);
    }
    std::size_t at = pos_ + 1;
    // Any 7-bit character but the double quote; no escapes.
    while (at < text_.size() && text_[at] != '"' && static_cast<unsigned char>(text_[at]) < 128)
        ++at;
    // Refuses an empty text, a text that ends before its closing quote, and one stopped by a byte
    // above 127. The position goes to the stopping point first, so that fail() records that place
    // and not the opening quote.
    if (at == pos_ + 1 || at >= text_.size() || text_[at] != '"') {
        pos_ = at;
        fail();
        return restore(mark);
    }
    out = text_.substr(pos_ + 1, at - pos_ - 1);
    pos_ = at + 1;
    return true;
}

bool PRuleGrammar::string(ScriptString*& out)
{
    std::string text;
    if (!quotedText(text))
        return false;
    out = new ScriptString(text);
    return true;
}

// The case of the first letter alone separates pattern variables from names and keywords; later
// characters may be of either case or underscores. "Ab C" gives "AbC".
bool PRuleGrammar::letters(bool upperFirst, std::string& out)
{
    ++tokensTried_;
    const std::size_t mark = pos_;
    skipWhite();
    if (pos_ >= text_.size() || !(upperFirst ? isUpper(text_[pos_]) : isLower(text_[pos_]))) {
        fail();
        return restore(mark);
    }
    out.assign(1, text_[pos_++]);
    // White space between the letters of a name is skipped, not a separator.
    for (;;) {
        // Looks ahead with its own index, so white space that no name character follows stays
        // unread and pos_ ends right after the last letter.
        std::size_t next = pos_;
        while (next < text_.size() && isWhite(text_[next]))
            ++next;
        if (next >= text_.size() || !isNameChar(text_[next]))
            break;
        out += text_[next];
        pos_ = next + 1;
    }
    return true;
}

bool PRuleGrammar::attributeName(std::string& out)
{
    for (const char* attribute : {"args", "value", "length"}) {
        if (lit(attribute)) {
            out = attribute;
            return true;
        }
    }
    return false;
}

// The parts are meaningful only after true: a failed form may leave the ones it had read in the
// list. Clearing at the start lets a caller try several forms with one list, as with integral[F,
// X], where the four-part form reads F and X before it fails.
bool PRuleGrammar::form(const char* keyword, std::initializer_list<Reader> readers, NodeList& parts)
{
    const std::size_t mark = pos_;
    parts.clear();
    if (!lit(keyword) || !lit("["))
        return restore(mark);
    bool first = true;
    for (Reader reader : readers) {
        ScriptNode* part = nullptr;
        if ((!first && !lit(",")) || !(this->*reader)(part))
            return restore(mark);
        parts.push_back(part);
        first = false;
    }
    if (!lit("]"))
        return restore(mark);
    return true;
}

bool PRuleGrammar::listForm(const char* keyword, ListReader reader, NodeList& elements)
{
    const std::size_t mark = pos_;
    elements.clear();
    if (!lit(keyword) || !lit("[") || !(this->*reader)(elements) || !lit("]"))
        return restore(mark);
    return true;
}

// --- statements ---------------------------------------------------------------

bool PRuleGrammar::ruleFile()
{
    // The loop ends at the first text that is no statement, which is also how a good file ends.
    // Only atEnd() tells the two apart, so an empty or all-white text counts as read in full with
    // no statements.
    while (statement())
        ++statements_;
    return atEnd();
}

bool PRuleGrammar::statement()
{
    const std::size_t mark = pos_;
    // Commands end with their ")" and take no ";", while a definition needs one. Command keywords
    // include the "(", so a definition of a name such as "evaluate" is not taken for a command.
    if (command())
        return true;
    ScriptNode* declared = nullptr;
    if (definition(declared) && lit(";")) {
        // Reached only once the ";" has been read, so a definition that breaks off never gets into
        // the declarations.
        declared->validate();
        rules_->declarations.push_back(declared);
        return true;
    }
    return restore(mark);
}

// Each alternative adds to the rule set as its last step, after its closing ")", so backtracking
// never has to take a rule out again.
bool PRuleGrammar::command()
{
    const std::size_t mark = pos_;
    ScriptString* tag = nullptr;
    ScriptNode* first = nullptr;
    ScriptNode* second = nullptr;
    ScriptNode* result = nullptr;
    ScriptAtom* mode = nullptr;

    if (lit("load(") && string(tag) && lit(")")) {
        rules_->startupCommands.push_back(tag->text());
        return true;
    }
    // A failed chain stops wherever its last token ended, so the position must go back before the
    // next keyword is tried.
    restore(mark);
    if (lit("eval(") && pattern(first) && lit(",") && expression(result) && lit(",") && string(tag)
        && lit(",") && evalMode(mode) && lit(")")) {
        rules_->evalRules.push_back(std::make_unique<GEvalRule>(first, result, tag, mode));
        return true;
    }
    restore(mark);
    if (lit("shuffle(") && pattern(first) && lit(",") && expression(result) && lit(",") && string(tag)
        && lit(")")) {
        rules_->shuffleRules.push_back(std::make_unique<GShuffleRule>(first, result, tag));
        return true;
    }
    restore(mark);
    if (lit("drop(") && pattern(first) && lit(",") && pattern(second) && lit(",") && expression(result)
        && lit(",") && string(tag) && lit(")")) {
        rules_->dropRules.push_back(std::make_unique<GDropRule>(first, second, result, tag));
        return true;
    }
    return restore(mark);
}

bool PRuleGrammar::evalMode(ScriptAtom*& out)
{
    // The table is built on each call and so takes the atoms' addresses as they are now, after the
    // arena has been set up.
    const std::pair<const char*, ScriptAtom*> modes[] = {{"new", ScriptAtom::newNode},
                                                         {"swap", ScriptAtom::swapNode},
                                                         {"replace", ScriptAtom::replaceNode},
                                                         {"none", ScriptAtom::noneNode}};
    for (const auto& mode : modes) {
        if (lit(mode.first)) {
            out = mode.second;
            return true;
        }
    }
    return false;
}

// --- definitions --------------------------------------------------------------

bool PRuleGrammar::definition(ScriptNode*& out)
{
    const std::size_t mark = pos_;
    std::string defined;
    if (!name(defined))
        return false;
    // Nodes made for a reading that is later given up are not deleted here; they stay behind for
    // the sweep that PRuleParser::doParse runs after the grammar is gone.
    auto* variable = new ScriptVariable(defined);
    ScriptNode* value = nullptr;
    if (!lit("=") || !(expression(value) || pureFunction(value)))
        return restore(mark);
    out = new ScriptAssignment(variable, value);
    return true;
}

// Clauses are separated by "|". Unlike a trailing "," in patternList, a "|" with no clause after
// it fails the whole function.
bool PRuleGrammar::pureFunction(ScriptNode*& out)
{
    const std::size_t mark = pos_;
    NodeList clauses;
    for (;;) {
        ScriptNode* one = nullptr;
        if (!clause(one))
            return restore(mark);
        clauses.push_back(one);
        if (!lit("|"))
            break;
    }
    out = new ScriptPureFunction(clauses);
    return true;
}

// Reads "(X) => {a = X; b}" into the parameters [X] and a body of the assignment followed by a
// list holding b.
bool PRuleGrammar::clause(ScriptNode*& out)
{
    const std::size_t mark = pos_;
    NodeList parameters;
    if (!lit("(") || !patternList(parameters) || !lit(")") || !lit("=>") || !lit("{"))
        return restore(mark);
    NodeList body;
    for (;;) {
        const std::size_t before = pos_;
        ScriptNode* assignment = nullptr;
        // The final expressions start like an assignment and only the missing "=" or ";" shows the
        // difference. Going back to the start of this attempt lets expressionList read them from
        // their first token.
        if (!bodyAssignment(assignment) || !lit(";")) {
            restore(before);
            break;
        }
        body.push_back(assignment);
    }
    NodeList finals;
    if (!expressionList(finals) || !lit("}"))
        return restore(mark);
    // The last body entry is always this list, even for one final expression, and the assignments
    // stand before it in text order.
    body.push_back(new ScriptList(finals));
    out = new ScriptFunctionClause(parameters, body);
    return true;
}

bool PRuleGrammar::bodyAssignment(ScriptNode*& out)
{
    const std::size_t mark = pos_;
    ScriptNode* left = nullptr;
    ScriptNode* right = nullptr;
    if (!expression(left) || !lit("=") || !expression(right))
        return restore(mark);
    out = new ScriptAssignment(left, right);
    return true;
}
