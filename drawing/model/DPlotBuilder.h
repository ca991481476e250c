// The implicit-curve tracer: the zero set of f(x, y) over the drawing area
// turned into polylines. f is sampled on an n x n grid, sign changes along
// grid edges are refined by regula falsi, and each branch is followed both
// ways by a tangent predictor whose step follows the curvature and a Newton
// corrector. Evaluation failures never escape: they drop a sample, a
// candidate or the rest of a trace.
#pragma once

#include "drawing/model/DPoint.h"
#include "mathmodel/DVariable.h"

#include <memory>
#include <vector>

class DDrawingGraphics;
class DPlotData;
class MathEvaluator;

// f over private copies of the plot's two variables: the tracer sets only
// those, so the drawing's x and y never change and nobody is notified while
// a plot is painted.
class DPlotFunction {
public:
    enum varSelector { kX = 0, kY = 1 };

    // Evaluates a copy of e in which x and y are replaced by the function's own.
    DPlotFunction(DVariable* x, DVariable* y, const MathEvaluator* e);
    ~DPlotFunction();
    DPlotFunction(const DPlotFunction&) = delete;
    DPlotFunction& operator=(const DPlotFunction&) = delete;

    // The partial derivative (0 when the expression has none).
    std::unique_ptr<DPlotFunction> derivative(varSelector s) const;
    // False (and 0) when the value cannot be computed or is not finite.
    bool eval(double x, double y, double* value) const;

private:
    DPlotFunction() = default;

    mutable DVariable x_; // the function's own copies of the plot variables
    mutable DVariable y_;
    std::unique_ptr<MathEvaluator> expression_; // over x_ and y_
};

class DPlotBuilder {
public:
    // The plot shape's grid: 15 subdivisions per side.
    static constexpr int kDefaultResolution = 15;

    DPlotBuilder(const DDrawingGraphics& g, const DPlotFunction& f, int n);
    ~DPlotBuilder();

    // The polylines in the order they were traced; the caller owns them.
    std::vector<DPlotData*> makePlots();
    bool snapToCurve(const DPoint& previous, const DPoint& predicted, double step, DPoint& out) const;

private:
    struct Sample {
        DPoint point;
        double value = 0.0;
        bool valid = false;
    };
    bool interpolateCrossing(Sample a, Sample b, DPoint& out) const;
    // One direction of a trace from the polyline's first point; false when the
    // candidate is finished (closed or full).
    bool trace(DPlotData* line, double sign, double R, const double bounds[4]) const;

    const DDrawingGraphics& graphics_;
    const DPlotFunction& f_;
    std::unique_ptr<DPlotFunction> fx_, fy_, fxx_, fxy_, fyy_;
    int n_;
};
