// The picture payload. A copy shares the pixmap's pixels until one side
// changes them (Qt's implicit sharing), so cloning for a paste is cheap.
#include "features/EPictureClipData.h"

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

void EPictureClipData::writeTo(TOutStream* out)
{
    out->writePixmap(picture_);
}

void EPictureClipData::readFrom(TInStream* in)
{
    picture_ = in->readPixmap();
}
