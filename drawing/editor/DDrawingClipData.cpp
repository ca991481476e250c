// The drawing payload's conversions and stored form.
#include "drawing/editor/DDrawingClipData.h"

#include "document/EDocClipData.h"
#include "document/EParagraph.h"
#include "document/ETextClipData.h"
#include "document/TextStream.h"
#include "drawing/editor/DDrawingEnvironment.h"
#include "framework/TIOException.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"

// The pointer is null once convertTo or releaseData has given the drawing up, and deleting null
// does nothing.
DDrawingClipData::~DDrawingClipData()
{
    delete drawing_;
}

TTypeDescriptor DDrawingClipData::getType() const
{
    return gTagDraw;
}

bool DDrawingClipData::canConvertTo(const TTypeDescriptor& tag) const
{
    // These tags must match the branches of convertTo, which returns null for others.
    return tag == gTagDraw || tag == gTagText || tag == gTagDocu;
}

TClipData* DDrawingClipData::convertTo(const TTypeDescriptor& tag)
{
    // The object itself is returned, not a copy, so the caller must not delete both.
    if (tag == gTagDraw)
        return this;
    if (tag == gTagText) {
        std::vector<ETextComp*> items;
        if (drawing_)
            items.push_back(drawing_);
        // The new data now holds the drawing; keeping the pointer would let the destructor delete
        // it too. A second conversion finds no drawing.
        drawing_ = nullptr;
        return new ETextClipData(items, EParFormat::kText);
    }
    if (tag == gTagDocu) {
        auto* paragraph = new EParagraph(EParFormat::kText);
        if (drawing_)
            paragraph->appendComponent(drawing_);
        drawing_ = nullptr;
        return new EDocClipData(std::vector<EDocBlock*>{paragraph});
    }
    return nullptr;
}

TClipData* DDrawingClipData::clone(TResolver* resolver)
{
    return new DDrawingClipData(drawing_ ? static_cast<DDrawingEnvironment*>(drawing_->clone(resolver))
                                         : nullptr);
}

void DDrawingClipData::writeTo(TOutStream* out)
{
    // Without a drawing not even an empty group is written.
    if (!drawing_)
        return;
    out->startGroup();
    out->writeElement(drawing_);
    out->endGroup();
}

void DDrawingClipData::readFrom(TInStream* in)
{
    in->readGroupLength();
    EElement* element = in->readElement();
    auto* drawing = dynamic_cast<DDrawingEnvironment*>(element);
    if (!drawing) {
        // An element of another kind is freed before the throw, as nobody else holds it.
        if (element)
            element->free();
        throw TIOException("The clipboard's drawing cannot be read.");
    }
    // The old drawing goes only after the new one proved readable, so a failed read leaves it in
    // place.
    delete drawing_;
    drawing_ = drawing;
}

void DDrawingClipData::doPostRead()
{
    if (drawing_)
        drawing_->doPostRead();
}

void DDrawingClipData::writeToText(TextStream* out)
{
    out->writeString("Drawing");
}
