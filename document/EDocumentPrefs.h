// The page and display settings of one document: page numbering, margins and
// printable width in points, the base font size and the screen magnification.
// They are stored at the head of every document body and copied by value.
#pragma once

#include <cstdint>

class TOutStream;
class TInStream;

class EDocumentPrefs {
public:
    enum PreferredMeasure : int32_t { Inches = 0, Centimetres = 1, Points = 2 };

    EDocumentPrefs() = default;

    bool getWantsPageNumbers() const { return wantsPageNumbers; }
    int getFirstPageNumber() const { return firstPageNumber; }
    PreferredMeasure getPreferredMeasure() const { return preferredMeasure; }
    int getLeftMargin() const { return leftMargin; }
    int getTopMargin() const { return topMargin; }
    int getRightMargin() const { return rightMargin; }
    int getBottomMargin() const { return bottomMargin; }
    int getPrintableWidth() const { return printableWidth; }
    int getBaseFontSize() const { return baseFontSize; }
    float getMagnification() const { return magnification; }

    void setNumberingOptions(bool wants, int first);
    void setPrintingMargins(PreferredMeasure measure, int left, int top, int right, int bottom);
    void setBasePointSize(int size) { baseFontSize = size; }
    void setPrintingPageWidth(int width) { printableWidth = width; }
    void setMagnification(float m) { magnification = m; }

    // Field order and widths are the file layout; the measure and the font size
    // travel as 16-bit values and come back sign-extended.
    void writeTo(TOutStream* out) const;
    void readFrom(TInStream* in);

    bool operator==(const EDocumentPrefs& o) const;
    bool operator!=(const EDocumentPrefs& o) const { return !(*this == o); }

private:
    bool wantsPageNumbers = true;
    int32_t firstPageNumber = 1;
    PreferredMeasure preferredMeasure = Inches;
    int32_t leftMargin = 54;
    int32_t topMargin = 54;
    int32_t rightMargin = 54;
    int32_t bottomMargin = 54;
    int32_t printableWidth = 504;
    int32_t baseFontSize = 12;
    float magnification = 1.25f;
};
