// Mathematica's expression for each node kind, head then arguments, and the
// guards on names and numbers that keep document text from becoming kernel
// commands.
#include "calculation/mathematica/MathematicaMaker.h"

#include "calculation/ScriptArguments.h"
#include "calculation/mathematica/LinkFrame.h"
#include "calculation/mathematica/LinkRecorder.h"
#include "calculation/mathematica/MathematicaFunctionBuilder.h"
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
#include "mathmodel/ScriptIntegralObject.h"
#include "mathmodel/ScriptLimitObject.h"
#include "mathmodel/ScriptLimitParametersObject.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptListObject.h"
#include "mathmodel/ScriptLiteralObject.h"
#include "mathmodel/ScriptMarkerObject.h"
#include "mathmodel/ScriptMatrixObject.h"
#include "mathmodel/ScriptMoverObject.h"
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
#include "mathmodel/ScriptTargetObject.h"
#include "mathmodel/ScriptTwoDTableObject.h"

#include <set>
#include <typeinfo>

// Turns an expression tree into link tokens by visiting it: a visit puts a head with its argument
// count, then sends the arguments through child, which dispatches back into the visitor. The
// static write runs this against a recorder and replays the recording onto the real link only when
// no refusal was noted, so a refused tree puts nothing there. All refusals of one write share a
// failure string. Names pass through outgoingName and numbers through the text checks of
// LinkFrame, while heads written here are fixed strings; function nodes are handed to
// MathematicaFunctionBuilder.
const char* const MathematicaMaker::kUserContext = "KxUser`";

namespace {

// Deeper trees than this are refused rather than risking the stack.
const int kMaxWriteDepth = 2000;

// Names a node for the refusal message. Nodes that are not a ScriptObject fall back to the typeid
// name, whose leading length digits on Itanium ABI compilers are cut: 10ScriptAtom becomes
// ScriptAtom. The node must not be null, because typeid of a dereferenced null pointer throws.
std::string kindName(ScriptNode* node)
{
    if (auto* object = dynamic_cast<ScriptObject*>(node))
        return object->getClass();
    std::string name = typeid(*node).name();
    while (!name.empty() && name[0] >= '0' && name[0] <= '9')
        name.erase(0, 1);
    return name;
}

} // namespace

MathematicaMaker::MathematicaMaker(ILinkPut* link, bool translate, std::string* failure)
    : link_(link), translate_(translate), failure_(failure)
{}

bool MathematicaMaker::write(ScriptNode* tree, bool translate, ILinkPut* link, std::string* failure)
{
    // A fresh string rather than the caller's: refuse keeps the first text it finds, so an old
    // message would hide a new one, and a null failure would let a refusal go unnoticed.
    std::string why;
    LinkRecorder recorder;
    MathematicaMaker maker(&recorder, translate, &why);
    maker.child(tree);
    // An empty reason is the only sign of success, so every text passed to refuse must be
    // non-empty.
    if (!why.empty()) {
        if (failure)
            *failure = why;
        return false;
    }
    recorder.replay(link);
    return true;
}

// The kernel names the rule file's start-up commands and rules and the plot
// requests use; nothing else of the document goes out in the kernel's own
// contexts.
bool MathematicaMaker::isAllowedKernelName(const std::string& name)
{
    // Built on the first call and kept. Each entry is a kernel symbol that document text can reach
    // directly, so additions widen what a document may invoke.
    static const std::set<std::string> names = {"Plot",
                                                "ListPlot",
                                                "ContourPlot",
                                                "Plot3D",
                                                "Show",
                                                "Export",
                                                "Rule",
                                                "PlotRange",
                                                "ImageSize",
                                                "Simplify",
                                                "FullSimplify",
                                                "Expand",
                                                "ExpandAll",
                                                "Factor",
                                                "Together",
                                                "Apart",
                                                "N",
                                                "ReplaceAll",
                                                "Inverse",
                                                "D",
                                                "Integrate",
                                                "Det",
                                                "Transpose",
                                                "KxSolve",
                                                "KxSolveSet",
                                                "KxDefine",
                                                "KxCheck",
                                                "KxCells",
                                                "KxTableValues",
                                                "KxPieces",
                                                "True",
                                                "False",
                                                "Infinity",
                                                "Pi",
                                                "I",
                                                "E",
                                                "Null",
                                                "Direction"};
    return names.count(name) > 0;
}

std::string MathematicaMaker::outgoingName(const std::string& name)
{
    if (isAllowedKernelName(name))
        return name;
    // The check runs on the prefixed name, and a rejected one comes back empty, which putName
    // turns into a refusal. Plot is listed and goes out unchanged; Run is not listed and goes out
    // as Run in the KxUser context, where it has no built-in meaning.
    const std::string inContext = kUserContext + name;
    return LinkFrame::isSymbolName(inContext) ? inContext : std::string();
}

void MathematicaMaker::refuse(const std::string& why)
{
    if (failure_ && failure_->empty())
        *failure_ = why;
    // The enclosing head has already announced its argument count, so one expression must fill
    // this slot. Writing then carries on with the rest of the tree, and write drops the recording
    // at the end.
    link_->putSymbol("Error");
}

void MathematicaMaker::putName(const std::string& name)
{
    const std::string out = outgoingName(name);
    if (out.empty())
        refuse("the name \"" + name + "\" cannot be sent to Mathematica");
    else
        link_->putSymbol(out);
}

void MathematicaMaker::putNumberText(const std::string& text)
{
    // The integer test comes first, so text that passes it stays an exact integer in the kernel
    // even if it would also pass as a real.
    if (LinkFrame::isIntegerText(text))
        link_->putInteger(text);
    else if (LinkFrame::isRealText(text))
        link_->putReal(text);
    else
        refuse("\"" + text + "\" is not a number");
}

void MathematicaMaker::child(ScriptNode* node)
{
    if (!node) {
        refuse("the expression is missing a part");
        return;
    }
    // Counts the child calls currently open on this maker. The root is written at depth 0, so 2000
    // nested levels pass and level 2001 is refused.
    if (depth_ >= kMaxWriteDepth) {
        refuse("the expression is nested too deeply");
        return;
    }
    ++depth_;
    // The node picks the visit method for its kind, and that method calls child again for its
    // arguments; the counter has to go down afterwards so that siblings are measured from the same
    // level.
    node->accept(this);
    --depth_;
}

void MathematicaMaker::nary(const char* head, ScriptNode* composite)
{
    // The count is announced before the arguments, so both must come from the same vector. A null
    // entry is counted too, and child fills its slot through refuse. A sum of three terms gives
    // Plus with count 3 and then three expressions.
    std::vector<ScriptNode*> args = argsOf(composite);
    link_->putFunction(head, static_cast<int>(args.size()));
    for (ScriptNode* arg : args)
        child(arg);
}

void MathematicaMaker::single(const char* head, ScriptNode* composite)
{
    // Only argument 0 is written, whatever else the composite holds, so the announced count is
    // always 1.
    link_->putFunction(head, 1);
    child(argAt(composite, 0));
}

void MathematicaMaker::visitScriptNode(ScriptNode* node)
{
    refuse("the expression holds a " + kindName(node) + ", which has no Mathematica form");
}

void MathematicaMaker::visitAtom(ScriptAtom* node)
{
    const std::string text = node->getName()->getText();
    // Without these two branches the words would go out in the private context as ordinary symbols
    // that the kernel cannot use as truth values.
    if (text == "true")
        link_->putSymbol("True");
    else if (text == "false")
        link_->putSymbol("False");
    else
        putName(text);
}

void MathematicaMaker::visitString(ScriptString* node)
{
    // A string token is data to the kernel and is not evaluated, so the text needs no name check.
    link_->putString(node->getText());
}

void MathematicaMaker::visitLiteral(ScriptLiteralObject* node)
{
    link_->putString(node->getValue()->getText());
}

void MathematicaMaker::visitNumber(ScriptNumberObject* node)
{
    // The stored text is sent instead of a converted double, so no digits are lost on the way.
    putNumberText(node->getValue()->getText());
}

void MathematicaMaker::visitSymbol(ScriptSymbolObject* node)
{
    const std::string name = node->getValue()->getText();
    // The fixed symbols are tested before putName, which would move most of them into the private
    // context. Plain i and e count as constants only while translate_ is set; with it off, e is an
    // ordinary variable and only kxE still gives E. The word otherwise becomes True, the condition
    // that makes a Piecewise branch apply whenever no earlier one did.
    if (name == "kxInfinity")
        link_->putSymbol("Infinity");
    else if (name == "kxPi")
        link_->putSymbol("Pi");
    else if (name == "kxI" || (translate_ && name == "i"))
        link_->putSymbol("I");
    else if (name == "kxE" || (translate_ && name == "e"))
        link_->putSymbol("E");
    else if (name == "otherwise")
        link_->putSymbol("True");
    else
        putName(name);
}

void MathematicaMaker::visitListObject(ScriptListObject* node)
{
    nary("List", node);
}

void MathematicaMaker::visitGroup(ScriptGroupObject* node)
{
    // Brackets need no token: heads and argument counts already fix the nesting.
    child(argAt(node, 0));
}

void MathematicaMaker::visitMarker(ScriptMarkerObject* node)
{
    // Like the mover and the target below, a marker is written as its first argument alone, so
    // wrapping an expression in one does not change what the kernel computes.
    child(argAt(node, 0));
}

void MathematicaMaker::visitMover(ScriptMoverObject* node)
{
    child(argAt(node, 0));
}

void MathematicaMaker::visitTarget(ScriptTargetObject* node)
{
    child(argAt(node, 0));
}

void MathematicaMaker::visitNegation(ScriptNegationObject* node)
{
    // The kernel has its own product form for a minus sign, so -x goes out as Times[-1, x].
    link_->putFunction("Times", 2);
    link_->putInteger("-1");
    child(argAt(node, 0));
}

void MathematicaMaker::visitFunction(ScriptFunctionObject* node)
{
    std::vector<ScriptNode*> args = argsOf(node);
    if (args.empty() || !args[0]) {
        refuse("a function without a name");
        return;
    }
    // The name at index 0 is split off, which is valid because the empty case has returned.
    // Accepting the builder on the name node lets the kind of name decide how the call is written,
    // with this maker available for the arguments.
    std::vector<ScriptNode*> arguments(args.begin() + 1, args.end());
    MathematicaFunctionBuilder builder(this, arguments);
    args[0]->accept(&builder);
}

void MathematicaMaker::visitAbsoluteValue(ScriptAbsoluteValueObject* node)
{
    // Bars directly around a matrix mean its determinant. Only the node type is tested, so a
    // symbol that stands for a matrix still gets Abs.
    single(dynamic_cast<ScriptMatrixObject*>(argAt(node, 0)) ? "Det" : "Abs", node);
}

void MathematicaMaker::visitFactorial(ScriptFactorialObject* node)
{
    single("Factorial", node);
}

void MathematicaMaker::visitSqrt(ScriptSqrtObject* node)
{
    single("Sqrt", node);
}

void MathematicaMaker::visitRoot(ScriptRootObject* node)
{
    // A root is a power with a reciprocal exponent: the radicand comes first, then the index
    // inside Divide, so the cube root of x becomes Power[x, Divide[1, 3]].
    link_->putFunction("Power", 2);
    child(argAt(node, 0));
    link_->putFunction("Divide", 2);
    link_->putInteger("1");
    child(argAt(node, 1));
}

void MathematicaMaker::visitExponent(ScriptExponentObject* node)
{
    ScriptNode* base = argAt(node, 0);
    ScriptNode* exponent = argAt(node, 1);
    // The kernel's Power works element by element on lists, so a matrix base needs the separate
    // heads further down.
    if (!dynamic_cast<ScriptMatrixObject*>(base)) {
        link_->putFunction("Power", 2);
        child(base);
        child(exponent);
        return;
    }
    // A matrix with the bare symbol T as its exponent is a transpose, and T is not written at all.
    // On any other base T stays an ordinary exponent.
    auto* symbol = dynamic_cast<ScriptSymbolObject*>(exponent);
    if (symbol && symbol->getValue()->getText() == "T") {
        link_->putFunction("Transpose", 1);
        child(base);
        return;
    }
    // MatrixPower is the repeated matrix product, so a matrix M with exponent 2 means M.M and not
    // the squares of its entries.
    link_->putFunction("MatrixPower", 2);
    child(base);
    child(exponent);
}

void MathematicaMaker::visitSubscript(ScriptSubscriptObject* node)
{
    nary("Subscript", node);
}

void MathematicaMaker::visitFraction(ScriptFractionObject* node)
{
    link_->putFunction("Divide", 2);
    child(argAt(node, 0));
    child(argAt(node, 1));
}

void MathematicaMaker::visitComparison(ScriptComparisonObject* node)
{
    const std::string op = node->getOperator();
    // The equals sign maps to Equal, which states an equation; Set would assign a value in the
    // kernel.
    const char* head = op == "="    ? "Equal"
                       : op == "<"  ? "Less"
                       : op == ">"  ? "Greater"
                       : op == "<=" ? "LessEqual"
                       : op == ">=" ? "GreaterEqual"
                                    : nullptr;
    // Refusing before any head is put leaves exactly one expression in the slot of the whole
    // comparison.
    if (!head) {
        refuse("the comparison \"" + op + "\" has no Mathematica form");
        return;
    }
    link_->putFunction(head, 2);
    child(argAt(node, 0));
    child(argAt(node, 1));
}

void MathematicaMaker::visitSum(ScriptSumObject* node)
{
    nary("Plus", node);
}

void MathematicaMaker::visitProduct(ScriptProductObject* node)
{
    nary("Times", node);
}

void MathematicaMaker::visitDot(ScriptDotObject* node)
{
    nary("Dot", node);
}

void MathematicaMaker::visitOr(ScriptOrObject* node)
{
    // The head is a fixed string, so it bypasses outgoingName and goes out without the private
    // context.
    nary("OrSet", node);
}

void MathematicaMaker::visitEqnSet(ScriptEqnSetObject* node)
{
    nary("EqnSet", node);
}

void MathematicaMaker::visitLimit(ScriptLimitObject* node)
{
    auto* parameters = dynamic_cast<ScriptLimitParametersObject*>(argAt(node, 1));
    if (!parameters) {
        refuse("a limit without its variable");
        return;
    }
    ScriptAtom* direction = parameters->getDirection();
    // The direction is recognised by node identity against the shared atoms, not by text; anything
    // else, null included, makes a two-sided limit.
    const bool oneSided = direction == ScriptAtom::aboveNode || direction == ScriptAtom::belowNode;
    // The count must agree with the optional rule below, or the reader would take a wrong number
    // of expressions.
    link_->putFunction("Limit", oneSided ? 3 : 2);
    child(argAt(node, 0));
    link_->putFunction("Rule", 2);
    child(argAt(parameters, 0));
    child(argAt(parameters, 1));
    if (oneSided) {
        link_->putFunction("Rule", 2);
        link_->putSymbol("Direction");
        // In the kernel's convention -1 approaches from larger values and 1 from smaller ones. The
        // limit of f for x to 0 from above becomes Limit[f, Rule[x, 0], Rule[Direction, -1]].
        link_->putInteger(direction == ScriptAtom::aboveNode ? "-1" : "1");
    }
}

void MathematicaMaker::derivativeVariable(ScriptNode* variable, ScriptNode* order)
{
    // The list of variable and order is how D takes a repeated derivative: {x, 2} asks for the
    // second one. A null for either part refuses the tree through child.
    link_->putFunction("List", 2);
    child(variable);
    child(order);
}

void MathematicaMaker::visitDerivative(ScriptDerivativeObject* node)
{
    link_->putFunction("D", 2);
    child(argAt(node, 0));
    derivativeVariable(argAt(node, 1), argAt(node, 2));
}

void MathematicaMaker::visitPrime(ScriptPrimeObject* node)
{
    link_->putFunction("D", 2);
    child(argAt(node, 0));
    link_->putFunction("List", 2);
    // A prime does not say what it differentiates by, so the registered defVar supplies the
    // variable, with x when there is none. A second prime of f then becomes D[f, {x, 2}].
    ScriptNode* variable = ScriptNameRegistry::getInstance()->get("defVar");
    if (variable)
        child(variable);
    else
        putName("x");
    child(argAt(node, 1));
}

void MathematicaMaker::visitPartial(ScriptPartialDerivativeObject* node)
{
    std::vector<ScriptNode*> args = argsOf(node);
    // The count covers the body plus one list per variable, so f with the pairs x, 2 and y, 1
    // gives D with 3 arguments. An empty node still announces 1, and the null passed to child
    // fills that slot with a refusal.
    link_->putFunction("D", static_cast<int>(args.empty() ? 1 : args.size()));
    child(args.empty() ? nullptr : args[0]);
    for (std::size_t i = 1; i < args.size(); ++i) {
        // A pair that is too short passes null for the missing part and so refuses the tree.
        std::vector<ScriptNode*> pair = elementsOf(args[i]);
        derivativeVariable(pair.size() > 0 ? pair[0] : nullptr, pair.size() > 1 ? pair[1] : nullptr);
    }
}

void MathematicaMaker::visitIntegral(ScriptIntegralObject* node)
{
    std::vector<ScriptNode*> args = argsOf(node);
    link_->putFunction("Integrate", 2);
    child(argAt(node, 0));
    // Four arguments are integrand, variable, lower and upper bound, giving for example
    // Integrate[f, {x, 0, 1}]. With fewer the variable stands alone for an indefinite integral;
    // Integrate has two arguments either way.
    if (args.size() >= 4) {
        link_->putFunction("List", 3);
        child(args[1]);
        child(args[2]);
        child(args[3]);
    } else {
        child(argAt(node, 1));
    }
}

void MathematicaMaker::visitSummation(ScriptSummationObject* node)
{
    link_->putFunction("Sum", 2);
    child(argAt(node, 0));
    link_->putFunction("List", 3);
    // The order is index, lower bound, upper bound, and a null one refuses the tree, since the
    // list has announced three.
    child(argAt(node, 1));
    child(argAt(node, 2));
    child(argAt(node, 3));
}

void MathematicaMaker::visitMatrix(ScriptMatrixObject* node)
{
    // A kernel matrix is a list of rows, so only the outer List is put here and each row writes
    // itself through child.
    nary("List", node);
}

void MathematicaMaker::visitTable(ScriptTableObject* node)
{
    nary("KxTable", node);
}

void MathematicaMaker::visitTwoDTable(ScriptTwoDTableObject* node)
{
    link_->putFunction("KxTwoTable", 5);
    // The count is fixed, so all five slots are visited whatever the table holds.
    for (std::size_t i = 0; i < 5; ++i)
        child(argAt(node, i));
}

void MathematicaMaker::visitPiecewise(ScriptPiecewiseObject* node)
{
    link_->putFunction("Piecewise", 1);
    // Piecewise takes its branches as one list, so nary supplies that inner List with one entry
    // per branch.
    nary("List", node);
}
