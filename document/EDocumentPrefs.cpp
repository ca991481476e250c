// Storage of the document preferences: ten fields in a fixed order, 33 bytes
// for the defaults. Sizes no page can have are damage: the layout would divide
// by them or build fonts and pages of absurd size, so reading refuses them.
#include "document/EDocumentPrefs.h"

#include "framework/TIOException.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"

namespace {

constexpr int kMinFontSize = 1;
constexpr int kMaxFontSize = 1000;
constexpr int kMaxPageWidth = 100000; // points: well beyond any paper
constexpr float kMinMagnification = 0.01f;
constexpr float kMaxMagnification = 100.0f;

} // namespace

void EDocumentPrefs::setNumberingOptions(bool wants, int first)
{
    wantsPageNumbers = wants;
    firstPageNumber = first;
}

void EDocumentPrefs::setPrintingMargins(PreferredMeasure measure, int left, int top, int right, int bottom)
{
    preferredMeasure = measure;
    leftMargin = left;
    topMargin = top;
    rightMargin = right;
    bottomMargin = bottom;
}

void EDocumentPrefs::writeTo(TOutStream* out) const
{
    out->writeBoolean(wantsPageNumbers);
    out->writeInt(firstPageNumber);
    out->writeShort(static_cast<short>(preferredMeasure));
    out->writeInt(leftMargin);
    out->writeInt(topMargin);
    out->writeInt(rightMargin);
    out->writeInt(bottomMargin);
    out->writeInt(printableWidth);
    out->writeShort(static_cast<short>(baseFontSize));
    out->writeFloat(magnification);
}

void EDocumentPrefs::readFrom(TInStream* in)
{
    wantsPageNumbers = in->readBoolean();
    firstPageNumber = in->readInt();
    preferredMeasure = static_cast<PreferredMeasure>(static_cast<int32_t>(in->readShort()));
    leftMargin = in->readInt();
    topMargin = in->readInt();
    rightMargin = in->readInt();
    bottomMargin = in->readInt();
    printableWidth = in->readInt();
    baseFontSize = in->readShort();
    magnification = in->readFloat();
    const bool sane = baseFontSize >= kMinFontSize && baseFontSize <= kMaxFontSize && printableWidth > 0
                      && printableWidth <= kMaxPageWidth && magnification >= kMinMagnification
                      && magnification <= kMaxMagnification;
    if (!sane)
        throw TIOException();
}

bool EDocumentPrefs::operator==(const EDocumentPrefs& o) const
{
    return wantsPageNumbers == o.wantsPageNumbers && firstPageNumber == o.firstPageNumber
           && preferredMeasure == o.preferredMeasure && leftMargin == o.leftMargin && topMargin == o.topMargin
           && rightMargin == o.rightMargin && bottomMargin == o.bottomMargin
           && printableWidth == o.printableWidth && baseFontSize == o.baseFontSize
           && magnification == o.magnification;
}
