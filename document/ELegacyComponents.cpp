// Legacy ids of character runs, groupings, references and the format's own
// placeholders. Each element is made empty and then reads its legacy body.
#include "document/ELegacyComponents.h"

#include "document/ECharacterBlock.h"
#include "document/EComponentGroup.h"
#include "document/EReference.h"
#include "document/MissingMarker.h"
#include "document/TLegacyInStream.h"

namespace {

template <class T>
EElement* make()
{
    return new T;
}

struct Row {
    TLegacyIDType id;
    TLegacyInStream::Maker maker;
};

// "Miss", "Meta" and "TagV" were placeholders already: they read no body.
const Row kRows[] = {
    {"chBk", &make<ECharacterBlock>},  {"AbsV", &make<AbsoluteValueGroup>}, {"brcG", &make<BraceGroup>},
    {"parG", &make<ParenthesisGroup>}, {"Ref ", &make<EReference>},         {"Miss", &make<MissingMarker>},
    {"Meta", &make<MissingMarker>},    {"TagV", &make<MissingMarker>},
};

} // namespace

void ELegacyComponents::registerMakers()
{
    for (const Row& row : kRows)
        TLegacyInStream::registerMaker(row.id, row.maker);
}
