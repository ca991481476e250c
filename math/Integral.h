// The integral: a big integral sign, the integrand, the letter d and the
// variable, with optional lower and upper limits set to the right of the
// sign. The limits straddle the sign's ends in displayed math and stay within
// its height in running text.
#pragma once

#include "math/MSlot.h"

#include "document/EGraphics.h"
#include "document/EStructComp.h"

class TLegacyInStream;
class Integral : public EStructComp {
public:
    Integral();
    Integral(ECompList* integrand, ECompList* variable);
    Integral(ECompList* integrand, ECompList* variable, ECompList* upper, ECompList* lower);
    ~Integral() override;

    EElement* clone(TResolver* resolver) override;
    TTypeDescriptor variety() const override { return gTagInte; }
    void writeTo(TOutStream* out) override;
    void readFrom(TInStream* in) override;
    void readFromLegacy(TLegacyInStream* in) override;
    void writeToText(TextStream* out) const override;
    void exportToTeX(ETeXWriter* out) const override;

    ECompList* getComponentList(int i) const override;
    int getComponentListCount() const override { return 4; }
    ECompList* before(ECompList* list) override;
    ECompList* after(ECompList* list) override;
    ECompList* above(ECompList* list) override;
    ECompList* below(ECompList* list) override;
    void setDownSize(short level) override;
    bool wantsToGrab() const override { return true; }
    ScriptObject* getScriptForm(ScriptPosition* position) override;

    void computeLayout(EGraphics* g) override;
    void setBasepoint(QPoint const& p) override;
    void draw(EGraphics* g) override;

    ECompList* getIntegrand() const { return integrand_; }
    ECompList* getVariable() const { return variable_; }
    ECompList* getLowerLimit() const { return lower_; }
    ECompList* getUpperLimit() const { return upper_; }

private:
    ECompList* integrand_;
    ECompList* variable_;
    ECompList* lower_;
    ECompList* upper_;
    EBigCharData sign_;
    // Results of the last layout pass.
    int overhang_ = 0;
    int integrandOffset_ = 0;
    int upperBaseline_ = 0;
    int lowerBaseline_ = 0;
    int dOffset_ = 0;
    int variableOffset_ = 0;
    MSlot::LayoutStamp layoutStamp_;
};
