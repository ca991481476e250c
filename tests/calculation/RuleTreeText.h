// A compact text of rule-language trees for table tests: math objects as
// class[args], value objects as their text ("lit" for literals, n:2 for
// numbers, x for symbols), pattern variables with their suffix (X_, X?, X+,
// X*, X_number), names as $name, calls as name(args), and a condition as
// " : name(args)" after its node.
#pragma once

#include "mathmodel/ScriptAssignment.h"
#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptAttribute.h"
#include "mathmodel/ScriptComparisonObject.h"
#include "mathmodel/ScriptCompositeObject.h"
#include "mathmodel/ScriptConcatenation.h"
#include "mathmodel/ScriptEquality.h"
#include "mathmodel/ScriptFunctionCall.h"
#include "mathmodel/ScriptFunctionClause.h"
#include "mathmodel/ScriptIfExpression.h"
#include "mathmodel/ScriptIfFunction.h"
#include "mathmodel/ScriptInteger.h"
#include "mathmodel/ScriptLimitParametersObject.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptLiteralObject.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptOneMorePattern.h"
#include "mathmodel/ScriptPattern.h"
#include "mathmodel/ScriptPureFunction.h"
#include "mathmodel/ScriptQueryObject.h"
#include "mathmodel/ScriptString.h"
#include "mathmodel/ScriptSymbolObject.h"
#include "mathmodel/ScriptTerminalPattern.h"
#include "mathmodel/ScriptVariable.h"
#include "mathmodel/ScriptVerify.h"
#include "mathmodel/ScriptZeroMorePattern.h"
#include "mathmodel/ScriptZeroOnePattern.h"

#include <string>

namespace ruletext {

// Turns a tree into one line of text by finding out the class of each node and calling itself for
// the parts. show and showAll call each other, hence this declaration ahead of both, and
// withCondition adds the condition for those kinds of node that are shown with one. The tree is
// only read. Expected texts in the tables are compared character by character, so a change of
// spacing or brackets here changes what they must say.
std::string show(ScriptNode* node);

inline std::string showAll(ScriptList* list)
{
    std::string text;
    // A missing list reads as an empty one, so a call without arguments still shows as name().
    if (!list)
        return text;
    for (ScriptNode* element : list->elements())
        text += (text.empty() ? "" : ", ") + show(element);
    return text;
}

// A node without a condition gives its text back unchanged; with one, X_ becomes "X_ : c(X_)".
inline std::string withCondition(ScriptNode* node, std::string text)
{
    if (ScriptString* condition = node->getCondition())
        text += " : " + condition->text() + "(" + showAll(node->getConditionArgs()) + ")";
    return text;
}

// The first cast that fits decides the text, so a class derived from another one tested here has
// to be tested before it.
inline std::string show(ScriptNode* node)
{
    if (!node)
        return "null";
    // A bare list has no word in front of its brackets, which keeps the result list of a function
    // body apart from the math object list[...].
    if (auto* list = dynamic_cast<ScriptList*>(node))
        return "[" + showAll(list) + "]";
    if (auto* atom = dynamic_cast<ScriptAtom*>(node))
        return atom->getName()->text();
    if (auto* string = dynamic_cast<ScriptString*>(node))
        return "'" + string->text() + "'";
    if (auto* integer = dynamic_cast<ScriptInteger*>(node))
        return "#" + std::to_string(integer->getValue());
    if (auto* typed = dynamic_cast<ScriptTerminalPattern*>(node))
        return withCondition(node, typed->getName()->text() + "_" + typed->getClassName()->text());
    if (auto* pattern = dynamic_cast<ScriptPattern*>(node)) {
        // A pattern that is none of the three repeating or optional kinds gets the plain
        // underscore: X* stays "X*", while X becomes "X_".
        const char* mark = dynamic_cast<ScriptZeroMorePattern*>(node)  ? "*"
                           : dynamic_cast<ScriptOneMorePattern*>(node) ? "+"
                           : dynamic_cast<ScriptZeroOnePattern*>(node) ? "?"
                                                                       : "_";
        return withCondition(node, pattern->getName()->text() + mark);
    }
    // No condition is added here, so one set on a literal would not show in the text.
    if (auto* literal = dynamic_cast<ScriptLiteralObject*>(node))
        return "\"" + literal->text() + "\"";
    if (auto* number = dynamic_cast<ScriptNumberObject*>(node))
        return withCondition(node, "n:" + number->text());
    if (auto* symbol = dynamic_cast<ScriptSymbolObject*>(node))
        return withCondition(node, symbol->text());
    // The dollar sign keeps the name x apart from the symbol x.
    if (auto* variable = dynamic_cast<ScriptVariable*>(node))
        return "$" + variable->getName()->text();
    if (auto* call = dynamic_cast<ScriptFunctionCall*>(node))
        return call->getFunction()->text() + "(" + showAll(call->getArgs()) + ")";
    if (auto* attribute = dynamic_cast<ScriptAttribute*>(node))
        return show(attribute->getNode()) + "." + attribute->getName()->text();
    if (auto* equality = dynamic_cast<ScriptEquality*>(node))
        return "(" + show(equality->getLeft()) + " == " + show(equality->getRight()) + ")";
    // The parentheses make the grouping visible, as in (("a" + "b") + f(X_)).
    if (auto* concatenation = dynamic_cast<ScriptConcatenation*>(node))
        return "(" + show(concatenation->getLeft()) + " + " + show(concatenation->getRight()) + ")";
    if (auto* ifCall = dynamic_cast<ScriptIfFunction*>(node))
        return "if(" + show(ifCall->getCondition()) + ", " + show(ifCall->getThen()) + ", "
               + show(ifCall->getElse()) + ")";
    // Square brackets mark the math object, round ones the function of the branch above.
    if (auto* ifObject = dynamic_cast<ScriptIfExpression*>(node))
        return "ifelse[" + show(ifObject->getCondition()) + ", " + show(ifObject->getThen()) + ", "
               + show(ifObject->getElse()) + "]";
    if (auto* assignment = dynamic_cast<ScriptAssignment*>(node))
        return show(assignment->getVar()) + " = " + show(assignment->getValue());
    if (auto* function = dynamic_cast<ScriptPureFunction*>(node)) {
        std::string text;
        for (ScriptNode* clause : function->getClauses()->elements())
            text += (text.empty() ? "" : " | ") + show(clause);
        return "fn{" + text + "}";
    }
    // The last element of a body is itself a list, which gives the inner brackets in "(X_) =>
    // {[X_]}".
    if (auto* clause = dynamic_cast<ScriptFunctionClause*>(node))
        return "(" + showAll(clause->getArgs()) + ") => {" + showAll(clause->getBody()) + "}";
    if (auto* query = dynamic_cast<ScriptQueryObject*>(node))
        return "query(" + show(query->getPrompt()) + ", " + show(query->getDefault()) + ")";
    if (auto* verify = dynamic_cast<ScriptVerify*>(node))
        return "verify(" + show(verify->getPrompt()) + ")";
    if (auto* params = dynamic_cast<ScriptLimitParametersObject*>(node))
        return "limit_params(" + show(params->getDirection()) + ")[" + showAll(params->getArgs()) + "]";
    if (auto* comparison = dynamic_cast<ScriptComparisonObject*>(node))
        return withCondition(node, "compare" + comparison->getOperator() + "["
                                       + showAll(comparison->getArgs()) + "]");
    // The name comes from the object's class and can differ from the word in the rule: divide[A,
    // B] shows as fraction[A_, B_].
    if (auto* composite = dynamic_cast<ScriptCompositeObject*>(node))
        return withCondition(node, composite->getClass() + "[" + showAll(composite->getArgs()) + "]");
    // A kind of node without a branch above shows its type, so a failing row names what is not
    // handled.
    return "<" + node->getType() + ">";
}

} // namespace ruletext
