// The graph of an equation in the drawing's two plot variables (y = x^2, or
// with further names that are drawing variables) as a shape. It keeps the
// equation as its label, traces the curve over the visible area when it is
// drawn, and traces again only after a change of a variable its equation
// uses, of the view, or of the labels.
#pragma once

#include "drawing/model/DShape.h"
#include "framework/TSubscriber.h"

#include <memory>
#include <vector>

class DPlot;
class DPlotData;
class DPlotLabel;

// Invalidates its plot whenever the variable it follows changes.
class DPlotVariableDependence : public TSubscriber {
public:
    DPlotVariableDependence(DPlot* plot, DVariable* variable);
    ~DPlotVariableDependence() override;
    void notify() override;

private:
    DPlot* plot_; // not owned
};

class DPlot : public DShape {
public:
    DPlot();
    DPlot(DPlotLabel* label, bool showLabel);
    ~DPlot() override;

    TTypeDescriptor getDClass() const override;
    void writeTo(DrawingOutStream* out) const override;
    void readFrom(DrawingInStream* in) override;
    // The equation alone; a bare expression becomes "y = expression" and an
    // empty one "y = x", with the drawing's names. The label comes hidden.
    void readFromLegacy(DrawingInStream* in) override;
    DDrawingElement* ownsPoint(const DPoint& p, const DDrawingGraphics& g) override;
    void draw(DDrawingGraphics& g) override;
    bool canMakeLabel() const override { return true; }
    DBaseLabel* generateLabel(DDrawingEnvironment* drawing) override;
    bool hasLabel() const override { return true; }
    DBaseLabel* getLabel() const override;
    void removeLabel() override;
    // A selected plot label is hidden, not taken: a plot keeps its label.
    void gatherSelectedLabels(DUndoSet* undoSet) override;
    void restoreLabel(DBaseLabel* label) override;
    void recenterLabel(const DDrawingGraphics& g) override;
    void forgetOwnedParts() override { label_ = nullptr; }
    DShape* clone(DShapeMap* map) override;
    void registerIn(DDrawingEnvironment* drawing) override;
    bool isPlot() const override { return true; }
    DDrawingProperties getDrawingProperties() const override { return DDrawingProperties(line_); }
    void setDrawingProperties(const DDrawingProperties& p) override { line_ = p.getLineProperties(); }
    // A grab point that slides along the graph.
    void makeAttachment(const DPoint& p, DVertexModel* model) override;

    void invalidatePlot();
    void updateEvaluator();
    bool isTraced() const { return traced_; }
    const std::vector<std::unique_ptr<DPlotData>>& getCurves() const { return curves_; }
    DPlotLabel* getPlotLabel() const { return label_; }

private:
    DPlotLabel* label_ = nullptr; // owned; every plot the program makes has one
    std::vector<std::unique_ptr<DPlotData>> curves_;
    std::vector<std::unique_ptr<DPlotVariableDependence>> dependencies_;
    DLineProperties line_;
    bool traced_ = false;
};
