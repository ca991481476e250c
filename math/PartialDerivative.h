// The partial derivative ∂^k f / ∂x^n ∂y^m ...: one or more partial deltas
// side by side under the bar. The order in the numerator adds up the numeric
// powers and writes the others out. It always keeps at least one delta: a
// stored count below one is damage, and removing the last delta is refused.
#pragma once

#include "math/MSlot.h"

#include "math/Derivative.h"

#include <vector>

class TLegacyInStream;
class PartialDelta;

class PartialDerivative : public Derivative {
public:
    // No delta: only the readers use it, and they add the stored ones.
    PartialDerivative();
    explicit PartialDerivative(PartialDelta* delta);
    PartialDerivative(ECompList* argument, PartialDelta* delta);
    ~PartialDerivative() override;

    EElement* clone(TResolver* resolver) override;
    TTypeDescriptor variety() const override { return gTagPDer; }
    void writeTo(TOutStream* out) override;
    void readFrom(TInStream* in) override;
    void readFromLegacy(TLegacyInStream* in) override;
    void writeToText(TextStream* out) const override;
    void exportToTeX(ETeXWriter* out) const override;
    ScriptObject* getScriptForm(ScriptPosition* position) override;

    ECompList* getComponentList(int i) const override;
    int getComponentListCount() const override { return 2 * int(deltas_.size()) + 1; }
    ECompList* before(ECompList* list) override;
    ECompList* after(ECompList* list) override;
    ECompList* above(ECompList* list) override;
    ECompList* below(ECompList* list) override;
    void setDownSize(short level) override;
    void invalidateLayout() override;

    int getDerivCount() const override { return int(deltas_.size()); }
    Delta* getDelta(int i) const override;
    QRect getDeltaLocation(int i) const override;
    QString totalOrderText() const override;

    void computeLayout(EGraphics* g) override;
    void setBasepoint(QPoint const& p) override;
    void draw(EGraphics* g) override;

    PartialDelta* getPartialDelta(int i) const { return deltas_[size_t(i)]; }

    // A press in the denominator goes into a delta's lists or gives a caret
    // between deltas; on the argument into it; elsewhere a text caret beside
    // the derivative by halves of its width.
    TTracker* reactToMouse(TView* view, QPoint const& point, bool shift, bool command) override;
    // A drag from a delta's list into the denominator selects whole deltas.
    boost::shared_ptr<EEditorSelection> expandToRange(ECompList* list, QPoint const& point) override;
    // A drag from the caret between deltas at anchor.
    boost::shared_ptr<EEditorSelection> expandToDerivativeRange(int anchor, QPoint const& point);

    void addDerivative(int index, PartialDelta* delta);
    // Takes deltas first .. end - 1 out (the caller owns them); refused, with
    // an empty result, when that would leave no delta.
    std::vector<PartialDelta*> removeDeltas(int first, int end);
    void totalPowers();

    // The total order of deltas with these powers (an empty string is the
    // power 1): numeric powers summed, the others written out after the sum.
    static QString totalOrderOf(std::vector<std::pair<QString, bool>> const& powers);

private:
    QRect denominatorLocation() const;

    std::vector<PartialDelta*> deltas_;
    QRect denominatorBox_;
    int level_ = 0;
    MSlot::LayoutStamp layoutStamp_;
};
