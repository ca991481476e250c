// The template and expression side of the rule-file grammar: constants,
// pattern variables with attributes, the engine and user steps, calls of
// defined functions, equality, text concatenation, and the math-object
// keyword forms whose parts are expressions.
#include "calculation/PRuleGrammar.h"

#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptAttribute.h"
#include "mathmodel/ScriptCalculationObject.h"
#include "mathmodel/ScriptConcatenation.h"
#include "mathmodel/ScriptEquality.h"
#include "mathmodel/ScriptFunctionCall.h"
#include "mathmodel/ScriptFunctionObject.h"
#include "mathmodel/ScriptIfExpression.h"
#include "mathmodel/ScriptIfFunction.h"
#include "mathmodel/ScriptLimitObject.h"
#include "mathmodel/ScriptLiteralObject.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptPattern.h"
#include "mathmodel/ScriptQueryObject.h"
#include "mathmodel/ScriptString.h"
#include "mathmodel/ScriptSubscriptObject.h"
#include "mathmodel/ScriptSymbolObject.h"
#include "mathmodel/ScriptTwoDTableObject.h"
#include "mathmodel/ScriptVariable.h"
#include "mathmodel/ScriptVerify.h"
#include "parsers/PListObjectSteps.h"

// --- expressions --------------------------------------------------------------

bool PRuleGrammar::expression(ScriptNode*& out)
{
    // Goes through expressionMemo_ because backtracking can ask for an expression at the same
    // position more than once. When the compute form of readCall has read a and then fails at a
    // comma, the ordinary call form may read a again from the same place.
    return memoized(expressionMemo_, &PRuleGrammar::readExpression, out);
}

// Reads one operand and at most one equality. In a == b == c the result is the equality of a and
// b, and the position stays before the second ==, since the right side is an operand and not
// another expression.
bool PRuleGrammar::readExpression(ScriptNode*& out)
{
    // A refused enter returns without leave. After a granted one there is no return before leave,
    // and that pairing must survive changes, or the level count drifts.
    if (!enter())
        return false;
    const std::size_t mark = pos_;
    ScriptNode* left = nullptr;
    bool read = operand(left);
    if (read) {
        // The left operand is already a complete result. If == or its right side is missing, out
        // keeps this node and only the tail is given back.
        out = left;
        const std::size_t before = pos_;
        ScriptNode* right = nullptr;
        if (lit("==") && operand(right))
            out = new ScriptEquality(left, right);
        else
            restore(before);
    } else {
        restore(mark);
    }
    leave();
    return read;
}

// Appends to out and needs at least one expression, so an empty list fails. For a, b, followed by
// a closing bracket, out gets a and b and the position returns to before the second comma, where
// the caller's test for its bracket then fails.
bool PRuleGrammar::expressionList(NodeList& out)
{
    ScriptNode* first = nullptr;
    if (!expression(first))
        return false;
    out.push_back(first);
    for (;;) {
        const std::size_t before = pos_;
        ScriptNode* next = nullptr;
        if (!lit(",") || !expression(next)) {
            restore(before);
            return true;
        }
        out.push_back(next);
    }
}

// The order of the alternatives matters. A bare name comes last because the name in f(x) would
// otherwise be taken as a variable, leaving the bracket unread; constants come first so that true,
// false and context keep their own meaning.
bool PRuleGrammar::operand(ScriptNode*& out)
{
    if (constant(out) || terminalPattern(out))
        return true;
    std::string variable;
    if (variableName(variable)) {
        out = new ScriptPattern(variable);
        // Attributes nest to the left: a variable x followed by .a.b becomes the attribute b of
        // the attribute a of x. A dot with no attribute name after it is given back and ends the
        // chain.
        for (;;) {
            const std::size_t before = pos_;
            std::string attribute;
            if (!lit(".") || !attributeName(attribute)) {
                restore(before);
                break;
            }
            out = new ScriptAttribute(out, new ScriptString(attribute));
        }
        return true;
    }
    if (call(out) || templateObject(out))
        return true;
    std::string word;
    if (name(word)) {
        out = new ScriptVariable(word);
        return true;
    }
    return false;
}

// Each bracketed form needs its keyword, a bracket, a string and the closing bracket.
bool PRuleGrammar::constant(ScriptNode*& out)
{
    const std::size_t mark = pos_;
    ScriptString* text = nullptr;
    if (lit("literal") && lit("[") && string(text) && lit("]")) {
        out = new ScriptLiteralObject(text, false, false);
        return true;
    }
    // The keyword may already be consumed when a later piece fails, so each form starts again from
    // mark.
    restore(mark);
    if (lit("number") && lit("[") && string(text) && lit("]")) {
        out = new ScriptNumberObject(text, false, false);
        return true;
    }
    restore(mark);
    if (lit("symbol") && lit("[") && string(text) && lit("]")) {
        out = new ScriptSymbolObject(text, false, false);
        return true;
    }
    restore(mark);
    // The two truth values are the shared ScriptAtom nodes, so two occurrences of true give the
    // same pointer, while context gets a new variable node each time it is read.
    if (lit("true"))
        out = ScriptAtom::trueNode;
    else if (lit("false"))
        out = ScriptAtom::falseNode;
    else if (lit("context"))
        out = new ScriptVariable(std::string("context"));
    else
        return false;
    return true;
}

bool PRuleGrammar::call(ScriptNode*& out)
{
    // A call can be asked for twice at one position: textOperand tries it inside a query or
    // verify, and if that form fails, the ordinary call form reaches the same place again through
    // expressionList and operand.
    return memoized(callMemo_, &PRuleGrammar::readCall, out);
}

// The built-in forms come before the ordinary call, so compute(x) gives a ScriptCalculationObject
// and not a call of a function named compute. Each failed form rewinds to mark before the next is
// tried.
bool PRuleGrammar::readCall(ScriptNode*& out)
{
    const std::size_t mark = pos_;
    // A failed form can leave a node in a or b. That does no harm, because a result is built only
    // after the same form's own reads have succeeded and filled them again.
    ScriptNode* a = nullptr;
    ScriptNode* b = nullptr;
    if (lit("compute") && lit("(") && expression(a) && lit(")")) {
        out = new ScriptCalculationObject(a);
        return true;
    }
    restore(mark);
    if (lit("query") && lit("(") && concatenation(a) && lit(",") && expression(b) && lit(")")) {
        out = new ScriptQueryObject(a, b, false, false);
        return true;
    }
    restore(mark);
    if (lit("verify") && lit("(") && concatenation(a) && lit(")")) {
        out = new ScriptVerify(a);
        return true;
    }
    restore(mark);
    // ifCall rewinds by itself on failure, so the ordinary form below starts at mark without
    // another restore.
    if (ifCall(out))
        return true;
    std::string function;
    NodeList arguments;
    // An ordinary call needs at least one argument, since expressionList refuses an empty list.
    // For f() the position goes back to mark, and operand can still read f as a variable.
    if (name(function)) {
        auto* functionName = new ScriptString(function);
        if (lit("(") && expressionList(arguments) && lit(")")) {
            out = new ScriptFunctionCall(functionName, arguments);
            return true;
        }
    }
    return restore(mark);
}

// Takes exactly three parts in round brackets; if(c, a) is refused. The form named if that
// templateTernary reads is a separate one and builds a ScriptIfExpression.
bool PRuleGrammar::ifCall(ScriptNode*& out)
{
    const std::size_t mark = pos_;
    ScriptNode* condition = nullptr;
    ScriptNode* thenPart = nullptr;
    ScriptNode* elsePart = nullptr;
    if (!lit("if") || !lit("(") || !expression(condition) || !lit(",") || !expression(thenPart) || !lit(",")
        || !expression(elsePart) || !lit(")"))
        return restore(mark);
    out = new ScriptIfFunction(condition, thenPart, elsePart);
    return true;
}

// Joins to the left: with operands a, b and c the result is the concatenation of (a and b) with c.
// A single operand is returned as it is, without a wrapper, and a + with no text operand after it
// is given back.
bool PRuleGrammar::concatenation(ScriptNode*& out)
{
    if (!textOperand(out))
        return false;
    for (;;) {
        const std::size_t before = pos_;
        ScriptNode* next = nullptr;
        if (!lit("+") || !textOperand(next)) {
            restore(before);
            return true;
        }
        out = new ScriptConcatenation(out, next);
    }
}

// Accepts a string, a call or a variable's value attribute. A variable alone, or with another
// attribute, fails here and rewinds.
bool PRuleGrammar::textOperand(ScriptNode*& out)
{
    ScriptString* text = nullptr;
    if (string(text)) {
        // A literal evaluates to its text, which is what a prompt needs.
        out = new ScriptLiteralObject(text, false, false);
        return true;
    }
    // A prompt's call nests without passing through an expression: it counts
    // as a level of its own.
    if (!enter())
        return false;
    // The outcome is held so that leave runs whether or not a call was read, and before the
    // variable form is tried.
    const bool called = call(out);
    leave();
    if (called)
        return true;
    const std::size_t mark = pos_;
    std::string variable;
    if (variableName(variable) && lit(".") && lit("value")) {
        out = new ScriptAttribute(new ScriptPattern(variable), new ScriptString("value"));
        return true;
    }
    return restore(mark);
}

// --- template objects -----------------------------------------------------------

bool PRuleGrammar::templateObject(ScriptNode*& out)
{
    // The first form that matches wins, so a failed reader has to leave the position where it
    // found it for the next one.
    return templateFunction(out) || templateUnary(out) || templateBinary(out) || templateTernary(out)
           || templateGroup(out) || templateGrid(out) || templateTwoDTable(out) || templateCalculus(out);
}

// The head is either a quoted string, which becomes a symbol marked by markRulesOwn, or an
// expression, so that a pattern variable can stand for the function.
bool PRuleGrammar::templateFunction(ScriptNode*& out)
{
    const std::size_t mark = pos_;
    ScriptString* headText = nullptr;
    ScriptNode* head = nullptr;
    if (!lit("function") || !lit("["))
        return restore(mark);
    if (string(headText)) {
        auto* named = new ScriptSymbolObject(headText, false, false);
        named->markRulesOwn();
        head = named;
    } else if (!expression(head))
        return restore(mark);
    NodeList arguments;
    // Each round begins with the comma, so a head with no arguments is accepted and gives an empty
    // list. After a trailing comma the position is before that comma, the closing bracket is not
    // found, and the whole form rewinds.
    for (;;) {
        const std::size_t before = pos_;
        ScriptNode* argument = nullptr;
        if (!lit(",") || !expression(argument)) {
            restore(before);
            break;
        }
        arguments.push_back(argument);
    }
    if (!lit("]"))
        return restore(mark);
    out = new ScriptFunctionObject(head, arguments);
    return true;
}

bool PRuleGrammar::templateUnary(ScriptNode*& out)
{
    return unaryOf(&PRuleGrammar::expression, out);
}

bool PRuleGrammar::templateBinary(ScriptNode*& out)
{
    return binaryOf(&PRuleGrammar::expression, out);
}

bool PRuleGrammar::templateTernary(ScriptNode*& out)
{
    // The same list goes to both attempts, so the indexes rely on form not leaving parts of a
    // failed subscript in front of those of the if.
    NodeList parts;
    const Reader e = &PRuleGrammar::expression;
    if (form("subscript", {e, e, e}, parts))
        out = new ScriptSubscriptObject(parts[0], parts[1], parts[2]);
    else if (form("if", {e, e, e}, parts))
        out = new ScriptIfExpression(parts[0], parts[1], parts[2]);
    else
        return false;
    return true;
}

bool PRuleGrammar::templateGroup(ScriptNode*& out)
{
    return groupOf(&PRuleGrammar::expressionList, out);
}

bool PRuleGrammar::templateGrid(ScriptNode*& out)
{
    return gridOf(&PRuleGrammar::templateRows, out);
}

bool PRuleGrammar::templateRows(NodeList& out)
{
    return separatedBy(",", &PRuleGrammar::templateRow, out);
}

// A row is either one pattern variable standing for the whole row or a list form with its elements
// written out. Attributes after the variable are not read here.
bool PRuleGrammar::templateRow(ScriptNode*& out)
{
    std::string variable;
    if (variableName(variable)) {
        out = new ScriptPattern(variable);
        return true;
    }
    NodeList elements;
    if (listForm("list", &PRuleGrammar::expressionList, elements)) {
        out = kx_parse::make_list_object<ScriptListObject>()(elements);
        return true;
    }
    return false;
}

bool PRuleGrammar::templateTwoDTable(ScriptNode*& out)
{
    NodeList parts;
    const Reader op = &PRuleGrammar::tableOperand;
    const Reader row = &PRuleGrammar::templateRow;
    // The order of the readers fixes the order of parts: the first and fourth are operands, the
    // second, third and fifth are rows. A change here must be matched in the constructor call
    // below.
    if (!form("twoDTable", {op, row, row, op, row}, parts))
        return false;
    out = new ScriptTwoDTableObject(parts[0], parts[1], parts[2], parts[3], parts[4]);
    return true;
}

// Reads an operand and not an expression, so an unbracketed a == b stops after a.
bool PRuleGrammar::tableOperand(ScriptNode*& out)
{
    // The operands nest without passing through an expression: a table inside
    // a table counts as a level of its own.
    if (!enter())
        return false;
    const bool read = operand(out);
    leave();
    return read;
}

bool PRuleGrammar::templateCalculus(ScriptNode*& out)
{
    const Reader e = &PRuleGrammar::expression;
    // The directed limit is tried before the plain one, and the remaining calculus forms come
    // last.
    if (directedLimitOf(e, out))
        return true;
    NodeList parts;
    if (form("limit", {e, e, e}, parts)) {
        // A plain limit states no direction, so undefinedNode fills the fourth place.
        out = new ScriptLimitObject(parts[0], parts[1], parts[2], ScriptAtom::undefinedNode);
        return true;
    }
    return calculusOf(e, out);
}
