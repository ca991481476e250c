// A plot's picture as the current selection: it copies the picture, steps
// out of the plot with the arrow keys and passes the plot commands on to the
// plot. The press on the picture that makes it changes nothing else.
#pragma once

#include "document/EEditorSelection.h"
#include "framework/TTracker.h"

class EPlotter;

class EPlotPictureSelection : public EEditorSelection {
public:
    explicit EPlotPictureSelection(EPlotter* plot) : plot_(plot) {}

    TTarvolinCommand* reactToKey(int key, const QString& text, bool shift, bool control) override;
    bool respondsToCommand(int commandId) override;
    TTarvolinCommand* reactToCommand(int commandId) override;

    QRect rectForm() const override;
    void draw(EGraphics* g) const override;
    bool canExtend() const override { return false; }
    boost::shared_ptr<ESelection> extend(const QPoint&) override { return self(); }
    bool canCopy() const override { return true; }
    TClipping copy(TResolver* resolver) override;
    bool canPaste(const TClipping&) const override { return false; }
    QPixmap pictureForm() override;
    EContainer* getContainer() const override;
    EEditorSelectionPtr moveLeft(bool) override { return beside(0); }
    EEditorSelectionPtr moveRight(bool) override { return beside(1); }
    bool matches(const boost::shared_ptr<ESelection>& other) const override;

    EPlotter* getPlot() const { return plot_; }

private:
    EEditorSelectionPtr beside(int after);

    EPlotter* plot_; // owned by its container
};

class EPlotPictureTracker : public TTracker {
public:
    EPlotPictureTracker(TView* view, const QPoint& point, EPlotter* plot);
    void continueTracking(const QPoint&) override {}
    void endTracking(const QPoint&) override {}

private:
    boost::shared_ptr<EPlotPictureSelection> selection_;
};
