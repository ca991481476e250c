// The packet loop and the table of returned heads; see MMAReader.h.
#include "calculation/mathematica/MMAReader.h"

#include "calculation/ScriptArguments.h"
#include "calculation/mathematica/ILink.h"
#include "calculation/mathematica/MathematicaMaker.h"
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
#include "mathmodel/ScriptIntegralObject.h"
#include "mathmodel/ScriptLimitObject.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptListObject.h"
#include "mathmodel/ScriptLiteralObject.h"
#include "mathmodel/ScriptMatrixObject.h"
#include "mathmodel/ScriptNegationObject.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptOrObject.h"
#include "mathmodel/ScriptPartialDerivativeObject.h"
#include "mathmodel/ScriptPiecewiseObject.h"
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

namespace {

// Null when the node is of another class or itself null; build uses this both as a test and as a
// conversion.
ScriptListObject* asList(ScriptNode* node)
{
    return dynamic_cast<ScriptListObject*>(node);
}

bool isNumberOf(ScriptNode* node, double value)
{
    auto* number = dynamic_cast<ScriptNumberObject*>(node);
    return number && number->numericValue() == value;
}

// A number's text without its minus: exact for integers of any size.
ScriptNode* negated(ScriptNumberObject* number)
{
    // Drops the first character unseen, so callers must have checked isNegativeNumber first: "-12"
    // gives "12".
    return new ScriptNumberObject(number->getValue()->getText().substr(1));
}

// Looks at the text, not the value, which guarantees the minus that negated removes.
bool isNegativeNumber(ScriptNode* node)
{
    auto* number = dynamic_cast<ScriptNumberObject*>(node);
    return number && !number->getValue()->getText().empty() && number->getValue()->getText()[0] == '-';
}

// The general form head[args], used for heads without a node of their own and for known heads
// whose arguments do not fit.
ScriptNode* application(const std::string& head, const std::vector<ScriptNode*>& args)
{
    return new ScriptFunctionObject(new ScriptSymbolObject(head), args);
}

enum Code {
    kSubscript = 0,
    kTimes,
    kDivide,
    kSqrt,
    kAbs,
    kPlus,
    kDot,
    kTranspose,
    kMatrixPower,
    kPower,
    kFactorial,
    kLimit,
    kRule,
    kD,
    kDt,
    kList,
    kEqnSet,
    kOrSet,
    kKxTable,
    kKxTwoTable,
    kIntegrate,
    kSum,
    kAnd,
    kPiecewise,
    kExp,
    kComplex,
    kComparison,
    kElementary
};

// Fewest arguments each code reads.
int fewestArguments(int code)
{
    // Gates build, whose cases index the arguments without bounds checks. A new case that reads
    // args[1] needs its code listed under 2 here, since an unlisted code falls to the default of
    // 1. The codes with 0 either take the argument list whole or check its size themselves.
    switch (code) {
    case kDivide:
    case kMatrixPower:
    case kPower:
    case kIntegrate:
    case kSum:
    case kComplex:
    case kComparison:
    case kSubscript: return 2;
    case kKxTwoTable: return 5;
    case kTimes:
    case kPlus:
    case kDot:
    case kRule:
    case kList:
    case kEqnSet:
    case kOrSet:
    case kKxTable:
    case kAnd:
    case kElementary: return 0;
    default: return 1;
    }
}

} // namespace

MMAReader::MMAReader(ILink* link) : link_(link) {}

ScriptSymbolObject* MMAReader::generateErrorNode()
{
    return new ScriptSymbolObject("Error");
}

// Fills the table readAFunction searches after removing the user context. Several heads may share
// a code: Rational is built just like Divide, while the comparisons and elementary functions are
// told apart again by their head in build.
void MMAReader::loadNames()
{
    static const std::pair<const char*, int> names[] = {{"Subscript", kSubscript},
                                                        {"Times", kTimes},
                                                        {"Divide", kDivide},
                                                        {"Rational", kDivide},
                                                        {"Sqrt", kSqrt},
                                                        {"Det", kAbs},
                                                        {"Abs", kAbs},
                                                        {"Plus", kPlus},
                                                        {"Dot", kDot},
                                                        {"Transpose", kTranspose},
                                                        {"MatrixPower", kMatrixPower},
                                                        {"Power", kPower},
                                                        {"Factorial", kFactorial},
                                                        {"Limit", kLimit},
                                                        {"Rule", kRule},
                                                        {"D", kD},
                                                        {"Dt", kDt},
                                                        {"List", kList},
                                                        {"EqnSet", kEqnSet},
                                                        {"OrSet", kOrSet},
                                                        {"KxTable", kKxTable},
                                                        {"KxTwoTable", kKxTwoTable},
                                                        {"Integrate", kIntegrate},
                                                        {"holdIntegrate", kIntegrate},
                                                        {"Sum", kSum},
                                                        {"holdSum", kSum},
                                                        {"And", kAnd},
                                                        {"Piecewise", kPiecewise},
                                                        {"Exp", kExp},
                                                        {"Complex", kComplex},
                                                        {"Less", kComparison},
                                                        {"LessEqual", kComparison},
                                                        {"Equal", kComparison},
                                                        {"Greater", kComparison},
                                                        {"GreaterEqual", kComparison},
                                                        {"Sin", kElementary},
                                                        {"Cos", kElementary},
                                                        {"Tan", kElementary},
                                                        {"Csc", kElementary},
                                                        {"Sec", kElementary},
                                                        {"Cot", kElementary},
                                                        {"ArcSin", kElementary},
                                                        {"ArcCos", kElementary},
                                                        {"ArcTan", kElementary},
                                                        {"Log", kElementary},
                                                        {"Log10", kElementary}};
    for (const auto& entry : names)
        heads_[entry.first] = entry.second;
}

std::string MMAReader::incomingName(const std::string& name)
{
    // Removes the user context only as a prefix, and only if something is left after it; names in
    // other contexts pass through unchanged.
    const std::string context = MathematicaMaker::kUserContext;
    if (name.compare(0, context.size(), context) == 0 && name.size() > context.size())
        return name.substr(context.size());
    return name;
}

// For answers that break the protocol although the link itself reports no error. Setting deadLink_
// makes processReturn refuse every later request, because the position in the packet stream is no
// longer known.
void MMAReader::violation(const std::string& why)
{
    errorText_ = QStringLiteral("MathLink returned an error message: ") + QString::fromStdString(why);
    deadLink_ = true;
    failed_ = true;
}

void MMAReader::mathLinkError()
{
    const int code = link_->error();
    // With no link error the flags stay as they are. Callers that have already seen a failure
    // therefore set failed_ themselves and then call violation if deadLink_ is still false.
    if (code == 0)
        return;
    // Whatever went wrong, the packets that follow cannot be trusted to
    // belong to the requests that follow.
    deadLink_ = true;
    failed_ = true;
    // Read before clearError, while the error it describes is still set. An empty message leaves
    // the earlier errorText_ in place.
    const std::string message = link_->errorMessage();
    if (!message.empty())
        errorText_ = QStringLiteral("MathLink returned an error message: ") + QString::fromStdString(message);
    link_->clearError();
}

void MMAReader::MMAErrorCheck(bool result)
{
    // A failed get marks the answer as failed even when the link has no error code to report.
    if (!result) {
        failed_ = true;
        mathLinkError();
    }
}

// Reads one answer: processReturn moves to the return packet and getANode turns its expression
// into a tree. failed_ and depth_ start afresh for each answer, but deadLink_ is kept, so once the
// link is dead every call gives the error node.
ScriptNode* MMAReader::fetchNode()
{
    failed_ = false;
    depth_ = 0;
    if (!processReturn())
        return generateErrorNode();
    // A return packet may arrive with nothing in it. That is caught here and ends the link.
    if (link_->getType() == ILink::kErrorType) {
        failed_ = true;
        mathLinkError();
        if (!deadLink_)
            violation("the kernel returned no expression");
        return generateErrorNode();
    }
    ScriptNode* result = getANode();
    // A failure deep in the tree surfaces only through failed_, so a partly read result is
    // replaced by the error node.
    return failed_ ? generateErrorNode() : result;
}

// Consumes packets until the return packet and leaves the cursor on its expression. errorText_ is
// cleared first and then holds the last message of this request. It can be set although true is
// returned, since the kernel may complain and still answer.
bool MMAReader::processReturn()
{
    errorText_.clear();
    if (deadLink_)
        return false;
    int packet = link_->nextPacket();
    while (true) {
        // A message comes as a packet with a symbol and perhaps a tag, normally followed by a text
        // packet with the wording. Symbol and tag are read but not used; only the wording reaches
        // errorText_.
        if (packet == ILink::kMessagePacket) {
            std::string symbol;
            std::string tag;
            MMAErrorCheck(link_->getSymbol(&symbol));
            if (!failed_ && link_->getType() == ILink::kString)
                MMAErrorCheck(link_->getString(&tag));
            if (failed_)
                return false;
            link_->newPacket();
            packet = link_->nextPacket();
            std::string text;
            bool delivered = false;
            if (packet == ILink::kTextPacket) {
                delivered = link_->getString(&text);
                MMAErrorCheck(delivered);
                if (failed_)
                    return false;
            }
            // Each message overwrites the one before, and a message without a text packet gets the
            // general wording.
            errorText_ =
                QStringLiteral("Mathematica returned an error: ")
                + (delivered ? QString::fromStdString(text) : QStringLiteral("General MathLink error."));
            // Moves on only if the text packet was used up. Any other packet has already been
            // fetched and must be handled by the next turn of the loop; skipping it could lose the
            // return packet, and the loop would then wait for an answer that has gone by.
            if (packet == ILink::kTextPacket) {
                link_->newPacket();
                packet = link_->nextPacket();
            }
            continue;
        }
        if (packet == ILink::kReturnPacket)
            return !deadLink_;
        if (packet == ILink::kIllegalPacket) {
            // mathLinkError may find no error code, so violation makes sure that the link counts
            // as dead either way.
            failed_ = true;
            mathLinkError();
            if (!deadLink_)
                violation("the kernel sent an illegal packet");
            return false;
        }
        // Other packets, such as a text packet that belongs to no message, are skipped.
        link_->newPacket();
        packet = link_->nextPacket();
    }
}

// Reads exactly one expression at the cursor and recurses through readAFunction for compounds.
// After a failure it touches the link no more and returns error nodes, so the callers up the stack
// unwind without reading further.
ScriptNode* MMAReader::getANode()
{
    if (failed_)
        return generateErrorNode();
    // depth_ counts the compounds open around this element. The limit bounds the recursion, and
    // with it the call stack, whatever the peer sends.
    if (depth_ >= kMaxDepth) {
        violation("the answer is nested too deeply");
        return generateErrorNode();
    }
    std::string text;
    switch (link_->getType()) {
    case ILink::kString:
        MMAErrorCheck(link_->getString(&text));
        if (failed_)
            return generateErrorNode();
        // Ends the text at the first NUL byte; without one, find gives npos and substr keeps
        // everything.
        text = text.substr(0, text.find('\0'));
        return new ScriptLiteralObject(new ScriptString(text), false, false);
    case ILink::kSymbol: return readASymbol();
    case ILink::kReal:
    case ILink::kInteger:
        MMAErrorCheck(link_->getNumberText(&text));
        if (failed_)
            return generateErrorNode();
        // The number is passed on as text, so integers of any length keep all their digits.
        return new ScriptNumberObject(text);
    case ILink::kFunction: {
        ++depth_;
        ScriptNode* node = readAFunction();
        --depth_;
        return node;
    }
    default:
        failed_ = true;
        mathLinkError();
        if (!deadLink_)
            violation("the answer holds an element of an unknown type");
        return generateErrorNode();
    }
}

// Renames the constants to the names the model uses, after the context has been removed. Only
// symbols standing as elements come this way: a symbol used as a head is read in readAFunction and
// is not renamed.
ScriptSymbolObject* MMAReader::readASymbol()
{
    std::string name;
    MMAErrorCheck(link_->getSymbol(&name));
    if (failed_)
        return generateErrorNode();
    name = incomingName(name);
    if (name == "Infinity")
        name = "kxInfinity";
    else if (name == "Pi")
        name = "kxPi";
    else if (name == "I")
        name = "kxI";
    else if (name == "E")
        name = "kxE";
    else if (name == "True")
        name = "true";
    else if (name == "False")
        name = "false";
    return new ScriptSymbolObject(name);
}

// Reads in link order: argument count, head, arguments. A symbol head is looked up in heads_ and
// goes to build; any other head becomes a function object applied to the arguments.
ScriptNode* MMAReader::readAFunction()
{
    int count = 0;
    MMAErrorCheck(link_->getArgCount(&count));
    if (failed_)
        return generateErrorNode();
    if (count < 0) {
        violation("a compound with a negative argument count");
        return generateErrorNode();
    }
    const int headType = link_->getNext();
    auto readArguments = [&](std::vector<ScriptNode*>& args) {
        // Stops at the first failure, so a count larger than what the packet holds does not keep
        // the loop running.
        for (int i = 0; i < count && !failed_; ++i)
            args.push_back(getANode());
    };
    std::vector<ScriptNode*> args;
    if (headType == ILink::kSymbol) {
        std::string head;
        MMAErrorCheck(link_->getSymbol(&head));
        if (failed_)
            return generateErrorNode();
        head = incomingName(head);
        // The arguments are read before the lookup, because they must leave the link whether or
        // not the head is known. They are finished nodes by the time build sees them.
        readArguments(args);
        if (failed_)
            return generateErrorNode();
        auto found = heads_.find(head);
        if (found == heads_.end())
            return application(head, args);
        return build(found->second, head, args);
    }
    ScriptNode* head = nullptr;
    if (headType == ILink::kFunction) {
        // For a compound head, as in f[x][y], getNext has already moved to it, so readAFunction is
        // called directly. That bypasses getANode's depth check, which is repeated here: testing >
        // after the increment gives the same limit as >= before it.
        ++depth_;
        head = depth_ > kMaxDepth ? (violation("the answer is nested too deeply"), generateErrorNode())
                                  : readAFunction();
        --depth_;
    } else {
        // Numbers and strings as heads are read like any element, and an unknown type fails there.
        head = getANode();
    }
    readArguments(args);
    if (failed_)
        return generateErrorNode();
    return new ScriptFunctionObject(head, args);
}

// Builds real + imaginary*i with the sign drawn out of the product: Complex[2, -3] becomes the sum
// of 2 and the negation of 3 i. The order of the tests matters: 1 and -1 come first so that no
// factor 1 is shown, and a negation node is unwrapped so that its minus also ends up outside.
ScriptNode* MMAReader::buildAComplex(ScriptNode* real, ScriptNode* imaginary)
{
    ScriptNode* i = new ScriptSymbolObject("kxI");
    ScriptNode* term = nullptr;
    if (isNumberOf(imaginary, 1))
        term = i;
    else if (isNumberOf(imaginary, -1))
        term = new ScriptNegationObject(i, false, false);
    else if (isNegativeNumber(imaginary))
        term = new ScriptNegationObject(new ScriptProductObject(std::vector<ScriptNode*>{
                                            negated(static_cast<ScriptNumberObject*>(imaginary)), i}),
                                        false, false);
    else if (auto* negation = dynamic_cast<ScriptNegationObject*>(imaginary))
        term = new ScriptNegationObject(
            new ScriptProductObject(std::vector<ScriptNode*>{argsOf(negation)[0], i}), false, false);
    else
        term = new ScriptProductObject(std::vector<ScriptNode*>{imaginary, i});
    // A real part that is numerically zero is dropped, so Complex[0, 1] is just the symbol kxI.
    auto* realObject = dynamic_cast<ScriptObject*>(real);
    if (realObject && realObject->isNumeric() && realObject->numericValue() == 0)
        return term;
    return new ScriptSumObject(std::vector<ScriptNode*>{real, term});
}

// Turns a known head and its converted arguments into the matching node. Since the arguments are
// already nodes, the cases test their classes and not the kernel's heads: a rule, for example,
// appears as a ScriptListObject. Where the arguments do not fit, most cases fall back to
// application, so the content is kept.
ScriptNode* MMAReader::build(int code, const std::string& head, std::vector<ScriptNode*>& args)
{
    // A known head with fewer arguments than its form reads comes back as it
    // was sent.
    if (static_cast<int>(args.size()) < fewestArguments(code))
        return application(head, args);
    // No bounds check: the test above covers the fewest arguments of the code, and a case that
    // reads further must check args.size() first.
    auto a = [&](std::size_t i) { return args[i]; };
    switch (code) {
    case kSubscript:
        // Only a symbol can carry one or two subscripts; any other base stays a plain Subscript
        // application.
        if (dynamic_cast<ScriptSymbolObject*>(a(0)) && args.size() == 2)
            return new ScriptSubscriptObject(a(0), a(1));
        if (dynamic_cast<ScriptSymbolObject*>(a(0)) && args.size() == 3)
            return new ScriptSubscriptObject(a(0), a(1), a(2));
        return application("Subscript", args);
    case kTimes:
        // Moves the sign out of the product: Times[-1, x, y] becomes the negation of the product
        // of x and y, without a factor 1.
        if (!args.empty() && isNumberOf(a(0), -1)) {
            std::vector<ScriptNode*> rest(args.begin() + 1, args.end());
            return new ScriptNegationObject(new ScriptProductObject(rest), false, false);
        }
        // Other negative factors keep their size: Times[-3, x] becomes the negation of the product
        // of 3 and x. Only the first argument is examined, and args is changed in place.
        if (!args.empty() && isNegativeNumber(a(0))) {
            args[0] = negated(static_cast<ScriptNumberObject*>(a(0)));
            return new ScriptNegationObject(new ScriptProductObject(args), false, false);
        }
        return new ScriptProductObject(args);
    case kDivide: return new ScriptFractionObject(a(0), a(1));
    case kSqrt: return new ScriptSqrtObject(a(0), false, false);
    case kAbs: return new ScriptAbsoluteValueObject(a(0), false, false);
    case kPlus: return new ScriptSumObject(args);
    case kDot: return new ScriptDotObject(args);
    // A transpose is written as the exponent T.
    case kTranspose: return new ScriptExponentObject(a(0), new ScriptSymbolObject("T"));
    case kMatrixPower:
    case kPower: return new ScriptExponentObject(a(0), a(1));
    case kFactorial: return new ScriptFactorialObject(a(0), false, false);
    case kLimit: {
        // The second argument is a rule, which kRule has turned into a list: Limit[f, x -> 0]
        // gives the parts x and 0. Without such a pair the call stays an application of "limit".
        ScriptListObject* rule = args.size() >= 2 ? asList(a(1)) : nullptr;
        std::vector<ScriptNode*> parts = argsOf(rule);
        if (!rule || parts.size() < 2)
            return application("limit", args);
        ScriptAtom* direction = ScriptAtom::undefinedNode;
        // A third argument is the direction option, again a rule read as a list. The value -1
        // means approaching from above and 1 from below, as the kernel defines them; anything else
        // leaves the direction undefined.
        if (args.size() == 3) {
            std::vector<ScriptNode*> option = argsOf(asList(a(2)));
            if (option.size() >= 2 && isNumberOf(option[1], -1))
                direction = ScriptAtom::aboveNode;
            else if (option.size() >= 2 && isNumberOf(option[1], 1))
                direction = ScriptAtom::belowNode;
        }
        return new ScriptLimitObject(a(0), parts[0], parts[1], direction);
    }
    // Stays a list even when both sides are lists, where kList would make a matrix. kLimit depends
    // on this when it takes rules apart.
    case kRule: return new ScriptListObject(args);
    case kD: {
        if (args.size() == 1)
            return application(head, args);
        // D[f, {x, 2}] gives order 2 and D[f, x] gives order 1. A list with fewer than two parts
        // has no order to read, so the call comes back as it was sent.
        if (args.size() == 2) {
            std::vector<ScriptNode*> pair = argsOf(asList(a(1)));
            if (asList(a(1)) && pair.size() >= 2)
                return new ScriptDerivativeObject(a(0), pair[0], pair[1]);
            if (asList(a(1)))
                return application(head, args);
            return new ScriptDerivativeObject(a(0), a(1), new ScriptNumberObject(std::string("1")));
        }
        // With several variables each becomes a pair of variable and order: D[f, x, {y, 2}] gives
        // (x, 1) and (y, 2). One incomplete list sends the whole call back as an application.
        std::vector<ScriptNode*> deltas;
        for (std::size_t i = 1; i < args.size(); ++i) {
            std::vector<ScriptNode*> pair = argsOf(asList(a(i)));
            if (asList(a(i)) && pair.size() >= 2)
                deltas.push_back(new ScriptList(std::vector<ScriptNode*>{pair[0], pair[1]}));
            else if (asList(a(i)))
                return application(head, args);
            else
                deltas.push_back(
                    new ScriptList(std::vector<ScriptNode*>{a(i), new ScriptNumberObject(std::string("1"))}));
        }
        return new ScriptPartialDerivativeObject(a(0), deltas);
    }
    case kDt: {
        // Only the order is kept, not the variable: Dt[f, {x, 2}] gives a prime of order 2, while
        // Dt[f] and Dt[f, x] give order 1.
        if (args.size() >= 2 && asList(a(1))) {
            std::vector<ScriptNode*> pair = argsOf(asList(a(1)));
            if (pair.size() < 2)
                return application(head, args);
            return new ScriptPrimeObject(a(0), pair[1]);
        }
        return new ScriptPrimeObject(a(0), new ScriptNumberObject(std::string("1")));
    }
    case kList: {
        // A list whose elements are all lists is a matrix, so {{1, 2}, {3, 4}} becomes one and {1,
        // {2}} stays a list. Row lengths are not compared here.
        bool rows = true;
        for (ScriptNode* arg : args)
            rows = rows && asList(arg);
        if (rows)
            return new ScriptMatrixObject(args);
        return new ScriptListObject(args);
    }
    // A set of one equation is returned as that equation, without the wrapper; the same holds for
    // OrSet below.
    case kEqnSet: return args.size() == 1 ? a(0) : new ScriptEqnSetObject(args);
    case kOrSet: return args.size() == 1 ? a(0) : new ScriptOrObject(args);
    case kKxTable:
        // Every row has to be a list; a single other element sends the whole table back as an
        // application.
        for (ScriptNode* row : args)
            if (!asList(row))
                return application(head, args);
        return new ScriptTableObject(args);
    case kKxTwoTable:
        // Fewer than five arguments were turned away at the top, so this catches a longer call.
        if (args.size() != 5)
            return application(head, args);
        return new ScriptTwoDTableObject(a(0), a(1), a(2), a(3), a(4));
    case kIntegrate: {
        // A list of exactly three parts, as in {x, 0, 1}, is a variable with its bounds and gives
        // a definite integral. Anything else is passed on whole as the integration variable.
        std::vector<ScriptNode*> range = argsOf(asList(a(1)));
        if (asList(a(1)) && range.size() == 3)
            return new ScriptIntegralObject(a(0), range[0], range[1], range[2]);
        return new ScriptIntegralObject(a(0), a(1));
    }
    case kSum: {
        // Read like the range of an integral, but a summation node needs bounds, so the symbol
        // "unknown" stands in for both when the range does not give them.
        std::vector<ScriptNode*> range = argsOf(asList(a(1)));
        if (asList(a(1)) && range.size() == 3)
            return new ScriptSummationObject(a(0), range[0], range[1], range[2]);
        return new ScriptSummationObject(a(0), a(1), new ScriptSymbolObject("unknown"),
                                         new ScriptSymbolObject("unknown"));
    }
    case kAnd: return application("and", args);
    case kPiecewise: {
        // A list of pieces is a list of lists, which comes back as a matrix.
        if (!asList(a(0)) && !dynamic_cast<ScriptMatrixObject*>(a(0)))
            return application("piecewise", args);
        std::vector<ScriptNode*> pieces;
        // Each piece is a pair of value and condition: {{x, x > 0}, {0, True}} gives x for x > 0
        // and 0 otherwise.
        for (ScriptNode* element : argsOf(a(0))) {
            std::vector<ScriptNode*> piece = argsOf(asList(element));
            if (asList(element) && piece.size() == 2) {
                ScriptNode* condition = piece[1];
                auto* symbol = dynamic_cast<ScriptSymbolObject*>(condition);
                // Lower case because readASymbol has already renamed the kernel's True.
                if (symbol && symbol->getValue()->getText() == "true")
                    condition = new ScriptSymbolObject("otherwise");
                pieces.push_back(new ScriptListObject(std::vector<ScriptNode*>{piece[0], condition}));
            } else {
                // An element that is not a pair is kept as a value, with "unknown" as its
                // condition, so no piece disappears.
                pieces.push_back(new ScriptListObject(
                    std::vector<ScriptNode*>{element, new ScriptSymbolObject("unknown")}));
            }
        }
        return new ScriptPiecewiseObject(pieces);
    }
    case kExp: return new ScriptExponentObject(new ScriptSymbolObject("e"), a(0));
    case kComplex: return buildAComplex(a(0), a(1));
    case kComparison: {
        // The last branch stands for GreaterEqual, the only other head loadNames maps to this
        // code. A further comparison added there needs its own branch here.
        const std::string op = head == "Less"        ? "<"
                               : head == "LessEqual" ? "<="
                               : head == "Equal"     ? "="
                               : head == "Greater"   ? ">"
                                                     : ">=";
        // The node holds two sides, so a chain such as Less[a, b, c] stays an application.
        if (args.size() != 2)
            return application(head, args);
        return new ScriptComparisonObject(op, a(0), a(1));
    }
    case kElementary: {
        // Expressed through the natural logarithm: Log10[x] becomes the fraction ln(x) / ln(10).
        if (head == "Log10") {
            if (args.size() != 1)
                return application(head, args);
            return new ScriptFractionObject(application("ln", args),
                                            application("ln", {new ScriptNumberObject(std::string("10"))}));
        }
        static const std::map<std::string, std::string> lower = {
            {"Sin", "sin"}, {"Cos", "cos"},       {"Tan", "tan"},       {"Csc", "csc"},       {"Sec", "sec"},
            {"Cot", "cot"}, {"ArcSin", "arcsin"}, {"ArcCos", "arccos"}, {"ArcTan", "arctan"}, {"Log", "ln"}};
        // Every other elementary head in loadNames has an entry in lower; one added there without
        // an entry would keep the kernel's spelling.
        auto found = lower.find(head);
        return application(found == lower.end() ? head : found->second, args);
    }
    default: return application(head, args);
    }
}
