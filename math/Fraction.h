// The numerator-over-denominator construct. It stands vertically (numerator
// centred over a bar over the denominator) or linearly (numerator, slash,
// denominator on one baseline); the default format decides by the paragraph,
// so a fraction in running text reads linearly.
#pragma once

#include "math/MSlot.h"

#include "document/EStructComp.h"

class TLegacyInStream;
class Fraction : public EStructComp {
public:
    enum Format : short { kVertical = 0, kLinear = 1, kByParagraph = 2 };

    Fraction();
    Fraction(ECompList* numerator, ECompList* denominator);
    ~Fraction() override;

    EElement* clone(TResolver* resolver) override;
    TTypeDescriptor variety() const override { return gTagFrac; }
    void writeTo(TOutStream* out) override;
    void readFrom(TInStream* in) override;
    void readFromLegacy(TLegacyInStream* in) override;
    void writeToText(TextStream* out) const override;
    void exportToTeX(ETeXWriter* out) const override;
    bool hasHTMLForm() const override;
    void writeHTML(EHTMLWriter* out) const override;

    ECompList* getComponentList(int i) const override;
    int getComponentListCount() const override { return 2; }
    ECompList* before(ECompList* list) override;
    ECompList* after(ECompList* list) override;
    ECompList* above(ECompList* list) override;
    ECompList* below(ECompList* list) override;
    bool wantsToGrab() const override { return true; }

    ScriptObject* getScriptForm(ScriptPosition* position) override;

    void computeLayout(EGraphics* g) override;
    void setBasepoint(QPoint const& p) override;
    void draw(EGraphics* g) override;

    bool hasVerticalFormat() const;
    short getFormat() const { return format_; }
    void setFormat(short f) { format_ = f; }
    ECompList* getNumerator() const { return numerator_; }
    ECompList* getDenominator() const { return denominator_; }

private:
    ECompList* numerator_;
    ECompList* denominator_;
    short format_ = kByParagraph;
    // Results of the last layout pass.
    bool vertical_ = true;
    int spacing_ = 0;
    int midline_ = 0;
    int slashWidth_ = 0;
    MSlot::LayoutStamp layoutStamp_;
};
