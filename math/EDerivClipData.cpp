// Payload body: a 32-bit delta count, then each delta's variable and power
// list bodies. A payload that declares no delta is refused when read.
#include "math/EDerivClipData.h"

#include "document/EDocClipData.h"
#include "document/EParagraph.h"
#include "document/ETextClipData.h"
#include "document/TextStream.h"
#include "framework/TClipping.h"
#include "framework/TIOException.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"
#include "math/Delta.h"
#include "math/PartialDerivative.h"

// Carries whole deltas of a partial derivative through the clipboard and owns them until they are
// handed on. Reading fills the list from a stream and cloning copies each delta, while conversion
// to text or document form moves the deltas into a new PartialDerivative set as a displayed
// equation. After such a conversion the payload is empty, so its destructor, which deletes
// whatever is still listed, leaves the moved deltas alone.
EDerivClipData::~EDerivClipData()
{
    for (PartialDelta* d : deltas_)
        delete d;
}

bool EDerivClipData::canConvertTo(TTypeDescriptor const& tag) const
{
    if (tag == gTagDeri)
        return true;
    // Outside a derivative the deltas become a whole partial derivative,
    // which needs at least one of them.
    if (tag == gTagText || tag == gTagDocu)
        return !deltas_.empty();
    return false;
}

TClipData* EDerivClipData::convertTo(TTypeDescriptor const& tag)
{
    // The result here is this same object, not a new payload, so it must not be freed a second
    // time.
    if (tag == gTagDeri)
        return this;
    if (!canConvertTo(tag))
        return nullptr;
    PartialDerivative* derivative = convertToDerivative();
    if (!derivative)
        return nullptr;
    if (tag == gTagText)
        return new ETextClipData(std::vector<ETextComp*>{derivative}, EParFormat::kDisplayed);
    auto* paragraph = new EParagraph(EParFormat::kDisplayed);
    paragraph->appendComponent(derivative);
    return new EDocClipData(std::vector<EDocBlock*>{paragraph});
}

TClipData* EDerivClipData::clone(TResolver* resolver)
{
    std::vector<PartialDelta*> copies;
    try {
        for (PartialDelta* d : deltas_)
            copies.push_back(d->clone(resolver));
    } catch (...) {
        // No payload owns the copies yet, so those already made are freed here when a later clone
        // throws.
        for (PartialDelta* d : copies)
            delete d;
        throw;
    }
    return new EDerivClipData(copies);
}

void EDerivClipData::writeTo(TOutStream* out)
{
    out->writeInt(int(deltas_.size()));
    for (PartialDelta* d : deltas_)
        d->writeTo(out);
}

void EDerivClipData::readFrom(TInStream* in)
{
    // Two empty list bodies are at least eight bytes.
    int count = in->readCount(8);
    if (count < 1)
        throw TIOException("derivative payload without deltas");
    for (int i = 0; i < count; ++i) {
        auto* d = new PartialDelta();
        // Listed before it is read, so that the destructor still frees it if readFrom throws.
        deltas_.push_back(d);
        d->readFrom(in);
    }
}

void EDerivClipData::writeToText(TextStream* out)
{
    for (PartialDelta* d : deltas_)
        d->writeToText(out);
}

PartialDerivative* EDerivClipData::convertToDerivative()
{
    if (deltas_.empty())
        return nullptr;
    auto* derivative = new PartialDerivative(deltas_[0]);
    // The constructor took delta 0; of three deltas the other two go in at 1 and 2, which keeps
    // their order.
    for (size_t i = 1; i < deltas_.size(); ++i)
        derivative->addDerivative(int(i), deltas_[i]);
    deltas_.clear();
    return derivative;
}

void EDerivClipData::registerPayload()
{
    TClipping::registerPayload(gTagDeri, []() -> TClipData* { return new EDerivClipData(); });
}
