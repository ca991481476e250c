// One traced polyline of a plot: the points along the curve in order, closed
// by repeating the first point when a branch comes back to it. Plots draw
// their polylines and hit-test them; the tracer skips grid edges that an
// earlier polyline already crosses.
#pragma once

#include "drawing/model/DPoint.h"

#include <cstddef>
#include <vector>

class DDrawingGraphics;

class DPlotData {
public:
    // A branch ends after this many points; the rest is picked up from a
    // later grid edge.
    static constexpr int kMaxPoints = 100;

    explicit DPlotData(double closingDistance) : closingDistance_(closingDistance) {}

    // Appends the point, or closes the polyline when it comes back within the
    // closing distance of its first point (from the third point on). False
    // when the polyline closed or is full.
    bool addPoint(const DPoint& p);
    void appendPoint(const DPoint& p) { points_.push_back(p); }
    void draw(DDrawingGraphics& g) const;
    // A proper crossing of ab with some segment of the polyline.
    bool crossesSegment(const DPoint& a, const DPoint& b) const;
    bool ownsPoint(const DPoint& p, double tolerance) const;

    int getCount() const { return int(points_.size()); }
    const DPoint& getPoint(int i) const { return points_[size_t(i)]; }
    double getClosingDistance() const { return closingDistance_; }

private:
    std::vector<DPoint> points_;
    double closingDistance_; // model units
};
