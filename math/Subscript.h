// A subscript: glued to the unit before it, lowered by half its own height,
// two size levels smaller than its base.
#pragma once

#include "math/MSlot.h"

#include "math/MOneSlotConstruct.h"

class Subscript : public MOneSlotConstruct {
public:
    Subscript();
    explicit Subscript(ECompList* subscript);

    EElement* clone(TResolver* resolver) override;
    TTypeDescriptor variety() const override { return gTagSubs; }
    void writeToText(TextStream* out) const override;
    void exportToTeX(ETeXWriter* out) const override;
    bool hasHTMLForm() const override;
    void writeHTML(EHTMLWriter* out) const override;
    void setDownSize(short level) override;
    bool wantsToGrab() const override { return true; }
    int getLexemeCode() const override { return 5; }
    ScriptObject* getScriptForm(ScriptPosition* position) override;

    void computeLayout(EGraphics* g) override;
    void setBasepoint(QPoint const& p) override;
    void draw(EGraphics* g) override;
    bool allowsBreak() const override { return false; }

private:
    int drop_ = 0;
    MSlot::LayoutStamp layoutStamp_;
};
