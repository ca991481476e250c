// The page and display settings of one document: page numbering, margins and
// printable width in points, the base font size and the screen magnification.
// They are stored at the head of every document body and copied by value.
#pragma once

#include <cstdint>

class TLegacyInStream;
class TOutStream;
class TInStream;

class EDocumentPrefs {
public:
    enum PreferredMeasure : int32_t { Inches = 0, Centimetres = 1, Points = 2 };

    EDocumentPrefs() = default;

    bool getWantsPageNumbers() const { return wantsPageNumbers_; }
    int getFirstPageNumber() const { return firstPageNumber_; }
    PreferredMeasure getPreferredMeasure() const { return preferredMeasure_; }
    int getLeftMargin() const { return leftMargin_; }
    int getTopMargin() const { return topMargin_; }
    int getRightMargin() const { return rightMargin_; }
    int getBottomMargin() const { return bottomMargin_; }
    int getPrintableWidth() const { return printableWidth_; }
    int getBaseFontSize() const { return baseFontSize_; }
    float getMagnification() const { return magnification_; }

    void setNumberingOptions(bool wants, int first);
    void setPrintingMargins(PreferredMeasure measure, int left, int top, int right, int bottom);
    void setBasePointSize(int size) { baseFontSize_ = size; }
    void setPrintingPageWidth(int width) { printableWidth_ = width; }
    void setMagnification(float m) { magnification_ = m; }

    // Field order and widths are the file layout; the measure and the font size
    // travel as 16-bit values and come back sign-extended.
    void writeTo(TOutStream* out) const;
    void readFrom(TInStream* in);
    // The few fields the older format kept; the rest keep their defaults.
    void readFromLegacy(TLegacyInStream* in);

    bool operator==(const EDocumentPrefs& o) const;
    bool operator!=(const EDocumentPrefs& o) const { return !(*this == o); }

private:
    bool wantsPageNumbers_ = true;
    int32_t firstPageNumber_ = 1;
    PreferredMeasure preferredMeasure_ = Inches;
    int32_t leftMargin_ = 54;
    int32_t topMargin_ = 54;
    int32_t rightMargin_ = 54;
    int32_t bottomMargin_ = 54;
    int32_t printableWidth_ = 504;
    int32_t baseFontSize_ = 12;
    float magnification_ = 1.25f;
};
