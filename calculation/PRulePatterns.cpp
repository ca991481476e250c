// The pattern side of the rule-file grammar: pattern variables, sequence and
// typed patterns, conditions, and the math-object keyword forms whose parts
// are patterns. The n-ary objects are built by the list-object steps the
// expression grammars share.
#include "calculation/PRuleGrammar.h"

#include "mathmodel/ScriptAbsoluteValueObject.h"
#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptComparisonObject.h"
#include "mathmodel/ScriptDerivativeObject.h"
#include "mathmodel/ScriptExponentObject.h"
#include "mathmodel/ScriptFactorialObject.h"
#include "mathmodel/ScriptFractionObject.h"
#include "mathmodel/ScriptFunctionObject.h"
#include "mathmodel/ScriptIntegralObject.h"
#include "mathmodel/ScriptLimitObject.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptLiteralObject.h"
#include "mathmodel/ScriptMarkerObject.h"
#include "mathmodel/ScriptMoverObject.h"
#include "mathmodel/ScriptNegationObject.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptOneMorePattern.h"
#include "mathmodel/ScriptPattern.h"
#include "mathmodel/ScriptPrimeObject.h"
#include "mathmodel/ScriptRootObject.h"
#include "mathmodel/ScriptSqrtObject.h"
#include "mathmodel/ScriptString.h"
#include "mathmodel/ScriptSubscriptObject.h"
#include "mathmodel/ScriptSummationObject.h"
#include "mathmodel/ScriptSymbolObject.h"
#include "mathmodel/ScriptTargetObject.h"
#include "mathmodel/ScriptTerminalPattern.h"
#include "mathmodel/ScriptTwoDTableObject.h"
#include "mathmodel/ScriptVariable.h"
#include "mathmodel/ScriptZeroMorePattern.h"
#include "mathmodel/ScriptZeroOnePattern.h"
#include "parsers/PListObjectSteps.h"

namespace {
// The sequence suffix after a variable name, or 0.
ScriptNode* makeSequence(char suffix, const std::string& variable)
{
    auto* name = new ScriptString(variable);
    if (suffix == '?')
        return new ScriptZeroOnePattern(name);
    if (suffix == '+')
        return new ScriptOneMorePattern(name);
    // "*" is the case left over: the one caller passes only the three suffixes it has just
    // matched.
    return new ScriptZeroMorePattern(name);
}

// Keyword and class text of the three typed patterns.
const std::pair<const char*, const std::string*> kTerminalKinds[] = {
    {"literal", &ScriptLiteralObject::scriptLiteralClass_},
    {"number", &ScriptNumberObject::scriptNumberClass_},
    {"symbol", &ScriptSymbolObject::scriptSymbolClass_},
};
} // namespace

// The sequence form goes first because the single form would accept the X of "X*" as a plain
// variable and leave the "*" to break the enclosing form. This level and the one in
// readSinglePattern both count, so a pattern inside a list form costs two levels of the bound.
bool PRuleGrammar::pattern(ScriptNode*& out)
{
    if (!enter())
        return false;
    bool read = false;
    if (sequencePattern(out)) {
        // A condition is optional, so the result is ignored; a failed attempt has already put the
        // position back before the ":".
        condition(out);
        read = true;
    } else {
        read = singlePattern(out);
    }
    leave();
    return read;
}

// A variable without a suffix is given back whole, so that singlePattern can read it again as an
// ordinary variable. White space before the suffix is allowed, since lit() skips it.
bool PRuleGrammar::sequencePattern(ScriptNode*& out)
{
    const std::size_t mark = pos_;
    std::string variable;
    if (!variableName(variable))
        return false;
    for (const char* suffix : {"?", "+", "*"}) {
        if (lit(suffix)) {
            out = makeSequence(suffix[0], variable);
            return true;
        }
    }
    return restore(mark);
}

// Forms that share a keyword read their first parts at the same positions, so the second form gets
// them from the memo. The node is then the same object, which is harmless because the failed form
// built nothing around it.
bool PRuleGrammar::singlePattern(ScriptNode*& out)
{
    return memoized(singlePatternMemo_, &PRuleGrammar::readSinglePattern, out);
}

// Reads one pattern that stands for one object, with no sequence suffix. In power[X, Y*] the
// second part stops after Y and the "*" then fails the form, where plus[X, Y*] is accepted because
// its list reads whole patterns.
bool PRuleGrammar::readSinglePattern(ScriptNode*& out)
{
    if (!enter())
        return false;
    bool read = true;
    std::string variable;
    // The order matters at the end: a bare word is tried last because name() would take the "plus"
    // of "plus[X]" and leave the bracket unread. No condition is read after a constant or a bare
    // word, so a ":" there is left for the caller, which has no use for it.
    if (variablePattern(out)) {
        condition(out);
    } else if (constant(out)) {
    } else if (patternObject(out)) {
        // The condition is attached within the memoized reading, so a later hit returns the node
        // with its condition already on it and the end position behind it. Attaching it outside
        // the memo would repeat it for each reading.
        condition(out);
    } else if (name(variable)) {
        // A lower-case word no keyword form took.
        out = new ScriptVariable(variable);
    } else {
        read = false;
    }
    leave();
    return read;
}

// Variables start with an upper-case letter and the typed keywords with a lower-case one, so the
// two cannot compete for the same text.
bool PRuleGrammar::variablePattern(ScriptNode*& out)
{
    std::string variable;
    if (variableName(variable)) {
        out = new ScriptPattern(variable);
        return true;
    }
    return terminalPattern(out);
}

// Reads number[N] and its two sisters, giving a pattern that carries the variable's name and the
// class text for its kind.
bool PRuleGrammar::terminalPattern(ScriptNode*& out)
{
    const std::size_t mark = pos_;
    for (const auto& kind : kTerminalKinds) {
        std::string variable;
        if (lit(kind.first) && lit("[") && variableName(variable) && lit("]")) {
            // The table holds addresses of the class texts, so the strings are read here during a
            // parse and not while static objects are still being set up.
            out = new ScriptTerminalPattern(new ScriptString(variable), *kind.second);
            return true;
        }
        // The keyword may have matched before the "[" failed, as with a bare word "number", so
        // each kind must start again from the mark. After the last one the position is right for
        // the plain false below.
        restore(mark);
    }
    return false;
}

// Reads ":", a name and parenthesised arguments, as in "X:test(Y)". The node is touched only after
// the ")" has been read, so a half-read condition leaves it as it was and gives back the ":" too.
bool PRuleGrammar::condition(ScriptNode* node)
{
    const std::size_t mark = pos_;
    std::string conditionName;
    NodeList arguments;
    if (!lit(":") || !name(conditionName) || !lit("(") || !expressionList(arguments) || !lit(")"))
        return restore(mark);
    node->attachCondition(new ScriptString(conditionName), new ScriptList(arguments));
    return true;
}

// Needs at least one pattern and adds to the list without clearing it, so callers hand in an empty
// one. For "A, B, )" it delivers A and B and stops before the second ",", where the caller's
// closing token then fails.
bool PRuleGrammar::patternList(NodeList& out)
{
    ScriptNode* first = nullptr;
    if (!pattern(first))
        return false;
    out.push_back(first);
    for (;;) {
        const std::size_t before = pos_;
        ScriptNode* next = nullptr;
        if (!lit(",") || !pattern(next)) {
            restore(before);
            return true;
        }
        out.push_back(next);
    }
}

// Each alternative gives back what it read, so keywords may recur. For subscript[A, B, C] the
// two-part form in patternBinary meets a "," where it wants "]", and patternSubscript3 then reads
// the text from its start.
bool PRuleGrammar::patternObject(ScriptNode*& out)
{
    return patternFunction(out) || patternUnary(out) || patternBinary(out) || patternSubscript3(out)
           || patternGroup(out) || patternGrid(out) || patternTwoDTable(out) || patternCalculus(out);
}

// The head is either a quoted text, which becomes a symbol object, or a single pattern that can
// match varying heads. The arguments are whole patterns, so function["f", X*] takes a sequence,
// and function[F] has none at all.
bool PRuleGrammar::patternFunction(ScriptNode*& out)
{
    const std::size_t mark = pos_;
    ScriptString* headText = nullptr;
    ScriptNode* head = nullptr;
    if (!lit("function") || !lit("["))
        return restore(mark);
    if (string(headText))
        head = new ScriptSymbolObject(headText, false, false);
    else if (!singlePattern(head))
        return restore(mark);
    NodeList arguments;
    for (;;) {
        const std::size_t before = pos_;
        ScriptNode* argument = nullptr;
        if (!lit(",") || !pattern(argument)) {
            // Gives back the "," together with the argument that failed, so that the check for "]"
            // starts right after the last good argument.
            restore(before);
            break;
        }
        arguments.push_back(argument);
    }
    if (!lit("]")) {
        // The quoted head failed on what follows it: the second form reads the
        // head as a pattern, which a quoted text never is, so both fail here.
        return restore(mark);
    }
    out = new ScriptFunctionObject(head, arguments);
    return true;
}

// Mover and target are tried here because unaryOf holds only the forms that patterns and templates
// have in common.
bool PRuleGrammar::patternUnary(ScriptNode*& out)
{
    NodeList parts;
    const Reader single = &PRuleGrammar::singlePattern;
    if (form("mover", {single}, parts))
        out = new ScriptMoverObject(parts[0]);
    else if (form("target", {single}, parts))
        out = new ScriptTargetObject(parts[0]);
    else
        return unaryOf(single, out);
    return true;
}

bool PRuleGrammar::patternBinary(ScriptNode*& out)
{
    return binaryOf(&PRuleGrammar::singlePattern, out);
}

bool PRuleGrammar::patternSubscript3(ScriptNode*& out)
{
    NodeList parts;
    const Reader single = &PRuleGrammar::singlePattern;
    if (!form("subscript", {single, single, single}, parts))
        return false;
    out = new ScriptSubscriptObject(parts[0], parts[1], parts[2]);
    return true;
}

bool PRuleGrammar::patternGroup(ScriptNode*& out)
{
    return groupOf(&PRuleGrammar::patternList, out);
}

bool PRuleGrammar::patternGrid(ScriptNode*& out)
{
    return gridOf(&PRuleGrammar::patternRows, out);
}

bool PRuleGrammar::patternRows(NodeList& out)
{
    return separatedBy(",", &PRuleGrammar::patternRow, out);
}

// A row is a sequence, a variable for the row as a whole, or list[...] with at least one element.
// The sequence goes first for the same reason as in pattern(). No condition is read after a row,
// and a row adds no nesting level itself; the patterns inside its list do.
bool PRuleGrammar::patternRow(ScriptNode*& out)
{
    if (sequencePattern(out))
        return true;
    std::string variable;
    if (variableName(variable)) {
        out = new ScriptPattern(variable);
        return true;
    }
    NodeList elements;
    if (listForm("list", &PRuleGrammar::patternList, elements)) {
        out = kx_parse::make_list_object<ScriptListObject>()(elements);
        return true;
    }
    return false;
}

// The readers stand in the order of the constructor's arguments: the first and fourth part are
// whole patterns, the second, third and fifth are rows. Changing one side means changing the
// other.
bool PRuleGrammar::patternTwoDTable(ScriptNode*& out)
{
    NodeList parts;
    const Reader whole = &PRuleGrammar::pattern;
    const Reader row = &PRuleGrammar::patternRow;
    if (!form("twoDTable", {whole, row, row, whole, row}, parts))
        return false;
    out = new ScriptTwoDTableObject(parts[0], parts[1], parts[2], parts[3], parts[4]);
    return true;
}

bool PRuleGrammar::patternCalculus(ScriptNode*& out)
{
    NodeList parts;
    const Reader single = &PRuleGrammar::singlePattern;
    if (form("limit", {single, single, single}, parts)) {
        // The undefined atom fills the direction of a limit written without one, so the object
        // gets four arguments in both spellings.
        out = new ScriptLimitObject(parts[0], parts[1], parts[2], ScriptAtom::undefinedNode);
        return true;
    }
    // The directed limit: the three-part form failed on the "," before the
    // direction.
    return directedLimitOf(single, out) || calculusOf(single, out);
}

// Shared by patterns and templates: the same forms around other readers.
bool PRuleGrammar::groupOf(ListReader list, ScriptNode*& out)
{
    using namespace kx_parse;
    // One list serves all the attempts below because listForm empties it first. The bracket
    // follows each keyword directly in the form, so no keyword can be mistaken for another. An
    // empty list has its own literal, "list[]", since patternList refuses to read zero elements.
    NodeList elements;
    if (listForm("plus", list, elements))
        out = make_list_object<ScriptSumObject>()(elements);
    else if (listForm("times", list, elements))
        out = make_list_object<ScriptProductObject>()(elements);
    else if (listForm("dot", list, elements))
        out = make_list_object<ScriptDotObject>()(elements);
    else if (listForm("or", list, elements))
        out = make_list_object<ScriptOrObject>()(elements);
    else if (listForm("eqnset", list, elements))
        out = make_list_object<ScriptEqnSetObject>()(elements);
    else if (lit("list[]"))
        out = new ScriptListObject();
    else if (listForm("list", list, elements))
        out = make_list_object<ScriptListObject>()(elements);
    else
        return false;
    return true;
}

// Returns false with out unset when no keyword fits, and patternUnary passes that on so the next
// family of forms is tried. A wrong keyword costs one token attempt, because its parts are never
// read.
bool PRuleGrammar::unaryOf(Reader part, ScriptNode*& out)
{
    NodeList parts;
    if (form("marker", {part}, parts))
        out = new ScriptMarkerObject(parts[0], false, false);
    else if (form("minus", {part}, parts))
        out = new ScriptNegationObject(parts[0], false, false);
    else if (form("abs", {part}, parts))
        out = new ScriptAbsoluteValueObject(parts[0], false, false);
    else if (form("factorial", {part}, parts))
        out = new ScriptFactorialObject(parts[0], false, false);
    else if (form("sqrt", {part}, parts))
        out = new ScriptSqrtObject(parts[0], false, false);
    else
        return false;
    return true;
}

// The two-part subscript shares its keyword with patternSubscript3; the "]" after the second part
// decides between them. The equals form is the only one that also hands over an operator text.
bool PRuleGrammar::binaryOf(Reader part, ScriptNode*& out)
{
    NodeList parts;
    if (form("root", {part, part}, parts))
        out = new ScriptRootObject(parts[0], parts[1]);
    else if (form("power", {part, part}, parts))
        out = new ScriptExponentObject(parts[0], parts[1]);
    else if (form("subscript", {part, part}, parts))
        out = new ScriptSubscriptObject(parts[0], parts[1]);
    else if (form("divide", {part, part}, parts))
        out = new ScriptFractionObject(parts[0], parts[1]);
    else if (form("equals", {part, part}, parts))
        out = new ScriptComparisonObject("=", parts[0], parts[1]);
    else
        return false;
    return true;
}

// Spelled out instead of using form(), because the last part is one of two fixed words that become
// atoms, not a node read by a production. The three parts before it were usually read already by
// the undirected form and come from the memo.
bool PRuleGrammar::directedLimitOf(Reader part, ScriptNode*& out)
{
    const std::size_t mark = pos_;
    if (!lit("limit") || !lit("["))
        return restore(mark);
    ScriptNode* a = nullptr;
    ScriptNode* b = nullptr;
    ScriptNode* c = nullptr;
    if (!(this->*part)(a) || !lit(",") || !(this->*part)(b) || !lit(",") || !(this->*part)(c) || !lit(","))
        return restore(mark);
    // The tests read the word as they go: "below" is tried only when "above" did not match, and
    // null means neither was there.
    ScriptAtom* direction = lit("above")   ? ScriptAtom::aboveNode
                            : lit("below") ? ScriptAtom::belowNode
                                           : nullptr;
    if (!direction || !lit("]"))
        return restore(mark);
    out = new ScriptLimitObject(a, b, c, direction);
    return true;
}

// The two integral forms differ only in their number of parts, so their order does not affect the
// result. For integral[F, X] the four-part form fails at the "]" where it wants a third part, and
// the two-part form starts over.
bool PRuleGrammar::calculusOf(Reader part, ScriptNode*& out)
{
    NodeList parts;
    if (form("derivative", {part, part, part}, parts))
        out = new ScriptDerivativeObject(parts[0], parts[1], parts[2]);
    else if (form("prime", {part, part}, parts))
        out = new ScriptPrimeObject(parts[0], parts[1]);
    else if (form("integral", {part, part, part, part}, parts))
        out = new ScriptIntegralObject(parts[0], parts[1], parts[2], parts[3]);
    else if (form("integral", {part, part}, parts))
        out = new ScriptIntegralObject(parts[0], parts[1]);
    else if (form("sum", {part, part, part, part}, parts))
        out = new ScriptSummationObject(parts[0], parts[1], parts[2], parts[3]);
    else
        return false;
    return true;
}

// The reader passed in reads the rows, not single elements, which is why one routine can build
// grids of patterns and of templates. A failed keyword leaves the position alone for the next one.
bool PRuleGrammar::gridOf(ListReader list, ScriptNode*& out)
{
    using namespace kx_parse;
    NodeList rows;
    if (listForm("matrix", list, rows))
        out = make_list_object<ScriptMatrixObject>()(rows);
    else if (listForm("table", list, rows))
        out = make_list_object<ScriptTableObject>()(rows);
    else if (listForm("piecewise", list, rows))
        out = make_list_object<ScriptPiecewiseObject>()(rows);
    else
        return false;
    return true;
}

// Fails only when the first item does; the item has then given back its own text, so no restore is
// needed. With "," as separator and the rows "A, B, 5", it collects two rows, puts the position
// before the second "," and returns true, leaving the caller to refuse the rest.
bool PRuleGrammar::separatedBy(const char* separator, Reader item, NodeList& out)
{
    ScriptNode* first = nullptr;
    if (!(this->*item)(first))
        return false;
    out.push_back(first);
    for (;;) {
        const std::size_t before = pos_;
        ScriptNode* next = nullptr;
        if (!lit(separator) || !(this->*item)(next)) {
            restore(before);
            return true;
        }
        out.push_back(next);
    }
}
