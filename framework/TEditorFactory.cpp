// The factory's table: the stored tags in the order they are tested, each
// with the maker its class registered (none yet for classes still to come).
// The table is built on first use so that registration from other files'
// static initialisers finds it whatever the initialisation order.
#include "framework/TEditorFactory.h"
#include "math/MissingMarker.h"

#include <QtGlobal>
#include <cstring>
#include <vector>

TEditorFactory TEditorFactory::instance_;

namespace {
EElement* makeMissingMarker()
{
    return new MissingMarker;
}

struct Entry {
    TTypeDescriptor tag;
    TEditorFactory::Maker maker;
};

std::vector<Entry>& table()
{
    static std::vector<Entry> entries = {
        {gTagTDer, nullptr}, {gTagPDer, nullptr}, {gTagDocS, nullptr}, {gTagRecS, nullptr},
        {gTagMiss, &makeMissingMarker}, {gTagMark, nullptr}, {gTagFrac, nullptr}, {gTagExpo, nullptr},
        {gTagSubs, nullptr}, {gTagOBar, nullptr}, {gTagPrim, nullptr}, {gTagOScr, nullptr},
        {gTagInte, nullptr}, {gTagSumm, nullptr}, {gTagProd, nullptr}, {gTagRadi, nullptr},
        {gTagLimi, nullptr}, {gTagMatr, nullptr}, {gTagTabl, nullptr}, {gTagTbl2, nullptr},
        {gTagEqnS, nullptr}, {gTagSplF, nullptr}, {gTagParG, nullptr}, {gTagBrac, nullptr},
        {gTagAbsV, nullptr}, {gTagPara, nullptr}, {gTagCBlk, nullptr}, {gTagEPic, nullptr},
        {gTagEP2d, nullptr}, {gTagEP3d, nullptr}, {gTagRSrc, nullptr}, {gTagERef, nullptr},
        {gTagDraw, nullptr}, {gTagLink, nullptr}, {gTagQuer, nullptr}, {gTagVDsp, nullptr},
    };
    return entries;
}

Entry* find(const TTypeDescriptor& tag)
{
    // Compared as 32-bit words: every element read asks here first.
    quint32 key;
    std::memcpy(&key, tag.data(), 4);
    for (Entry& e : table()) {
        quint32 k;
        std::memcpy(&k, e.tag.data(), 4);
        if (k == key)
            return &e;
    }
    return nullptr;
}
} // namespace

bool TEditorFactory::registerMaker(const TTypeDescriptor& tag, Maker maker)
{
    Entry* e = find(tag);
    if (!e)
        return false;
    e->maker = maker;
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
