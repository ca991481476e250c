// Function heads as Maxima expressions; names that differ between the
// document and Maxima are translated here. A head that is neither a name
// nor a lambda is quoted around the built call by the input writer.
#include "calculation/maxima/MaximaFunctionBuilder.h"

#include "calculation/ScriptArguments.h"
#include "mathmodel/ScriptCompositeObject.h"
#include "mathmodel/ScriptDerivativeObject.h"
#include "mathmodel/ScriptExponentObject.h"
#include "mathmodel/ScriptFunctionObject.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptPartialDerivativeObject.h"
#include "mathmodel/ScriptPrimeObject.h"
#include "mathmodel/ScriptString.h"
#include "mathmodel/ScriptSubscriptObject.h"
#include "mathmodel/ScriptSymbolObject.h"
#include "mathmodel/ScriptValueObject.h"

MaximaFunctionBuilder::MaximaFunctionBuilder(const std::string& arguments, MathMaximaMaker::Request* request)
    : args_(arguments), request_(request)
{}

std::string MaximaFunctionBuilder::written(ScriptNode* node, int level, bool translate) const
{
    if (!node)
        return "unknown";
    // The exponent of a function's power is written with the constants
    // translated, whatever the request's setting: sin(x)^e means Euler's e.
    const bool requested = request_->translate;
    request_->translate = translate;
    MathMaximaMaker maker(request_, level);
    node->accept(&maker);
    request_->translate = requested;
    return maker.text();
}

std::string MaximaFunctionBuilder::headName(ScriptSymbolObject* node) const
{
    std::string name = node->getValue()->getText();
    // A noun such as 'f or 'product stays a noun: Maxima keeps it
    // unevaluated, so it is never refused; a noun of any function but
    // Maxima's mathematics is the user's own, inert name.
    if (name.size() > 1 && name[0] == '\'') {
        name.erase(0, 1);
        if (!MathMaximaMaker::isIdentifier(name)
            && (!MathMaximaMaker::isUsersName(name) || request_->names == MathMaximaMaker::Names::AsRead))
            return "unknown";
        if (request_->names == MathMaximaMaker::Names::AsRead
            || MaximaAllowList::judgeCall(name) == MaximaAllowList::Call::AsItIs)
            return "'" + name;
        return "'" + MaximaAllowList::functionName(name);
    }
    if (name == "arcsin")
        name = "asin";
    else if (name == "arccos")
        name = "acos";
    else if (name == "arctan")
        name = "atan";
    else if (name == "ln")
        name = "log";
    // A name that is no identifier goes in escapes, which a tool reading the
    // names as the document holds them has none of.
    if (!MathMaximaMaker::isIdentifier(name)
        && (!MathMaximaMaker::isUsersName(name) || request_->names == MathMaximaMaker::Names::AsRead
            || request_->trusted.count(node)))
        return "unknown";
    // The rule's own computation calls the rule file's helper.
    if (request_->trusted.count(node))
        return name;
    return MathMaximaMaker(request_, 0).calledName(name);
}

void MaximaFunctionBuilder::visitScriptNode(ScriptNode*)
{
    text_ += "unknown(" + args_ + ")";
}

void MaximaFunctionBuilder::visitSymbol(ScriptSymbolObject* node)
{
    text_ += headName(node) + "(" + args_ + ")";
}

void MaximaFunctionBuilder::visitFunction(ScriptFunctionObject* node)
{
    text_ += "(" + written(node, 0) + ")(" + args_ + ")";
}

void MaximaFunctionBuilder::visitExponent(ScriptExponentObject* node)
{
    std::vector<ScriptNode*> args = argsOf(node);
    text_ += "(";
    if (!args.empty() && args[0])
        args[0]->accept(this);
    else
        visitScriptNode(nullptr);
    text_ += ")^" + written(args.size() > 1 ? args[1] : nullptr, MathMaximaMaker::kPower, true);
}

void MaximaFunctionBuilder::visitDerivative(ScriptDerivativeObject* node)
{
    std::vector<ScriptNode*> args = argsOf(node);
    text_ += request_->isNoun(node) ? "'diff(" : "diff(";
    if (!args.empty() && args[0])
        args[0]->accept(this);
    else
        visitScriptNode(nullptr);
    text_ += "," + written(args.size() > 1 ? args[1] : nullptr, 0) + ","
             + written(args.size() > 2 ? args[2] : nullptr, 0) + ")";
}

void MaximaFunctionBuilder::visitPrime(ScriptPrimeObject* node)
{
    std::vector<ScriptNode*> args = argsOf(node);
    auto* symbol = args.empty() ? nullptr : dynamic_cast<ScriptSymbolObject*>(args[0]);
    std::string name = "unknown";
    if (symbol && MathMaximaMaker::isUsersName(symbol->getValue()->getText()))
        name = headName(symbol);
    MathMaximaMaker variables(request_, 0);
    const std::string variable = variables.valueName(MathMaximaMaker::defaultVariable());
    const std::string at = request_->isNoun(node) ? "'at('diff(" : "at(diff(";
    text_ += at + name + "(" + variable + ")," + variable + ","
             + written(args.size() > 1 ? args[1] : nullptr, 0) + ")," + variable + "=" + args_ + ")";
}

void MaximaFunctionBuilder::visitPartial(ScriptPartialDerivativeObject* node)
{
    std::vector<ScriptNode*> args = argsOf(node);
    text_ += request_->isNoun(node) ? "'diff(" : "diff(";
    if (!args.empty() && args[0])
        args[0]->accept(this);
    else
        visitScriptNode(nullptr);
    if (args.size() > 1) {
        for (ScriptNode* pair : argsOf(args[1])) {
            std::vector<ScriptNode*> parts = argsOf(pair);
            text_ += "," + written(parts.size() > 0 ? parts[0] : nullptr, 0) + ","
                     + written(parts.size() > 1 ? parts[1] : nullptr, 0);
        }
    }
    text_ += ")";
}

// A subscripted function such as p[2](5), li[3](z), psi[0](x) or Maxima's
// %f[2,1]([a],[b],z): the base is the called name, the indices are values.
void MaximaFunctionBuilder::visitSubscript(ScriptSubscriptObject* node)
{
    std::vector<ScriptNode*> args = argsOf(node);
    auto* base = args.empty() ? nullptr : dynamic_cast<ScriptSymbolObject*>(args[0]);
    if (!base || !MathMaximaMaker::isUsersName(base->getValue()->getText())) {
        text_ += written(node, MathMaximaMaker::kPowerBase) + "(" + args_ + ")";
        return;
    }
    text_ += headName(base) + "[";
    for (size_t i = 1; i < args.size(); ++i)
        text_ += (i > 1 ? "," : "") + written(args[i], MathMaximaMaker::kFree);
    text_ += "](" + args_ + ")";
}
