// The equations between vertex coordinates: distance, incidence with a line,
// the ray pair of a dragged segment, right angle, angle, parallel, slope,
// tangency to a circle and the Bezier interpolation of a coordinate. Each
// takes its vertices' coordinate variables once, when made.
#pragma once

#include "drawing/model/DFieldConstraint.h"

class DCurve;
class DPlot;
class DVertex;

// |P - Q|^2 - D^2 with D the label or d.
class DDistanceConstraint : public DFieldConstraint {
public:
    DDistanceConstraint(DVertex* p, DVertex* q, DVariable* d);
    DSet<DVariable*>* variablesBound(MathEvaluator* label) const override;
    bool constrainsVariable(DVariable* v, MathEvaluator* label) const override;
    MathEvaluator* getMathEvaluator(MathEvaluator* label) override;
    void stampValue(MathEvaluator* label) override;
};

// B on the straight line through A and C.
class DOnSegmentConstraint : public DFieldConstraint {
public:
    DOnSegmentConstraint(DVertex* a, DVertex* b, DVertex* c);
    MathEvaluator* getMathEvaluator(MathEvaluator*) override;
};

// P stays at the signed distance T along the ray from A toward B that it had
// when the pair was made; one equation per coordinate.
class DRayConstraint : public DFieldConstraint {
public:
    double getRayDistance() const { return distance_; }

protected:
    DRayConstraint(DVertex* a, DVertex* p, DVertex* b, bool horizontal);
    double distance_; // T; 0 when A and B coincide (the ray has no direction)
};

class DRayXConstraint : public DRayConstraint {
public:
    DRayXConstraint(DVertex* a, DVertex* p, DVertex* b) : DRayConstraint(a, p, b, true) {}
    MathEvaluator* getMathEvaluator(MathEvaluator*) override;
};

class DRayYConstraint : public DRayConstraint {
public:
    DRayYConstraint(DVertex* a, DVertex* p, DVertex* b) : DRayConstraint(a, p, b, false) {}
    MathEvaluator* getMathEvaluator(MathEvaluator*) override;
};

// (A - B) perpendicular to (B - C).
class DRightAngleConstraint : public DFieldConstraint {
public:
    DRightAngleConstraint(DVertex* a, DVertex* b, DVertex* c);
    MathEvaluator* getMathEvaluator(MathEvaluator*) override;
};

// The angle at B between BA and BC is theta (radians), by the law of cosines.
class DAngleConstraint : public DFieldConstraint {
public:
    DAngleConstraint(DVertex* a, DVertex* b, DVertex* c, DVariable* theta);
    DSet<DVariable*>* variablesBound(MathEvaluator* label) const override;
    bool constrainsVariable(DVariable* v, MathEvaluator* label) const override;
    MathEvaluator* getMathEvaluator(MathEvaluator* label) override;
    void stampValue(MathEvaluator* label) override;
};

// AB parallel to CD.
class DParallelConstraint : public DFieldConstraint {
public:
    DParallelConstraint(DVertex* a, DVertex* b, DVertex* c, DVertex* d);
    MathEvaluator* getMathEvaluator(MathEvaluator*) override;
};

// B - A parallel to (u, v).
class DSlopeConstraint : public DFieldConstraint {
public:
    DSlopeConstraint(DVertex* a, DVertex* b, DVariable* u, DVariable* v);
    MathEvaluator* getMathEvaluator(MathEvaluator*) override;
};

// The radius T - C perpendicular to the direction (u, v).
class DTangentCircleConstraint : public DFieldConstraint {
public:
    DTangentCircleConstraint(DVertex* c, DVertex* t, DVariable* u, DVariable* v);
    MathEvaluator* getMathEvaluator(MathEvaluator*) override;
};

// q equals the Bezier coordinate of p0..p3 at t.
class DCubicInterpolationConstraint : public DFieldConstraint {
public:
    DCubicInterpolationConstraint(DVariable* q, DVariable* p0, DVariable* p1, DVariable* p2, DVariable* p3,
                                  DVariable* t)
        : DFieldConstraint({t, q, p0, p1, p2, p3})
    {}
    MathEvaluator* getMathEvaluator(MathEvaluator*) override;
};

// V lies on a plotted graph: the plot's equation with its two plot variables
// read from V's coordinates. A plot without an evaluator binds nothing and
// gives the equation 0 = 0.
class DOnPlotConstraint : public DConstraint {
public:
    DOnPlotConstraint(DPlot* plot, DVertex* v);
    DSet<DVariable*>* variablesBound(MathEvaluator* label) const override;
    bool constrainsVariable(DVariable* v, MathEvaluator* label) const override;
    MathEvaluator* getMathEvaluator(MathEvaluator* label) override;

private:
    // The plot's equation at V, null without an evaluator.
    MathEvaluator* equationAtVertex() const;

    DVariable* vx_;
    DVariable* vy_;
    DPlot* plot_;
};

// The curve's point at t = 1/2 lies at distance r from C.
class DArcConstraint : public DFieldConstraint {
public:
    DArcConstraint(DCurve* curve, DVertex* c, DVariable* r);
    MathEvaluator* getMathEvaluator(MathEvaluator*) override;
};

// The curve's derivative at t is parallel to (u, v): v X' - u Y', with X' and
// Y' a third of the Bezier derivative.
class DTangentCurveConstraint : public DFieldConstraint {
public:
    DTangentCurveConstraint(DCurve* curve, DVariable* t, DVariable* u, DVariable* v);
    MathEvaluator* getMathEvaluator(MathEvaluator*) override;
};

// The direction (u, v) is perpendicular to the gradient of the plot's
// equation at V; only u and v count as bound.
class DTangentPlotConstraint : public DConstraint {
public:
    DTangentPlotConstraint(DPlot* plot, DVertex* v, DVariable* u, DVariable* w);
    DSet<DVariable*>* variablesBound(MathEvaluator* label) const override;
    bool constrainsVariable(DVariable* v, MathEvaluator* label) const override;
    MathEvaluator* getMathEvaluator(MathEvaluator* label) override;

private:
    DPlot* plot_;
    DVariable* vx_;
    DVariable* vy_;
    DVariable* u_;
    DVariable* w_;
};
