// The 3-D plot: surfaces of two variables, with three axes' ranges as typed
// in its options dialog.
#pragma once

#include "features/EPlotter.h"

class E3dPlotter : public EPlotter {
public:
    E3dPlotter();
    explicit E3dPlotter(int lists);
    E3dPlotter(const E3dPlotSettings& settings, const QPixmap& picture, float scale);

    EElement* clone(TResolver* resolver) override;
    TTypeDescriptor variety() const override { return gTagEP3d; }
    void writeTo(TOutStream* out) override;
    void readFrom(TInStream* in) override;
    void readFromLegacy(TLegacyInStream* in) override;
    void exportToTeX(ETeXWriter* out) const override { exportListsToTeX(out); }
    bool replot() override;
    bool doPlotOptions() override;
    QPixmap getDefaultPixmap() const override;

    E3dPlotSettings& settings() { return settings_; }

private:
    E3dPlotSettings settings_;
    bool rangeLeftEmpty_ = false; // the last OK of the options left a needed range empty
};
