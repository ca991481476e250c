// Maxima's linear output grammar: words, then terms by binding power, then
// expression nodes.
#include "calculation/maxima/PMaximaGrammar.h"

#include "calculation/maxima/MathMaximaMaker.h"
#include "calculation/maxima/MaximaAllowList.h"
#include "calculation/maxima/MaximaConstructNames.h"
#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptComparisonObject.h"
#include "mathmodel/ScriptDerivativeObject.h"
#include "mathmodel/ScriptDotObject.h"
#include "mathmodel/ScriptEqnSetObject.h"
#include "mathmodel/ScriptExponentObject.h"
#include "mathmodel/ScriptFactorialObject.h"
#include "mathmodel/ScriptFractionObject.h"
#include "mathmodel/ScriptFunctionObject.h"
#include "mathmodel/ScriptIfExpression.h"
#include "mathmodel/ScriptIntegralObject.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptListObject.h"
#include "mathmodel/ScriptLiteralObject.h"
#include "mathmodel/ScriptMatrixObject.h"
#include "mathmodel/ScriptNegationObject.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptOrObject.h"
#include "mathmodel/ScriptPrimeObject.h"
#include "mathmodel/ScriptProductObject.h"
#include "mathmodel/ScriptSqrtObject.h"
#include "mathmodel/ScriptString.h"
#include "mathmodel/ScriptSubscriptObject.h"
#include "mathmodel/ScriptSumObject.h"
#include "mathmodel/ScriptSummationObject.h"
#include "mathmodel/ScriptSymbolObject.h"
#include "mathmodel/ScriptTableObject.h"
#include "mathmodel/ScriptTwoDTableObject.h"

#include <cstring>
#include <utility>

namespace {

// Deep enough for any answer Maxima prints; shallow enough for the stack.
const int kMaxDepth = 400;

// Maxima's binding powers (its parser's lbp and rbp). Division binds a step
// tighter than multiplication here, so a*b/c reads as a times b/c: the same
// value, in the document's usual shape.
const int kOrPower = 60;
const int kAndPower = 65;
const int kNotPower = 70;
const int kRelationPower = 80;
const int kSumPower = 100;
const int kProductPower = 120;
const int kQuotientPower = 121;
// The loop in expression() goes on while an operator's left power exceeds the limit it was given.
// A right power one below the left one therefore groups to the right: the operand of "." is read
// with limit 129, and a following "." of 130 still goes into it. Operators with one number for
// both sides group to the left, since 100 > 100 fails.
const int kDotLeft = 130;
const int kDotRight = 129;
const int kPowerLeft = 140;
const int kPowerRight = 139;
const int kPostfixPower = 160;
// The two sides differ widely so that the left side is just the name before the mark, while the
// value on the right takes in sums, relations and "or" alike (all above 20).
const int kAssignLeft = 180;
const int kAssignRight = 20;
const int kCallPower = 200;
// Below "or" (60), so that "else p or q" takes the whole of "p or q" as the else part.
const int kElsePower = 45;

// These tests compare characters directly, so they don't depend on the locale, and a byte outside
// ASCII, negative where char is signed, simply matches nothing.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
// '%' counts as a letter here, which makes %pi, %k1 and %at single words.
bool isNameStart(char c)
{
    return isLetter(c) || c == '_' || c == '%';
}
bool isNameChar(char c)
{
    return isNameStart(c) || isDigit(c);
}
bool isRelation(const std::string& op)
{
    return op == "=" || op == "#" || op == "<" || op == ">" || op == "<=" || op == ">=";
}
// Words that are parts of Maxima's syntax, never names of their own.
bool isReservedWord(const std::string& word)
{
    // prefixForm() refuses these as operands, apart from "not" and "if", which it reads itself.
    // Words such as "then" and "else" have no left power, so they also end the expression before
    // them.
    static const char* const words[] = {"and", "or",   "not",  "if",   "then",  "else",   "elseif", "do",
                                        "for", "from", "step", "thru", "while", "unless", "in"};
    for (const char* reserved : words)
        if (word == reserved)
            return true;
    return false;
}

ScriptNode* symbolNamed(const std::string& name)
{
    return new ScriptSymbolObject(new ScriptString(name), false, false);
}
ScriptNode* numberNamed(const std::string& text)
{
    return new ScriptNumberObject(new ScriptString(text), false, false);
}
// A name of the answer in the user's spelling: the private form of a user's
// name is undone, after the quote of a noun too.
std::string spelled(const std::string& name)
{
    // The quote is taken off for the lookup and put back after it, so that a noun of the user's
    // function stays a noun.
    if (!name.empty() && name[0] == '\'')
        return "'" + MaximaAllowList::userName(name.substr(1));
    return MaximaAllowList::userName(name);
}

// A name is private exactly when undoing the private form changes it; callNode() relies on this to
// tell the user's functions from Maxima's forms.
bool isPrivate(const std::string& name)
{
    return spelled(name) != name;
}

ScriptNode* application(const std::string& head, const std::vector<ScriptNode*>& args)
{
    if (args.empty())
        return new ScriptFunctionObject(symbolNamed(head));
    return new ScriptFunctionObject(symbolNamed(head), args);
}

// Guards the recursion of the parse.
struct DepthGuard {
    // A reference to the parser's own counter: the destructor lowers it again on each return path,
    // so failures deep in the recursion leave the count right. expression() and node() share the
    // counter, which is back at 0 when the conversion to nodes begins.
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
    bool tooDeep() const { return depth > kMaxDepth; }
};

} // namespace

PMaximaGrammar::PMaximaGrammar(const std::string& text) : text_(text) {}

// Works in three passes: tokenize() fills tokens_, expression() builds terms_, and node() or
// callNode() turns the terms into document nodes. The state is reset first, so a second call
// starts afresh. The result is null if a pass fails; there is no partial answer.
ScriptNode* PMaximaGrammar::parseAll()
{
    tokens_.clear();
    terms_.clear();
    at_ = 0;
    depth_ = 0;
    if (!tokenize())
        return nullptr;
    // With limit 0 the expression runs until a token that has no left power. That may be a stray
    // ")" or a second operand, as in "a b", so the test for End below is what refuses text left
    // over.
    int term = expression(0);
    if (term < 0 || peek().kind != TokenKind::End)
        return nullptr;
    // The rule file's alternatives of a whole answer.
    if (terms_[term].kind == TermKind::Call)
        return callNode(terms_[term], true);
    // Calls inside other terms are converted through node(), which passes whole as false; the
    // alternatives of an answer are thus recognised at the top level alone.
    return node(term);
}

// Names are letters, digits, '_' and '%'; a Lisp name (?x) or an escaped
// character is not read. Floats keep their exponent: 1.0E-5, bigfloats 1.0b-5.
bool PMaximaGrammar::tokenize()
{
    const size_t n = text_.size();
    size_t i = 0;
    for (;;) {
        while (i < n && isBlank(text_[i]))
            ++i;
        if (i >= n)
            break;
        const char c = text_[i];
        const size_t from = i;
        // A point begins a number when a digit follows it directly: ".5" is a number, while the
        // "." in "a . b" falls through to the marks.
        if (isDigit(c) || (c == '.' && i + 1 < n && isDigit(text_[i + 1]))) {
            while (i < n && isDigit(text_[i]))
                ++i;
            // The dot product is printed between blanks, so a point right
            // after digits is the number's own.
            if (i < n && text_[i] == '.') {
                ++i;
                while (i < n && isDigit(text_[i]))
                    ++i;
            }
            // The exponent is looked at ahead of i and taken when at least one digit follows. For
            // 1.0b-5, mark passes the '-', end passes the 5, and i moves to end. For "2e" i stays
            // on the 'e', which the check below refuses.
            if (i < n && (text_[i] == 'e' || text_[i] == 'E' || text_[i] == 'b' || text_[i] == 'B')) {
                size_t mark = i + 1;
                if (mark < n && (text_[mark] == '+' || text_[mark] == '-'))
                    ++mark;
                size_t end = mark;
                while (end < n && isDigit(text_[end]))
                    ++end;
                if (end > mark)
                    i = end;
            }
            // Refuses "2x" and "1.2.3" outright; otherwise they would be split into two tokens.
            if (i < n && (isNameChar(text_[i]) || text_[i] == '.'))
                return false;
            tokens_.push_back({TokenKind::Number, text_.substr(from, i - from)});
        } else if (isNameStart(c)) {
            while (i < n && isNameChar(text_[i]))
                ++i;
            tokens_.push_back({TokenKind::Name, text_.substr(from, i - from)});
        } else if (c == '"') {
            // Maxima prints a quote or backslash inside a string with a
            // backslash before it, as the input writer sends them.
            std::string inside;
            bool closed = false;
            // A backslash makes the next character literal, so an escaped quote doesn't close the
            // string. A backslash as the very last character of the text is kept as it is, but the
            // string is then unclosed and refused.
            for (++i; i < n; ++i) {
                if (text_[i] == '\\' && i + 1 < n) {
                    inside += text_[++i];
                } else if (text_[i] == '"') {
                    closed = true;
                    // The break skips the loop's own increment, so the closing quote is stepped
                    // over here.
                    ++i;
                    break;
                } else {
                    inside += text_[i];
                }
            }
            if (!closed)
                return false;
            tokens_.push_back({TokenKind::String, inside});
        } else {
            // The first match wins, so each longer mark must stand before its own beginning: "^^"
            // before "^", ":=" before ":", "!!" before "!". With "^" first, a matrix power would
            // be read as two powers.
            static const char* const marks[] = {"^^", "<=", ">=", ":=", "!!", "+", "-", "*", "/",
                                                "^",  ".",  "!",  "=",  "#",  "<", ">", ":", "(",
                                                ")",  "[",  "]",  "{",  "}",  ",", "'"};
            const char* found = nullptr;
            for (const char* mark : marks) {
                if (text_.compare(i, std::strlen(mark), mark) == 0) {
                    found = mark;
                    break;
                }
            }
            // A character that begins no token, such as ';' or '?', fails the whole text.
            if (!found)
                return false;
            i += std::strlen(found);
            tokens_.push_back({TokenKind::Mark, found});
        }
    }
    // The End token stops the parser: it has no left power, prefixForm() refuses it, and no step
    // moves at_ beyond it.
    tokens_.push_back({TokenKind::End, std::string()});
    return true;
}

// The kind is compared too, so the string "(" is not taken for a parenthesis; isWord() does the
// same for names.
bool PMaximaGrammar::isMark(const char* mark) const
{
    return peek().kind == TokenKind::Mark && peek().text == mark;
}

bool PMaximaGrammar::isWord(const char* word) const
{
    return peek().kind == TokenKind::Name && peek().text == word;
}

bool PMaximaGrammar::takeMark(const char* mark)
{
    if (!isMark(mark))
        return false;
    ++at_;
    return true;
}

// Terms refer to each other by index, because an index stays good while terms_ grows; a reference
// held across a call of add() may not.
int PMaximaGrammar::add(TermKind kind, std::string text, std::vector<int> parts)
{
    terms_.push_back({kind, std::move(text), std::move(parts), false});
    return int(terms_.size()) - 1;
}

// The left power of the token at hand, or 0 for a token that can't continue an expression: a
// number, a string, a closing mark, a comma, or a name other than "and" and "or". As no limit is
// below 0, such a token ends the loop in expression().
int PMaximaGrammar::leftBinding() const
{
    const Token& token = peek();
    if (token.kind == TokenKind::Name)
        return token.text == "and" ? kAndPower : token.text == "or" ? kOrPower : 0;
    if (token.kind != TokenKind::Mark)
        return 0;
    const std::string& op = token.text;
    if (op == "(" || op == "[")
        return kCallPower;
    // Above the power sign, so x^n! is x^(n!): the exponent is read with limit 139, and "!" at 160
    // still belongs to it.
    if (op == "!" || op == "!!")
        return kPostfixPower;
    if (op == "^" || op == "^^")
        return kPowerLeft;
    if (op == ".")
        return kDotLeft;
    if (op == "/")
        return kQuotientPower;
    if (op == "*")
        return kProductPower;
    if (op == "+" || op == "-")
        return kSumPower;
    if (isRelation(op))
        return kRelationPower;
    if (op == ":" || op == ":=")
        return kAssignLeft;
    return 0;
}

// Reads an operand with prefixForm(), then folds in the operators that bind tighter than
// rightBinding, and returns the index of the term or -1. In a*b/c the operand after "*" is read
// with limit 120; "/" at 121 goes into it, giving a times b/c. In a/b*c the operand after "/" has
// limit 121, so "*" at 120 stays outside and the result is (a/b)*c.
int PMaximaGrammar::expression(int rightBinding)
{
    DepthGuard guard(depth_);
    if (guard.tooDeep())
        return -1;
    int left = prefixForm(rightBinding);
    while (left >= 0 && leftBinding() > rightBinding) {
        // Copied, since at_ moves on and the operator is still needed after the right operand has
        // been read.
        const std::string op = peek().text;
        const TermKind leftKind = terms_[left].kind;
        const bool callable =
            leftKind == TermKind::Name || leftKind == TermKind::Call || leftKind == TermKind::Index;
        if (op == "(" || op == "[") {
            // A call or an index follows a name, a call or an index only:
            // f(x)(y), p[2](5), a[1][2].
            if (!callable)
                return -1;
            ++at_;
            // The head is always part 0 and the arguments or subscripts follow from 1, a layout
            // callNode() and node() count on. An empty call f() is accepted, but an empty index
            // a[] is not.
            std::vector<int> parts{left};
            if (!items(op == "(" ? ")" : "]", parts) || (op == "[" && parts.size() < 2))
                return -1;
            left = add(op == "(" ? TermKind::Call : TermKind::Index, std::string(), parts);
            continue;
        }
        // a = b = c is no answer of Maxima's: it prints (a = b) = c.
        if (isRelation(op) && terms_[left].kind == TermKind::Infix && isRelation(terms_[left].text)
            && !terms_[left].grouped)
            return -1;
        ++at_;
        if (op == "!" || op == "!!") {
            // A postfix sign has no right operand, so the loop goes on before one would be read.
            left = add(TermKind::Postfix, op, {left});
            continue;
        }
        int binding = op == "^" || op == "^^"   ? kPowerRight
                      : op == "."               ? kDotRight
                      : op == "/"               ? kQuotientPower
                      : op == "*"               ? kProductPower
                      : op == "+" || op == "-"  ? kSumPower
                      : op == "and"             ? kAndPower
                      : op == "or"              ? kOrPower
                      : op == ":" || op == ":=" ? kAssignRight
                                                : kRelationPower;
        // Reading the right operand may add terms, but left is an index and stays valid.
        int right = expression(binding);
        if (right < 0)
            return -1;
        std::string joined = op;
        if (op == "-") {
            // Subtraction is stored as a sum with a negated operand, so sums and differences
            // gather together: a - b - c becomes one "+" term with the parts a, -b and -c.
            right = add(TermKind::Prefix, "-", {right});
            joined = "+";
        }
        // Sums, products, dot products, "and" and "or" gather their
        // operands in one term.
        // The dot product groups to the right: a . b . c reads as a . (b . c).
        const bool gathers =
            joined == "+" || joined == "*" || joined == "." || joined == "and" || joined == "or";
        // For a . b . c the right operand arrives as the finished term b . c; its parts are taken
        // over, so the result is one term of a, b and c. A right operand in parentheses keeps its
        // own term.
        std::vector<int> rightParts{right};
        if (joined == "." && terms_[right].kind == TermKind::Infix && terms_[right].text == "."
            && !terms_[right].grouped)
            rightParts = terms_[right].parts;
        if (gathers && terms_[left].kind == TermKind::Infix && terms_[left].text == joined
            && !terms_[left].grouped) {
            // The left term is extended in place and keeps its index. A parenthesised left side
            // fails the grouped test, so (a + b) + c stays a sum of two parts, the first itself a
            // sum.
            terms_[left].parts.insert(terms_[left].parts.end(), rightParts.begin(), rightParts.end());
        } else {
            std::vector<int> parts{left};
            parts.insert(parts.end(), rightParts.begin(), rightParts.end());
            left = add(TermKind::Infix, joined, parts);
        }
    }
    return left;
}

// Reads one operand with whatever stands before it: a number, string, name, sign, quote, "not",
// "if", parenthesis, list or set. Returns -1 where no operand can begin, which is also how a
// missing operand, as in "a +", is found. The limit passed in matters just to signs.
int PMaximaGrammar::prefixForm(int rightBinding)
{
    const Token token = peek();
    switch (token.kind) {
    case TokenKind::Number: ++at_; return add(TermKind::Number, token.text);
    case TokenKind::String: ++at_; return add(TermKind::String, token.text);
    case TokenKind::Name:
        if (token.text == "not") {
            ++at_;
            // With limit 70, "not a = b and c" negates a = b, as the relation (80) goes into the
            // operand and "and" (65) doesn't.
            int operand = expression(kNotPower);
            return operand < 0 ? -1 : add(TermKind::Prefix, "not", {operand});
        }
        if (token.text == "if")
            return ifForm();
        if (isReservedWord(token.text))
            return -1;
        ++at_;
        return add(TermKind::Name, token.text);
    case TokenKind::End: return -1;
    case TokenKind::Mark: break;
    }
    const std::string& op = token.text;
    if (op == "-" || op == "+") {
        // A sign takes what binds tighter than a sum: -a*b is the negative
        // of a*b, and after a power sign only the power: x^-a*b.
        ++at_;
        // With the lowest limit, 100, -a + b stops before the "+" and reads as (-a) + b, while
        // -a^2 negates the whole power. A plus sign leaves no term of its own.
        int operand = expression(rightBinding > kSumPower ? rightBinding : kSumPower);
        if (operand < 0 || op == "+")
            return operand;
        return add(TermKind::Prefix, "-", {operand});
    }
    if (op == "'") {
        // A noun: 'f(x), 'integrate(...), 'x.
        ++at_;
        if (peek().kind != TokenKind::Name || isReservedWord(peek().text))
            return -1;
        // The quote becomes part of the name, which is why callNode() compares with "'diff" or
        // "'integrate". A quote before anything but a name is refused.
        std::string name = "'" + peek().text;
        ++at_;
        return add(TermKind::Name, name);
    }
    if (op == "(") {
        ++at_;
        int inner = expression(0);
        if (inner < 0 || !takeMark(")"))
            return -1;
        // The parentheses leave no term, just this mark. It keeps the operand from being merged
        // into a surrounding sum or product, and lets (a = b) = c through where a = b = c is
        // refused.
        terms_[inner].grouped = true;
        return inner;
    }
    if (op == "[" || op == "{") {
        ++at_;
        std::vector<int> parts;
        if (!items(op == "[" ? "]" : "}", parts))
            return -1;
        return add(op == "[" ? TermKind::List : TermKind::Set, std::string(), parts);
    }
    return -1;
}

// if c then x elseif d then y else z; without an else part the value is false.
int PMaximaGrammar::ifForm()
{
    // Steps over "if" or "elseif" alike, so the function can call itself for an elseif branch,
    // which becomes the else part of the outer term: "if c then x elseif d then y" gives If(c, x,
    // If(d, y, false)).
    ++at_;
    // The limit 0 is enough: "then" has no left power and ends the condition.
    int condition = expression(0);
    if (condition < 0 || !isWord("then"))
        return -1;
    ++at_;
    int thenPart = expression(0);
    if (thenPart < 0)
        return -1;
    int elsePart = -1;
    if (isWord("elseif")) {
        elsePart = ifForm();
    } else if (isWord("else")) {
        ++at_;
        elsePart = expression(kElsePower);
    } else {
        elsePart = add(TermKind::Name, "false");
    }
    if (elsePart < 0)
        return -1;
    return add(TermKind::If, std::string(), {condition, thenPart, elsePart});
}

// Reads items up to and including the closing mark and appends their indexes, leaving what parts
// already holds, such as the head of a call. No items at all is accepted; a comma before the
// closing mark is not, because an operand must follow it.
bool PMaximaGrammar::items(const char* close, std::vector<int>& parts)
{
    if (takeMark(close))
        return true;
    for (;;) {
        int item = expression(0);
        if (item < 0)
            return false;
        parts.push_back(item);
        if (takeMark(","))
            continue;
        return takeMark(close);
    }
}

// Converts the terms from position from on, in order; a call passes 1 to leave out its head. One
// failed item fails the lot, and the caller then returns null.
bool PMaximaGrammar::nodes(const std::vector<int>& terms, size_t from, std::vector<ScriptNode*>& into)
{
    for (size_t i = from; i < terms.size(); ++i) {
        ScriptNode* converted = node(terms[i]);
        if (!converted)
            return false;
        into.push_back(converted);
    }
    return true;
}

// Maxima's constants become the document's; its constants of integration
// and solution (%c, %k1, %r1) keep their names, so that an answer sent again
// (to ic1, say) still holds them. The user's names come back in their own
// spelling.
ScriptNode* PMaximaGrammar::nameNode(const std::string& name)
{
    if (name == "%pi")
        return symbolNamed("kxPi");
    if (name == "%e")
        return symbolNamed("kxE");
    if (name == "%i")
        return symbolNamed("kxI");
    if (name == "inf")
        return symbolNamed("kxInfinity");
    // Minus infinity is written as the negative of the same symbol that "inf" gives.
    if (name == "minf")
        return new ScriptNegationObject(symbolNamed("kxInfinity"), false, false);
    return symbolNamed(spelled(name));
}

// Turns a finished term and its parts into document nodes, or returns null if a part has no node.
// No terms are added during the conversion, so the references into terms_ held here and in
// callNode() stay valid.
ScriptNode* PMaximaGrammar::node(int index)
{
    DepthGuard guard(depth_);
    if (guard.tooDeep())
        return nullptr;
    const Term& term = terms_[index];
    std::vector<ScriptNode*> parts;
    switch (term.kind) {
    case TermKind::Number: return numberNamed(term.text);
    case TermKind::String: return new ScriptLiteralObject(new ScriptString(term.text), false, false);
    case TermKind::Name: return nameNode(term.text);
    case TermKind::Call: return callNode(term, false);
    case TermKind::Index:
        if (!nodes(term.parts, 0, parts))
            return nullptr;
        // Part 0 is the indexed term, the rest are its subscripts: a[1] has two parts and a[1,2]
        // three. With more subscripts everything, the indexed term included, goes into one list.
        if (parts.size() == 2)
            return new ScriptSubscriptObject(parts[0], parts[1]);
        if (parts.size() == 3)
            return new ScriptSubscriptObject(parts[0], parts[1], parts[2]);
        return new ScriptSubscriptObject(new ScriptList(parts), false, false);
    case TermKind::List:
        if (!nodes(term.parts, 0, parts))
            return nullptr;
        return parts.empty() ? new ScriptListObject()
                             : new ScriptListObject(new ScriptList(parts), false, false);
    case TermKind::Set:
        // No node of its own: set(a,b) is what Maxima reads as {a,b}.
        return nodes(term.parts, 0, parts) ? application("set", parts) : nullptr;
    case TermKind::Prefix:
        if (!nodes(term.parts, 0, parts))
            return nullptr;
        if (term.text == "-")
            return new ScriptNegationObject(parts[0], false, false);
        // What remains is "not", which becomes an application of that name, as "!!" does below.
        return application(term.text, parts);
    case TermKind::Postfix:
        if (!nodes(term.parts, 0, parts))
            return nullptr;
        if (term.text == "!")
            return new ScriptFactorialObject(parts[0], false, false);
        return application(term.text, parts);
    case TermKind::Infix: return infixNode(term);
    case TermKind::If:
        if (!nodes(term.parts, 0, parts))
            return nullptr;
        // The three parts are always there, since ifForm() puts in "false" for a missing else
        // part.
        return new ScriptIfExpression(parts[0], parts[1], parts[2]);
    }
    return nullptr;
}

ScriptNode* PMaximaGrammar::infixNode(const Term& term)
{
    const std::string& op = term.text;
    // An assignment or a definition is a command, not a value.
    if (op == ":" || op == ":=")
        return nullptr;
    std::vector<ScriptNode*> parts;
    if (!nodes(term.parts, 0, parts))
        return nullptr;
    if (op == "+")
        return new ScriptSumObject(new ScriptList(parts), false, false);
    if (op == "*")
        return new ScriptProductObject(new ScriptList(parts), false, false);
    if (op == ".")
        return new ScriptDotObject(new ScriptList(parts), false, false);
    if (op == "or")
        return new ScriptOrObject(new ScriptList(parts), false, false);
    if (op == "and")
        return application("and", parts);
    // The operators that gather more than two operands have returned by now; those below take
    // exactly two.
    if (parts.size() != 2)
        return nullptr;
    if (op == "/")
        return new ScriptFractionObject(parts[0], parts[1]);
    if (op == "^")
        return new ScriptExponentObject(parts[0], parts[1]);
    // The matrix power has a node only for a matrix, which the writer gives
    // back as "^^"; for anything else it stays an application.
    if (op == "^^") {
        // The test is on the converted node: a call of matrix whose arguments aren't all lists has
        // become a plain application and doesn't count as a matrix.
        if (dynamic_cast<ScriptMatrixObject*>(parts[0]))
            return new ScriptExponentObject(parts[0], parts[1]);
        return application("^^", parts);
    }
    if (isRelation(op))
        return new ScriptComparisonObject(op, parts[0], parts[1]);
    return nullptr;
}

// Tries the special forms from the most particular to the general: a head that isn't a name, a
// user's function, a derivative at a point, then Maxima's forms by name and argument count. A call
// that fits none of them becomes a plain application, so an unusual count or shape loses nothing.
// whole is true for the outermost call of an answer.
ScriptNode* PMaximaGrammar::callNode(const Term& call, bool whole)
{
    const Term& head = terms_[call.parts[0]];
    // The head is not counted. termAt() counts from 1 because of it, while args counts from 0:
    // termAt(4) and args[3] are the same argument.
    const size_t count = call.parts.size() - 1;
    std::vector<ScriptNode*> args;
    // The head is itself a call or an index, as in p[2](5) or f(x)(y), and is converted like any
    // other term.
    if (head.kind != TermKind::Name) {
        ScriptNode* headNode = node(call.parts[0]);
        if (!headNode || !nodes(call.parts, 1, args))
            return nullptr;
        return args.empty() ? new ScriptFunctionObject(headNode) : new ScriptFunctionObject(headNode, args);
    }
    const std::string& name = head.text;
    // A user's function of the same name as one of Maxima's forms is the
    // user's own.
    if (isPrivate(name)) {
        if (!nodes(call.parts, 1, args))
            return nullptr;
        return application(spelled(name), args);
    }
    auto termAt = [this, &call](size_t i) -> const Term& { return terms_[call.parts[i]]; };
    // True for at least one argument, all of them lists. Without the test of count, matrix() would
    // pass with no rows.
    auto allLists = [&] {
        for (size_t i = 1; i <= count; ++i)
            if (termAt(i).kind != TermKind::List)
                return false;
        return count > 0;
    };
    // f'(a), which Maxima prints as the value of a derivative at a point. The
    // document's prime is taken in the default variable; in another variable
    // the form stays an application of 'at.
    if ((name == "%at" || name == "'at") && count == 2) {
        // This form is matched on the terms, before any argument is converted. With x as the
        // default variable, 'at('diff(f(x),x,2),x = a) gives f with a prime of order 2, applied to
        // a.
        const Term& derivative = termAt(1);
        const Term& point = termAt(2);
        if (derivative.kind == TermKind::Call && terms_[derivative.parts[0]].text == "'diff"
            && derivative.parts.size() == 4 && point.kind == TermKind::Infix && point.text == "="
            && point.parts.size() == 2) {
            // The function must be a plain name applied to the very variable of the derivative and
            // of the point. So f(2*x), a noun, a symbolic order or a point in another variable all
            // leave the form to the general code below.
            const Term& applied = terms_[derivative.parts[1]];
            const Term& variable = terms_[derivative.parts[2]];
            const Term& order = terms_[derivative.parts[3]];
            const Term& pointVariable = terms_[point.parts[0]];
            if (applied.kind == TermKind::Call && applied.parts.size() == 2
                && terms_[applied.parts[0]].kind == TermKind::Name
                && terms_[applied.parts[0]].text.compare(0, 1, "'") != 0
                && terms_[applied.parts[1]].kind == TermKind::Name && variable.kind == TermKind::Name
                && variable.text == terms_[applied.parts[1]].text && order.kind == TermKind::Number
                && pointVariable.kind == TermKind::Name && pointVariable.text == variable.text
                && spelled(variable.text) == MathMaximaMaker::defaultVariable()) {
                // Of the whole form, the right side of the equation is the one part that needs
                // full conversion; the rest is rebuilt from names and the order.
                ScriptNode* value = node(point.parts[1]);
                if (!value)
                    return nullptr;
                return new ScriptFunctionObject(
                    new ScriptPrimeObject(symbolNamed(spelled(terms_[applied.parts[0]].text)),
                                          numberNamed(order.text)),
                    value);
            }
        }
    }
    if (!nodes(call.parts, 1, args))
        return nullptr;
    if (count == 1) {
        if (name == "exp")
            return new ScriptExponentObject(symbolNamed("kxE"), args[0]);
        if (name == "sqrt")
            return new ScriptSqrtObject(args[0], false, false);
        // The names the input writer translates read back as the document's.
        if (name == "log")
            return application("ln", args);
        if (name == "asin")
            return application("arcsin", args);
        if (name == "acos")
            return application("arccos", args);
        if (name == "atan")
            return application("arctan", args);
    }
    // Counts tell the forms apart: two arguments of 'integrate are an integral without limits,
    // four one with limits. Another count, such as 'diff with five arguments, ends as an
    // application.
    if (name == "'diff" && count == 3)
        return new ScriptDerivativeObject(args[0], args[1], args[2]);
    if (name == "'integrate" && count == 2)
        return new ScriptIntegralObject(args[0], args[1]);
    if (name == "'integrate" && count == 4)
        return new ScriptIntegralObject(args[0], args[1], args[2], args[3]);
    if (name == "'sum" && count == 4)
        return new ScriptSummationObject(args[0], args[1], args[2], args[3]);
    if (name == "matrix" && allLists())
        return new ScriptMatrixObject(new ScriptList(args), false, false);
    if (name == MaximaConstructNames::kTable && allLists())
        return new ScriptTableObject(new ScriptList(args), false, false);
    if (name == MaximaConstructNames::kEqnSet && count > 0)
        return new ScriptEqnSetObject(new ScriptList(args), false, false);
    // Inside a larger term this call stays an application, as alternatives stand for a whole
    // answer.
    if (name == MaximaConstructNames::kOr && count > 0 && whole)
        return new ScriptOrObject(new ScriptList(args), false, false);
    if (name == MaximaConstructNames::kDot && count >= 2) {
        // An operand that is a sign, an infix or a postfix term keeps the call as an application;
        // names, numbers, calls, lists and the like make a dot product.
        bool simple = true;
        for (size_t i = 1; i <= count; ++i) {
            TermKind kind = termAt(i).kind;
            simple =
                simple && kind != TermKind::Prefix && kind != TermKind::Infix && kind != TermKind::Postfix;
        }
        if (simple)
            return new ScriptDotObject(new ScriptList(args), false, false);
    }
    if (name == MaximaConstructNames::kTwoDTable && count == 5 && termAt(1).kind == TermKind::Name
        && termAt(2).kind == TermKind::List && termAt(3).kind == TermKind::List
        && termAt(5).kind == TermKind::List) {
        // The fourth argument must be a relation other than "#" or the word true; with another
        // condition the call stays an application.
        const Term& condition = termAt(4);
        bool relation =
            condition.kind == TermKind::Infix && isRelation(condition.text) && condition.text != "#";
        if (relation || (condition.kind == TermKind::Name && condition.text == "true")) {
            // For the word true the model's own node is used in place of the symbol that
            // nameNode() made of it.
            ScriptNode* test = relation ? args[3] : ScriptAtom::trueNode;
            return new ScriptTwoDTableObject(args[0], args[1], args[2], test, args[4]);
        }
    }
    // The name can be used as it stands: private names were dealt with above, so spelled() would
    // return it unchanged. A noun keeps its quote.
    return application(name, args);
}
