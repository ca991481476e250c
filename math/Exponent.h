// A superscript: glued to the unit before it on the line and raised from that
// unit's top, two size levels smaller than its base.
#pragma once

#include "math/MOneSlotConstruct.h"
#include "math/MSlot.h"

class Exponent : public MOneSlotConstruct {
public:
    Exponent();
    explicit Exponent(ECompList* exponent);
    // The slot holds the one math character c ("+" or "-" of a limit's side).
    explicit Exponent(QChar c);

    EElement* clone(TResolver* resolver) override;
    TTypeDescriptor variety() const override { return gTagExpo; }
    void writeToText(TextStream* out) const override;
    void exportToTeX(ETeXWriter* out) const override;
    bool hasHTMLForm() const override;
    void writeHTML(EHTMLWriter* out) const override;
    void setDownSize(short level) override;
    bool wantsToGrab() const override { return true; }
    int getLexemeCode() const override;
    ScriptObject* getScriptForm(ScriptPosition* position) override;

    void computeLayout(EGraphics* g) override { computeLayoutWithPredecessor(g, nullptr); }
    void computeLayoutWithPredecessor(EGraphics* g, ETextLayout* previous) override;
    void setBasepoint(QPoint const& p) override;
    void draw(EGraphics* g) override;
    bool allowsBreak() const override { return false; }

private:
    int raise_ = 0;
    MSlot::LayoutStamp layoutStamp_;
};
