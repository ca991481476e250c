// The factory's table: the stored tags in the order they are tested, each
// with the maker its class registered (none yet for classes still to come).
// The table is built on first use so that registration from other files'
// static initialisers finds it whatever the initialisation order.
#include "framework/TEditorFactory.h"

#include <QtGlobal>
#include <cstring>
#include <vector>

TEditorFactory TEditorFactory::instance_;
TEditorFactory::Maker TEditorFactory::blockMaker_ = nullptr;

namespace {
struct Entry {
    TTypeDescriptor tag;
    TEditorFactory::Maker maker;
};

constexpr int kSlotBits = 7;
constexpr int kSlots = 1 << kSlotBits;

quint32 keyOf(const TTypeDescriptor& tag)
{
    quint32 key;
    std::memcpy(&key, tag.data(), 4);
    return key;
}

int slotOf(quint32 key)
{
    return int((key * 0x9E3779B1u) >> (32 - kSlotBits));
}

struct Table {
    std::vector<Entry> entries;
    // Open-addressed index of entries by tag (-1 empty): every element read
    // asks here first, and most of those asks are for a handful of tags.
    qint8 index[kSlots];
};

Table& table()
{
    static Table t = [] {
        Table made;
        made.entries = {
            {gTagTDer, nullptr}, {gTagPDer, nullptr}, {gTagDocS, nullptr}, {gTagRecS, nullptr},
            {gTagMiss, nullptr}, {gTagMark, nullptr}, {gTagFrac, nullptr}, {gTagExpo, nullptr},
            {gTagSubs, nullptr}, {gTagOBar, nullptr}, {gTagPrim, nullptr}, {gTagOScr, nullptr},
            {gTagInte, nullptr}, {gTagSumm, nullptr}, {gTagProd, nullptr}, {gTagRadi, nullptr},
            {gTagLimi, nullptr}, {gTagMatr, nullptr}, {gTagTabl, nullptr}, {gTagTbl2, nullptr},
            {gTagEqnS, nullptr}, {gTagSplF, nullptr}, {gTagParG, nullptr}, {gTagBrac, nullptr},
            {gTagAbsV, nullptr}, {gTagPara, nullptr}, {gTagCBlk, nullptr}, {gTagEPic, nullptr},
            {gTagEP2d, nullptr}, {gTagEP3d, nullptr}, {gTagRSrc, nullptr}, {gTagERef, nullptr},
            {gTagDraw, nullptr}, {gTagLink, nullptr}, {gTagQuer, nullptr}, {gTagVDsp, nullptr},
            {gTagHtmS, nullptr},
        };
        std::memset(made.index, -1, sizeof made.index);
        for (int i = 0; i < int(made.entries.size()); ++i) {
            int slot = slotOf(keyOf(made.entries[size_t(i)].tag));
            while (made.index[slot] >= 0)
                slot = (slot + 1) & (kSlots - 1);
            made.index[slot] = qint8(i);
        }
        return made;
    }();
    return t;
}

Entry* find(const TTypeDescriptor& tag)
{
    Table& t = table();
    const quint32 key = keyOf(tag);
    for (int slot = slotOf(key);; slot = (slot + 1) & (kSlots - 1)) {
        const int i = t.index[slot];
        if (i < 0)
            return nullptr;
        Entry& e = t.entries[size_t(i)];
        if (keyOf(e.tag) == key)
            return &e;
    }
}
} // namespace

bool TEditorFactory::registerMaker(const TTypeDescriptor& tag, Maker maker)
{
    Entry* e = find(tag);
    if (!e)
        return false;
    e->maker = maker;
    if (tag == gTagCBlk)
        blockMaker_ = maker;
    return true;
}

bool TEditorFactory::isRegistered(const TTypeDescriptor& tag)
{
    const Entry* e = find(tag);
    return e && e->maker;
}

EElement* TEditorFactory::makeElement(const TTypeDescriptor& tag)
{
    blockFlag_ = false;
    const Entry* e = find(tag);
    if (!e || !e->maker)
        return nullptr;
    EElement* made = e->maker();
    if (made && tag == gTagCBlk)
        blockFlag_ = true;
    return made;
}
