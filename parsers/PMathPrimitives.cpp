// The readers behind the math-grammar primitives. Characters are classed by
// the named-character dictionary; a run of letters and digits is one name, a
// Greek letter or constant is a name of its own, and a structure takes part
// through its lexeme code and its expression tree.
#include "parsers/PMathPrimitives.h"

#include <string>

#include "document/EComponentGroup.h"
#include "document/EStructComp.h"
#include "document/ETextComp.h"
#include "mathmodel/ScriptComparisonObject.h"
#include "mathmodel/ScriptFunctionObject.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptPosition.h"
#include "mathmodel/ScriptString.h"
#include "mathmodel/ScriptSymbolObject.h"
#include "parsers/UnicodeDictionary.h"

namespace funcNames {
const char* const sinName = "sin";
const char* const cosName = "cos";
const char* const tanName = "tan";
const char* const secName = "sec";
const char* const cscName = "csc";
const char* const cotName = "cot";
const char* const arcsinName = "arcsin";
const char* const arccosName = "arccos";
const char* const arctanName = "arctan";
const char* const expName = "exp";
const char* const lnName = "ln";
const char* const sqrtName = "sqrt";
} // namespace funcNames

namespace kx_parse {

namespace {

const char* const* functionNames()
{
    static const char* const names[] = {funcNames::sinName,
                                        funcNames::cosName,
                                        funcNames::tanName,
                                        funcNames::secName,
                                        funcNames::cscName,
                                        funcNames::cotName,
                                        funcNames::arcsinName,
                                        funcNames::arccosName,
                                        funcNames::arctanName,
                                        funcNames::expName,
                                        funcNames::lnName,
                                        funcNames::sqrtName,
                                        nullptr};
    return names;
}

// The 16-bit code of a character component, or -1 for a structure or the end.
int characterAt(const PComponentIterator& it)
{
    ETextComp* comp = componentAt(it);
    if (!comp || !comp->isCharacter())
        return -1;
    return comp->getCharacter().unicode();
}

int classAt(const PComponentIterator& it)
{
    int c = characterAt(it);
    return c < 0 ? UnicodeDictionary::Unknown : UnicodeDictionary::getInstance()->getClass(c);
}

// Appends the characters of consecutive components whose class is accepted.
template <class Accept>
std::string readRun(PComponentIterator& it, const PComponentIterator& end, Accept accept)
{
    std::string run;
    while (it != end) {
        int c = characterAt(it);
        if (c < 0 || !accept(UnicodeDictionary::getInstance()->getClass(c)))
            break;
        run += static_cast<char>(c);
        ++it;
    }
    return run;
}

ScriptNode* makeSymbol(const PComponentIterator& start, const PComponentIterator& end,
                       const std::string& name)
{
    return new ScriptSymbolObject(new ScriptPosition(start, end), new ScriptString(name));
}

} // namespace

bool readCharacter(PComponentIterator& it, const PComponentIterator& end, unsigned short code,
                   ScriptPosition*& position)
{
    if (it == end || characterAt(it) != code)
        return false;
    PComponentIterator start = it;
    ++it;
    position = new ScriptPosition(start, it);
    return true;
}

bool readName(PComponentIterator& it, const PComponentIterator& end, ScriptNode*& node)
{
    PComponentIterator start = it;
    int c = characterAt(it);
    if (c < 0)
        return false;
    UnicodeDictionary* dictionary = UnicodeDictionary::getInstance();
    switch (dictionary->getClass(c)) {
    case UnicodeDictionary::NamedSymbol:
        ++it;
        node = makeSymbol(start, it, dictionary->translateCharacter(c));
        return true;
    case UnicodeDictionary::Letter: {
        std::string name = readRun(it, end, [](int cls) {
            return cls == UnicodeDictionary::Letter || cls == UnicodeDictionary::Digit;
        });
        // "or" alone is the disjunction word, never a symbol.
        if (name == "or") {
            it = start;
            return false;
        }
        node = makeSymbol(start, it, name);
        return true;
    }
    default: return false;
    }
}

bool readFunctionName(PComponentIterator& it, const PComponentIterator& end, ScriptNode*& node)
{
    if (classAt(it) != UnicodeDictionary::Letter)
        return false;
    PComponentIterator start = it;
    // Digits end the run here (unlike a name), so "sin2" is the function sin.
    std::string run = readRun(it, end, [](int cls) { return cls == UnicodeDictionary::Letter; });
    for (const char* const* name = functionNames(); *name; ++name) {
        if (run == *name) {
            node = new ScriptFunctionObject(new ScriptPosition(start, it), makeSymbol(start, it, run));
            return true;
        }
    }
    it = start;
    return false;
}

bool readNumber(PComponentIterator& it, const PComponentIterator& end, ScriptNode*& node)
{
    if (characterAt(it) != '.' && classAt(it) != UnicodeDictionary::Digit)
        return false;
    PComponentIterator start = it;
    auto digit = [](int cls) { return cls == UnicodeDictionary::Digit; };
    std::string text = readRun(it, end, digit);
    if (it != end && characterAt(it) == '.') {
        text += '.';
        ++it;
        text += readRun(it, end, digit);
    }
    node = new ScriptNumberObject(new ScriptPosition(start, it), new ScriptString(text));
    return true;
}

bool readComparison(PComponentIterator& it, const PComponentIterator&, ScriptNode*& node)
{
    int c = characterAt(it);
    if (c < 0 || UnicodeDictionary::getInstance()->getClass(c) != UnicodeDictionary::Relation)
        return false;
    PComponentIterator start = it;
    ++it;
    // The operator is the dictionary's name of the character, so a typed
    // U+2264 reads "<=" exactly as the rule files and engine writers spell it.
    node = new ScriptComparisonObject(new ScriptPosition(start, it),
                                      UnicodeDictionary::getInstance()->translateCharacter(c));
    return true;
}

bool readObject(PComponentIterator& it, const PComponentIterator& end, PMathLexemeCode code,
                ScriptNode*& node)
{
    if (it == end)
        return false;
    ETextComp* comp = componentAt(it);
    if (!comp || comp->isCharacter())
        return false;
    EStructComp* structure = static_cast<EStructComp*>(comp);
    if (static_cast<int>(structure->getLexemeCode()) != static_cast<int>(code))
        return false;
    switch (code) {
    case PApproachAboveLexeme:
    case PApproachBelowLexeme:
        // Only the direction matters; the construct makes no tree here.
        node = nullptr;
        break;
    case PMatrixLexeme:
    case POperandLexeme: {
        // Self-contained operands come from the parse cache (emptied by every
        // sweep of the arena): the grammar may meet the same component in
        // several alternatives.
        ScriptObject* tree = ScriptObject::getCachedParse(structure);
        if (!tree) {
            tree = structure->getScriptForm(new ScriptPosition(it));
            if (!tree)
                return false;
            ScriptObject::setCachedParse(structure, tree);
        }
        node = tree;
        break;
    }
    default:
        // Operator constructs take their base or operand into their tree, so
        // each match needs a tree of its own.
        node = structure->getScriptForm(new ScriptPosition(it));
        if (!node)
            return false;
        break;
    }
    ++it;
    return true;
}

bool callAhead(const PComponentIterator& it, const PComponentIterator& end)
{
    PComponentIterator at = it;
    int c = characterAt(at);
    if (c < 0)
        return false;
    UnicodeDictionary* dictionary = UnicodeDictionary::getInstance();
    UnicodeDictionary::CharClass cls = dictionary->getClass(c);
    if (cls == UnicodeDictionary::NamedSymbol) {
        ++at;
    } else if (cls == UnicodeDictionary::Letter) {
        readRun(at, end,
                [](int k) { return k == UnicodeDictionary::Letter || k == UnicodeDictionary::Digit; });
    } else {
        return false;
    }
    while (at != end && isMathSpace(valueAt(at)))
        ++at;
    if (at == end)
        return false;
    ETextComp* comp = componentAt(at);
    if (comp->isCharacter())
        return comp->getCharacter().unicode() == '[';
    return static_cast<EStructComp*>(comp)->getLexemeCode() == PPrimeLexeme;
}

bool bracketAhead(const PComponentIterator& it, const PComponentIterator& end)
{
    if (it == end)
        return false;
    ETextComp* comp = componentAt(it);
    if (!comp)
        return false;
    if (comp->isCharacter())
        return comp->getCharacter().unicode() == '(';
    return dynamic_cast<ParenthesisGroup*>(comp) || dynamic_cast<BraceGroup*>(comp);
}

} // namespace kx_parse
