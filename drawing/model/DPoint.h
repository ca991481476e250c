// A point or vector of the drawing's model plane (y grows upward), with the
// little geometry that hit tests and constraint marks need. Conversions to and
// from widget pixels belong to the drawing graphics.
#pragma once

class ScriptList;

class DPoint {
public:
    DPoint() = default;
    DPoint(double px, double py) : x(px), y(py) {}
    // x from the list's first element, y from its second; an element that is
    // not a numeric math object, or a missing one, counts as 0.
    explicit DPoint(ScriptList* list);

    // A new two-element list of number nodes, x first.
    ScriptList* ScriptForm() const;

    double distance2(const DPoint& other) const;
    double distance(const DPoint& other) const;
    // Within tolerance of the segment a-b; a point whose projection falls
    // outside the segment is never near it, however close to an end.
    bool nearLine(const DPoint& a, const DPoint& b, double tolerance) const;

    DPoint& operator+=(const DPoint& other)
    {
        x += other.x;
        y += other.y;
        return *this;
    }

    double x = 0.0;
    double y = 0.0;
};

inline DPoint operator+(const DPoint& a, const DPoint& b)
{
    return DPoint(a.x + b.x, a.y + b.y);
}
inline DPoint operator-(const DPoint& a, const DPoint& b)
{
    return DPoint(a.x - b.x, a.y - b.y);
}
inline DPoint operator*(const DPoint& a, double f)
{
    return DPoint(a.x * f, a.y * f);
}
inline DPoint operator/(const DPoint& a, double f)
{
    return DPoint(a.x / f, a.y / f);
}
// Exact comparison: outlines are closed by testing for the very same point.
inline bool operator==(const DPoint& a, const DPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

// Distance from p to the segment a-b, clamped at its ends.
double distanceFromLine(const DPoint& a, const DPoint& b, const DPoint& p);
DPoint interpolate(const DPoint& a, const DPoint& b, double t);
