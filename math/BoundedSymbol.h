// A big operator symbol with a lower bound centred under it and an upper bound
// centred over it: the summation and the product. The expression they apply
// to is whatever follows them on the line.
#pragma once

#include "math/MSlot.h"

#include "document/EGraphics.h"
#include "document/EStructComp.h"

class TLegacyInStream;
// Owns both bounds and does the layout, caret walk and storage for them. A subclass supplies the
// symbol, its text and TeX names, its copy and its script form.
class BoundedSymbol : public EStructComp {
public:
    ~BoundedSymbol() override;

    void writeTo(TOutStream* out) override;
    void readFrom(TInStream* in) override;
    void readFromLegacy(TLegacyInStream* in) override;
    void writeToText(TextStream* out) const override;
    void exportToTeX(ETeXWriter* out) const override;

    ECompList* getComponentList(int i) const override;
    int getComponentListCount() const override { return 2; }
    ECompList* before(ECompList* list) override;
    ECompList* after(ECompList* list) override;
    ECompList* above(ECompList* list) override;
    ECompList* below(ECompList* list) override;
    void setDownSize(short level) override;
    bool wantsToGrab() const override { return true; }

    void computeLayout(EGraphics* g) override;
    void setBasepoint(QPoint const& p) override;
    void draw(EGraphics* g) override;

    // Asked for on each full layout and kept in symbol_, so drawing uses the character that was
    // measured.
    virtual QChar getSymbol() const = 0;
    virtual char const* getTextFormOfSymbol() const = 0;
    virtual void writeTeXName(ETeXWriter* out) const = 0;

    ECompList* getLowerBound() const { return lower_; }
    ECompList* getUpperBound() const { return upper_; }

protected:
    // The default constructors pass null for both bounds and readFrom then uses the lists
    // unchecked, so MSlot::adopt has to yield a list even for null.
    BoundedSymbol(ECompList* upper, ECompList* lower);

    // Both lists are deleted by the destructor and must not be shared with another element.
    ECompList* lower_;
    ECompList* upper_;
    // Set by setDownSize; measuring and drawing the symbol must both use it, or the ink would not
    // match the layout.
    short ownLevel_ = 0;
    // Filled by computeLayout and read by setBasepoint and draw, so a layout has to come first.
    EBigCharData symbol_;
    // Kept from the layout because setBasepoint has no graphics object to ask.
    int spacing_ = 0;
    // Recorded at the end of a full layout and tested at the start of the next.
    MSlot::LayoutStamp layoutStamp_;
};

class Summation : public BoundedSymbol {
public:
    static char const* const gTextFormOfSymbol;

    Summation() : BoundedSymbol(nullptr, nullptr) {}
    Summation(ECompList* u, ECompList* l) : BoundedSymbol(u, l) {}

    EElement* clone(TResolver* resolver) override;
    TTypeDescriptor variety() const override { return gTagSumm; }
    int getLexemeCode() const override { return 6; }
    ScriptObject* getScriptForm(ScriptPosition* position) override;
    QChar getSymbol() const override { return QChar(0x2211); }
    char const* getTextFormOfSymbol() const override { return gTextFormOfSymbol; }
    void writeTeXName(ETeXWriter* out) const override;
};

// Read only from files: no grammar rule takes it, so it never parses.
class Product : public BoundedSymbol {
public:
    static char const* const gTextFormOfSymbol;

    Product() : BoundedSymbol(nullptr, nullptr) {}
    Product(ECompList* u, ECompList* l) : BoundedSymbol(u, l) {}

    EElement* clone(TResolver* resolver) override;
    TTypeDescriptor variety() const override { return gTagProd; }
    int getLexemeCode() const override { return 7; }
    ScriptObject* getScriptForm(ScriptPosition* position) override;
    // The Greek capital letter pi, whereas the sum uses the summation operator U+2211.
    QChar getSymbol() const override { return QChar(0x03A0); }
    char const* getTextFormOfSymbol() const override { return gTextFormOfSymbol; }
    void writeTeXName(ETeXWriter* out) const override;
};
