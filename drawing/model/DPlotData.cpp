// Polylines of traced curves.
#include "drawing/model/DPlotData.h"

#include "drawing/model/DDrawingGraphics.h"

namespace {
// Builds a polyline point by point and answers the geometric questions asked of it, with the sign
// of a cross product telling on which side of a line a point lies.
double cross(const DPoint& u, const DPoint& v)
{
    return u.x * v.y - u.y * v.x;
}

// Non-zero and of opposite signs.
bool opposite(double a, double b)
{
    return a != 0.0 && b != 0.0 && (a < 0.0) != (b < 0.0);
}
} // namespace

bool DPlotData::addPoint(const DPoint& p)
{
    if (points_.size() >= 3 && p.distance(points_.front()) < closingDistance_) {
        points_.push_back(points_.front());
        return false;
    }
    points_.push_back(p);
    // The start point counts too: with a limit of 100, the 101st point is still stored and that
    // call returns false.
    return int(points_.size()) <= kMaxPoints;
}

void DPlotData::draw(DDrawingGraphics& g) const
{
    for (size_t i = 1; i < points_.size(); ++i)
        g.drawLine(points_[i - 1], points_[i]);
}

bool DPlotData::crossesSegment(const DPoint& a, const DPoint& b) const
{
    for (size_t i = 1; i < points_.size(); ++i) {
        const DPoint& e = points_[i - 1];
        const DPoint& f = points_[i];
        // Each segment's ends must lie strictly on opposite sides of the other, so touching or
        // collinear segments do not count.
        if (opposite(cross(a - e, f - e), cross(b - e, f - e))
            && opposite(cross(e - a, b - a), cross(f - a, b - a)))
            return true;
    }
    return false;
}

bool DPlotData::ownsPoint(const DPoint& p, double tolerance) const
{
    for (size_t i = 1; i < points_.size(); ++i)
        if (p.nearLine(points_[i - 1], points_[i], tolerance))
            return true;
    return false;
}
