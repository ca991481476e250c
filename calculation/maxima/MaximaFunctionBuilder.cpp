// Function heads as Maxima expressions; names that differ between the
// document and Maxima are translated here.
#include "calculation/maxima/MaximaFunctionBuilder.h"

#include "calculation/ScriptArguments.h"
#include "calculation/maxima/MathMaximaMaker.h"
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

namespace {

std::string written(ScriptNode* node, int level, bool translate)
{
    MathMaximaMaker maker(translate, level);
    if (node)
        node->accept(&maker);
    else
        return "unknown";
    return maker.text();
}

} // namespace

MaximaFunctionBuilder::MaximaFunctionBuilder(const std::string& arguments) : args_(arguments) {}

void MaximaFunctionBuilder::visitScriptNode(ScriptNode*)
{
    text_ += "unknown(" + args_ + ")";
}

void MaximaFunctionBuilder::visitSymbol(ScriptSymbolObject* node)
{
    std::string name = node->getValue()->getText();
    // A noun such as 'f or 'product stays a noun: Maxima keeps it unevaluated.
    std::string quote;
    if (name.size() > 1 && name[0] == '\'') {
        quote = "'";
        name.erase(0, 1);
    }
    if (name == "arcsin")
        name = "asin";
    else if (name == "arccos")
        name = "acos";
    else if (name == "arctan")
        name = "atan";
    else if (name == "ln")
        name = "log";
    if (!MathMaximaMaker::isIdentifier(name))
        name = "unknown";
    text_ += quote + name + "(" + args_ + ")";
}

void MaximaFunctionBuilder::visitFunction(ScriptFunctionObject* node)
{
    text_ += "(" + written(node, 0, false) + ")(" + args_ + ")";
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
    text_ += "diff(";
    if (!args.empty() && args[0])
        args[0]->accept(this);
    else
        visitScriptNode(nullptr);
    text_ += "," + written(args.size() > 1 ? args[1] : nullptr, 0, false) + ","
             + written(args.size() > 2 ? args[2] : nullptr, 0, false) + ")";
}

void MaximaFunctionBuilder::visitPrime(ScriptPrimeObject* node)
{
    std::vector<ScriptNode*> args = argsOf(node);
    auto* value = args.empty() ? nullptr : dynamic_cast<ScriptValueObject*>(args[0]);
    std::string name = value ? value->getValue()->getText() : "unknown";
    if (!MathMaximaMaker::isIdentifier(name))
        name = "unknown";
    const std::string variable = MathMaximaMaker::defaultVariable();
    text_ += "at(diff(" + name + "(" + variable + ")," + variable + ","
             + written(args.size() > 1 ? args[1] : nullptr, 0, false) + ")," + variable + "=" + args_ + ")";
}

void MaximaFunctionBuilder::visitPartial(ScriptPartialDerivativeObject* node)
{
    std::vector<ScriptNode*> args = argsOf(node);
    text_ += "diff(";
    if (!args.empty() && args[0])
        args[0]->accept(this);
    else
        visitScriptNode(nullptr);
    if (args.size() > 1) {
        for (ScriptNode* pair : argsOf(args[1])) {
            std::vector<ScriptNode*> parts = argsOf(pair);
            text_ += "," + written(parts.size() > 0 ? parts[0] : nullptr, 0, false) + ","
                     + written(parts.size() > 1 ? parts[1] : nullptr, 0, false);
        }
    }
    text_ += ")";
}

// A subscripted function such as p[2](5), li[3](z) or psi[0](x).
void MaximaFunctionBuilder::visitSubscript(ScriptSubscriptObject* node)
{
    text_ += written(node, MathMaximaMaker::kPowerBase, false) + "(" + args_ + ")";
}
