// Builds random component lists from the bytes (characters the grammar cares
// about, stand-in constructs with slots of their own, parenthesis and
// absolute-value groups) and parses them at top level: every list must give a
// tree or the error symbol without a crash; the node arena is swept after each.
#include "document/EComponentGroup.h"
#include "document/EInlineModel.h"
#include "mathmodel/ScriptNode.h"
#include "parsers/PMathParser.h"

// The stand-in constructs of the parser tests, compiled into this target.
#include "tests/parsers/StandInConstructs.cpp"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>

namespace {

const char16_t characters[] =
    u"xyabnkf0123456789.+-/^!()[],=<> \t_orsinc\u03b1\u03c0\u221e\u2264\u2265\u2192\u00d7\u00b7";

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool done() const { return at >= size; }
    uint8_t next() { return data[at++]; }
};

// A slot ends at the byte 0xFF or at the end of the data; a structure byte
// opens the structure's slots, which are read in turn.
ECompList* readSlot(Reader& r, int depth)
{
    ECompList* list = new ECompList;
    EStyleEntry* style = gStyles->getMathStyle();
    while (!r.done()) {
        uint8_t b = r.next();
        if (b == 0xFF)
            break;
        if (b < 0xE0 || depth > 600) {
            size_t n = sizeof(characters) / sizeof(characters[0]) - 1;
            list->insertComponent(list->getCount(), style->getComponent(QChar(ushort(characters[b % n]))));
            continue;
        }
        ETextComp* c = nullptr;
        switch (b - 0xE0) {
        case 0: c = fraction(readSlot(r, depth + 1), readSlot(r, depth + 1)); break;
        case 1: c = exponent(readSlot(r, depth + 1)); break;
        case 2: c = make(StandIn::Subscript, {readSlot(r, depth + 1)}); break;
        case 3: c = make(StandIn::Prime); break;
        case 4: c = make(StandIn::Limit, {readSlot(r, depth + 1)}); break;
        case 5: c = make(StandIn::Summation, {readSlot(r, depth + 1), readSlot(r, depth + 1)}); break;
        case 6: c = make(StandIn::Derivative, {readSlot(r, depth + 1)}); break;
        case 7: c = make(StandIn::Matrix, {readSlot(r, depth + 1), readSlot(r, depth + 1)}); break;
        case 8: c = make(StandIn::Placeholder); break;
        case 9: c = make(StandIn::BigProduct); break;
        case 10: c = make(StandIn::Operand); break;
        case 11: c = new ParenthesisGroup(readSlot(r, depth + 1)); break;
        case 12: c = new AbsoluteValueGroup(readSlot(r, depth + 1)); break;
        default: c = new BraceGroup(readSlot(r, depth + 1)); break;
        }
        list->insertComponent(list->getCount(), c);
    }
    return list;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(*argc, *argv);
    EInlineModel::startUp();
    ScriptNode::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader r{data, size};
    ECompList* list = readSlot(r, 0);
    PMathParser parser(list, true);
    ScriptNode* tree = parser.doParse();
    parser.sweep();
    if (!tree || parser.errors().size() > 1)
        __builtin_trap();
    tree->free();
    ScriptNode::cleanUp();
    delete list;
    return 0;
}
