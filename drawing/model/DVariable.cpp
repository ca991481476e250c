// The drawing variable's publishing setter and its stored form: the stream's
// publisher number (so label math re-links to the variable), value and flag.
#include "drawing/model/DVariable.h"

#include "drawing/model/DShapeMap.h"
#include "drawing/model/DrawingInStream.h"
#include "drawing/model/DrawingOutStream.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"

void DVariable::setValue(double value)
{
    value_ = value;
    notifySubscribers();
}

void DVariable::writeTo(DrawingOutStream* out) const
{
    TOutStream* s = out->getStream();
    s->writePublisherID(const_cast<DVariable*>(this));
    s->writeDouble(value_);
    s->writeBoolean(fixed_);
}

void DVariable::readFrom(DrawingInStream* in)
{
    TInStream* s = in->getStream();
    s->readPublisherID(this);
    value_ = s->readDouble();
    fixed_ = s->readBoolean();
}

DVariable* DVariable::clone(DShapeMap* map) const
{
    auto* copy = new DVariable(value_, fixed_);
    if (map)
        map->addVariablePair(const_cast<DVariable*>(this), copy);
    return copy;
}
