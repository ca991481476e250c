// The base of the derivatives written in fraction notation: a numerator of the
// sign, the total order and the argument over a bar and a denominator of
// deltas. The total order is derived from the deltas' powers and rebuilt at
// every layout; it is never typed or stored.
#pragma once

#include "document/EStructComp.h"

class Delta;

class Derivative : public EStructComp {
public:
    ~Derivative() override;

    bool wantsToGrab() const override { return true; }
    boost::shared_ptr<EEditorSelection> getPreferredInsertion() override;

    virtual int getDerivCount() const = 0;
    virtual Delta* getDelta(int i) const = 0;
    virtual QRect getDeltaLocation(int i) const = 0;

    ECompList* getArgument() const { return argument_; }
    ECompList* getTotalPower() const { return totalPower_; }
    // The order shown in the numerator, as text.
    virtual QString totalOrderText() const = 0;

protected:
    Derivative();
    explicit Derivative(ECompList* argument);
    // Replaces the total power by a list of the text's characters.
    void setTotalPower(ECompList* list);
    // Makes the total power an exact copy of one delta's power, structures
    // included, so that the numerator shows the same order as the delta.
    void copyTotalPower(ECompList* power);
    // The numerator's layout, shared by both kinds; sign is d or ∂.
    void layOutNumerator(EGraphics* g, QChar sign, short signStyle);
    void placeNumerator();
    void drawNumerator(EGraphics* g, QChar sign, short signStyle);
    void writeNumeratorText(TextStream* out) const;
    // TeX up to the denominator: opening (as "\\frac{d"), the total power
    // as a superscript and the argument, then the "}{" that opens the
    // denominator. The total power must be current.
    void exportNumeratorToTeX(ETeXWriter* out, const char* opening) const;

    ECompList* argument_;
    ECompList* totalPower_;
    QRect numeratorBox_;
    int signOffset_ = 0;
    int totalPowerRaise_ = 0;
    int midline_ = 0;
    int halfSpacing_ = 0;
};
