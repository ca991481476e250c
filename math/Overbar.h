// A bar over a slot (the conjugate in plain text). Made by the accent dialog's
// bar choice or read from files.
#pragma once

#include "math/MSlot.h"

#include "math/MOneSlotConstruct.h"

class Overbar : public MOneSlotConstruct {
public:
    Overbar();
    explicit Overbar(ECompList* contents);

    EElement* clone(TResolver* resolver) override;
    TTypeDescriptor variety() const override { return gTagOBar; }
    void writeToText(TextStream* out) const override;
    void exportToTeX(ETeXWriter* out) const override;
    bool hasHTMLForm() const override;
    void writeHTML(EHTMLWriter* out) const override;
    bool wantsToGrab() const override;
    bool canReduce() const override;

    void computeLayout(EGraphics* g) override;
    void setBasepoint(QPoint const& p) override;
    void draw(EGraphics* g) override;

private:
    int barOffset_ = 0;
    int barLeft_ = 0; // the bar's ends from the core basepoint's x
    int barRight_ = 0;
    int slotShift_ = 0; // a letter whose ink starts left of its box moves right
    MSlot::LayoutStamp layoutStamp_;
};
