// The picture clipboard payload ("Pict"): a copy of a pixmap, such as the
// picture of a selection (Copy Picture) or an image another program put on
// the platform clipboard. It reaches other programs only as an image, never in
// the private flavour, and has no plain-text form.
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
    TClipData* clone(TResolver* resolver) override;
    // The pixmap as PNG, for whoever stores a payload anyway; the clipboard
    // itself never writes pictures into its private flavour.
    void writeTo(TOutStream* out) override;
    void readFrom(TInStream* in) override;
    void writeToText(TextStream*) override {}
    QPixmap getPicture() override { return picture_; }
    int getSize() const override { return picture_.isNull() ? 0 : 1; }
    void releaseData() override { picture_ = QPixmap(); }

private:
    QPixmap picture_;
};
