// Legacy ids of the feature elements. Each element is made with its default
// constructor and reads its own legacy body.
#include "features/EFeatureLegacyComponents.h"

#include "features/E2dPlotter.h"
#include "features/E3dPlotter.h"
#include "features/ELink.h"
#include "features/EPictureHolder.h"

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

const Row kRows[] = {
    {"Pict", &make<EPictureHolder>},
    {"2Plt", &make<E2dPlotter>},
    {"3Plt", &make<E3dPlotter>},
    {"Link", &make<ELink>},
};

} // namespace

void EFeatureLegacyComponents::registerMakers()
{
    for (const Row& row : kRows)
        TLegacyInStream::registerMaker(row.id, row.maker);
}
