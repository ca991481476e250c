// The pencil's drags: a plain drag draws a straight segment with a live
// preview, a shift drag records a freehand stroke that is fitted by one cubic
// Bezier side. The transition tool records its strokes the same way.
#pragma once

#include "drawing/model/DPoint.h"
#include "framework/TTracker.h"

#include <vector>

class DDrawingEnvironment;
class DPolySide;
class DSegment;

// The recorded points of a stroke in view pixels: a move closer than about
// 2.24 pixels to the last point is no sample; the release always is when it
// differs from the last point.
class DStrokeRecorder {
public:
    explicit DStrokeRecorder(const QPoint& press) { points_.reserve(32), points_.push_back(press); }
    // True when the point was recorded.
    bool sample(const QPoint& point);
    bool finish(const QPoint& point);
    const std::vector<QPoint>& points() const { return points_; }
    int count() const { return int(points_.size()); }

private:
    std::vector<QPoint> points_;
};

namespace DBezierFit {
// The two controls of the cubic from p0 to p3 that passes closest (least
// squares, parameters evenly spaced by sample index) to the interior points.
// False, and the controls untouched, when the points are not finite or the
// pseudo-inverse fails.
bool fit(const DPoint& p0, const DPoint& p3, const std::vector<DPoint>& interior, DPoint& c1, DPoint& c2);
// The side a recorded stroke makes: a segment for two points, the fitted
// curve for more, null for one point or a fit that failed. New free vertices.
DPolySide* sideFor(DDrawingEnvironment* drawing, const std::vector<QPoint>& points);
} // namespace DBezierFit

class DPencilTracker : public TTracker {
public:
    DPencilTracker(DDrawingEnvironment* drawing, TView* view, const QPoint& press);
    ~DPencilTracker() override;
    void continueTracking(const QPoint& point) override;
    void endTracking(const QPoint& point) override;

private:
    DDrawingEnvironment* drawing_;
    DSegment* side_ = nullptr; // the preview, in the drawing while dragging
    bool moved_ = false;
};

class DCurveTracker : public TTracker {
public:
    DCurveTracker(DDrawingEnvironment* drawing, TView* view, const QPoint& press);
    ~DCurveTracker() override;
    void continueTracking(const QPoint& point) override;
    void endTracking(const QPoint& point) override;

private:
    DDrawingEnvironment* drawing_;
    DStrokeRecorder stroke_;
    bool ended_ = false;
};
