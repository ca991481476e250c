// Storage of the document preferences: ten fields in a fixed order, 33 bytes
// for the defaults. Sizes no page can have are damage: the layout would divide
// by them or build fonts and pages of absurd size, so reading refuses them.
#include "document/EDocumentPrefs.h"
#include "document/TLegacyInStream.h"

#include "framework/TIOException.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"

namespace {

// Both ends of these ranges are accepted: a stored font size of 1 or 1000 passes, while 0 or 1001
// is refused. readFrom applies them; the setters store what they are given.
constexpr int kMinFontSize = 1;
constexpr int kMaxFontSize = 1000;
constexpr int kMaxPageWidth = 100000; // points: well beyond any paper
constexpr float kMinMagnification = 0.01f;
constexpr float kMaxMagnification = 100.0f;

} // namespace

void EDocumentPrefs::setNumberingOptions(bool wants, int first)
{
    wantsPageNumbers_ = wants;
    firstPageNumber_ = first;
}

void EDocumentPrefs::setPrintingMargins(PreferredMeasure measure, int left, int top, int right, int bottom)
{
    preferredMeasure_ = measure;
    leftMargin_ = left;
    topMargin_ = top;
    rightMargin_ = right;
    bottomMargin_ = bottom;
}

// The order and widths must match readFrom step for step, since no field carries a label. Sixteen
// bits are enough for the font size, because readFrom accepts nothing above 1000.
void EDocumentPrefs::writeTo(TOutStream* out) const
{
    out->writeBoolean(wantsPageNumbers_);
    out->writeInt(firstPageNumber_);
    out->writeShort(static_cast<short>(preferredMeasure_));
    out->writeInt(leftMargin_);
    out->writeInt(topMargin_);
    out->writeInt(rightMargin_);
    out->writeInt(bottomMargin_);
    out->writeInt(printableWidth_);
    out->writeShort(static_cast<short>(baseFontSize_));
    out->writeFloat(magnification_);
}

void EDocumentPrefs::readFrom(TInStream* in)
{
    wantsPageNumbers_ = in->readBoolean();
    firstPageNumber_ = in->readInt();
    preferredMeasure_ = static_cast<PreferredMeasure>(static_cast<int32_t>(in->readShort()));
    leftMargin_ = in->readInt();
    topMargin_ = in->readInt();
    rightMargin_ = in->readInt();
    bottomMargin_ = in->readInt();
    printableWidth_ = in->readInt();
    baseFontSize_ = in->readShort();
    magnification_ = in->readFloat();
    // The fields are already overwritten when this test runs, so after the exception the object
    // holds the refused values and should not be used. A magnification that is not a number fails
    // both comparisons and is refused too.
    const bool sane = baseFontSize_ >= kMinFontSize && baseFontSize_ <= kMaxFontSize && printableWidth_ > 0
                      && printableWidth_ <= kMaxPageWidth && magnification_ >= kMinMagnification
                      && magnification_ <= kMaxMagnification;
    if (!sane)
        throw TIOException();
}

// The magnification is compared exactly, without a tolerance. A field added to the class has to be
// added here as well, or a change to it would go unnoticed.
bool EDocumentPrefs::operator==(const EDocumentPrefs& o) const
{
    return wantsPageNumbers_ == o.wantsPageNumbers_ && firstPageNumber_ == o.firstPageNumber_
           && preferredMeasure_ == o.preferredMeasure_ && leftMargin_ == o.leftMargin_
           && topMargin_ == o.topMargin_ && rightMargin_ == o.rightMargin_ && bottomMargin_ == o.bottomMargin_
           && printableWidth_ == o.printableWidth_ && baseFontSize_ == o.baseFontSize_
           && magnification_ == o.magnification_;
}

void EDocumentPrefs::readFromLegacy(TLegacyInStream* in)
{
    // Values that are not kept must still be read, to bring the stream to the next one wanted.
    in->readShort();
    in->readBoolean();
    in->readBoolean();
    const int first = in->readShort();
    for (int i = 0; i < 4; ++i)
        in->readLong();
    const bool wants = in->readBoolean();
    // Nothing else is assigned, so a fresh object keeps its font size of 12 and width of 504.
    setNumberingOptions(wants, first);
}
