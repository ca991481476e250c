// A prime or double prime, glued to the unit before it and raised from its
// top like an exponent. It has no slot.
#pragma once

#include "document/EStructComp.h"

class PrimeMarker : public EStructComp {
public:
    PrimeMarker() = default;
    explicit PrimeMarker(QChar mark) : prime_(mark) {}

    EElement* clone(TResolver*) override { return new PrimeMarker(prime_); }
    TTypeDescriptor variety() const override { return gTagPrim; }
    void writeTo(TOutStream* out) override;
    void readFrom(TInStream* in) override;
    void writeToText(TextStream* out) const override;
    void exportToTeX(ETeXWriter* out) const override;
    int getLexemeCode() const override { return 2; }
    ScriptObject* getScriptForm(ScriptPosition* position) override;

    bool allowsBreak() const override { return false; }
    void computeLayout(EGraphics* g) override { computeLayoutWithPredecessor(g, nullptr); }
    void computeLayoutWithPredecessor(EGraphics* g, ETextLayout* previous) override;
    void draw(EGraphics* g) override;

    QChar getPrime() const { return prime_; }

private:
    QChar prime_ = QChar(0x2032);
    int raise_ = 0;
};
