// The limit operator: a name ("lim" unless a file says otherwise) with the
// approach centred under it, one size level smaller. The expression whose
// limit is taken follows the construct on the line.
#pragma once

#include "math/MSlot.h"

#include "document/EStructComp.h"

class TLegacyInStream;
class Limit : public EStructComp {
public:
    Limit();
    explicit Limit(ECompList* approach);
    Limit(ECompList* name, ECompList* approach);
    ~Limit() override;

    EElement* clone(TResolver* resolver) override;
    TTypeDescriptor variety() const override { return gTagLimi; }
    void writeTo(TOutStream* out) override;
    void readFrom(TInStream* in) override;
    void readFromLegacy(TLegacyInStream* in) override;
    void writeToText(TextStream* out) const override;
    void exportToTeX(ETeXWriter* out) const override;

    ECompList* getComponentList(int i) const override;
    int getComponentListCount() const override { return 2; }
    ECompList* before(ECompList* list) override { return list ? nullptr : approach_; }
    ECompList* after(ECompList* list) override { return list ? nullptr : approach_; }
    ECompList* above(ECompList* list) override { return list ? nullptr : approach_; }
    ECompList* below(ECompList* list) override { return list ? nullptr : approach_; }
    void setDownSize(short level) override;
    int getLexemeCode() const override { return 4; }
    ScriptObject* getScriptForm(ScriptPosition* position) override;

    void computeLayout(EGraphics* g) override;
    void setBasepoint(QPoint const& p) override;
    void draw(EGraphics* g) override;

    ECompList* getApproach() const { return approach_; }
    ECompList* getName() const { return name_; }

private:
    ECompList* approach_;
    ECompList* name_;
    int spacing_ = 0;
    MSlot::LayoutStamp layoutStamp_;
};
