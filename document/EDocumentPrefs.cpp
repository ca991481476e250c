// Storage of the document preferences: ten fields in a fixed order, 33 bytes
// for the defaults. Values read from a file are taken as they are; the layout
// code clamps what it cannot use (a zero font size, a zero magnification).
#include "document/EDocumentPrefs.h"

#include "framework/TInStream.h"
#include "framework/TOutStream.h"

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
}

bool EDocumentPrefs::operator==(const EDocumentPrefs& o) const
{
    return wantsPageNumbers == o.wantsPageNumbers && firstPageNumber == o.firstPageNumber
        && preferredMeasure == o.preferredMeasure && leftMargin == o.leftMargin && topMargin == o.topMargin
        && rightMargin == o.rightMargin && bottomMargin == o.bottomMargin
        && printableWidth == o.printableWidth && baseFontSize == o.baseFontSize
        && magnification == o.magnification;
}
