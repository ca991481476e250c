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

#include <cctype>

namespace {

bool isNameStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '%';
}
bool isNamePart(char c)
{
    return isNameStart(c) || std::isdigit(static_cast<unsigned char>(c));
}

} // namespace

MathMaximaMaker::MathMaximaMaker(bool translate, int bindingLevel)
    : translate_(translate), bindingLevel_(bindingLevel)
{}

std::string MathMaximaMaker::write(ScriptNode* tree, bool translate)
{
    MathMaximaMaker maker(translate, kFree);
    if (tree)
        tree->accept(&maker);
    return maker.text_;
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

bool MathMaximaMaker::isSingleExpression(const std::string& request)
{
    bool inString = false;
    for (size_t i = 0; i < request.size(); ++i) {
        char c = request[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            if (c == '\n' || c == '\r' || c == '\0')
                return false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == ';' || c == '$' || c == '\n' || c == '\r' || c == '\0' || c == '?' || c == ':')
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

void MathMaximaMaker::operand(ScriptNode* node, int level)
{
    MathMaximaMaker maker(translate_, level);
    if (node)
        node->accept(&maker);
    else
        maker.text_ = "unknown";
    text_ += maker.text_;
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
    const std::string& text = node->getValue()->getText();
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

void MathMaximaMaker::visitSymbol(ScriptSymbolObject* node)
{
    const std::string& name = node->getValue()->getText();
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
    else if (translate_ && name == "e")
        text_ += "%e";
    else if (translate_ && name == "i")
        text_ += "%i";
    else if (name.size() > 1 && name[0] == '\'' && isIdentifier(name.substr(1)))
        text_ += name; // a noun, as Maxima printed it
    else
        text_ += isIdentifier(name) ? name : quoted(name);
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
// so that Maxima reads (-a)^2 and not the negative of a square.
void MathMaximaMaker::visitNegation(ScriptNegationObject* node)
{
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
    MathMaximaMaker arguments(translate_, kFree);
    if (args.size() == 2 && dynamic_cast<ScriptGroupObject*>(args[1])) {
        std::vector<ScriptNode*> content = argsOf(args[1]);
        if (!content.empty() && content[0])
            content[0]->accept(&arguments);
    } else {
        for (size_t i = 1; i < args.size(); ++i) {
            if (i > 1)
                arguments.text_ += ",";
            arguments.operand(args[i], kFree);
        }
    }
    MaximaFunctionBuilder builder(arguments.text_);
    args[0]->accept(&builder);
    text_ += builder.text();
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
        if (!first && !dynamic_cast<ScriptNegationObject*>(term))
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
    text_ += "limit(";
    operand(args[0], kFree);
    text_ += ",";
    operand(params.size() > 0 ? params[0] : nullptr, kFree);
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
    text_ += "diff(";
    for (size_t i = 0; i < 3; ++i) {
        if (i > 0)
            text_ += ",";
        operand(i < args.size() ? args[i] : nullptr, kFree);
    }
    text_ += ")";
}

void MathMaximaMaker::visitPrime(ScriptPrimeObject* node)
{
    std::vector<ScriptNode*> args = argsOf(node);
    text_ += "diff(";
    operand(args.size() > 0 ? args[0] : nullptr, kFree);
    text_ += "," + defaultVariable() + ",";
    operand(args.size() > 1 ? args[1] : nullptr, kFree);
    text_ += ")";
}

void MathMaximaMaker::visitPartial(ScriptPartialDerivativeObject* node)
{
    std::vector<ScriptNode*> args = argsOf(node);
    text_ += "diff(";
    operand(args.size() > 0 ? args[0] : nullptr, kFree);
    if (args.size() > 1) {
        for (ScriptNode* pair : argsOf(args[1])) {
            std::vector<ScriptNode*> parts = argsOf(pair);
            text_ += ",";
            operand(parts.size() > 0 ? parts[0] : nullptr, kFree);
            text_ += ",";
            operand(parts.size() > 1 ? parts[1] : nullptr, kFree);
        }
    }
    text_ += ")";
}

void MathMaximaMaker::visitIntegral(ScriptIntegralObject* node)
{
    text_ += "integrate(";
    joined(node, ",", kFree);
    text_ += ")";
}

void MathMaximaMaker::visitSummation(ScriptSummationObject* node)
{
    text_ += "sum(";
    joined(node, ",", kFree);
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
