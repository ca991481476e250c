// Writes expression trees in the compact form the parser tests compare with.
#include "tests/parsers/TreeForm.h"

#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptComparisonObject.h"
#include "mathmodel/ScriptCompositeObject.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptLiteralObject.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptPairObject.h"
#include "mathmodel/ScriptString.h"
#include "mathmodel/ScriptSymbolObject.h"

// Turns a tree into one string by testing the node's dynamic type case by case and recursing into
// the parts of pairs and composites. The order of the tests matters, since the first match decides
// the form. A null node, at the top or as a child, is written as "null" and does not stop the
// walk.
std::string treeForm(ScriptNode* node)
{
    if (!node)
        return "null";
    if (ScriptAtom* atom = dynamic_cast<ScriptAtom*>(node))
        return atom->getName()->getText();
    if (ScriptNumberObject* number = dynamic_cast<ScriptNumberObject*>(node))
        return "#" + number->getValue()->getText();
    if (ScriptLiteralObject* literal = dynamic_cast<ScriptLiteralObject*>(node))
        return "'" + literal->getValue()->getText() + "'";
    // Comes after numbers and literals, so that those keep their # and quotes even where they are
    // value objects too.
    if (ScriptValueObject* value = dynamic_cast<ScriptValueObject*>(node))
        return value->getValue()->getText();
    if (ScriptPairObject* pair = dynamic_cast<ScriptPairObject*>(node))
        return "pair[" + treeForm(pair->getFirst()) + ", " + treeForm(pair->getSecond()) + "]";
    if (ScriptCompositeObject* composite = dynamic_cast<ScriptCompositeObject*>(node)) {
        std::string form = composite->getClass();
        // The operator joins the class name ahead of the bracket, as in compare<[x, #2].
        if (ScriptComparisonObject* comparison = dynamic_cast<ScriptComparisonObject*>(node))
            form += comparison->getOperator();
        form += "[";
        bool first = true;
        for (ScriptNode* arg : composite->getArgs()->elements()) {
            if (!first)
                form += ", ";
            form += treeForm(arg);
            first = false;
        }
        return form + "]";
    }
    // The question mark shows in a failed comparison that the node has no form of its own here.
    if (ScriptObject* object = dynamic_cast<ScriptObject*>(node))
        return object->getClass() + "?";
    return node->getType() + "?";
}
