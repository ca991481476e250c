// A raster picture standing in a paragraph or a component list. Its share of
// the line width is fixed by the first layout and kept from then on, so the
// picture grows and shrinks with the page; a click selects it as a whole.
#pragma once

#include "document/EStructComp.h"

#include <QPixmap>

class EPictureHolder : public EStructComp {
public:
    EPictureHolder() = default;
    EPictureHolder(const QPixmap& picture, float scale) : picture_(picture), scale_(scale) {}

    EElement* clone(TResolver*) override { return new EPictureHolder(picture_, scale_); }
    TTypeDescriptor variety() const override { return gTagEPic; }
    void writeTo(TOutStream* out) override;
    void readFrom(TInStream* in) override;
    // The older format's picture data cannot be decoded here: a grey framed
    // placeholder of the stored size keeps its place.
    void readFromLegacy(TLegacyInStream* in) override;
    void writeToText(TextStream* out) const override;
    void exportToTeX(ETeXWriter* out) const override;
    ScriptObject* getScriptForm(ScriptPosition* position) override;
    ETextComp* setStyle(EStyleEntry*) override { return this; }
    void setDownSize(short) override {}

    void computeLayout(EGraphics* g) override;
    void draw(EGraphics* g) override;
    TTracker* reactToMouse(TView* view, const QPoint& point, bool shift, bool command) override;

    // The drawn picture with the right and bottom margins, in view coordinates.
    QRect getPictureRect() const;
    QPixmap getPixmap() const { return picture_; }
    // Percent of the available width; 0 until the first layout fixes it.
    float getScale() const { return scale_; }

private:
    QPixmap picture_;
    float scale_ = 0.0f;
    int hMargin_ = 0;
    int vMargin_ = 0;
};
