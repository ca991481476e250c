// Point geometry of the drawing model: distances, the segment tests of hit
// testing, and the conversion from and to two-element expression lists.
#include "drawing/model/DPoint.h"

#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptObject.h"

#include <cmath>

namespace {
// Supplies the geometry behind hit testing, where a point is projected onto a segment as a
// fraction t of its length, and converts points to and from script lists.
double numericOf(ScriptNode* node)
{
    auto* object = dynamic_cast<ScriptObject*>(node);
    return object && object->isNumeric() ? object->numericValue() : 0.0;
}
} // namespace

DPoint::DPoint(ScriptList* list)
{
    if (!list)
        return;
    x = numericOf(list->getHead());
    ScriptList* tail = list->getTail();
    y = tail ? numericOf(tail->getHead()) : 0.0;
}

ScriptList* DPoint::ScriptForm() const
{
    return new ScriptList(std::vector<ScriptNode*>{new ScriptNumberObject(x), new ScriptNumberObject(y)});
}

double DPoint::distance2(const DPoint& other) const
{
    const double dx = x - other.x;
    const double dy = y - other.y;
    return dx * dx + dy * dy;
}

double DPoint::distance(const DPoint& other) const
{
    return std::sqrt(distance2(other));
}

bool DPoint::nearLine(const DPoint& a, const DPoint& b, double tolerance) const
{
    const double length2 = a.distance2(b);
    double d;
    // A segment of zero length would divide by zero below, so it is treated as a single point.
    if (length2 == 0.0) {
        d = distance(a);
    } else {
        // For a = (0, 0), b = (10, 0) and the point (3, 1), t is 30 / 100 = 0.3 and the foot (3,
        // 0) lies at distance 1.
        const double t = ((x - a.x) * (b.x - a.x) + (y - a.y) * (b.y - a.y)) / length2;
        if (t < 0.0 || t > 1.0)
            return false;
        d = distance(interpolate(a, b, t));
    }
    return tolerance >= d;
}

// Beyond the ends this measures to the nearer end, where nearLine refuses: (12, 0) is 2 away from
// the segment (0, 0) to (10, 0).
double distanceFromLine(const DPoint& a, const DPoint& b, const DPoint& p)
{
    const double length2 = a.distance2(b);
    if (length2 == 0.0)
        return p.distance(a);
    const double t = ((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / length2;
    if (t < 0.0)
        return p.distance(a);
    if (t > 1.0)
        return p.distance(b);
    return p.distance(interpolate(a, b, t));
}

// Values of t outside 0 to 1 are not clamped and extrapolate along the line.
DPoint interpolate(const DPoint& a, const DPoint& b, double t)
{
    return a + (b - a) * t;
}
