// The picture clipboard payload ("Pict"): a copy of a pixmap, such as the
// picture of a selection (Copy Picture), a selected picture or plot, or an
// image another program put on the platform clipboard. It reaches other
// programs only as an image, never in the private flavour; pasted into text
// it becomes a displayed picture.
#pragma once

#include "framework/TClipData.h"

#include <QPixmap>

class EPictureClipData : public TClipData {
public:
    EPictureClipData() = default;
    explicit EPictureClipData(const QPixmap& image) : picture_(image) {}

    // Makes the clipboard build this payload for pictures it puts or reads.
    static void registerWithClipboard();

    TTypeDescriptor getType() const override { return gTagPict; }
    bool canConvertTo(const TTypeDescriptor& tag) const override;
    // "Text" and "Docu" give a new picture element (scale not yet fixed) in a
    // displayed paragraph; "Pict" a copy; anything else null.
    TClipData* convertTo(const TTypeDescriptor& tag) override;
    TClipData* clone(TResolver* resolver) override;
    // The picture element's body with the scale 0: the clipboard itself never
    // writes pictures into its private flavour.
    void writeTo(TOutStream* out) override;
    void readFrom(TInStream* in) override;
    void writeToText(TextStream* out) override;
    QPixmap getPicture() override { return picture_; }
    int getSize() const override { return picture_.isNull() ? 0 : 1; }
    // Conversions copy the picture, so a paste takes nothing away from here.
    void releaseData() override {}

private:
    QPixmap picture_;
};
