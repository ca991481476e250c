// The seven shape tools of the drawing palette: vertex, segment, circle,
// triangle, quadrilateral, curve and plot, each built from what is selected
// (or around the centre of the visible area) and added by an undoable
// command.
#pragma once

#include "drawing/editor/DFactory.h"
#include "drawing/model/DPoint.h"

#include <QString>
#include <vector>

class DSegment;
class DShape;
class DVertex;

// Geometry the shape tools share: the default side length on screen, the
// quarter turn, taking over selected vertices, the corner of two sides.
namespace DToolGeometry {
// The side of a new shape in model units: 75 page units at the drawing's zoom.
double defaultSide(const DDrawingGraphics& graphics);
// v turned a quarter turn counter-clockwise (y grows upward).
inline DPoint quarterTurn(const DPoint& v)
{
    return DPoint(-v.y, v.x);
}
// A selected vertex that belongs to a shape is never taken over: a new free
// vertex takes its place. A free one is used itself.
DVertex* takeVertex(DVertex* v);
DVertex* newVertex(const DPoint& p);
// The two controls of a new curve from a to b: a third of the chord turned
// left, at each end.
void curveControls(const DPoint& a, const DPoint& b, DPoint& c1, DPoint& c2);
// Two sides meet when an end of one is within 2 logical units of an end of
// the other; one lies on the other when an end is within that of the line.
bool adjoins(DSegment* s, DSegment* t, const DDrawingGraphics& graphics);
bool intersects(DSegment* s, DSegment* t, const DDrawingGraphics& graphics);
// The corners (first end, corner, other end) of two adjoining sides, for the
// triangle and the square.
void adjoiningCorners(DSegment* s, DSegment* t, const DDrawingGraphics& g, DPoint& first, DPoint& corner,
                      DPoint& other);
// How many of the selection are vertices, segments, anything else.
struct SelectionKinds {
    int vertices = 0;
    int segments = 0;
    int others = 0;
};
SelectionKinds kinds(DShapeSet* selected);
} // namespace DToolGeometry

class DFVertex : public DFactory {
public:
    bool accepts(DShapeSet*, const DDrawingGraphics&) override { return true; }
    TTarvolinCommand* generate(DShapeSet* selected, DDrawingEnvironment* drawing,
                               const DPoint& centre) override;
    const char* complain() const override { return "Unknown Error"; }
};

class DFSegment : public DFactory {
public:
    bool accepts(DShapeSet* selected, const DDrawingGraphics& graphics) override;
    TTarvolinCommand* generate(DShapeSet* selected, DDrawingEnvironment* drawing,
                               const DPoint& centre) override;
    const char* complain() const override;
};

class DFCircle : public DFactory {
public:
    bool accepts(DShapeSet* selected, const DDrawingGraphics& graphics) override;
    TTarvolinCommand* generate(DShapeSet* selected, DDrawingEnvironment* drawing,
                               const DPoint& centre) override;
    const char* complain() const override;
};

class DFTriangle : public DFactory {
public:
    bool accepts(DShapeSet* selected, const DDrawingGraphics& graphics) override;
    TTarvolinCommand* generate(DShapeSet* selected, DDrawingEnvironment* drawing,
                               const DPoint& centre) override;
    const char* complain() const override;
};

class DFQuadrilateral : public DFactory {
public:
    bool accepts(DShapeSet* selected, const DDrawingGraphics& graphics) override;
    TTarvolinCommand* generate(DShapeSet* selected, DDrawingEnvironment* drawing,
                               const DPoint& centre) override;
    const char* complain() const override;
};

class DFCurve : public DFactory {
public:
    bool accepts(DShapeSet* selected, const DDrawingGraphics& graphics) override;
    TTarvolinCommand* generate(DShapeSet* selected, DDrawingEnvironment* drawing,
                               const DPoint& centre) override;
    const char* complain() const override;
};

class DFPlot : public DFactory {
public:
    static constexpr const char* kCannotPlot = "The expression cannot be plotted.";

    bool accepts(DShapeSet*, const DDrawingGraphics&) override { return true; }
    TTarvolinCommand* generate(DShapeSet* selected, DDrawingEnvironment* drawing,
                               const DPoint& centre) override;
    const char* complain() const override { return "Unknown Error"; }
    // The plot of a typed text ("x^2" plots "<dependent> = x^2"), or null
    // after telling the user the text cannot be plotted.
    static TTarvolinCommand* plotText(DDrawingEnvironment* drawing, const QString& typed);
};
