// The JSON writer. Members come in a fixed order: "fn", the kind's content, at
// most one mark member, then the condition members. Numbers and orders are
// written as strings, never as JSON numbers, so that their texts survive as
// written. Comparisons name their operator: "<=" and ">=" have kinds of their
// own so that they keep their direction, and any other operator is carried in
// a "value" member of the kind "compare".
#include "mathmodel/JSONMaker.h"

#include <cstdio>

#include "mathmodel/ScriptAssignment.h"
#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptAttribute.h"
#include "mathmodel/ScriptCalculationObject.h"
#include "mathmodel/ScriptComparisonObject.h"
#include "mathmodel/ScriptConcatenation.h"
#include "mathmodel/ScriptDerivativeObject.h"
#include "mathmodel/ScriptDotObject.h"
#include "mathmodel/ScriptEqnSetObject.h"
#include "mathmodel/ScriptEquality.h"
#include "mathmodel/ScriptExponentObject.h"
#include "mathmodel/ScriptFractionObject.h"
#include "mathmodel/ScriptFunctionCall.h"
#include "mathmodel/ScriptFunctionClause.h"
#include "mathmodel/ScriptFunctionObject.h"
#include "mathmodel/ScriptGroupObject.h"
#include "mathmodel/ScriptIfExpression.h"
#include "mathmodel/ScriptIfFunction.h"
#include "mathmodel/ScriptIntegralObject.h"
#include "mathmodel/ScriptListObject.h"
#include "mathmodel/ScriptLiteralObject.h"
#include "mathmodel/ScriptMarkerObject.h"
#include "mathmodel/ScriptMatrixObject.h"
#include "mathmodel/ScriptMoverObject.h"
#include "mathmodel/ScriptNegationObject.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptOneMorePattern.h"
#include "mathmodel/ScriptOrObject.h"
#include "mathmodel/ScriptPattern.h"
#include "mathmodel/ScriptPrimeObject.h"
#include "mathmodel/ScriptProductObject.h"
#include "mathmodel/ScriptPureFunction.h"
#include "mathmodel/ScriptQueryObject.h"
#include "mathmodel/ScriptRootObject.h"
#include "mathmodel/ScriptSqrtObject.h"
#include "mathmodel/ScriptString.h"
#include "mathmodel/ScriptSubscriptObject.h"
#include "mathmodel/ScriptSumObject.h"
#include "mathmodel/ScriptSummationObject.h"
#include "mathmodel/ScriptSymbolObject.h"
#include "mathmodel/ScriptTableObject.h"
#include "mathmodel/ScriptTargetObject.h"
#include "mathmodel/ScriptTerminalPattern.h"
#include "mathmodel/ScriptVariable.h"
#include "mathmodel/ScriptVerify.h"
#include "mathmodel/ScriptZeroMorePattern.h"
#include "mathmodel/ScriptZeroOnePattern.h"

// The same text that visitSymbol writes for an unmarked, unconditioned symbol named Error, so a
// reader parses it like any other tree. For the same reason the text alone does not tell a failed
// conversion from a tree that is just such a symbol.
const char* const JSONMaker::errorText = "{\"fn\":\"symbol\",\"value\":\"Error\"}";

// Runs one visitor over the whole tree and looks at its valid flag only at the end. A failure deep
// in the tree does not stop the traversal; the output simply goes on growing and is then dropped
// for errorText. A null root counts as a failure too.
std::string JSONMaker::toJSON(ScriptNode* root, bool withMarks)
{
    // Each call needs its own maker, because output only grows and nothing sets valid back to
    // true.
    JSONMaker maker(withMarks);
    if (root)
        root->accept(&maker);
    else
        maker.valid = false;
    return maker.valid ? maker.output : std::string(errorText);
}

std::string JSONMaker::escape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Where char is signed, a byte such as 0xC3 would be negative and pass the test for
        // control characters below. As an unsigned value it is 195, so the bytes of multi-byte
        // characters are copied unchanged.
        unsigned char u = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (u < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", u);
                out += buffer;
            } else {
                out += c;
            }
        }
    }
    return out;
}

// Leaves the object open, for example {"fn":"plus" without its brace. Every member written
// afterwards brings its own leading comma, and each visit has to close the object itself or
// through one of the terminate methods. The kind is not escaped, so it must be plain text.
void JSONMaker::open(const char* kind)
{
    output += "{\"fn\":\"";
    output += kind;
    output += '"';
}

// With last set, the closing quote is left out, and terminatePattern must be the next call to
// supply it; another member written in between would end up inside the string. Only the text is
// escaped, not the name.
void JSONMaker::stringMember(const char* name, const std::string& text, bool last)
{
    output += ",\"";
    output += name;
    output += "\":\"";
    output += escape(text);
    if (!last)
        output += '"';
}

// A null node leaves the name with no value behind it, but visitChild has then cleared valid, so
// toJSON discards the text.
void JSONMaker::nodeMember(const char* name, ScriptNode* node)
{
    output += ",\"";
    output += name;
    output += "\":";
    visitChild(node);
}

void JSONMaker::argsMember(ScriptList* list)
{
    output += ",\"args\":";
    outputList(list);
}

// For nodes whose parts are fixed: each part listed is required, and a null one makes the whole
// tree invalid instead of shortening the array.
void JSONMaker::argsMember(std::initializer_list<ScriptNode*> nodes)
{
    output += ",\"args\":[";
    bool first = true;
    for (ScriptNode* node : nodes) {
        if (!first)
            output += ',';
        first = false;
        visitChild(node);
    }
    output += ']';
}

void JSONMaker::visitChild(ScriptNode* node)
{
    // A missing part leaves no JSON form: the tree is incomplete.
    if (node)
        node->accept(this);
    else
        valid = false;
}

// A null list is written as [] and stays valid, whereas a null element inside a list clears valid.
void JSONMaker::outputList(ScriptList* list)
{
    output += '[';
    if (list) {
        bool first = true;
        for (ScriptNode* node : list->elements()) {
            if (!first)
                output += ',';
            first = false;
            visitChild(node);
        }
    }
    output += ']';
}

// The two condition members come as a pair: a node with a condition but no condition arguments
// still gets "conditionArgs":[].
void JSONMaker::terminateNode(ScriptNode* node)
{
    if (ScriptString* condition = node->getCondition()) {
        stringMember("condition", condition->text());
        output += ",\"conditionArgs\":";
        outputList(node->getConditionArgs());
    }
    output += '}';
}

// An object that is both mover and target is marked as mover only, since the tests exclude each
// other. The mark has to precede terminateNode, which writes the closing brace.
void JSONMaker::terminateObject(ScriptObject* object)
{
    if (withMarks) {
        if (object->isMover())
            output += ",\"mover\":true";
        else if (object->isTarget())
            output += ",\"target\":true";
    }
    terminateNode(object);
}

void JSONMaker::terminatePattern(ScriptNode* node)
{
    output += '"';
    terminateNode(node);
}

// The common shape of most operators. A sum of a and b without marks or condition becomes
// {"fn":"plus","args":[A,B]}, where A and B stand for the objects of a and b.
void JSONMaker::composite(const char* kind, ScriptObject* object, ScriptList* args)
{
    open(kind);
    argsMember(args);
    terminateObject(object);
}

void JSONMaker::patternNamed(const char* kind, ScriptNode* pattern, const std::string& name)
{
    open(kind);
    stringMember("value", name, true);
    terminatePattern(pattern);
}

// Appends nothing, so the surrounding text may be broken JSON, such as an array with a gap. Code
// that drives the visitor without toJSON must check valid before it uses output.
void JSONMaker::visitScriptNode(ScriptNode*)
{
    valid = false;
}

// A missing name becomes an empty value and does not invalidate the tree. The brace is written
// directly, so no condition members appear here.
void JSONMaker::visitAtom(ScriptAtom* node)
{
    open("atom");
    stringMember("value", node->getName() ? node->getName()->text() : std::string());
    output += '}';
}

void JSONMaker::visitConcatenation(ScriptConcatenation* node)
{
    open("concatenation");
    argsMember({node->getLeft(), node->getRight()});
    terminateNode(node);
}

void JSONMaker::visitEquality(ScriptEquality* node)
{
    open("equality");
    argsMember({node->getLeft(), node->getRight()});
    terminateNode(node);
}

void JSONMaker::visitAttribute(ScriptAttribute* node)
{
    open("attribute");
    argsMember({node->getNode()});
    stringMember("value", node->getName() ? node->getName()->text() : std::string());
    terminateNode(node);
}

// A bare list node has the kind "sequence"; the list object, which can carry marks and a
// condition, has the kind "list" in visitListObject.
void JSONMaker::visitList(ScriptList* node)
{
    open("sequence");
    argsMember(node);
    output += '}';
}

void JSONMaker::visitLiteral(ScriptLiteralObject* node)
{
    open("text");
    stringMember("value", node->text());
    output += '}';
}

void JSONMaker::visitNumber(ScriptNumberObject* node)
{
    open("number");
    stringMember("value", node->text());
    terminateObject(node);
}

void JSONMaker::visitSymbol(ScriptSymbolObject* node)
{
    open("symbol");
    stringMember("value", node->text());
    terminateObject(node);
}

// Prompt and default are nested nodes, not strings, and both are required: if either is null the
// tree is invalid.
void JSONMaker::visitQuery(ScriptQueryObject* node)
{
    open("query");
    nodeMember("prompt", node->getPrompt());
    nodeMember("default", node->getDefault());
    terminateObject(node);
}

void JSONMaker::visitListObject(ScriptListObject* node)
{
    composite("list", node, node->getArgs());
}

// A group has no object of its own: its first argument is written in its place, and a null first
// argument invalidates the tree. Marks and conditions in the output are those of the argument, not
// of the group.
void JSONMaker::visitGroup(ScriptGroupObject* node)
{
    visitChild(node->firstArg());
}

void JSONMaker::visitMarker(ScriptMarkerObject* node)
{
    composite("marker", node, node->getArgs());
}
void JSONMaker::visitNegation(ScriptNegationObject* node)
{
    composite("minus", node, node->getArgs());
}
// This "mover" is the kind of a node, distinct from the "mover":true member that terminateObject
// adds to an object of some other kind. The same holds for "target".
void JSONMaker::visitMover(ScriptMoverObject* node)
{
    composite("mover", node, node->getArgs());
}
void JSONMaker::visitTarget(ScriptTargetObject* node)
{
    composite("target", node, node->getArgs());
}
void JSONMaker::visitFunction(ScriptFunctionObject* node)
{
    composite("apply", node, node->getArgs());
}
void JSONMaker::visitCalculation(ScriptCalculationObject* node)
{
    composite("compute", node, node->getArgs());
}
// Shares the kind "root" with visitRoot, so a reader can tell the two apart only by their
// arguments.
void JSONMaker::visitSqrt(ScriptSqrtObject* node)
{
    composite("root", node, node->getArgs());
}
void JSONMaker::visitRoot(ScriptRootObject* node)
{
    composite("root", node, node->getArgs());
}
void JSONMaker::visitExponent(ScriptExponentObject* node)
{
    composite("power", node, node->getArgs());
}
// A subscript in two parts writes all three arguments.
void JSONMaker::visitSubscript(ScriptSubscriptObject* node)
{
    composite("subscript", node, node->getArgs());
}
void JSONMaker::visitFraction(ScriptFractionObject* node)
{
    composite("fraction", node, node->getArgs());
}

// The operator "<=" gives the kind "lessEqual" and no value member, while "!=" gives the kind
// "compare" with "value":"!=" after the arguments.
void JSONMaker::visitComparison(ScriptComparisonObject* node)
{
    const std::string op = node->getOperator();
    const char* kind = op == "="    ? "equals"
                       : op == "<"  ? "less"
                       : op == ">"  ? "greater"
                       : op == "<=" ? "lessEqual"
                       : op == ">=" ? "greaterEqual"
                                    : "compare";
    open(kind);
    argsMember(node->getArgs());
    // Made a std::string so that the characters are compared; comparing the two pointers would
    // compare addresses.
    if (std::string(kind) == "compare")
        stringMember("value", op);
    terminateObject(node);
}

void JSONMaker::visitSum(ScriptSumObject* node)
{
    composite("plus", node, node->getArgs());
}
void JSONMaker::visitProduct(ScriptProductObject* node)
{
    composite("times", node, node->getArgs());
}
void JSONMaker::visitDot(ScriptDotObject* node)
{
    composite("dot", node, node->getArgs());
}
void JSONMaker::visitOr(ScriptOrObject* node)
{
    composite("or", node, node->getArgs());
}
void JSONMaker::visitEqnSet(ScriptEqnSetObject* node)
{
    composite("eqnSet", node, node->getArgs());
}
// The kind "sum" belongs to the summation; the sum of terms in visitSum is "plus".
void JSONMaker::visitSummation(ScriptSummationObject* node)
{
    composite("sum", node, node->getArgs());
}

namespace {

// The cast yields null both for a missing order and for one that is not a number node, and either
// is written as "1".
std::string orderText(ScriptNode* order)
{
    auto* number = dynamic_cast<ScriptNumberObject*>(order);
    return number ? number->text() : std::string("1");
}

} // namespace

// The third argument moves out of the array into the order member. It may therefore be missing,
// while the first two may not.
void JSONMaker::visitDerivative(ScriptDerivativeObject* node)
{
    open("derivative");
    argsMember({node->firstArg(), node->secondArg()});
    stringMember("order", orderText(node->thirdArg()));
    terminateObject(node);
}

void JSONMaker::visitPrime(ScriptPrimeObject* node)
{
    open("prime");
    argsMember({node->firstArg()});
    stringMember("order", orderText(node->secondArg()));
    terminateObject(node);
}

// Up to two arguments are written as named parts, so a null second part invalidates the tree
// rather than giving a shorter array. Longer lists are written whole.
void JSONMaker::visitIntegral(ScriptIntegralObject* node)
{
    open("integral");
    if (node->argCount() <= 2)
        argsMember({node->firstArg(), node->secondArg()});
    else
        argsMember(node->getArgs());
    terminateObject(node);
}

// Rows that are list objects are unwrapped into plain arrays, so two rows of two give
// "args":[[A,B],[C,D]], without marks or conditions of the rows themselves. Any other row is
// written as an ordinary node. Unlike outputList, this needs a list that is not null.
void JSONMaker::writeRows(ScriptList* rows)
{
    output += ",\"args\":[";
    bool first = true;
    for (ScriptNode* row : rows->elements()) {
        if (!first)
            output += ',';
        first = false;
        if (auto* list = dynamic_cast<ScriptListObject*>(row))
            outputList(list->getArgs());
        else
            visitChild(row);
    }
    output += ']';
}

void JSONMaker::visitMatrix(ScriptMatrixObject* node)
{
    open("matrix");
    writeRows(node->getArgs());
    terminateObject(node);
}

void JSONMaker::visitTable(ScriptTableObject* node)
{
    open("table");
    writeRows(node->getArgs());
    terminateObject(node);
}

// Here getCondition gives the tested part, written as the first argument, not the condition
// members of terminateNode. All three parts are required, so a null else branch invalidates the
// tree. visitIf writes the same form.
void JSONMaker::visitIfObject(ScriptIfExpression* node)
{
    open("if");
    argsMember({node->getCondition(), node->getThen(), node->getElse()});
    output += '}';
}

void JSONMaker::visitIf(ScriptIfFunction* node)
{
    open("if");
    argsMember({node->getCondition(), node->getThen(), node->getElse()});
    output += '}';
}

void JSONMaker::visitVariable(ScriptVariable* node)
{
    open("variable");
    stringMember("value", node->getName() ? node->getName()->text() : std::string());
    output += '}';
}

void JSONMaker::visitFunctionCall(ScriptFunctionCall* node)
{
    open("call");
    stringMember("value", node->getFunction() ? node->getFunction()->text() : std::string());
    argsMember(node->getArgs());
    output += '}';
}

// The body is an array like the arguments, and a null body becomes [].
void JSONMaker::visitFunctionClause(ScriptFunctionClause* node)
{
    open("clause");
    argsMember(node->getArgs());
    output += ",\"body\":";
    outputList(node->getBody());
    output += '}';
}

void JSONMaker::visitPureFunction(ScriptPureFunction* node)
{
    open("function");
    argsMember(node->getClauses());
    output += '}';
}

void JSONMaker::visitAssignment(ScriptAssignment* node)
{
    open("assign");
    argsMember({node->getVar(), node->getValue()});
    output += '}';
}

void JSONMaker::visitVerify(ScriptVerify* node)
{
    open("verify");
    nodeMember("prompt", node->getPrompt());
    terminateNode(node);
}

namespace {

// An unnamed pattern gets an empty value and stays valid.
std::string nameOf(ScriptPattern* pattern)
{
    return pattern->getName() ? pattern->getName()->text() : std::string();
}

} // namespace

void JSONMaker::visitPattern(ScriptPattern* node)
{
    patternNamed("pattern", node, nameOf(node));
}
void JSONMaker::visitZeroOnePattern(ScriptZeroOnePattern* node)
{
    patternNamed("zeroOnePattern", node, nameOf(node));
}
void JSONMaker::visitZeroMorePattern(ScriptZeroMorePattern* node)
{
    patternNamed("zeroMorePattern", node, nameOf(node));
}
void JSONMaker::visitOneMorePattern(ScriptOneMorePattern* node)
{
    patternNamed("oneMorePattern", node, nameOf(node));
}

// Only the last string is left open for terminatePattern: the value is closed as usual because the
// type follows it. A missing class name gives "type":"".
void JSONMaker::visitTerminalPattern(ScriptTerminalPattern* node)
{
    open("terminalPattern");
    stringMember("value", nameOf(node));
    stringMember("type", node->getClassName() ? node->getClassName()->text() : std::string(), true);
    terminatePattern(node);
}
