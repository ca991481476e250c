// The radical: a radicand under a sign drawn with four strokes, and an
// optional index in the sign's notch; an empty index means a square root.
#pragma once

#include "math/MSlot.h"

#include "document/EStructComp.h"

class TLegacyInStream;
class SquareRoot : public EStructComp {
public:
    SquareRoot();
    SquareRoot(ECompList* radicand, ECompList* index);
    ~SquareRoot() override;

    EElement* clone(TResolver* resolver) override;
    TTypeDescriptor variety() const override { return gTagRadi; }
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
    bool canReduce() const override { return true; }
    ScriptObject* getScriptForm(ScriptPosition* position) override;

    void computeLayout(EGraphics* g) override;
    void setBasepoint(QPoint const& p) override;
    void draw(EGraphics* g) override;

    ECompList* getRadicand() const { return radicand_; }
    ECompList* getIndex() const { return index_; }

private:
    bool followsBigOperator() const;

    ECompList* radicand_;
    ECompList* index_;
    int spacing_ = 0;
    int lead_ = 0; // room before the sign: for the index, or after a big operator
    MSlot::LayoutStamp layoutStamp_;
};
