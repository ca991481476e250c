// The counted handle on a payload, and the tables through which payload
// classes written later make themselves readable from the private flavour and
// from plain text.
#include "framework/TClipping.h"

#include "framework/TClipData.h"
#include "framework/TExtendedClipDescriptor.h"
#include "framework/TIOException.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"

#include <vector>

namespace {
struct PayloadEntry {
    TTypeDescriptor tag;
    TClipping::PayloadMaker maker;
};

// A local static is built on first use, so payload classes may register from their own static
// initialisers, whatever order those run in.
std::vector<PayloadEntry>& payloads()
{
    static std::vector<PayloadEntry> entries;
    return entries;
}

TClipping::TextPayloadMaker gTextMaker = nullptr;
TClipping::TextPayloadMaker gDocumentMaker = nullptr;
} // namespace

// A fresh payload arrives with count 0 and leaves with 1; null makes an empty clipping.
TClipping::TClipping(TClipData* data) : data_(data)
{
    if (data_)
        data_->referTo();
}

// Copies share one payload; clone() is the way to an independent one.
TClipping::TClipping(const TClipping& other) : TClipping(other.data_) {}

TClipping& TClipping::operator=(const TClipping& other)
{
    // Refer first: assigning a clipping to itself must not free the payload.
    TClipData* data = other.data_;
    if (data)
        data->referTo();
    release();
    // On self-assignment the count runs 1, 2, 1 and release() nulls other.data_ too, so the
    // pointer comes from the local saved above.
    data_ = data;
    return *this;
}

TClipping::~TClipping()
{
    release();
}

// The last handle deletes the payload. Nulling the pointer makes a second call harmless.
void TClipping::release()
{
    if (data_ && data_->unrefer() == 0)
        delete data_;
    data_ = nullptr;
}

bool TClipping::hasImageData() const
{
    return data_ && data_->canConvertTo(gTagPict);
}

bool TClipping::canConvertTo(const TTypeDescriptor& tag) const
{
    return data_ && data_->canConvertTo(tag);
}

TTypeDescriptor TClipping::getType() const
{
    return data_ ? data_->getType() : gTagNull;
}

void TClipping::getExtendedInfo(const TTypeDescriptor& tag, TExtendedClipDescriptor& info) const
{
    if (data_)
        data_->getExtendedInfo(tag, info);
    else
        info.size = 0;
}

// A payload may answer itself, and the result then shares it with this clipping; a null answer
// gives an empty one.
TClipping TClipping::convertTo(const TTypeDescriptor& tag) const
{
    return data_ ? TClipping(data_->convertTo(tag)) : TClipping();
}

TClipping TClipping::clone(TResolver* resolver) const
{
    return data_ ? TClipping(data_->clone(resolver)) : TClipping();
}

// An empty clipping writes nothing, not even a tag, so readFrom cannot read it back. Otherwise the
// order is version, tag, body, as readFrom expects.
void TClipping::writeTo(TOutStream* out) const
{
    if (!data_)
        return;
    out->writeInt(out->versionNumber());
    out->writeTypeDescriptor(data_->getType());
    data_->writeTo(out);
}

void TClipping::writeToText(TextStream* out) const
{
    if (data_)
        data_->writeToText(out);
}

QPixmap TClipping::getPicture() const
{
    return data_ ? data_->getPicture() : QPixmap();
}

// The old payload goes first, so a throw for an unknown tag or a bad body leaves the clipping
// empty.
void TClipping::readFrom(TInStream* in)
{
    release();
    in->readInt(); // the clipping version; every version reads the same way
    const TTypeDescriptor tag = in->readTypeDescriptor();
    PayloadMaker maker = nullptr;
    for (const PayloadEntry& e : payloads())
        if (e.tag == tag)
            maker = e.maker;
    if (!maker)
        throw TIOException("unknown clipboard payload " + tag.toString().toStdString());
    TClipData* data = maker();
    // Until the body is read no handle counts the payload, so a failure must delete it here.
    try {
        data->readFrom(in);
    } catch (...) {
        delete data;
        throw;
    }
    data_ = data;
    data_->referTo();
}

void TClipping::readFromText(const QString& text)
{
    release();
    // A single line feed decides: "a\nb" goes to the document maker, "ab" to the text maker.
    // Without that maker the clipping stays empty.
    TextPayloadMaker maker = text.contains(QChar(0x0A)) ? gDocumentMaker : gTextMaker;
    if (maker) {
        data_ = maker(text);
        if (data_)
            data_->referTo();
    }
}

void TClipping::doPostRead()
{
    if (data_)
        data_->doPostRead();
}

// One entry is kept per tag, a later maker replacing the earlier. The picture tag is refused, so
// readFrom treats it as unknown.
bool TClipping::registerPayload(const TTypeDescriptor& tag, PayloadMaker maker)
{
    if (tag == gTagPict)
        return false;
    for (PayloadEntry& e : payloads()) {
        if (e.tag == tag) {
            e.maker = maker;
            return true;
        }
    }
    payloads().push_back({tag, maker});
    return true;
}

bool TClipping::isPayloadRegistered(const TTypeDescriptor& tag)
{
    // An entry registered with a null maker does not count, just as readFrom rejects it.
    for (const PayloadEntry& e : payloads())
        if (e.tag == tag && e.maker)
            return true;
    return false;
}

// Both makers are replaced together; passing null switches that kind of text off.
void TClipping::registerTextPayloads(TextPayloadMaker text, TextPayloadMaker document)
{
    gTextMaker = text;
    gDocumentMaker = document;
}
