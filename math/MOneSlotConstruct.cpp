// Storage of the one-slot decorations: the body is exactly the slot.
#include "math/MOneSlotConstruct.h"

#include "math/MSlot.h"

MOneSlotConstruct::MOneSlotConstruct(ECompList* list) : slot(MSlot::adopt(list, this, kGrayFrameBox)) {}

MOneSlotConstruct::~MOneSlotConstruct()
{
    delete slot;
}

void MOneSlotConstruct::writeTo(TOutStream* out)
{
    slot->writeTo(out);
}

void MOneSlotConstruct::readFrom(TInStream* in)
{
    slot->readFrom(in);
}
