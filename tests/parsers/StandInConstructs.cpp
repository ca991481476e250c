// Trees of the stand-in constructs, built like those of the real constructs:
// operator constructs hold only their own part and receive their operand or
// base from the grammar; operands hold everything.
#include "tests/parsers/StandInConstructs.h"

#include "document/ECharacterComp.h"
#include "document/EStyleDictionary.h"
#include "document/EStyleEntry.h"
#include "mathmodel/ScriptDerivativeObject.h"
#include "mathmodel/ScriptExponentObject.h"
#include "mathmodel/ScriptFractionObject.h"
#include "mathmodel/ScriptLimitObject.h"
#include "mathmodel/ScriptLimitParametersObject.h"
#include "mathmodel/ScriptListObject.h"
#include "mathmodel/ScriptMatrixObject.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptPairObject.h"
#include "mathmodel/ScriptPosition.h"
#include "mathmodel/ScriptPrimeObject.h"
#include "mathmodel/ScriptString.h"
#include "mathmodel/ScriptSubscriptObject.h"
#include "mathmodel/ScriptSummationObject.h"
#include "mathmodel/ScriptSymbolObject.h"
#include "parsers/PMathParser.h"

// Builds the tree of a fake construct by nested parses of its component lists, and reports the
// lexeme code that tells the parser what it has met. A StandIn owns its lists: construction makes
// it their parent and destruction deletes them, so one list must not go to two StandIns. Tests
// type their input with math(), which can put StandIns among characters; code and tree then both
// follow from the kind given at construction.
StandIn::StandIn(Kind kind, std::initializer_list<ECompList*> lists) : kind_(kind), slots_(lists)
{
    for (ECompList* slot : slots_)
        slot->setParent(this);
}

StandIn::~StandIn()
{
    for (ECompList* slot : slots_)
        delete slot;
}

ECompList* StandIn::getComponentList(int i) const
{
    // The index is checked against zero before the cast, so -1 gives null instead of a huge
    // size_t. A fraction answers for 0 and 1 and gives null for 2.
    return i >= 0 && i < int(slots_.size()) ? slots_[size_t(i)] : nullptr;
}

int StandIn::getLexemeCode() const
{
    switch (kind_) {
    case Exponent:
        // The count is tested first, so an empty slot is never asked for component 0. A slot of
        // "+" alone gives 9, while "+2" has two components and falls through to 1.
        if (slots_[0]->getCount() == 1 && slots_[0]->getComponent(0)->getCharacter() == QChar('+'))
            return 9;
        if (slots_[0]->getCount() == 1 && slots_[0]->getComponent(0)->getCharacter() == QChar('-'))
            return 10;
        return 1;
    case Subscript: return 5;
    case Prime: return 2;
    case Limit: return 4;
    case Summation: return 6;
    case Derivative: return 3;
    case Matrix: return 8;
    case Placeholder: return 0;
    case BigProduct: return 7;
    default: return 11;
    }
}

static ScriptNode* parseSlot(ECompList* slot)
{
    return PMathParser(slot, false).doParse();
}

ScriptObject* StandIn::getScriptForm(ScriptPosition* position)
{
    ++parses;
    switch (kind_) {
    case Fraction: return new ScriptFractionObject(position, parseSlot(slots_[0]), parseSlot(slots_[1]));
    case TopLevelFraction: {
        // The counts enclose just the two slot parses: the second is taken before the fraction
        // node is created. These parses pass true where parseSlot() passes false.
        nodesBefore = ScriptNode::nodeCount();
        ScriptNode* numerator = PMathParser(slots_[0], true).doParse();
        ScriptNode* denominator = PMathParser(slots_[1], true).doParse();
        nodesAfter = ScriptNode::nodeCount();
        return new ScriptFractionObject(position, numerator, denominator);
    }
    case Exponent: return new ScriptExponentObject(position, parseSlot(slots_[0]));
    case Subscript: {
        ScriptNode* index = PMathSubscriptParser(slots_[0], false).doParse();
        // An index pair is split and its halves become two separate arguments; any other index
        // goes in whole, as one.
        if (ScriptPairObject* pair = dynamic_cast<ScriptPairObject*>(index))
            return new ScriptSubscriptObject(position, pair->getFirst(), pair->getSecond());
        return new ScriptSubscriptObject(position, index);
    }
    case Prime: return new ScriptPrimeObject(position, new ScriptNumberObject(std::string("1")));
    case Limit: {
        ScriptNode* approach = PMathLimitParser(slots_[0], false).doParse();
        ScriptLimitParametersObject* parameters = dynamic_cast<ScriptLimitParametersObject*>(approach);
        // An approach that did not parse to limit parameters is returned as it is, with no limit
        // node around it.
        if (!parameters)
            return static_cast<ScriptObject*>(approach);
        return new ScriptLimitObject(position, parameters);
    }
    case Summation:
        return new ScriptSummationObject(position, new ScriptSymbolObject(std::string("k")),
                                         parseSlot(slots_[0]), parseSlot(slots_[1]));
    case Derivative:
        return new ScriptDerivativeObject(position, parseSlot(slots_[0]),
                                          new ScriptNumberObject(std::string("1")));
    case Matrix: {
        std::vector<ScriptNode*> cells;
        for (ECompList* slot : slots_)
            cells.push_back(parseSlot(slot));
        return new ScriptMatrixObject(position, {new ScriptListObject(cells)});
    }
    // Operand gets its tree here, and so would Placeholder and BigProduct if they were asked for
    // one.
    default: return new ScriptSymbolObject(position, new ScriptString("box"));
    }
}

ECompList* math(std::initializer_list<MathItem> items)
{
    ECompList* list = new ECompList;
    EStyleEntry* style = gStyles->getMathStyle();
    for (const MathItem& item : items) {
        // Inserting at the current count appends, so "2x" followed by an exponent fills positions
        // 0, 1 and 2. The structure goes in by its pointer, not as a clone.
        if (item.component) {
            list->insertComponent(list->getCount(), item.component);
            continue;
        }
        for (QChar c : item.text)
            list->insertComponent(list->getCount(), style->getComponent(c));
    }
    return list;
}

StandIn* fraction(ECompList* numerator, ECompList* denominator)
{
    return new StandIn(StandIn::Fraction, {numerator, denominator});
}

StandIn* exponent(ECompList* slot)
{
    return new StandIn(StandIn::Exponent, {slot});
}

StandIn* make(StandIn::Kind kind, std::initializer_list<ECompList*> lists)
{
    return new StandIn(kind, lists);
}
