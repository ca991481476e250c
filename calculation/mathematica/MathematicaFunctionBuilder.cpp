// Function heads for the Mathematica writer; see MathematicaFunctionBuilder.h.
#include "calculation/mathematica/MathematicaFunctionBuilder.h"

#include "calculation/ScriptArguments.h"
#include "calculation/mathematica/ILink.h"
#include "calculation/mathematica/MathematicaMaker.h"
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

#include <map>

// Writes a function application to the link head first, in a form chosen by the kind of head node.
// Plain names, functions and subscripts become the head directly, while powers, derivatives and
// partials write an outer function and hand their inner function back to this visitor through
// applied, so the arguments land innermost. The puts go out in the order the kernel reads them, so
// each announced count must be followed by that many expressions. count_ is read from the member
// arguments_, since the parameter has been moved from, and this relies on arguments_ being
// declared before count_.
MathematicaFunctionBuilder::MathematicaFunctionBuilder(MathematicaMaker* maker,
                                                       std::vector<ScriptNode*> arguments)
    : maker_(maker), arguments_(std::move(arguments)), count_(static_cast<int>(arguments_.size()))
{}

std::string MathematicaFunctionBuilder::functionName(const std::string& name)
{
    // The lookup is case-sensitive: "ln" gives "Log", while "Sin" comes back unchanged.
    // visitSymbol recognises a mapped name by its having changed, so an entry that maps a name to
    // itself would count as unmapped there.
    static const std::map<std::string, std::string> names = {
        {"sin", "Sin"}, {"cos", "Cos"},       {"tan", "Tan"},       {"csc", "Csc"},       {"sec", "Sec"},
        {"cot", "Cot"}, {"arcsin", "ArcSin"}, {"arccos", "ArcCos"}, {"arctan", "ArcTan"}, {"ln", "Log"}};
    auto found = names.find(name);
    return found == names.end() ? name : found->second;
}

void MathematicaFunctionBuilder::sendArgs()
{
    // The head and count_ must already be on the link. Each argument gets its own maker, but all
    // of them write to the same link and share one failure record.
    for (ScriptNode* argument : arguments_) {
        MathematicaMaker maker(maker_->link(), maker_->translate(), maker_->failure());
        maker.child(argument);
    }
}

void MathematicaFunctionBuilder::compoundHead(ScriptNode* head)
{
    // The head is itself an expression here, so the type and count go out first, then the head,
    // then the arguments. For f[a][b], count_ is 1, the head is f[a] and the argument is b.
    maker_->link()->putNext(ILink::kFunction);
    maker_->link()->putArgCount(count_);
    MathematicaMaker maker(maker_->link(), maker_->translate(), maker_->failure());
    maker.child(head);
    sendArgs();
}

void MathematicaFunctionBuilder::applied(ScriptNode* head)
{
    // Accepting this builder again picks the visit method for the inner node, which then sends the
    // arguments. Nested heads unwrap this way one level at a time.
    ScriptNode* function = argAt(head, 0);
    if (function)
        function->accept(this);
    else
        maker_->refuse("a function without a name");
}

void MathematicaFunctionBuilder::visitScriptNode(ScriptNode*)
{
    maker_->link()->putFunction(MathematicaMaker::outgoingName("unknown"), count_);
    sendArgs();
}

void MathematicaFunctionBuilder::visitSymbol(ScriptSymbolObject* node)
{
    const std::string documentName = node->getValue()->getText();
    // A mapped name is a kernel function and goes out as it is; any other name passes through
    // outgoingName first.
    const std::string mapped = functionName(documentName);
    if (mapped != documentName) {
        maker_->link()->putFunction(mapped, count_);
    } else {
        const std::string out = MathematicaMaker::outgoingName(documentName);
        // The refusal comes before putFunction and sendArgs, so neither this head nor its
        // arguments reach the link.
        if (out.empty()) {
            maker_->refuse("the name \"" + documentName + "\" cannot be sent to Mathematica");
            return;
        }
        maker_->link()->putFunction(out, count_);
    }
    sendArgs();
}

void MathematicaFunctionBuilder::visitFunction(ScriptFunctionObject* node)
{
    compoundHead(static_cast<ScriptNode*>(node));
}

void MathematicaFunctionBuilder::visitSubscript(ScriptSubscriptObject* node)
{
    compoundHead(static_cast<ScriptNode*>(node));
}

void MathematicaFunctionBuilder::visitExponent(ScriptExponentObject* node)
{
    auto* head = static_cast<ScriptNode*>(node);
    // The arguments belong to the base, not to the power: sin^2 applied to x goes out as
    // Power[Sin[x], 2].
    maker_->link()->putFunction("Power", 2);
    applied(head);
    MathematicaMaker maker(maker_->link(), maker_->translate(), maker_->failure());
    maker.child(argAt(head, 1));
}

void MathematicaFunctionBuilder::visitDerivative(ScriptDerivativeObject* node)
{
    auto* head = static_cast<ScriptNode*>(node);
    // The function is applied to its arguments first and then differentiated, giving D[f[x], {v,
    // n}] with v and n taken from the head's arguments 1 and 2.
    maker_->link()->putFunction("D", 2);
    applied(head);
    maker_->link()->putFunction("List", 2);
    MathematicaMaker maker(maker_->link(), maker_->translate(), maker_->failure());
    maker.child(argAt(head, 1));
    maker.child(argAt(head, 2));
}

// f''(x) is Derivative[2][f][x].
void MathematicaFunctionBuilder::visitPrime(ScriptPrimeObject* node)
{
    auto* head = static_cast<ScriptNode*>(node);
    ILinkPut* link = maker_->link();
    // Three nested function headers go out before any name, the outermost first. For f''(x) they
    // carry the counts 1, 1 and 1; then come Derivative, the order 2, the function f and last x,
    // each filling the innermost place still open.
    link->putNext(ILink::kFunction);
    link->putArgCount(count_);
    link->putNext(ILink::kFunction);
    link->putArgCount(1);
    link->putNext(ILink::kFunction);
    link->putArgCount(1);
    link->putSymbol("Derivative");
    MathematicaMaker maker(link, maker_->translate(), maker_->failure());
    maker.child(argAt(head, 1));
    maker.child(argAt(head, 0));
    sendArgs();
}

void MathematicaFunctionBuilder::visitPartial(ScriptPartialDerivativeObject* node)
{
    auto* head = static_cast<ScriptNode*>(node);
    std::vector<ScriptNode*> args = argsOf(head);
    // The head's argument 0 is the function and each further one is a pair, so the size is also
    // the count for D. Three arguments f, {x, 1} and {y, 2} give D[f[...], {x, 1}, {y, 2}]. With
    // no arguments the count is 1, and applied refuses.
    maker_->link()->putFunction("D", static_cast<int>(args.empty() ? 1 : args.size()));
    applied(head);
    MathematicaMaker maker(maker_->link(), maker_->translate(), maker_->failure());
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::vector<ScriptNode*> pair = elementsOf(args[i]);
        maker_->link()->putFunction("List", 2);
        // List has announced two elements, so child is called twice even when the pair is short.
        maker.child(pair.size() > 0 ? pair[0] : nullptr);
        maker.child(pair.size() > 1 ? pair[1] : nullptr);
    }
}
