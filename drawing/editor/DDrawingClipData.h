// A piece of a drawing on the clipboard: the cut or copied shapes, holders
// and labels held as a drawing of their own. Pasted outside a drawing it
// becomes a whole drawing component, inline or as a paragraph.
#pragma once

#include "framework/TClipData.h"

class DDrawingEnvironment;

class DDrawingClipData final : public TClipData {
public:
    DDrawingClipData() = default;
    // Takes the drawing over.
    explicit DDrawingClipData(DDrawingEnvironment* drawing) : drawing_(drawing) {}
    ~DDrawingClipData() override;

    TTypeDescriptor getType() const override;
    bool canConvertTo(const TTypeDescriptor& tag) const override;
    TClipData* convertTo(const TTypeDescriptor& tag) override;
    TClipData* clone(TResolver* resolver) override;
    void writeTo(TOutStream* out) override;
    // A payload whose element is not a drawing is damage: the reader throws,
    // so the clipboard reports itself unreadable instead of pasting it.
    void readFrom(TInStream* in) override;
    void doPostRead() override;
    void writeToText(TextStream* out) override;
    int getSize() const override { return 1; }
    void releaseData() override { drawing_ = nullptr; }
    DDrawingEnvironment* getDrawing() const { return drawing_; }

    static TClipData* make() { return new DDrawingClipData; }

private:
    DDrawingEnvironment* drawing_ = nullptr; // owned while set
};
