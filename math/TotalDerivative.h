// The total derivative d^n f / d x^n with one total delta. With an empty
// argument it is the operator d/dx, which the math grammar applies to what
// follows it.
#pragma once

#include "math/MSlot.h"

#include "math/Derivative.h"

class TLegacyInStream;
class TotalDelta;

class TotalDerivative : public Derivative {
public:
    TotalDerivative();
    explicit TotalDerivative(TotalDelta* delta);
    TotalDerivative(ECompList* argument, TotalDelta* delta);
    ~TotalDerivative() override;

    EElement* clone(TResolver* resolver) override;
    TTypeDescriptor variety() const override { return gTagTDer; }
    void writeTo(TOutStream* out) override;
    void readFrom(TInStream* in) override;
    void readFromLegacy(TLegacyInStream* in) override;
    void writeToText(TextStream* out) const override;
    void exportToTeX(ETeXWriter* out) const override;
    int getLexemeCode() const override;
    ScriptObject* getScriptForm(ScriptPosition* position) override;

    ECompList* getComponentList(int i) const override;
    int getComponentListCount() const override { return 3; }
    ECompList* before(ECompList* list) override;
    ECompList* after(ECompList* list) override;
    ECompList* above(ECompList* list) override;
    ECompList* below(ECompList* list) override;
    void setDownSize(short level) override;
    void invalidateLayout() override;

    int getDerivCount() const override { return 1; }
    Delta* getDelta(int) const override;
    QRect getDeltaLocation(int) const override;
    QString totalOrderText() const override;

    void computeLayout(EGraphics* g) override;
    void setBasepoint(QPoint const& p) override;
    void draw(EGraphics* g) override;

    // Rebuilds the numerator's power as a copy of the delta's.
    void totalPowers();

private:
    TotalDelta* delta_;
    MSlot::LayoutStamp layoutStamp_;
};
