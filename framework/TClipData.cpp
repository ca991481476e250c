// Base behaviour of clipboard payloads: a payload converts only to its own
// kind and reports only its item count as its extent.
#include "framework/TClipData.h"
#include "framework/TExtendedClipDescriptor.h"

void TClipData::getExtendedInfo(const TTypeDescriptor&, TExtendedClipDescriptor& info) const
{
    info.size = getSize();
}

TClipData* TClipData::convertTo(const TTypeDescriptor& tag)
{
    return tag == getType() ? this : nullptr;
}
