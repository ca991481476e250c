// The picture payload. A copy shares the pixmap's pixels until one side
// changes them (Qt's implicit sharing), so cloning for a paste is cheap.
#include "features/EPictureClipData.h"

#include "features/EPictureHolder.h"

#include "document/EDocClipData.h"
#include "document/EParagraph.h"
#include "document/ETextClipData.h"
#include "document/TextStream.h"
#include "framework/TClipboard.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"

namespace {

TClipData* makePicture(const QPixmap& picture)
{
    return new EPictureClipData(picture);
}

} // namespace

void EPictureClipData::registerWithClipboard()
{
    TClipboard::setPictureMaker(makePicture);
}

TClipData* EPictureClipData::clone(TResolver*)
{
    return new EPictureClipData(picture_);
}

bool EPictureClipData::canConvertTo(const TTypeDescriptor& tag) const
{
    // Keep these tags in step with the branches of convertTo(); one accepted here but not handled
    // there would convert to null.
    return tag == gTagPict || tag == gTagText || tag == gTagDocu;
}

TClipData* EPictureClipData::convertTo(const TTypeDescriptor& tag)
{
    if (tag == gTagPict)
        return new EPictureClipData(picture_);
    // Scale 0 lets the first layout choose the share: a picture 300 wide where 600 is available
    // keeps its width and gets 50 percent.
    if (tag == gTagText)
        return new ETextClipData({new EPictureHolder(picture_, 0.0f)}, EParFormat::kDisplayed);
    if (tag == gTagDocu) {
        // A document payload is built from paragraphs, so the holder needs one around it, while
        // the text payload takes the holder directly and the format separately.
        auto* paragraph = new EParagraph(EParFormat::kDisplayed);
        paragraph->appendComponent(new EPictureHolder(picture_, 0.0f));
        return new EDocClipData({paragraph});
    }
    return nullptr;
}

void EPictureClipData::writeTo(TOutStream* out)
{
    out->writeFloat(0.0f);
    out->writePixmap(picture_);
}

void EPictureClipData::readFrom(TInStream* in)
{
    // The scale is read and dropped, since this payload has no field for it; without this read,
    // readPixmap() would start on the scale's bytes.
    in->readFloat();
    picture_ = in->readPixmap();
}

void EPictureClipData::writeToText(TextStream* out)
{
    out->writeString("-picture-");
}
