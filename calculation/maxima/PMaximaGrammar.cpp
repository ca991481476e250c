// Maxima's linear output grammar, one member function per rule.
#include "calculation/maxima/PMaximaGrammar.h"

#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptComparisonObject.h"
#include "mathmodel/ScriptDerivativeObject.h"
#include "mathmodel/ScriptDotObject.h"
#include "mathmodel/ScriptEqnSetObject.h"
#include "mathmodel/ScriptExponentObject.h"
#include "mathmodel/ScriptFactorialObject.h"
#include "mathmodel/ScriptFractionObject.h"
#include "mathmodel/ScriptFunctionObject.h"
#include "mathmodel/ScriptIntegralObject.h"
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

namespace {

// Deep enough for any answer Maxima prints; shallow enough for the stack.
const int kMaxDepth = 400;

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
bool isNameChar(char c)
{
    return isLetter(c) || isDigit(c) || c == '_';
}

ScriptNode* symbolNamed(const std::string& name)
{
    return new ScriptSymbolObject(new ScriptString(name), false, false);
}
ScriptNode* negation(ScriptNode* operand)
{
    return new ScriptNegationObject(operand, false, false);
}

// Guards the recursion of one rule; the position is restored by the caller.
struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
    bool tooDeep() const { return depth > kMaxDepth; }
};

} // namespace

PMaximaGrammar::PMaximaGrammar(const std::string& text) : text_(text) {}

ScriptNode* PMaximaGrammar::parseAll()
{
    at_ = 0;
    ScriptNode* tree = start();
    skipBlanks();
    return tree && at_ == text_.size() ? tree : nullptr;
}

void PMaximaGrammar::skipBlanks()
{
    while (at_ < text_.size() && isBlank(text_[at_]))
        ++at_;
}

bool PMaximaGrammar::literal(const char* word)
{
    size_t saved = at_;
    skipBlanks();
    size_t n = std::strlen(word);
    if (text_.compare(at_, n, word) == 0) {
        at_ += n;
        return true;
    }
    at_ = saved;
    return false;
}

bool PMaximaGrammar::nameCharFollows()
{
    return at_ < text_.size() && isNameChar(text_[at_]);
}

// A constant's name matches only as a whole word: "inf" is not the start of
// "infinity", nor "%e" of "%emode".
bool PMaximaGrammar::keyword(const char* word)
{
    size_t saved = at_;
    if (literal(word) && !nameCharFollows())
        return true;
    at_ = saved;
    return false;
}

ScriptNode* PMaximaGrammar::start()
{
    if (ScriptNode* node = orList())
        return node;
    return equation();
}

ScriptNode* PMaximaGrammar::orList()
{
    size_t saved = at_;
    Nodes items;
    if (literal("kx_or(") && arguments(items, ')'))
        return new ScriptOrObject(new ScriptList(items), false, false);
    at_ = saved;
    return nullptr;
}

bool PMaximaGrammar::arguments(Nodes& items, char close)
{
    size_t saved = at_;
    items.clear();
    ScriptNode* item = equation();
    while (item) {
        items.push_back(item);
        if (!literal(","))
            break;
        item = equation();
        if (!item) {
            at_ = saved;
            return false;
        }
    }
    const char closing[2] = {close, 0};
    if (items.empty() || !literal(closing)) {
        at_ = saved;
        return false;
    }
    return true;
}

ScriptNode* PMaximaGrammar::equation()
{
    ScriptNode* left = sum();
    if (!left)
        return nullptr;
    size_t saved = at_;
    if (literal("=")) {
        if (ScriptNode* right = sum())
            return new ScriptComparisonObject("=", left, right);
    }
    at_ = saved;
    return left;
}

ScriptNode* PMaximaGrammar::sum()
{
    ScriptNode* first = signedTerm();
    if (!first)
        return nullptr;
    Nodes terms{first};
    for (;;) {
        size_t before = at_;
        bool minus = false;
        if (literal("+"))
            minus = false;
        else if (literal("-"))
            minus = true;
        else
            break;
        ScriptNode* term = product();
        if (!term) {
            at_ = before;
            break;
        }
        terms.push_back(minus ? negation(term) : term);
    }
    if (terms.size() == 1)
        return first;
    return new ScriptSumObject(new ScriptList(terms), false, false);
}

ScriptNode* PMaximaGrammar::signedTerm()
{
    size_t saved = at_;
    if (literal("-")) {
        if (ScriptNode* operand = product())
            return negation(operand);
        at_ = saved;
        return nullptr;
    }
    return product();
}

ScriptNode* PMaximaGrammar::product()
{
    ScriptNode* first = quotient();
    if (!first)
        return nullptr;
    Nodes factors{first};
    for (;;) {
        size_t before = at_;
        if (!literal("*"))
            break;
        ScriptNode* factor = quotient();
        if (!factor) {
            at_ = before;
            break;
        }
        factors.push_back(factor);
    }
    if (factors.size() == 1)
        return first;
    return new ScriptProductObject(new ScriptList(factors), false, false);
}

ScriptNode* PMaximaGrammar::quotient()
{
    ScriptNode* value = dotLevel();
    if (!value)
        return nullptr;
    for (;;) {
        size_t before = at_;
        if (!literal("/"))
            break;
        ScriptNode* denominator = dotLevel();
        if (!denominator) {
            at_ = before;
            break;
        }
        value = new ScriptFractionObject(value, denominator);
    }
    return value;
}

ScriptNode* PMaximaGrammar::dotLevel()
{
    size_t saved = at_;
    Nodes items;
    if (literal("kx_dot(")) {
        ScriptNode* item = primary();
        while (item) {
            items.push_back(item);
            if (!literal(","))
                break;
            item = primary();
        }
        if (item && items.size() >= 2 && literal(")"))
            return new ScriptDotObject(new ScriptList(items), false, false);
        at_ = saved;
        items.clear();
    }
    ScriptNode* first = power();
    if (!first)
        return nullptr;
    items.push_back(first);
    for (;;) {
        size_t before = at_;
        if (!literal("."))
            break;
        ScriptNode* item = power();
        if (!item) {
            at_ = before;
            break;
        }
        items.push_back(item);
    }
    if (items.size() == 1)
        return first;
    return new ScriptDotObject(new ScriptList(items), false, false);
}

ScriptNode* PMaximaGrammar::power()
{
    DepthGuard guard(depth_);
    if (guard.tooDeep())
        return nullptr;
    ScriptNode* base = primary();
    if (!base)
        return nullptr;
    size_t before = at_;
    if (literal("^")) {
        if (ScriptNode* raised = exponent())
            return new ScriptExponentObject(base, raised);
    }
    at_ = before;
    return base;
}

ScriptNode* PMaximaGrammar::exponent()
{
    size_t saved = at_;
    if (literal("-")) {
        if (ScriptNode* operand = power())
            return negation(operand);
        at_ = saved;
        return nullptr;
    }
    return power();
}

// Nodes have no parent and belong to the arena, so one node may be offered to
// several alternatives; only the winning one reaches the tree.
ScriptNode* PMaximaGrammar::primary()
{
    size_t start = at_;
    auto known = primaries_.find(start);
    if (known != primaries_.end()) {
        at_ = known->second.first ? known->second.second : start;
        return known->second.first;
    }
    ScriptNode* node = primaryUncached();
    primaries_[start] = {node, node ? at_ : start};
    return node;
}

ScriptNode* PMaximaGrammar::primaryUncached()
{
    DepthGuard guard(depth_);
    if (guard.tooDeep())
        return nullptr;
    size_t saved = at_;
    if (ScriptNode* node = number())
        return node;
    if (literal("exp(")) {
        if (ScriptNode* inner = sum()) {
            if (literal(")"))
                return new ScriptExponentObject(symbolNamed("e"), inner);
        }
        at_ = saved;
    }
    if (literal("sqrt(")) {
        if (ScriptNode* inner = sum()) {
            if (literal(")"))
                return new ScriptSqrtObject(inner, false, false);
        }
        at_ = saved;
    }
    if (ScriptNode* node = derivativeAt())
        return node;
    if (ScriptNode* node = derivative())
        return node;
    if (ScriptNode* node = summation())
        return node;
    if (ScriptNode* node = integral())
        return node;
    Nodes rowNodes;
    if (rows("matrix(", rowNodes))
        return new ScriptMatrixObject(new ScriptList(rowNodes), false, false);
    if (rows("kx_table(", rowNodes))
        return new ScriptTableObject(new ScriptList(rowNodes), false, false);
    if (ScriptNode* node = twoDTable())
        return node;
    if (literal("kx_eqnset(")) {
        if (arguments(rowNodes, ')'))
            return new ScriptEqnSetObject(new ScriptList(rowNodes), false, false);
        at_ = saved;
    }
    if (ScriptNode* node = call())
        return node;
    ScriptNode* node = atom();
    if (node && literal("!"))
        return new ScriptFactorialObject(node, false, false);
    return node;
}

ScriptNode* PMaximaGrammar::atom()
{
    if (keyword("%pi"))
        return symbolNamed("kxPi");
    if (keyword("%e"))
        return symbolNamed("kxE");
    if (keyword("%i"))
        return symbolNamed("kxI");
    if (keyword("%c"))
        return symbolNamed("C");
    if (keyword("%k1"))
        return new ScriptSubscriptObject(symbolNamed("k"),
                                         new ScriptNumberObject(new ScriptString("1"), false, false));
    if (keyword("%k2"))
        return new ScriptSubscriptObject(symbolNamed("k"),
                                         new ScriptNumberObject(new ScriptString("2"), false, false));
    if (keyword("inf"))
        return symbolNamed("kxInfinity");
    if (keyword("minf"))
        return negation(symbolNamed("kxInfinity"));
    if (ScriptNode* node = subscriptedSymbol())
        return node;
    if (ScriptNode* node = symbol())
        return node;
    if (ScriptNode* node = stringLiteral())
        return node;
    size_t saved = at_;
    if (literal("(")) {
        ScriptNode* inner = sum();
        if (inner && literal(")"))
            return inner;
        at_ = saved;
    }
    Nodes items;
    if (listItems(items))
        return new ScriptListObject(new ScriptList(items), false, false);
    return nullptr;
}

bool PMaximaGrammar::digits(std::string& into)
{
    size_t start = into.size();
    for (;;) {
        size_t saved = at_;
        skipBlanks();
        if (at_ < text_.size() && isDigit(text_[at_])) {
            into += text_[at_++];
            continue;
        }
        at_ = saved;
        break;
    }
    return into.size() > start;
}

ScriptNode* PMaximaGrammar::number()
{
    size_t saved = at_;
    std::string text;
    bool whole = digits(text);
    if (literal(".")) {
        text += '.';
        bool fraction = digits(text);
        if (!whole && !fraction) {
            at_ = saved;
            return nullptr;
        }
    } else if (!whole) {
        at_ = saved;
        return nullptr;
    }
    // Floats keep their exponent: 1.0E-5, 3.1E+20, bigfloats 1.0b-5.
    if (at_ < text_.size()
        && (text_[at_] == 'e' || text_[at_] == 'E' || text_[at_] == 'b' || text_[at_] == 'B')) {
        size_t mark = at_ + 1;
        if (mark < text_.size() && (text_[mark] == '+' || text_[mark] == '-'))
            ++mark;
        size_t digitsEnd = mark;
        while (digitsEnd < text_.size() && isDigit(text_[digitsEnd]))
            ++digitsEnd;
        if (digitsEnd > mark && !(digitsEnd < text_.size() && isNameChar(text_[digitsEnd]))) {
            text += text_.substr(at_, digitsEnd - at_);
            at_ = digitsEnd;
        }
    }
    return new ScriptNumberObject(new ScriptString(text), false, false);
}

bool PMaximaGrammar::nameText(std::string& name, bool allowQuote)
{
    size_t saved = at_;
    skipBlanks();
    if (at_ >= text_.size() || !(isLetter(text_[at_]) || (allowQuote && text_[at_] == '\''))) {
        at_ = saved;
        return false;
    }
    name = text_[at_++];
    for (;;) {
        size_t before = at_;
        skipBlanks();
        if (at_ < text_.size() && isNameChar(text_[at_])) {
            name += text_[at_++];
            continue;
        }
        at_ = before;
        break;
    }
    return true;
}

ScriptNode* PMaximaGrammar::symbol()
{
    std::string name;
    if (!nameText(name, false))
        return nullptr;
    return symbolNamed(name);
}

bool PMaximaGrammar::subscripts(Nodes& indices)
{
    size_t saved = at_;
    indices.clear();
    if (!literal("["))
        return false;
    ScriptNode* first = sum();
    if (first && literal("]")) {
        indices = {first};
        return true;
    }
    if (first && literal(",")) {
        ScriptNode* second = sum();
        if (second && literal("]")) {
            indices = {first, second};
            return true;
        }
    }
    at_ = saved;
    return false;
}

ScriptNode* PMaximaGrammar::subscriptedSymbol()
{
    size_t saved = at_;
    ScriptNode* base = symbol();
    Nodes indices;
    if (base && subscripts(indices))
        return indices.size() == 1 ? new ScriptSubscriptObject(base, indices[0])
                                   : new ScriptSubscriptObject(base, indices[0], indices[1]);
    at_ = saved;
    return nullptr;
}

ScriptNode* PMaximaGrammar::callHead()
{
    std::string name;
    if (!nameText(name, true))
        return nullptr;
    ScriptNode* head = symbolNamed(name);
    Nodes indices;
    if (subscripts(indices))
        return indices.size() == 1 ? new ScriptSubscriptObject(head, indices[0])
                                   : new ScriptSubscriptObject(head, indices[0], indices[1]);
    return head;
}

ScriptNode* PMaximaGrammar::call()
{
    size_t saved = at_;
    if (literal("log(")) {
        ScriptNode* inner = sum();
        if (inner && literal(")"))
            return new ScriptFunctionObject(symbolNamed("ln"), inner);
        at_ = saved;
    }
    ScriptNode* head = callHead();
    Nodes args;
    if (head && literal("(") && arguments(args, ')'))
        return new ScriptFunctionObject(head, args);
    at_ = saved;
    return nullptr;
}

// Maxima prints a quote or backslash inside a string with a backslash before
// it, as the input writer sends them.
ScriptNode* PMaximaGrammar::stringLiteral()
{
    size_t saved = at_;
    skipBlanks();
    if (at_ < text_.size() && text_[at_] == '"') {
        std::string inside;
        for (size_t i = at_ + 1; i < text_.size(); ++i) {
            char c = text_[i];
            if (c == '\\' && i + 1 < text_.size()) {
                inside += text_[++i];
                continue;
            }
            if (c == '"') {
                if (inside.empty())
                    break;
                at_ = i + 1;
                return new ScriptLiteralObject(new ScriptString(inside), false, false);
            }
            inside += c;
        }
    }
    at_ = saved;
    return nullptr;
}

ScriptNode* PMaximaGrammar::derivative()
{
    size_t saved = at_;
    if (!literal("'diff(") && !literal("diff("))
        return nullptr;
    ScriptNode* expression = sum();
    ScriptNode* variable = expression && literal(",") ? sum() : nullptr;
    ScriptNode* order = variable && literal(",") ? sum() : nullptr;
    if (order && literal(")"))
        return new ScriptDerivativeObject(expression, variable, order);
    at_ = saved;
    return nullptr;
}

ScriptNode* PMaximaGrammar::derivativeAt()
{
    size_t saved = at_;
    if (!literal("%at('diff("))
        return nullptr;
    ScriptNode* function = symbol();
    bool ok =
        function && literal("(") && symbol() && literal(")") && literal(",") && symbol() && literal(",");
    ScriptNode* order = ok ? number() : nullptr;
    ok = order && literal(")") && literal(",") && symbol() && literal("=");
    ScriptNode* value = ok ? sum() : nullptr;
    if (value && literal(")"))
        return new ScriptFunctionObject(new ScriptPrimeObject(function, order), value);
    at_ = saved;
    return nullptr;
}

ScriptNode* PMaximaGrammar::summation()
{
    size_t saved = at_;
    if (!literal("'sum("))
        return nullptr;
    ScriptNode* parts[4] = {};
    for (int i = 0; i < 4; ++i) {
        if ((i > 0 && !literal(",")) || !(parts[i] = sum())) {
            at_ = saved;
            return nullptr;
        }
    }
    if (literal(")"))
        return new ScriptSummationObject(parts[0], parts[1], parts[2], parts[3]);
    at_ = saved;
    return nullptr;
}

ScriptNode* PMaximaGrammar::integral()
{
    size_t saved = at_;
    if (!literal("'integrate("))
        return nullptr;
    ScriptNode* integrand = sum();
    ScriptNode* variable = integrand && literal(",") ? sum() : nullptr;
    if (!variable) {
        at_ = saved;
        return nullptr;
    }
    if (literal(")"))
        return new ScriptIntegralObject(integrand, variable);
    ScriptNode* lower = literal(",") ? sum() : nullptr;
    ScriptNode* upper = lower && literal(",") ? sum() : nullptr;
    if (upper && literal(")"))
        return new ScriptIntegralObject(integrand, variable, lower, upper);
    at_ = saved;
    return nullptr;
}

bool PMaximaGrammar::listItems(Nodes& items)
{
    size_t saved = at_;
    if (literal("[") && arguments(items, ']'))
        return true;
    at_ = saved;
    items.clear();
    return false;
}

bool PMaximaGrammar::rows(const char* head, Nodes& rowNodes)
{
    size_t saved = at_;
    rowNodes.clear();
    if (!literal(head))
        return false;
    Nodes items;
    do {
        if (!listItems(items)) {
            at_ = saved;
            rowNodes.clear();
            return false;
        }
        rowNodes.push_back(new ScriptListObject(new ScriptList(items), false, false));
    } while (literal(","));
    if (literal(")"))
        return true;
    at_ = saved;
    rowNodes.clear();
    return false;
}

ScriptNode* PMaximaGrammar::twoDTable()
{
    size_t saved = at_;
    if (!literal("kx_two_d_table("))
        return nullptr;
    ScriptNode* name = symbol();
    Nodes first, second, third;
    bool ok = name && literal(",") && listItems(first) && literal(",") && listItems(second) && literal(",");
    ScriptNode* condition = ok ? relation() : nullptr;
    if (condition && literal(",") && listItems(third) && literal(")"))
        return new ScriptTwoDTableObject(name, new ScriptListObject(new ScriptList(first), false, false),
                                         new ScriptListObject(new ScriptList(second), false, false),
                                         condition,
                                         new ScriptListObject(new ScriptList(third), false, false));
    at_ = saved;
    return nullptr;
}

ScriptNode* PMaximaGrammar::relation()
{
    if (keyword("true"))
        return ScriptAtom::trueNode;
    static const char* const operators[] = {"<=", "<", "=", ">=", ">"};
    size_t saved = at_;
    for (const char* op : operators) {
        at_ = saved;
        ScriptNode* left = sum();
        if (left && literal(op)) {
            if (ScriptNode* right = sum())
                return new ScriptComparisonObject(op, left, right);
        }
    }
    at_ = saved;
    return nullptr;
}
