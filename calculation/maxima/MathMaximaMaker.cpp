// Maxima's one-dimensional input for each node kind, with parentheses by
// binding level.
#include "calculation/maxima/MathMaximaMaker.h"

#include "calculation/ScriptArguments.h"
#include "calculation/maxima/MaximaFunctionBuilder.h"
#include "mathmodel/ScriptAbsoluteValueObject.h"
#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptComparisonObject.h"
#include "mathmodel/ScriptDerivativeObject.h"
#include "mathmodel/ScriptDotObject.h"
#include "mathmodel/ScriptEqnSetObject.h"
#include "mathmodel/ScriptExponentObject.h"
#include "mathmodel/ScriptFactorialObject.h"
#include "mathmodel/ScriptFractionObject.h"
#include "mathmodel/ScriptFunctionObject.h"
#include "mathmodel/ScriptGroupObject.h"
#include "mathmodel/ScriptIfExpression.h"
#include "mathmodel/ScriptIntegralObject.h"
#include "mathmodel/ScriptLimitObject.h"
#include "mathmodel/ScriptLimitParametersObject.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptListObject.h"
#include "mathmodel/ScriptLiteralObject.h"
#include "mathmodel/ScriptMarkerObject.h"
#include "mathmodel/ScriptMatrixObject.h"
#include "mathmodel/ScriptNameRegistry.h"
#include "mathmodel/ScriptNegationObject.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptOrObject.h"
#include "mathmodel/ScriptPartialDerivativeObject.h"
#include "mathmodel/ScriptPiecewiseObject.h"
#include "mathmodel/ScriptPrimeObject.h"
#include "mathmodel/ScriptProductObject.h"
#include "mathmodel/ScriptRootObject.h"
#include "mathmodel/ScriptSqrtObject.h"
#include "mathmodel/ScriptString.h"
#include "mathmodel/ScriptSubscriptObject.h"
#include "mathmodel/ScriptSumObject.h"
#include "mathmodel/ScriptSummationObject.h"
#include "mathmodel/ScriptSymbolObject.h"
#include "mathmodel/ScriptTableObject.h"
#include "mathmodel/ScriptTwoDTableObject.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

bool isNameStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '%';
}
bool isNamePart(char c)
{
    return isNameStart(c) || std::isdigit(static_cast<unsigned char>(c));
}

bool startsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

ScriptSymbolObject* symbolNode(ScriptNode* node)
{
    return dynamic_cast<ScriptSymbolObject*>(node);
}

std::string symbolText(ScriptNode* node)
{
    auto* symbol = symbolNode(node);
    return symbol ? symbol->getValue()->getText() : std::string();
}

// The names a variable place binds: a symbol, or the symbols of a list (the
// parameters of a lambda).
void boundNames(ScriptNode* place, std::vector<std::string>& names)
{
    if (auto* symbol = symbolNode(place)) {
        names.push_back(symbol->getValue()->getText());
        return;
    }
    if (dynamic_cast<ScriptListObject*>(place))
        for (ScriptNode* item : argsOf(place))
            if (symbolNode(item))
                names.push_back(symbolText(item));
}

// Which arguments of one of Maxima's functions (or of the rule file's
// helpers) are variables the function binds, and in which arguments they are
// bound; indices count the arguments after the head.
struct Scope {
    std::vector<size_t> variables;
    std::vector<size_t> inside;
};

Scope scopeOf(const std::string& verb, size_t count)
{
    static const char* const oneVariable[] = {
        "sum",      "product",  "lsum",     "integrate", "defint",   "ldefint",  "tldefint", "risch",
        "romberg",  "quad_qag", "quad_qags", "quad_qagi", "quad_qagp", "quad_qawc", "quad_qawf", "quad_qawo",
        "quad_qaws", "limit",   "tlimit",   "gruntz",    "kx_value_at", "kx_solve",
    };
    Scope scope;
    for (const char* name : oneVariable)
        if (verb == name && count >= 2)
            return {{1}, {0}};
    if (verb == "makelist" && count >= 3)
        return {{1}, {0}};
    if ((verb == "kx_free" || verb == "kx_sum") && count == 2)
        return {{0}, {1}};
    if (verb == "lambda" && count >= 2) {
        scope.variables.push_back(0);
        for (size_t i = 1; i < count; ++i)
            scope.inside.push_back(i);
    } else if (verb == "diff" && count >= 2) {
        scope.inside.push_back(0);
        for (size_t i = 1; i < count; i += 2)
            scope.variables.push_back(i);
    } else if (verb == "create_list" && count >= 3) {
        // A later list may depend on the earlier variables.
        scope.inside.push_back(0);
        for (size_t i = 1; i < count; i += 2) {
            scope.variables.push_back(i);
            if (i + 3 < count)
                scope.inside.push_back(i + 3);
        }
    }
    return scope;
}

bool contains(const std::vector<size_t>& indices, size_t index)
{
    return std::find(indices.begin(), indices.end(), index) != indices.end();
}

bool isMinusInfinity(ScriptNode* node)
{
    auto* negation = dynamic_cast<ScriptNegationObject*>(node);
    return negation && symbolText(argAt(negation, 0)) == "kxInfinity";
}

} // namespace

bool MathMaximaMaker::Request::isBound(const std::string& name) const
{
    return std::find(bound.begin(), bound.end(), name) != bound.end();
}

void MathMaximaMaker::Request::refuse(MaximaAllowList::Refusal::Kind kind, const std::string& what,
                                      MaximaAllowList::Cause cause)
{
    if (refusal)
        return;
    refusal.kind = kind;
    refusal.what = what;
    refusal.cause = cause;
}

MathMaximaMaker::MathMaximaMaker(bool translate, int bindingLevel)
    : own_(std::make_unique<Request>()), request_(own_.get()), bindingLevel_(bindingLevel)
{
    own_->translate = translate;
}

MathMaximaMaker::MathMaximaMaker(Request* request, int bindingLevel)
    : request_(request), bindingLevel_(bindingLevel)
{}

MathMaximaMaker::~MathMaximaMaker() = default;

MathMaximaMaker::Written MathMaximaMaker::request(ScriptNode* tree, Request& request)
{
    MathMaximaMaker maker(&request, kFree);
    if (tree)
        tree->accept(&maker);
    return {maker.text_, request.refusal, request.packages};
}

MathMaximaMaker::Written MathMaximaMaker::request(ScriptNode* tree, bool translate)
{
    Request request;
    request.translate = translate;
    if (auto* function = dynamic_cast<ScriptFunctionObject*>(tree)) {
        ScriptNode* head = function->getHead();
        if (startsWith(symbolText(head), MaximaAllowList::kReservedPrefix))
            request.trusted.insert(head);
    }
    return MathMaximaMaker::request(tree, request);
}

std::string MathMaximaMaker::write(ScriptNode* tree, bool translate)
{
    return request(tree, translate).text;
}

std::string MathMaximaMaker::writeAsRead(ScriptNode* tree)
{
    Request request;
    request.names = Names::AsRead;
    request.nouns = true;
    return MathMaximaMaker::request(tree, request).text;
}

bool MathMaximaMaker::isIdentifier(const std::string& name)
{
    if (name.empty() || !isNameStart(name[0]))
        return false;
    for (char c : name)
        if (!isNamePart(c))
            return false;
    return true;
}

// Digits with an optional point, and an optional exponent marked e, E, b or B.
bool MathMaximaMaker::isNumber(const std::string& text)
{
    size_t i = 0;
    size_t digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'b' || text[i] == 'B')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        size_t start = i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            ++i;
        if (i == start)
            return false;
    }
    return i == text.size();
}

// Maxima strings take a backslash before '"' and '\'; control characters
// (line ends among them) become blanks so the request stays one line.
std::string MathMaximaMaker::quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
        out += c;
    }
    return out + "\"";
}

// Maxima reads a backslash inside a string as taking the next character
// literally, and "/*" outside one as the start of a comment, in which quotes
// count for nothing: text the writer never writes. So a comment, like a
// statement end, the Lisp escape "?", an assignment's ":", a backslash, the
// quote-quote that evaluates while reading, or any byte outside the writer's
// alphabet, makes the text something else than one expression.
bool MathMaximaMaker::isSingleExpression(const std::string& request)
{
    bool inString = false;
    for (size_t i = 0; i < request.size(); ++i) {
        const char c = request[i];
        if (inString) {
            if (c == '\n' || c == '\r' || c == '\0')
                return false;
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
            continue;
        }
        if (c == '/' && i + 1 < request.size() && request[i + 1] == '*')
            return false;
        if (c == '\'' && i + 1 < request.size() && request[i + 1] == '\'')
            return false;
        if (!isNamePart(c) && c != ' ' && (c == '\0' || std::strchr("+-*/^.,()[]{}=<>#!'", c) == nullptr))
            return false;
    }
    return !inString;
}

std::string MathMaximaMaker::defaultVariable()
{
    auto* symbol = dynamic_cast<ScriptSymbolObject*>(ScriptNameRegistry::getInstance()->get("defVar"));
    if (symbol && isIdentifier(symbol->getValue()->getText()))
        return symbol->getValue()->getText();
    return "x";
}

std::string MathMaximaMaker::valueName(const std::string& name) const
{
    if (request_->names == Names::AsRead)
        return name;
    return MaximaAllowList::valueName(name);
}

std::string MathMaximaMaker::calledName(const std::string& name) const
{
    if (request_->names == Names::AsRead)
        return name;
    // A parameter of a lambda called in its body is the user's variable.
    if (request_->isBound(name))
        return valueName(name);
    MaximaAllowList::Cause cause = MaximaAllowList::Cause::Programming;
    switch (MaximaAllowList::judgeCall(name, &cause)) {
    case MaximaAllowList::Call::AsItIs:
        if (const char* package = MaximaAllowList::packageOf(name); package && MaximaAllowList::isMathFunction(name))
            request_->packages.insert(package);
        return name;
    case MaximaAllowList::Call::Private: return MaximaAllowList::privateName(name);
    case MaximaAllowList::Call::Refused: break;
    }
    request_->refuse(MaximaAllowList::Refusal::Kind::Function, name, cause);
    return "unknown";
}

void MathMaximaMaker::operand(ScriptNode* node, int level)
{
    MathMaximaMaker maker(request_, level);
    if (node)
        node->accept(&maker);
    else
        maker.text_ = "unknown";
    text_ += maker.text_;
}

void MathMaximaMaker::operandBinding(ScriptNode* node, int level, const std::vector<std::string>& names)
{
    std::vector<std::string>& bound = request_->bound;
    bound.insert(bound.end(), names.begin(), names.end());
    operand(node, level);
    bound.resize(bound.size() - names.size());
}

void MathMaximaMaker::joined(ScriptNode* composite, const char* separator, int level)
{
    bool first = true;
    for (ScriptNode* arg : argsOf(composite)) {
        if (!first)
            text_ += separator;
        operand(arg, level);
        first = false;
    }
}

void MathMaximaMaker::rows(const char* head, ScriptNode* composite)
{
    text_ += head;
    bool first = true;
    for (ScriptNode* row : argsOf(composite)) {
        if (!first)
            text_ += ",";
        text_ += "[";
        joined(row, ",", kFree);
        text_ += "]";
        first = false;
    }
    text_ += ")";
}

void MathMaximaMaker::open(int threshold)
{
    if (bindingLevel_ >= threshold)
        text_ += "(";
}

void MathMaximaMaker::close(int threshold)
{
    if (bindingLevel_ >= threshold)
        text_ += ")";
}

std::string MathMaximaMaker::construct(const char* verb) const
{
    return (request_->nouns ? "'" : "") + std::string(verb) + "(";
}

void MathMaximaMaker::visitScriptNode(ScriptNode*)
{
    text_ += "unknown";
}

void MathMaximaMaker::visitAtom(ScriptAtom* node)
{
    const std::string& name = node->getName()->getText();
    text_ += isIdentifier(name) ? name : "unknown";
}

// A request is one line, so a line end inside a string reaches Maxima as
// ascii(10) between the string's lines. Maxima calls a text in a function's
// place as the function it names ("f"(x) is f(x)), and a function that takes
// another (sublist, sort, map ...) may be handed one: a text naming a
// function a document may not call, or a helper of the rule file's, is
// refused.
void MathMaximaMaker::visitLiteral(ScriptLiteralObject* node)
{
    const std::string& text = node->getValue()->getText();
    if (request_->names == Names::Judged && request_->plot && !request_->trusted.count(node))
        request_->refuse(MaximaAllowList::Refusal::Kind::TextInPlot, text);
    if (request_->names == Names::Judged && !request_->trusted.count(node)
        && (startsWith(text, MaximaAllowList::kReservedPrefix)
            || (MaximaAllowList::isBuiltinFunction(text) && !MaximaAllowList::isMathFunction(text))))
        request_->refuse(MaximaAllowList::Refusal::Kind::Text, text);
    if (text.find('\n') == std::string::npos) {
        text_ += quoted(text);
        return;
    }
    text_ += "sconcat(";
    size_t from = 0;
    for (size_t end = text.find('\n'); ; end = text.find('\n', from)) {
        text_ += quoted(text.substr(from, end == std::string::npos ? std::string::npos : end - from));
        if (end == std::string::npos)
            break;
        text_ += ",ascii(10),";
        from = end + 1;
    }
    text_ += ")";
}

void MathMaximaMaker::visitNumber(ScriptNumberObject* node)
{
    const std::string& number = node->getValue()->getText();
    text_ += isNumber(number) ? number : quoted(number);
}

// The translate setting makes a free e or i the constant; a bound one (the
// index of a sum, a lambda's parameter) and every place that refers to it
// keep the name.
void MathMaximaMaker::visitSymbol(ScriptSymbolObject* node)
{
    const std::string& name = node->getValue()->getText();
    const bool free = !request_->isBound(name);
    if (name == "otherwise")
        text_ += "true";
    else if (name == "kxInfinity")
        text_ += "inf";
    else if (name == "kxPi")
        text_ += "%pi";
    else if (name == "kxI")
        text_ += "%i";
    else if (name == "kxE")
        text_ += "%e";
    else if (request_->translate && free && name == "e")
        text_ += "%e";
    else if (request_->translate && free && name == "i")
        text_ += "%i";
    else if (request_->trusted.count(node) && isIdentifier(name))
        text_ += name;
    else if (name.size() > 1 && name[0] == '\'' && isIdentifier(name.substr(1)))
        text_ += "'" + valueName(name.substr(1)); // a quoted name, as Maxima printed it
    else
        text_ += isIdentifier(name) ? valueName(name) : quoted(name);
}

void MathMaximaMaker::visitListObject(ScriptListObject* node)
{
    text_ += "[";
    joined(node, ",", kFree);
    text_ += "]";
}

void MathMaximaMaker::visitGroup(ScriptGroupObject* node)
{
    text_ += "(";
    std::vector<ScriptNode*> args = argsOf(node);
    if (!args.empty() && args[0])
        args[0]->accept(this);
    text_ += ")";
}

void MathMaximaMaker::visitMarker(ScriptMarkerObject* node)
{
    text_ += "(";
    std::vector<ScriptNode*> args = argsOf(node);
    if (!args.empty() && args[0])
        args[0]->accept(this);
    text_ += ")";
}

// As the base of a power or a factorial's operand the negation is enclosed,
// so that Maxima reads (-a)^2 and not the negative of a square. Minus
// infinity is written as Maxima's own minf, the form its answers hold:
// Maxima keeps -inf as a product, which is not equal to minf.
void MathMaximaMaker::visitNegation(ScriptNegationObject* node)
{
    if (isMinusInfinity(node)) {
        text_ += "minf";
        return;
    }
    open(kPower);
    text_ += "-(";
    std::vector<ScriptNode*> args = argsOf(node);
    if (!args.empty() && args[0])
        args[0]->accept(this);
    text_ += ")";
    close(kPower);
}

void MathMaximaMaker::visitFunction(ScriptFunctionObject* node)
{
    std::vector<ScriptNode*> args = argsOf(node);
    if (args.empty()) {
        text_ += "unknown";
        return;
    }
    auto* head = dynamic_cast<ScriptSymbolObject*>(args[0]);
    if (head && operatorForm(head->getValue()->getText(), std::vector<ScriptNode*>(args.begin() + 1, args.end())))
        return;
    // The outermost refused function is the one the user is told of.
    if (head && !request_->trusted.count(head) && isIdentifier(head->getValue()->getText()))
        calledName(head->getValue()->getText());
    MaximaFunctionBuilder builder(arguments(args[0], std::vector<ScriptNode*>(args.begin() + 1, args.end())),
                                  request_);
    args[0]->accept(&builder);
    text_ += builder.text();
}

// The argument text of an application. The variables a function of Maxima's
// binds are bound while its variables and the arguments they are bound in are
// written; the function the rule file's cell helpers apply is a called name.
std::string MathMaximaMaker::arguments(ScriptNode* head, const std::vector<ScriptNode*>& args)
{
    MathMaximaMaker text(request_, kFree);
    if (args.size() == 1 && dynamic_cast<ScriptGroupObject*>(args[0])) {
        std::vector<ScriptNode*> content = argsOf(args[0]);
        if (!content.empty() && content[0])
            content[0]->accept(&text);
        return text.text_;
    }
    std::string verb = symbolText(head);
    if (!verb.empty() && verb[0] == '\'')
        verb.erase(0, 1);
    const bool trustedHelper = request_->trusted.count(head) > 0;
    // A user's function of the same name binds nothing of Maxima's.
    Scope scope;
    if (trustedHelper || (request_->names == Names::AsRead || MaximaAllowList::isMathFunction(verb)))
        scope = scopeOf(verb, args.size());
    std::vector<std::string> names;
    for (size_t index : scope.variables)
        if (index < args.size())
            boundNames(args[index], names);
    const bool appliesFunction = trustedHelper && (verb == "kx_cells" || verb == "kx_table_values");
    for (size_t i = 0; i < args.size(); ++i) {
        if (i > 0)
            text.text_ += ",";
        if (appliesFunction && i == 0 && symbolNode(args[0]) && isIdentifier(symbolText(args[0])))
            text.text_ += calledName(symbolText(args[0]));
        else if (contains(scope.variables, i) || contains(scope.inside, i))
            text.operandBinding(args[i], kFree, names);
        else
            text.operand(args[i], kFree);
    }
    return text.text_;
}

bool MathMaximaMaker::operatorForm(const std::string& name, const std::vector<ScriptNode*>& args)
{
    if (name == "and" && args.size() >= 2) {
        open(kLogic);
        for (size_t i = 0; i < args.size(); ++i) {
            if (i > 0)
                text_ += " and ";
            operand(args[i], kLogic);
        }
        close(kLogic);
        return true;
    }
    if (name == "not" && args.size() == 1) {
        open(kLogic);
        text_ += "not ";
        operand(args[0], kLogic);
        close(kLogic);
        return true;
    }
    if (name == "^^" && args.size() == 2) {
        open(kPowerBase);
        operand(args[0], kPowerBase);
        text_ += "^^";
        operand(args[1], kPower);
        close(kPowerBase);
        return true;
    }
    if (name == "!!" && args.size() == 1) {
        open(kPowerBase);
        operand(args[0], kPowerBase);
        text_ += "!!";
        close(kPowerBase);
        return true;
    }
    return false;
}

void MathMaximaMaker::visitAbsoluteValue(ScriptAbsoluteValueObject* node)
{
    text_ += "abs(";
    operand(argsOf(node).empty() ? nullptr : argsOf(node)[0], kFree);
    text_ += ")";
}

void MathMaximaMaker::visitFactorial(ScriptFactorialObject* node)
{
    // (n!)! is not n!!, the double factorial.
    std::vector<ScriptNode*> args = argsOf(node);
    open(kPowerBase);
    operand(args.empty() ? nullptr : args[0], kPowerBase);
    text_ += "!";
    close(kPowerBase);
}

void MathMaximaMaker::visitSqrt(ScriptSqrtObject* node)
{
    std::vector<ScriptNode*> args = argsOf(node);
    text_ += "sqrt(";
    operand(args.empty() ? nullptr : args[0], kFree);
    text_ += ")";
}

void MathMaximaMaker::visitRoot(ScriptRootObject* node)
{
    std::vector<ScriptNode*> args = argsOf(node);
    open(kPowerBase);
    operand(args.size() > 0 ? args[0] : nullptr, kPowerBase);
    text_ += "^(1/";
    operand(args.size() > 1 ? args[1] : nullptr, kQuotient);
    text_ += ")";
    close(kPowerBase);
}

void MathMaximaMaker::visitExponent(ScriptExponentObject* node)
{
    std::vector<ScriptNode*> args = argsOf(node);
    ScriptNode* base = args.size() > 0 ? args[0] : nullptr;
    open(kPowerBase);
    operand(base, kPowerBase);
    text_ += dynamic_cast<ScriptMatrixObject*>(base) ? "^^" : "^";
    operand(args.size() > 1 ? args[1] : nullptr, kPower);
    close(kPowerBase);
}

void MathMaximaMaker::visitSubscript(ScriptSubscriptObject* node)
{
    // An index binds tighter than any operator: (a+b)[1].
    std::vector<ScriptNode*> args = argsOf(node);
    operand(args.empty() ? nullptr : args[0], kPowerBase);
    text_ += "[";
    operand(args.size() > 1 ? args[1] : nullptr, kFree);
    for (size_t i = 2; i < args.size(); ++i) {
        text_ += ",";
        operand(args[i], kFree);
    }
    text_ += "]";
}

void MathMaximaMaker::visitFraction(ScriptFractionObject* node)
{
    std::vector<ScriptNode*> args = argsOf(node);
    open(kQuotient);
    operand(args.size() > 0 ? args[0] : nullptr, kQuotient);
    text_ += "/";
    operand(args.size() > 1 ? args[1] : nullptr, kQuotient);
    close(kQuotient);
}

void MathMaximaMaker::visitComparison(ScriptComparisonObject* node)
{
    static const char* const operators[] = {"=", "<", "<=", ">", ">=", "#"};
    std::string op = node->getOperator();
    bool known = false;
    for (const char* allowed : operators)
        known = known || op == allowed;
    if (!known) {
        text_ += "unknown";
        return;
    }
    std::vector<ScriptNode*> args = argsOf(node);
    open(kRelationSide);
    operand(args.size() > 0 ? args[0] : nullptr, kRelationSide);
    text_ += op;
    operand(args.size() > 1 ? args[1] : nullptr, kRelationSide);
    close(kRelationSide);
}

void MathMaximaMaker::visitSum(ScriptSumObject* node)
{
    open(kTerm);
    bool first = true;
    for (ScriptNode* term : argsOf(node)) {
        if (!first && (!dynamic_cast<ScriptNegationObject*>(term) || isMinusInfinity(term)))
            text_ += "+";
        operand(term, kTerm);
        first = false;
    }
    close(kTerm);
}

// Maxima reads a*b/c as (a*b)/c: a quotient after the first factor is
// enclosed, so that Maxima's tree is the document's.
void MathMaximaMaker::visitProduct(ScriptProductObject* node)
{
    open(kQuotient);
    bool first = true;
    for (ScriptNode* factor : argsOf(node)) {
        if (!first)
            text_ += "*";
        operand(factor, first ? kFactor : kQuotient);
        first = false;
    }
    close(kQuotient);
}

// Maxima binds "." tighter than "*" and "/": a product or a quotient as a
// factor is enclosed.
void MathMaximaMaker::visitDot(ScriptDotObject* node)
{
    open(kQuotient);
    joined(node, " . ", kQuotient);
    close(kQuotient);
}

void MathMaximaMaker::visitOr(ScriptOrObject* node)
{
    open(kLogic);
    joined(node, " or ", kLogic);
    close(kLogic);
}

void MathMaximaMaker::visitEqnSet(ScriptEqnSetObject* node)
{
    text_ += "kx_eqnset(";
    joined(node, ",", kFree);
    text_ += ")";
}

void MathMaximaMaker::visitLimit(ScriptLimitObject* node)
{
    std::vector<ScriptNode*> args = argsOf(node);
    auto* parameters = args.size() > 1 ? dynamic_cast<ScriptLimitParametersObject*>(args[1]) : nullptr;
    if (!parameters) {
        text_ += "unknown";
        return;
    }
    std::vector<ScriptNode*> params = argsOf(parameters);
    std::vector<std::string> variable;
    boundNames(params.size() > 0 ? params[0] : nullptr, variable);
    text_ += construct("limit");
    operandBinding(args[0], kFree, variable);
    text_ += ",";
    operandBinding(params.size() > 0 ? params[0] : nullptr, kFree, variable);
    text_ += ",";
    operand(params.size() > 1 ? params[1] : nullptr, kFree);
    ScriptAtom* direction = parameters->getDirection();
    if (direction && direction == ScriptAtom::aboveNode)
        text_ += ",plus";
    else if (direction && direction == ScriptAtom::belowNode)
        text_ += ",minus";
    text_ += ")";
}

void MathMaximaMaker::visitDerivative(ScriptDerivativeObject* node)
{
    std::vector<ScriptNode*> args = argsOf(node);
    std::vector<std::string> variable;
    boundNames(args.size() > 1 ? args[1] : nullptr, variable);
    text_ += construct("diff");
    for (size_t i = 0; i < 3; ++i) {
        if (i > 0)
            text_ += ",";
        operandBinding(i < args.size() ? args[i] : nullptr, kFree,
                       i < 2 ? variable : std::vector<std::string>());
    }
    text_ += ")";
}

void MathMaximaMaker::visitPrime(ScriptPrimeObject* node)
{
    std::vector<ScriptNode*> args = argsOf(node);
    const std::string variable = defaultVariable();
    text_ += construct("diff");
    operandBinding(args.size() > 0 ? args[0] : nullptr, kFree, {variable});
    text_ += "," + valueName(variable) + ",";
    operand(args.size() > 1 ? args[1] : nullptr, kFree);
    text_ += ")";
}

void MathMaximaMaker::visitPartial(ScriptPartialDerivativeObject* node)
{
    std::vector<ScriptNode*> args = argsOf(node);
    std::vector<std::string> variables;
    if (args.size() > 1)
        for (ScriptNode* pair : argsOf(args[1]))
            boundNames(argAt(pair, 0), variables);
    text_ += construct("diff");
    operandBinding(args.size() > 0 ? args[0] : nullptr, kFree, variables);
    if (args.size() > 1) {
        for (ScriptNode* pair : argsOf(args[1])) {
            std::vector<ScriptNode*> parts = argsOf(pair);
            text_ += ",";
            operandBinding(parts.size() > 0 ? parts[0] : nullptr, kFree, variables);
            text_ += ",";
            operand(parts.size() > 1 ? parts[1] : nullptr, kFree);
        }
    }
    text_ += ")";
}

// The variable of an integral or a sum is bound in the integrand or the
// summand; the bounds stand outside.
void MathMaximaMaker::visitIntegral(ScriptIntegralObject* node)
{
    std::vector<ScriptNode*> args = argsOf(node);
    std::vector<std::string> variable;
    boundNames(args.size() > 1 ? args[1] : nullptr, variable);
    text_ += construct("integrate");
    for (size_t i = 0; i < args.size(); ++i) {
        if (i > 0)
            text_ += ",";
        operandBinding(args[i], kFree, i < 2 ? variable : std::vector<std::string>());
    }
    text_ += ")";
}

void MathMaximaMaker::visitSummation(ScriptSummationObject* node)
{
    std::vector<ScriptNode*> args = argsOf(node);
    std::vector<std::string> index;
    boundNames(args.size() > 1 ? args[1] : nullptr, index);
    text_ += construct("sum");
    for (size_t i = 0; i < args.size(); ++i) {
        if (i > 0)
            text_ += ",";
        operandBinding(args[i], kFree, i < 2 ? index : std::vector<std::string>());
    }
    text_ += ")";
}

void MathMaximaMaker::visitMatrix(ScriptMatrixObject* node)
{
    rows("matrix(", node);
}

void MathMaximaMaker::visitTable(ScriptTableObject* node)
{
    rows("kx_table(", node);
}

void MathMaximaMaker::visitTwoDTable(ScriptTwoDTableObject* node)
{
    text_ += "kx_two_d_table(";
    joined(node, ",", kFree);
    text_ += ")";
}

void MathMaximaMaker::visitPiecewise(ScriptPiecewiseObject* node)
{
    rows("kx_piecewise(", node);
}

// The else part reaches as far as Maxima reads it, so the whole form is
// enclosed wherever anything stands beside it.
void MathMaximaMaker::visitIfObject(ScriptIfExpression* node)
{
    open(kLogic);
    text_ += "if ";
    operand(node->getCondition(), kFree);
    text_ += " then ";
    operand(node->getThen(), kFree);
    // A chain of conditions is written as Maxima prints it, with elseif.
    ScriptIfExpression* chained = dynamic_cast<ScriptIfExpression*>(node->getElse());
    while (chained) {
        text_ += " elseif ";
        operand(chained->getCondition(), kFree);
        text_ += " then ";
        operand(chained->getThen(), kFree);
        node = chained;
        chained = dynamic_cast<ScriptIfExpression*>(node->getElse());
    }
    // Maxima prints a missing else part as nothing, and reads nothing as
    // else false.
    auto* otherwise = dynamic_cast<ScriptSymbolObject*>(node->getElse());
    if (!otherwise || otherwise->getValue()->getText() != "false") {
        text_ += " else ";
        operand(node->getElse(), kFree);
    }
    close(kLogic);
}
