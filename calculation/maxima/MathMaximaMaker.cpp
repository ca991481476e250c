// Maxima's one-dimensional input for each node kind, with parentheses by
// binding level.
#include "calculation/maxima/MathMaximaMaker.h"

#include "calculation/ScriptArguments.h"
#include "calculation/maxima/MaximaConstructNames.h"
#include "calculation/maxima/MaximaFunctionBuilder.h"
#include "mathmodel/ScriptAbsoluteValueObject.h"
#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptCalculationObject.h"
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

std::string unquoted(std::string name)
{
    if (!name.empty() && name[0] == '\'')
        name.erase(0, 1);
    return name;
}

// The names a variable place binds: a symbol; the symbols of a list (a
// lambda's parameters, solve's unknowns), of which a point and an order
// ([x, a, n] of taylor) are not; the variables of an unknown function f(x)
// (desolve) or of an indexed unknown a[n] (solve_rec).
void boundNames(ScriptNode* place, std::vector<std::string>& names)
{
    if (auto* symbol = symbolNode(place)) {
        names.push_back(unquoted(symbol->getValue()->getText()));
        return;
    }
    if (dynamic_cast<ScriptListObject*>(place)) {
        std::vector<ScriptNode*> items = argsOf(place);
        if (items.size() == 3 && symbolNode(items[0]) && dynamic_cast<ScriptNumberObject*>(items[2])) {
            boundNames(items[0], names);
            return;
        }
        for (ScriptNode* item : items)
            boundNames(item, names);
        return;
    }
    if (dynamic_cast<ScriptFunctionObject*>(place) || dynamic_cast<ScriptSubscriptObject*>(place)) {
        std::vector<ScriptNode*> parts = argsOf(place);
        for (size_t i = 1; i < parts.size(); ++i)
            if (symbolNode(parts[i]))
                boundNames(parts[i], names);
    }
}

// Which arguments of one of Maxima's functions (or of the rule file's
// helpers) are variables the function binds, and in which arguments they are
// bound; indices count the arguments after the head. The variables of some
// hold what the function hands them (a lambda's parameters, makelist's
// variable over a list).
struct Scope {
    std::vector<size_t> variables;
    std::vector<size_t> inside;
    bool holds = false;
};

Scope scopeOf(const std::string& verb, size_t count)
{
    // The variable is the second argument and bound in the first: sums,
    // integrals, limits, transforms, series, solvers, numerical methods, and
    // the functions of polynomials in a variable.
    static const char* const secondInFirst[] = {
        "sum",         "product",        "integrate",        "defint",         "ldefint",
        "tldefint",    "risch",          "romberg",          "quad_qag",       "quad_qags",
        "quad_qagi",   "quad_qagp",      "quad_qawc",        "quad_qawf",      "quad_qawo",
        "quad_qaws",   "limit",          "tlimit",           "gruntz",         "nusum",
        "unsum",       "taylor",         "powerseries",      "laplace",        "ilt",
        "specint",     "fourier",        "fourint",          "fourintcos",     "fourintsin",
        "foursin",     "fourcos",        "totalfourier",     "fourexpand",     "solve",
        "algsys",      "linsolve",       "eliminate",        "fourier_elim",   "to_poly_solve",
        "find_root",   "bf_find_root",   "newton",           "mnewton",        "desolve",
        "funcsolve",   "solve_rec",      "solve_rec_rat",    "coeff",          "ratcoef",
        "hipow",       "lopow",          "bothcoef",         "partfrac",       "horner",
        "ratdiff",     "polydecomp",     "hessian",          "jacobian",       "lbfgs",
        "fmin_cobyla", "bf_fmin_cobyla", "minpack_lsquares", "minpack_solve",  "rk",
        "absint",      "changevar",      "wronskian",        "zeilberger",     "Zeilberger",
        "Gosper",      "GosperSum",      "parGosper",        "AntiDifference", "simplify_sum",
        "kx_value_at", "kx_solve",
    };
    Scope scope;
    if (count < 2)
        return scope;
    if ((verb == "find_root" || verb == "bf_find_root" || verb == "romberg") && count == 3)
        return scope; // the form with a function: no variable
    for (const char* name : secondInFirst)
        if (verb == name)
            return {{1}, {0}, false};
    if (verb == "ode2" || verb == "odelin" || verb == "contrib_ode" || verb == "derivdegree")
        return {{1, 2}, {0}, false};
    if (verb == "implicit_derivative")
        return {{1, 3}, {0}, false};
    if (verb == "augmented_lagrangian_method")
        return {{1}, {0, 2}, false};
    if (verb == "lsum" || (verb == "makelist" && count >= 3) || verb == "makeset")
        return {{1}, {0}, true};
    if ((verb == "kx_free" || verb == "kx_sum") && count == 2)
        return {{0}, {1}, false};
    if (verb == "lambda") {
        scope.variables.push_back(0);
        for (size_t i = 1; i < count; ++i)
            scope.inside.push_back(i);
        scope.holds = true;
    } else if (verb == "diff") {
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
        scope.holds = true;
    }
    return scope;
}

bool contains(const std::vector<size_t>& indices, size_t index)
{
    return std::find(indices.begin(), indices.end(), index) != indices.end();
}

// Whether Maxima reads the number (isNumber's form) as a float beyond the
// largest double, 1.7976931348623157e308: the power of ten of its first
// significant digit, and those digits, decide it, whatever the locale.
bool beyondDoubles(const std::string& number)
{
    if (number.find_first_of(".eE") == std::string::npos || number.find_first_of("bB") != std::string::npos)
        return false; // an exact integer, or a bigfloat
    const size_t exponentAt = number.find_first_of("eE");
    const std::string mantissa = number.substr(0, exponentAt);
    long long exponent = 0;
    if (exponentAt != std::string::npos) {
        size_t i = exponentAt + 1;
        const bool negative = i < number.size() && number[i] == '-';
        if (i < number.size() && (number[i] == '-' || number[i] == '+'))
            ++i;
        for (; i < number.size(); ++i)
            exponent = std::min(exponent * 10 + (number[i] - '0'), 1000000000000LL);
        if (negative)
            exponent = -exponent;
    }
    const size_t point = mantissa.find('.');
    const std::string whole = mantissa.substr(0, point);
    const std::string digits = whole + (point == std::string::npos ? "" : mantissa.substr(point + 1));
    const size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return false; // zero
    const long long power =
        static_cast<long long>(whole.size()) - 1 - static_cast<long long>(first) + exponent;
    if (power != 308)
        return power > 308;
    return digits.substr(first) > "17976931348623158";
}

bool isMinusInfinity(ScriptNode* node)
{
    auto* negation = dynamic_cast<ScriptNegationObject*>(node);
    return negation && symbolText(argAt(negation, 0)) == "kxInfinity";
}

bool isLambda(ScriptNode* node)
{
    auto* function = dynamic_cast<ScriptFunctionObject*>(node);
    return function && symbolText(function->getHead()) == "lambda";
}

// The constructs of calculus a rule's own computation works out: the
// rule file's helpers evaluate the construct they are handed.
bool computesItsConstruct(const std::string& helper)
{
    return helper == "kx_free" || helper == "kx_sum";
}

// The helpers whose answer is a value of everything they are handed (a
// decimal value, whether an equation holds): an integral, sum, limit or
// derivative the document shows is worked out inside them.
bool worksOutEverything(const std::string& helper)
{
    return helper == "kx_numeric" || helper == "kx_check";
}

bool isConstruct(ScriptNode* node)
{
    return dynamic_cast<ScriptDerivativeObject*>(node) || dynamic_cast<ScriptPrimeObject*>(node)
           || dynamic_cast<ScriptPartialDerivativeObject*>(node) || dynamic_cast<ScriptIntegralObject*>(node)
           || dynamic_cast<ScriptSummationObject*>(node) || dynamic_cast<ScriptLimitObject*>(node);
}

// The names the node binds in its child at the index (argsOf order), for
// boundAround.
void bindsInChild(ScriptNode* node, size_t child, std::vector<std::string>& names)
{
    std::vector<ScriptNode*> args = argsOf(node);
    if (dynamic_cast<ScriptSummationObject*>(node) || dynamic_cast<ScriptIntegralObject*>(node)
        || dynamic_cast<ScriptDerivativeObject*>(node)) {
        if (child < 2 && args.size() > 1)
            boundNames(args[1], names);
    } else if (dynamic_cast<ScriptLimitObject*>(node)) {
        auto* parameters = args.size() > 1 ? dynamic_cast<ScriptLimitParametersObject*>(args[1]) : nullptr;
        if (child == 0 && parameters)
            boundNames(argAt(parameters, 0), names);
    } else if (dynamic_cast<ScriptPartialDerivativeObject*>(node)) {
        if (child == 0 && args.size() > 1)
            for (ScriptNode* pair : argsOf(args[1]))
                boundNames(argAt(pair, 0), names);
    } else if (dynamic_cast<ScriptPrimeObject*>(node)) {
        if (child == 0)
            names.push_back(MathMaximaMaker::defaultVariable());
    } else if (auto* function = dynamic_cast<ScriptFunctionObject*>(node)) {
        if (child == 0 || args.empty())
            return;
        const Scope scope = scopeOf(unquoted(symbolText(function->getHead())), args.size() - 1);
        if (!contains(scope.variables, child - 1) && !contains(scope.inside, child - 1))
            return;
        for (size_t index : scope.variables)
            if (index + 1 < args.size())
                boundNames(args[index + 1], names);
    }
}

bool pathTo(ScriptNode* node, ScriptNode* selected, std::vector<std::string>& names, int depth)
{
    if (node == selected)
        return true;
    // Trees are shallow; the limit only guards against a cycle.
    if (!node || depth > 10000)
        return false;
    std::vector<ScriptNode*> args = argsOf(node);
    for (size_t i = 0; i < args.size(); ++i) {
        std::vector<std::string> inner;
        if (pathTo(args[i], selected, inner, depth + 1)) {
            bindsInChild(node, i, names);
            names.insert(names.end(), inner.begin(), inner.end());
            return true;
        }
    }
    return false;
}

} // namespace

std::vector<std::string> MathMaximaMaker::boundAround(ScriptNode* whole, ScriptNode* selected)
{
    std::vector<std::string> names;
    if (!pathTo(whole, selected, names, 0))
        names.clear();
    return names;
}

bool MathMaximaMaker::Request::isBound(const std::string& name) const
{
    return std::find(bound.begin(), bound.end(), name) != bound.end();
}

bool MathMaximaMaker::Request::isNoun(const ScriptNode* construct) const
{
    return (nouns || keptNouns > 0) && !verbs.count(construct);
}

bool MathMaximaMaker::Request::isHolder(const std::string& name) const
{
    return std::find(holders.begin(), holders.end(), name) != holders.end();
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
    request.bound = ScriptCalculationObject::boundInComputation();
    if (auto* function = dynamic_cast<ScriptFunctionObject*>(tree)) {
        // Only a helper the rule's template names is the program's own: a
        // rule may also compute a call the document holds, whose name is the
        // user's whatever it is spelled like.
        auto* head = dynamic_cast<ScriptSymbolObject*>(function->getHead());
        const std::string helper = symbolText(head);
        if (head && head->isRulesOwn() && startsWith(helper, MaximaAllowList::kReservedPrefix)) {
            request.trusted.insert(head);
            if (worksOutEverything(helper))
                request.nouns = false;
            if (computesItsConstruct(helper))
                for (ScriptNode* argument : argsOf(function))
                    if (isConstruct(argument))
                        request.verbs.insert(argument);
        }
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
    return MaximaAllowList::isIdentifier(name);
}

bool MathMaximaMaker::isUsersName(const std::string& name)
{
    if (isIdentifier(name))
        return true;
    return !name.empty() && name[0] != '\'' && !MaximaAllowList::isMathOperatorText(name)
           && !MaximaAllowList::isForbiddenOperatorText(name);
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
    if (request_->operatorNames > 0)
        return MaximaAllowList::isMathFunction(name) && !MaximaAllowList::isRefused(name)
                   ? name
                   : MaximaAllowList::functionName(name);
    return MaximaAllowList::valueName(name);
}

// Maxima calls the function a symbol's value names, so a name whose value is
// not the writer's to judge is never written where Maxima calls it: a
// variable that holds what a function hands it is refused there, and a
// user's function has a name of its own that no value of the user's is
// ever given.
std::string MathMaximaMaker::calledName(const std::string& name) const
{
    if (request_->names == Names::AsRead)
        return name;
    if (request_->isHolder(name)) {
        request_->refuse(MaximaAllowList::Refusal::Kind::CalledVariable, name);
        return "unknown";
    }
    // Maxima's constants have no function and no value a document can give
    // them: called, they stay as they are, as in Maxima's answers that hold
    // them so.
    if (name == "%e" || name == "%i" || name == "%pi" || name == "%gamma" || name == "%phi")
        return name;
    MaximaAllowList::Cause cause = MaximaAllowList::Cause::Programming;
    switch (MaximaAllowList::judgeCall(name, &cause)) {
    case MaximaAllowList::Call::AsItIs:
        if (const char* package = MaximaAllowList::packageOf(name))
            request_->packages.insert(package);
        return name;
    case MaximaAllowList::Call::Private: return MaximaAllowList::functionName(name);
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

void MathMaximaMaker::operandBinding(ScriptNode* node, int level, const std::vector<std::string>& names,
                                     bool holding)
{
    std::vector<std::string>& bound = request_->bound;
    std::vector<std::string>& holders = request_->holders;
    bound.insert(bound.end(), names.begin(), names.end());
    if (holding)
        holders.insert(holders.end(), names.begin(), names.end());
    operand(node, level);
    bound.resize(bound.size() - names.size());
    if (holding)
        holders.resize(holders.size() - names.size());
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
    text_ += "(";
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

std::string MathMaximaMaker::construct(const char* verb, const ScriptNode* node) const
{
    return (request_->isNoun(node) ? "'" : "") + std::string(verb) + "(";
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
// ascii(10) between the string's lines.
void MathMaximaMaker::visitLiteral(ScriptLiteralObject* node)
{
    text(node->getValue()->getText(), node);
}

// Maxima reads a text where an operator stands as the operator it names
// ("+"(a, b) is a+b, and ":"(a, b) assigns), and a text may come to stand
// there in more ways than a writer can see: a text naming an operator that
// assigns, defines or groups is never sent, and where a text may stand for
// an operator, only mathematics passes.
void MathMaximaMaker::text(const std::string& text, const ScriptNode* node)
{
    const bool judged = request_->names == Names::Judged && !request_->trusted.count(node);
    if (judged && request_->plot)
        request_->refuse(MaximaAllowList::Refusal::Kind::TextInPlot, text);
    if (judged && MaximaAllowList::isForbiddenOperatorText(text))
        request_->refuse(MaximaAllowList::Refusal::Kind::Text, text);
    if (judged && (request_->mathTextOnly > 0 || request_->operatorNames > 0)
        && !MaximaAllowList::isMathOperatorText(text) && !MaximaAllowList::isPlainMathFunction(text))
        request_->refuse(MaximaAllowList::Refusal::Kind::TextAsFunction, text);
    if (text.find('\n') == std::string::npos) {
        text_ += quoted(text);
        return;
    }
    text_ += "sconcat(";
    size_t from = 0;
    for (size_t end = text.find('\n');; end = text.find('\n', from)) {
        text_ += quoted(text.substr(from, end == std::string::npos ? std::string::npos : end - from));
        if (end == std::string::npos)
            break;
        text_ += ",ascii(10),";
        from = end + 1;
    }
    text_ += ")";
}

// Maxima reads a decimal number beyond the range of its floating-point
// numbers as Lisp's infinity, which it prints as #<inf>: no number of the
// document's means that. A bigfloat (1b999) has the range of its exponent.
void MathMaximaMaker::visitNumber(ScriptNumberObject* node)
{
    const std::string& number = node->getValue()->getText();
    if (!isNumber(number)) {
        text_ += quoted(number);
        return;
    }
    if (request_->names == Names::Judged && beyondDoubles(number))
        request_->refuse(MaximaAllowList::Refusal::Kind::NumberOutOfRange, number);
    text_ += number;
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
    else if (isIdentifier(name))
        text_ += valueName(name);
    // A plot's labels would carry any other name as text.
    else if (!request_->plot && request_->names == Names::Judged && isUsersName(name))
        text_ += valueName(name);
    else
        text(name, node);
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
    const std::vector<ScriptNode*> rest(args.begin() + 1, args.end());
    if (head && operatorForm(head->getValue()->getText(), rest))
        return;
    if (head && request_->trusted.count(head) && definition(head, rest))
        return;
    // The outermost refused function is the one the user is told of.
    if (head && !request_->trusted.count(head) && isIdentifier(head->getValue()->getText()))
        calledName(head->getValue()->getText());
    // What an expression gives may be anything at all, so only a lambda the
    // writer judges is called as it stands: an application whose head is
    // another expression (f(x)(y), pderivop(f,1)(y) in Maxima's answers) is
    // written quoted, as the inert form Maxima answers for it.
    auto* subscript = dynamic_cast<ScriptSubscriptObject*>(args[0]);
    const bool inert = request_->names == Names::Judged
                       && ((dynamic_cast<ScriptFunctionObject*>(args[0]) && !isLambda(args[0]))
                           || (subscript && !isUsersName(unquoted(symbolText(argAt(subscript, 0))))));
    // A second evaluation of the value would call what the expression gives.
    if (inert && request_->evaluatedAgain > 0)
        request_->refuse(MaximaAllowList::Refusal::Kind::EvaluatedTwice, request_->evaluatingAgain);
    MaximaFunctionBuilder builder(arguments(args[0], rest), request_);
    args[0]->accept(&builder);
    text_ += inert ? "'(" + builder.text() + ")" : builder.text();
}

// Define in the engine: the target is the user's private name whatever it is
// spelled like (a mathematical function's name, one of Maxima's values such
// as %c), so a definition never changes what Maxima's names mean; a lambda
// the writer judged also becomes the user's function of that name.
bool MathMaximaMaker::definition(ScriptNode* head, const std::vector<ScriptNode*>& args)
{
    if (request_->names != Names::Judged || symbolText(head) != "kx_define" || args.size() != 2)
        return false;
    const std::string name = symbolText(args[0]);
    if (!isUsersName(name)) {
        request_->refuse(MaximaAllowList::Refusal::Kind::Target, writeAsRead(args[0]));
        text_ += "unknown";
        return true;
    }
    // Every later e or i of the document goes as the constant.
    if (request_->translate && (name == "e" || name == "i")) {
        request_->refuse(MaximaAllowList::Refusal::Kind::ConstantTarget, name);
        text_ += "unknown";
        return true;
    }
    text_ += "kx_define(" + MaximaAllowList::privateName(name) + ",";
    operand(args[1], kFree);
    if (isLambda(args[1]))
        text_ += ",'" + MaximaAllowList::functionName(name);
    text_ += ")";
    return true;
}

// The argument text of an application. The variables a function of Maxima's
// binds are bound while its variables and the arguments they are bound in are
// written; an argument that stands for a function or an operator is judged
// for that (MaximaAllowList::placeOf).
std::string MathMaximaMaker::arguments(ScriptNode* head, const std::vector<ScriptNode*>& args)
{
    MathMaximaMaker text(request_, kFree);
    if (args.size() == 1 && dynamic_cast<ScriptGroupObject*>(args[0])) {
        std::vector<ScriptNode*> content = argsOf(args[0]);
        if (!content.empty() && content[0])
            content[0]->accept(&text);
        return text.text_;
    }
    const std::string verb = unquoted(symbolText(head));
    const bool trustedHelper = request_->trusted.count(head) > 0;
    // A user's function of the same name binds nothing of Maxima's.
    const bool maximas =
        trustedHelper || request_->names == Names::AsRead || MaximaAllowList::isMathFunction(verb);
    Scope scope;
    if (maximas)
        scope = scopeOf(verb, args.size());
    std::vector<std::string> names;
    for (size_t index : scope.variables)
        if (index < args.size())
            boundNames(args[index], names);
    // The rule file's cell helpers apply the function their rule names.
    const bool appliesFunction = trustedHelper && (verb == "kx_cells" || verb == "kx_table_values");
    const bool keepsNouns = maximas && !trustedHelper && MaximaAllowList::readsDerivativesOfNames(verb);
    if (keepsNouns)
        ++request_->keptNouns;
    const bool evaluatesAgain = maximas && !trustedHelper && MaximaAllowList::evaluatesValueAgain(verb);
    const std::string outerAgain = request_->evaluatingAgain;
    if (evaluatesAgain) {
        ++request_->evaluatedAgain;
        request_->evaluatingAgain = verb;
    }
    for (size_t i = 0; i < args.size(); ++i) {
        if (i > 0)
            text.text_ += ",";
        MaximaAllowList::Place place = MaximaAllowList::Place::Value;
        if (appliesFunction && i == 0)
            place = MaximaAllowList::Place::Function;
        else if (maximas && !trustedHelper)
            place = MaximaAllowList::placeOf(verb, i, args.size());
        const bool binding = contains(scope.variables, i) || contains(scope.inside, i);
        std::vector<std::string>& bound = request_->bound;
        std::vector<std::string>& holders = request_->holders;
        const size_t boundBefore = bound.size();
        const size_t holdersBefore = holders.size();
        if (binding) {
            bound.insert(bound.end(), names.begin(), names.end());
            if (scope.holds && contains(scope.inside, i))
                holders.insert(holders.end(), names.begin(), names.end());
        }
        auto* option = dynamic_cast<ScriptComparisonObject*>(args[i]);
        const std::string word =
            option && option->getOperator() == "=" ? unquoted(symbolText(argAt(option, 0))) : "";
        const bool judgesMaximas = maximas && !trustedHelper && request_->names == Names::Judged;
        const std::string argumentName = unquoted(symbolText(args[i]));
        if (judgesMaximas && !word.empty() && MaximaAllowList::isOptionWord(verb, word)) {
            text.text_ += word + "=";
            const std::string value = unquoted(symbolText(argAt(option, 1)));
            if (!value.empty() && MaximaAllowList::isOptionValueWord(verb, word, value))
                text.text_ += value;
            else
                text.operand(argAt(option, 1), kRelationSide);
        } else if (judgesMaximas && !argumentName.empty()
                   && MaximaAllowList::isArgumentWord(verb, i, argumentName)) {
            text.text_ += argumentName;
        } else if (place == MaximaAllowList::Place::Value) {
            text.operand(args[i], kFree);
        } else {
            text.functionArgument(args[i], verb, place);
        }
        bound.resize(boundBefore);
        holders.resize(holdersBefore);
    }
    if (keepsNouns)
        --request_->keptNouns;
    if (evaluatesAgain) {
        --request_->evaluatedAgain;
        request_->evaluatingAgain = outerAgain;
    }
    return text.text_;
}

// Maxima calls what stands in a function's place with arguments it makes,
// and a name there by the function its value names: only a mathematical
// function that neither takes functions nor evaluates its arguments itself,
// a user's function (whose name no value is given) or a lambda the writer
// judged may stand there. A function or expression evaluated at numbers
// (an integrand) may be any expression as well, since numbers are all it is
// handed.
void MathMaximaMaker::functionArgument(ScriptNode* node, const std::string& function,
                                       MaximaAllowList::Place place)
{
    using MaximaAllowList::Place;
    using Kind = MaximaAllowList::Refusal::Kind;
    if (request_->names == Names::AsRead || !node) {
        operand(node, kFree);
        return;
    }
    if (place == Place::Operator) {
        ++request_->operatorNames;
        operand(node, kFree);
        --request_->operatorNames;
        return;
    }
    if (place == Place::MaybeOperator) {
        // A text stands for an operator as the argument itself, or as a
        // side of an equation or an item of a list of them ([g = "+"]).
        std::vector<ScriptNode*> standing{node};
        for (size_t at = 0; at < standing.size() && at < 64; ++at)
            if (dynamic_cast<ScriptListObject*>(standing[at])
                || dynamic_cast<ScriptComparisonObject*>(standing[at]))
                for (ScriptNode* part : argsOf(standing[at]))
                    standing.push_back(part);
        for (ScriptNode* part : standing) {
            auto* literal = dynamic_cast<ScriptLiteralObject*>(part);
            const std::string text = literal ? literal->getValue()->getText() : std::string();
            if (literal && !request_->trusted.count(part) && !MaximaAllowList::isMathOperatorText(text)
                && !MaximaAllowList::isPlainMathFunction(text)
                && !MaximaAllowList::isForbiddenOperatorText(text))
                request_->refuse(Kind::TextAsFunction, text);
        }
        operand(node, kFree);
        return;
    }
    while (dynamic_cast<ScriptGroupObject*>(node) && argAt(node, 0))
        node = argAt(node, 0);
    const std::string name = unquoted(symbolText(node));
    if (symbolNode(node) && isUsersName(name) && !request_->trusted.count(node)) {
        if (place == Place::FunctionOrExpression && !MaximaAllowList::isMathFunction(name)
            && !MaximaAllowList::isRefused(name)) {
            operand(node, kFree);
            return;
        }
        MaximaAllowList::Cause cause = MaximaAllowList::Cause::Programming;
        if (request_->isHolder(name) && place == Place::Function)
            request_->refuse(Kind::CalledVariable, name);
        else if (MaximaAllowList::isRefused(name, &cause))
            request_->refuse(Kind::Function, name, cause);
        else if (MaximaAllowList::isMathFunction(name) && !MaximaAllowList::isPlainMathFunction(name))
            request_->refuse(Kind::HandedOn, name);
        if (MaximaAllowList::isMathFunction(name)) {
            if (const char* package = MaximaAllowList::packageOf(name))
                request_->packages.insert(package);
            text_ += name;
        } else {
            text_ += MaximaAllowList::functionName(name);
        }
        return;
    }
    if (dynamic_cast<ScriptLiteralObject*>(node) || (symbolNode(node) && !isUsersName(name))) {
        ++request_->mathTextOnly;
        operand(node, kFree);
        --request_->mathTextOnly;
        return;
    }
    if (auto* subscript = dynamic_cast<ScriptSubscriptObject*>(node)) {
        // An indexed function (li[2], a user's f[1]): the base is called.
        std::vector<ScriptNode*> parts = argsOf(subscript);
        const std::string base = symbolText(parts.empty() ? nullptr : parts[0]);
        if (isUsersName(base)) {
            text_ += calledName(base) + "[";
            for (size_t i = 1; i < parts.size(); ++i) {
                if (i > 1)
                    text_ += ",";
                operand(parts[i], kFree);
            }
            text_ += "]";
            return;
        }
    }
    if (place == Place::Function && !isLambda(node) && !request_->trusted.count(node))
        request_->refuse(Kind::FunctionArgument, function);
    operand(node, kFree);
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
    text_ += MaximaConstructNames::kEqnSet;
    text_ += "(";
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
    text_ += construct("limit", node);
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
    text_ += construct("diff", node);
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
    text_ += construct("diff", node);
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
    text_ += construct("diff", node);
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
    text_ += construct("integrate", node);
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
    text_ += construct("sum", node);
    for (size_t i = 0; i < args.size(); ++i) {
        if (i > 0)
            text_ += ",";
        operandBinding(args[i], kFree, i < 2 ? index : std::vector<std::string>());
    }
    text_ += ")";
}

void MathMaximaMaker::visitMatrix(ScriptMatrixObject* node)
{
    rows("matrix", node);
}

void MathMaximaMaker::visitTable(ScriptTableObject* node)
{
    rows(MaximaConstructNames::kTable, node);
}

void MathMaximaMaker::visitTwoDTable(ScriptTwoDTableObject* node)
{
    text_ += MaximaConstructNames::kTwoDTable;
    text_ += "(";
    joined(node, ",", kFree);
    text_ += ")";
}

void MathMaximaMaker::visitPiecewise(ScriptPiecewiseObject* node)
{
    rows(MaximaConstructNames::kPiecewise, node);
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
