// Converting parsed JSON values into math objects. Each kind states how many
// arguments it takes; the counts and member types are checked before anything
// is built, so a malformed node costs only its own place in the tree.
#include "mathmodel/JSONParser.h"

#include "mathmodel/ScriptCalculationObject.h"
#include "mathmodel/ScriptComparisonObject.h"
#include "mathmodel/ScriptDerivativeObject.h"
#include "mathmodel/ScriptDotObject.h"
#include "mathmodel/ScriptEqnSetObject.h"
#include "mathmodel/ScriptExponentObject.h"
#include "mathmodel/ScriptFractionObject.h"
#include "mathmodel/ScriptFunctionObject.h"
#include "mathmodel/ScriptIntegralObject.h"
#include "mathmodel/ScriptListObject.h"
#include "mathmodel/ScriptLiteralObject.h"
#include "mathmodel/ScriptMarkerObject.h"
#include "mathmodel/ScriptMatrixObject.h"
#include "mathmodel/ScriptNegationObject.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptOrObject.h"
#include "mathmodel/ScriptPrimeObject.h"
#include "mathmodel/ScriptProductObject.h"
#include "mathmodel/ScriptQueryObject.h"
#include "mathmodel/ScriptRootObject.h"
#include "mathmodel/ScriptSqrtObject.h"
#include "mathmodel/ScriptString.h"
#include "mathmodel/ScriptSubscriptObject.h"
#include "mathmodel/ScriptSumObject.h"
#include "mathmodel/ScriptSummationObject.h"
#include "mathmodel/ScriptSymbolObject.h"
#include "mathmodel/ScriptTableObject.h"

namespace {

// Turns a tree of parsed JSON objects into a tree of math nodes. doParse reads the text and hands
// the root object to makeObjectNode, which takes the kind from "fn", checks the two flags and lets
// build choose the class. build converts its operands through makeObjectList, makeRows or
// makeObjectNode, so the recursion follows the nesting of the JSON, which the reader has already
// bounded. A refusal leaves build as a null pointer and becomes the symbol "Error" in
// makeObjectNode, so the parent still receives a node for that place.
ScriptNode* errorSymbol()
{
    return new ScriptSymbolObject("Error");
}

// The pointer form of any_cast answers null on a type mismatch instead of throwing, so a missing
// member and one of the wrong type look the same to the caller. The result points into the
// object's map and is good only while that object lives.
const std::string* stringMember(JSONObject& object, const char* name)
{
    auto it = object.find(name);
    return it == object.end() ? nullptr : boost::any_cast<std::string>(&it->second);
}

JSONArray* arrayMember(JSONObject& object, const char* name)
{
    auto it = object.find(name);
    return it == object.end() ? nullptr : boost::any_cast<JSONArray>(&it->second);
}

JSONObject* objectMember(JSONObject& object, const char* name)
{
    auto it = object.find(name);
    return it == object.end() ? nullptr : boost::any_cast<JSONObject>(&it->second);
}

// A mark member is optional, but when present it must be a boolean.
bool readFlag(JSONObject& object, const char* name, bool& flag)
{
    auto it = object.find(name);
    // An absent member leaves flag as it was, so the caller has to initialise it.
    if (it == object.end())
        return true;
    // Nothing is converted: 1 or "true" in this place makes the whole node malformed.
    const bool* value = boost::any_cast<bool>(&it->second);
    if (!value)
        return false;
    flag = *value;
    return true;
}

// Rows of a matrix or a table: the writer puts a list-object row as a bare
// array of its entries; any other row is a node object.
std::vector<ScriptNode*> makeRows(JSONArray& array)
{
    std::vector<ScriptNode*> rows;
    for (boost::any& element : array) {
        // With node objects x, y and z, [[x, y], [z]] gives two list objects of two and one
        // entries; row lengths are not compared here.
        if (JSONArray* row = boost::any_cast<JSONArray>(&element))
            rows.push_back(new ScriptListObject(makeObjectList(*row)));
        else if (JSONObject* object = boost::any_cast<JSONObject>(&element))
            rows.push_back(makeObjectNode(*object));
        else
            rows.push_back(errorSymbol());
    }
    // There is one row for each element, error symbols included, so a bad row does not shift the
    // later ones.
    return rows;
}

// Null means that the kind is not one of the fixed comparisons, which lets build go on to try
// "compare".
const char* comparisonOperator(const std::string& kind)
{
    if (kind == "equals")
        return "=";
    if (kind == "less")
        return "<";
    if (kind == "greater")
        return ">";
    if (kind == "lessEqual")
        return "<=";
    if (kind == "greaterEqual")
        return ">=";
    return nullptr;
}

// Null stands for every refusal: unknown kind, missing member, wrong type or wrong count. The
// rules with a fixed count test it together with the kind, so "minus" with two arguments skips its
// own rule, finds no comparison operator and ends in the final null.
ScriptObject* build(const std::string& kind, JSONObject& object)
{
    if (kind == "symbol" || kind == "number" || kind == "text") {
        // Numbers need a string here too: "value": "3" is accepted, while "value": 3 was read as a
        // double and is refused.
        const std::string* value = stringMember(object, "value");
        if (!value)
            return nullptr;
        if (kind == "symbol")
            return new ScriptSymbolObject(*value);
        if (kind == "number")
            return new ScriptNumberObject(*value);
        return new ScriptLiteralObject(new ScriptString(*value), false, false);
    }
    // Handled before "args" is looked up, because a query names its two operands instead of
    // listing them.
    if (kind == "query") {
        JSONObject* prompt = objectMember(object, "prompt");
        JSONObject* fallback = objectMember(object, "default");
        if (!prompt || !fallback)
            return nullptr;
        return new ScriptQueryObject(makeObjectNode(*prompt), makeObjectNode(*fallback), false, false);
    }

    JSONArray* array = arrayMember(object, "args");
    if (!array)
        return nullptr;
    // Matrix and table must come before the call of makeObjectList, which would turn each bare
    // array row into an error symbol.
    if (kind == "matrix")
        return new ScriptMatrixObject(makeRows(*array));
    if (kind == "table")
        return new ScriptTableObject(makeRows(*array));

    // makeObjectList gives one node per element, malformed ones included, so n equals the length
    // of "args" and a bad operand does not upset the count rules below.
    std::vector<ScriptNode*> a = makeObjectList(*array);
    const std::size_t n = a.size();
    // From here to "list" the kinds take any number of arguments, an empty array included.
    if (kind == "plus")
        return new ScriptSumObject(a);
    if (kind == "times")
        return new ScriptProductObject(a);
    if (kind == "dot")
        return new ScriptDotObject(a);
    if (kind == "or")
        return new ScriptOrObject(a);
    if (kind == "eqnSet")
        return new ScriptEqnSetObject(a);
    if (kind == "list")
        return new ScriptListObject(a);
    if (kind == "minus" && n == 1)
        return new ScriptNegationObject(a[0], false, false);
    if (kind == "marker" && n == 1)
        return new ScriptMarkerObject(a[0], false, false);
    if (kind == "compute" && n == 1)
        return new ScriptCalculationObject(a[0]);
    if (kind == "fraction" && n == 2)
        return new ScriptFractionObject(a[0], a[1]);
    if (kind == "power" && n == 2)
        return new ScriptExponentObject(a[0], a[1]);
    if (kind == "subscript" && n == 2)
        return new ScriptSubscriptObject(a[0], a[1]);
    if (kind == "subscript" && n == 3)
        return new ScriptSubscriptObject(a[0], a[1], a[2]);
    // The count selects the class: one argument makes a square root object, two make a root
    // object.
    if (kind == "root" && n == 1)
        return new ScriptSqrtObject(a[0], false, false);
    if (kind == "root" && n == 2)
        return new ScriptRootObject(a[0], a[1]);
    if (kind == "integral" && n == 2)
        return new ScriptIntegralObject(a[0], a[1]);
    if (kind == "integral" && n == 4)
        return new ScriptIntegralObject(a[0], a[1], a[2], a[3]);
    if (kind == "sum" && n == 4)
        return new ScriptSummationObject(a[0], a[1], a[2], a[3]);
    // The first entry is the function and the rest are its arguments. The test n >= 1 keeps a[0]
    // and begin() + 1 valid; with n == 1 the argument list is empty.
    if (kind == "apply" && n >= 1)
        return new ScriptFunctionObject(a[0], std::vector<ScriptNode*>(a.begin() + 1, a.end()));
    if (kind == "derivative" || kind == "prime") {
        // The order is a string member beside "args" and does not count in n.
        const std::string* order = stringMember(object, "order");
        if (!order)
            return nullptr;
        if (kind == "derivative" && n == 2)
            return new ScriptDerivativeObject(a[0], a[1], new ScriptNumberObject(*order));
        if (kind == "prime" && n == 1)
            return new ScriptPrimeObject(a[0], new ScriptNumberObject(*order));
        return nullptr;
    }
    // The fixed kinds imply their operator, while "compare" carries it in "value"; that string is
    // passed on without being matched against the known operators.
    if (n == 2) {
        if (const char* op = comparisonOperator(kind))
            return new ScriptComparisonObject(op, a[0], a[1]);
        if (kind == "compare") {
            const std::string* op = stringMember(object, "value");
            return op ? new ScriptComparisonObject(*op, a[0], a[1]) : nullptr;
        }
    }
    return nullptr;
}

} // namespace

ScriptNode* JSONParser::doParse()
{
    // This value owns the whole parsed tree and must outlive the conversion, since the member
    // lookups hand out pointers into it.
    boost::any value;
    JSONValueReader reader(text_);
    if (!reader.readValue(value))
        return errorSymbol();
    // Only an object can be the root: [1] is read without error but still gives the error symbol.
    JSONObject* object = boost::any_cast<JSONObject>(&value);
    return object ? makeObjectNode(*object) : errorSymbol();
}

ScriptNode* makeObjectNode(JSONObject& object)
{
    const std::string* kind = stringMember(object, "fn");
    if (!kind)
        return errorSymbol();
    bool mover = false, target = false;
    // The flags are checked before build, so a malformed flag refuses the node before its operands
    // are converted.
    if (!readFlag(object, "mover", mover) || !readFlag(object, "target", target))
        return errorSymbol();
    ScriptObject* node = build(*kind, object);
    if (!node)
        return errorSymbol();
    // The marks go only onto a node that was built; an error symbol returned above does not
    // receive them.
    node->setMover(mover);
    node->setTarget(target);
    return node;
}

std::vector<ScriptNode*> makeObjectList(JSONArray& array)
{
    std::vector<ScriptNode*> nodes;
    nodes.reserve(array.size());
    for (boost::any& element : array) {
        JSONObject* object = boost::any_cast<JSONObject>(&element);
        // A bad element keeps its slot: a fraction whose second argument is the bare number 5
        // still has two arguments, the second being the error symbol.
        nodes.push_back(object ? makeObjectNode(*object) : errorSymbol());
    }
    return nodes;
}
