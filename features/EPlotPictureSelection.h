// A plot's picture as the current selection: it copies the picture, steps
// out of the plot with the arrow keys and passes the plot commands on to the
// plot.
#pragma once

#include "features/EWholePictureSelection.h"

class EPlotter;

class EPlotPictureSelection final : public EWholePictureSelection {
public:
    explicit EPlotPictureSelection(EPlotter* plot) : plot_(plot) {}

    bool respondsToCommand(int commandId) override;
    TTarvolinCommand* reactToCommand(int commandId) override;
    bool canPaste(const TClipping&) const override { return false; }

    EPlotter* getPlot() const { return plot_; }

protected:
    EStructComp* element() const override;
    QRect pictureRect() const override;
    QPixmap picture() const override;

private:
    EPlotter* plot_; // owned by its container
};
