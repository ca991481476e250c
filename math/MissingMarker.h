// The element that stands in for one that cannot be read: an unknown tag, an
// unreadable body or a stored calculation placeholder. It has no data; saving
// it writes the tag "Miss" with an empty body, so it stays a marker for good.
#pragma once

#include "document/EElement.h"

class MissingMarker : public EElement {
public:
    MissingMarker() = default;

    EElement* clone(TResolver*) override { return new MissingMarker; }
    TTypeDescriptor variety() const override { return gTagMiss; }
    void writeTo(TOutStream*) override {}
    void readFrom(TInStream*) override {}
};
