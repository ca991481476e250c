// Storage of the one-slot decorations: the body is exactly the slot.
#include "math/MOneSlotConstruct.h"
#include "document/ECompList.h"
#include "document/TLegacyInStream.h"
#include "math/MScriptForms.h"

#include "math/MSlot.h"

MOneSlotConstruct::MOneSlotConstruct(ECompList* list) : slot_(MSlot::adopt(list, this, kGrayFrameBox)) {}

MOneSlotConstruct::~MOneSlotConstruct()
{
    delete slot_;
}

void MOneSlotConstruct::writeTo(TOutStream* out)
{
    slot_->writeTo(out);
}

void MOneSlotConstruct::readFrom(TInStream* in)
{
    slot_->readFrom(in);
}

// Bars and accents have no calculable meaning; exponent and subscript build
// their own trees.
ScriptObject* MOneSlotConstruct::getScriptForm(ScriptPosition* position)
{
    return MScriptForms::unknown(position);
}

void MOneSlotConstruct::readFromLegacy(TLegacyInStream* in)
{
    slot_->readFromLegacy(in);
}
