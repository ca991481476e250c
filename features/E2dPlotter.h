// The 2-D plot: curves of one variable, with its horizontal and vertical
// ranges as typed in its options dialog.
#pragma once

#include "features/EPlotter.h"

class E2dPlotter : public EPlotter {
public:
    E2dPlotter();
    explicit E2dPlotter(int lists);
    E2dPlotter(const E2dPlotSettings& settings, const QPixmap& picture, float scale);

    EElement* clone(TResolver* resolver) override;
    TTypeDescriptor variety() const override { return gTagEP2d; }
    void writeTo(TOutStream* out) override;
    void readFrom(TInStream* in) override;
    void readFromLegacy(TLegacyInStream* in) override;
    void exportToTeX(ETeXWriter* out) const override { exportListsToTeX(out); }
    bool replot() override;
    bool doPlotOptions() override;
    QPixmap getDefaultPixmap() const override;

    E2dPlotSettings& settings() { return settings_; }

private:
    E2dPlotSettings settings_;
    bool rangeLeftEmpty_ = false; // the last OK of the options left a needed range empty
};
