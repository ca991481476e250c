// The twelve constraint tools: parallel, right angle, angle, distance,
// midpoint, equal length, fixed vertex, arc, horizontal, vertical, slope and
// tangent. Each ties the selected shapes by a visible holder that an
// undoable command adds and solves.
#pragma once

#include "drawing/editor/DFactory.h"
#include "drawing/model/DPoint.h"

class DSegment;
class DShape;
class DVertex;

#define TARVOLIN_CONSTRAINT_TOOL(Name)                                                                       \
    class Name : public DFactory {                                                                           \
    public:                                                                                                  \
        bool accepts(DShapeSet* selected, const DDrawingGraphics& graphics) override;                        \
        TTarvolinCommand* generate(DShapeSet* selected, DDrawingEnvironment* drawing,                        \
                                   const DPoint& centre) override;                                           \
        const char* complain() const override;                                                               \
    }

TARVOLIN_CONSTRAINT_TOOL(DFCParallel);
TARVOLIN_CONSTRAINT_TOOL(DFCRightAngle);
TARVOLIN_CONSTRAINT_TOOL(DFCAngle);
TARVOLIN_CONSTRAINT_TOOL(DFCDistance);
TARVOLIN_CONSTRAINT_TOOL(DFCMidpoint);
TARVOLIN_CONSTRAINT_TOOL(DFCEqual);
TARVOLIN_CONSTRAINT_TOOL(DFCFixPoint);
TARVOLIN_CONSTRAINT_TOOL(DFCHorizontal);
TARVOLIN_CONSTRAINT_TOOL(DFCVertical);
TARVOLIN_CONSTRAINT_TOOL(DFCFixSlope);
TARVOLIN_CONSTRAINT_TOOL(DFCTangent);

class DFCArc : public DFactory {
public:
    bool accepts(DShapeSet* selected, const DDrawingGraphics& graphics) override;
    TTarvolinCommand* generate(DShapeSet* selected, DDrawingEnvironment* drawing,
                               const DPoint& centre) override;
    const char* complain() const override;
    // The centre of the arc a Bezier side stands for: where the normals of
    // its two end legs meet, or the chord's middle when they do not meet.
    static DPoint arcCentre(const DPoint& p0, const DPoint& p1, const DPoint& p2, const DPoint& p3);
};

#undef TARVOLIN_CONSTRAINT_TOOL

namespace DToolGeometry {
// The three vertices (a, corner, c) of two sides that meet or touch; false
// when they do neither.
bool cornerOf(DSegment* s, DSegment* t, const DDrawingGraphics& g, DVertex*& a, DVertex*& corner,
              DVertex*& c);
// The segment, the touching vertex and the curved shape of a tangent
// selection, in any order; false when the selection is no such triple.
bool sortTangent(DShapeSet* selected, DSegment*& segment, DVertex*& vertex, DShape*& third);
} // namespace DToolGeometry
