// Selection checks and holder construction of the constraint tools. Holders
// start from the current geometry; the "Add Constraint" command solves once.
#include "drawing/editor/DConstraintFactories.h"

#include "drawing/editor/DDrawingEnvironment.h"
#include "drawing/editor/DModelCommands.h"
#include "drawing/editor/DShapeFactories.h"
#include "drawing/model/DAngleHolders.h"
#include "drawing/model/DCircle.h"
#include "drawing/model/DCurve.h"
#include "drawing/model/DIncidenceHolders.h"
#include "drawing/model/DLengthHolders.h"
#include "drawing/model/DPlot.h"
#include "drawing/model/DSegment.h"
#include "drawing/model/DShapeSet.h"
#include "drawing/model/DSlopeCH.h"
#include "drawing/model/DTangentHolders.h"
#include "drawing/model/DVertex.h"
#include "drawing/model/DVertexHolders.h"

#include <algorithm>
#include <memory>
#include <vector>

using namespace DToolGeometry;

namespace {
// The index is not checked here, so callers test getCount first or rely on a selection that
// accepts has already passed.
DShape* item(DShapeSet* selected, int i)
{
    return selected->getItem(unsigned(i));
}

// The cast is unchecked: the item must already have answered true to isSegment, as twoSegments,
// oneOf or vertexAnd establish.
DSegment* segmentAt(DShapeSet* selected, int i)
{
    return static_cast<DSegment*>(item(selected, i));
}

// As with segmentAt, the caller must know that item i is a vertex before asking for it.
DVertex* vertexAt(DShapeSet* selected, int i)
{
    return static_cast<DVertex*>(item(selected, i));
}

bool twoSegments(DShapeSet* selected)
{
    // The count is tested first, so the short-circuit keeps both item calls within the selection.
    return selected->getCount() == 2 && item(selected, 0)->isSegment() && item(selected, 1)->isSegment();
}

bool twoVertices(DShapeSet* selected)
{
    return selected->getCount() == 2 && item(selected, 0)->isVertex() && item(selected, 1)->isVertex();
}

// The kind is passed as a pointer to one of DShape's own predicates, which lets one helper serve
// segments, circles and curves.
bool oneOf(DShapeSet* selected, bool (DShape::*kind)() const)
{
    return selected->getCount() == 1 && (item(selected, 0)->*kind)();
}

// A vertex and a shape of the kind, in either order.
bool vertexAnd(DShapeSet* selected, bool (DShape::*kind)() const, DVertex*& v, DShape*& other)
{
    // The outputs are written only on a match; after false, v and other still hold what the caller
    // put there.
    if (selected->getCount() != 2)
        return false;
    DShape* a = item(selected, 0);
    DShape* b = item(selected, 1);
    if (a->isVertex() && (b->*kind)()) {
        v = static_cast<DVertex*>(a);
        other = b;
        return true;
    }
    // The second test covers the selection made in the other order, so a segment picked before its
    // vertex works as well.
    if (b->isVertex() && (a->*kind)()) {
        v = static_cast<DVertex*>(b);
        other = a;
        return true;
    }
    return false;
}

// A null holder gives a null command, the same answer generate gives for a selection it cannot
// use.
TTarvolinCommand* add(DDrawingEnvironment* drawing, DConstraintHolder* holder)
{
    return holder ? new DConstraintCommand(drawing, holder) : nullptr;
}

// A holder on a vertex the tool made: the command adds the vertex too, so
// undoing the constraint takes the vertex away with it.
TTarvolinCommand* addWithVertex(DDrawingEnvironment* drawing, DVertex* made, DConstraintHolder* holder)
{
    // When the selection supplied the vertex itself, made is null and there is no new vertex for
    // the command to bring along.
    return new DConstraintCommand(drawing, holder, made);
}

// The two ends of a one-segment or two-vertex selection.
bool endsOf(DShapeSet* selected, DVertex*& a, DVertex*& b)
{
    // A segment is reduced to its two end vertices, so the tools built on this treat it exactly
    // like two selected vertices, in start, end order.
    if (oneOf(selected, &DShape::isSegment)) {
        a = segmentAt(selected, 0)->getStart();
        b = segmentAt(selected, 0)->getEnd();
        return true;
    }
    if (twoVertices(selected)) {
        a = vertexAt(selected, 0);
        b = vertexAt(selected, 1);
        return true;
    }
    return false;
}
} // namespace

// Two layouts are handled in turn: sides that meet end to end, then an end of one side resting on
// the other. The outputs are set only when the result is true.
bool DToolGeometry::cornerOf(DSegment* s, DSegment* t, const DDrawingGraphics& g, DVertex*& a,
                             DVertex*& corner, DVertex*& c)
{
    DVertex* ss = s->getStart();
    DVertex* se = s->getEnd();
    DVertex* ts = t->getStart();
    DVertex* te = t->getEnd();
    // Ends count as meeting when they are the same vertex or two vertices close to each other, so
    // sides drawn separately can still form a corner.
    const auto near = [&g](DVertex* x, DVertex* y) { return x == y || x->isNear(y, g); };
    // Here a is the far end of s and c the far end of t. The corner is taken from s even when t
    // has a separate vertex nearby, so the holder ties that one and not t's.
    if (adjoins(s, t, g)) {
        if (near(ss, ts)) {
            a = se, corner = ss, c = te;
        } else if (near(ss, te)) {
            a = se, corner = ss, c = ts;
        } else if (near(se, ts)) {
            // With s from (0,0) to (4,0) and t from (4,0) to (4,3), se meets ts: a is (0,0), the
            // corner (4,0) and c (4,3).
            a = ss, corner = se, c = te;
        } else if (near(se, te)) {
            a = ss, corner = se, c = ts;
        } else {
            // None of the four pairs of ends matched although adjoins said yes; without a corner
            // vertex there is nothing to build on.
            return false;
        }
        return true;
    }
    if (!intersects(s, t, g))
        return false;
    // The reach is two logical units turned into model units, so it follows the scale of g rather
    // than being a fixed model distance.
    const double tolerance = g.logicalToModel(2);
    const auto on = [tolerance](DVertex* v, DSegment* side) {
        return v->getPoint().nearLine(side->getStart()->getPoint(), side->getEnd()->getPoint(), tolerance);
    };
    // The ends of s are tried before those of t, and te is what remains when the first three do
    // not match.
    DVertex* v = on(ss, t) ? ss : on(se, t) ? se : on(ts, s) ? ts : te;
    // The arm along the other side goes to its start, or to its end when its
    // start is near V.
    const auto armOf = [&](DSegment* side) {
        return near(side->getStart(), v) ? side->getEnd() : side->getStart();
    };
    // The touching side runs through the triple from its start to its end, and the arm fills the
    // free place. With s from (0,0) to (0,5) and t from (-3,0) to (3,0), ss rests on t: a is t's
    // start (-3,0), the corner (0,0) and c is (0,5).
    if (v == ss) {
        a = armOf(t), corner = v, c = se;
    } else if (v == se) {
        a = ss, corner = v, c = armOf(t);
    } else if (v == ts) {
        a = armOf(s), corner = v, c = te;
    } else {
        a = ts, corner = v, c = armOf(s);
    }
    return true;
}

// The first segment and the first vertex are picked out, and whatever is left must be a circle,
// curve or plot. The outputs stay untouched until all checks have passed.
bool DToolGeometry::sortTangent(DShapeSet* selected, DSegment*& segment, DVertex*& vertex, DShape*& third)
{
    if (selected->getCount() != 3)
        return false;
    DShape* s[3] = {item(selected, 0), item(selected, 1), item(selected, 2)};
    int si = -1;
    for (int i = 0; i < 3 && si < 0; ++i)
        if (s[i]->isSegment())
            si = i;
    if (si < 0)
        return false;
    int vi = -1;
    for (int i = 0; i < 3 && vi < 0; ++i)
        if (i != si && s[i]->isVertex())
            vi = i;
    if (vi < 0)
        return false;
    // The three indices add up to 3, so subtracting two gives the third: segment at 2 and vertex
    // at 0 leave 3 - 2 - 0 = 1.
    const int ti = 3 - si - vi;
    if (!s[ti]->isCircle() && !s[ti]->isCurve() && !s[ti]->isPlot())
        return false;
    segment = static_cast<DSegment*>(s[si]);
    vertex = static_cast<DVertex*>(s[vi]);
    third = s[ti];
    return true;
}

// ---- parallel and right angle

bool DFCParallel::accepts(DShapeSet* selected, const DDrawingGraphics& g)
{
    // Adjoining segments are refused: with a common end they could be parallel only by lying on
    // one line.
    return twoSegments(selected) && !adjoins(segmentAt(selected, 0), segmentAt(selected, 1), g);
}

const char* DFCParallel::complain() const
{
    return "To make a parallel constraint you must have two segments selected.";
}

TTarvolinCommand* DFCParallel::generate(DShapeSet* selected, DDrawingEnvironment* drawing, const DPoint&)
{
    // The selection is not tested again here, so it must be one that accepts has passed; otherwise
    // the casts are invalid.
    DSegment* s = segmentAt(selected, 0);
    DSegment* t = segmentAt(selected, 1);
    return add(drawing, new DParallelCH(s->getStart(), s->getEnd(), t->getStart(), t->getEnd(), true));
}

bool DFCRightAngle::accepts(DShapeSet* selected, const DDrawingGraphics& g)
{
    DVertex *a = nullptr, *corner = nullptr, *c = nullptr;
    // The three vertices are found only to learn whether a corner exists; accepts keeps nothing,
    // and generate looks for them again.
    return twoSegments(selected) && cornerOf(segmentAt(selected, 0), segmentAt(selected, 1), g, a, corner, c);
}

const char* DFCRightAngle::complain() const
{
    return "To make a right angle constraint you must have two segments selected.";
}

TTarvolinCommand* DFCRightAngle::generate(DShapeSet* selected, DDrawingEnvironment* drawing, const DPoint&)
{
    DVertex *a = nullptr, *corner = nullptr, *c = nullptr;
    // This search uses the drawing's own graphics, whose tolerance may differ from the one accepts
    // was given, so a failure is still possible and yields no command.
    if (!cornerOf(segmentAt(selected, 0), segmentAt(selected, 1), drawing->getDrawingGraphics(), a, corner,
                  c))
        return nullptr;
    return add(drawing, new DPerpendicularCH(a, corner, c, true));
}

// ---- angle

bool DFCAngle::accepts(DShapeSet* selected, const DDrawingGraphics& g)
{
    // Three vertices need no corner search, since the order of selection already says which is
    // which.
    if (selected->getCount() == 3)
        return item(selected, 0)->isVertex() && item(selected, 1)->isVertex()
               && item(selected, 2)->isVertex();
    DVertex *a = nullptr, *corner = nullptr, *c = nullptr;
    return twoSegments(selected) && cornerOf(segmentAt(selected, 0), segmentAt(selected, 1), g, a, corner, c);
}

const char* DFCAngle::complain() const
{
    return "To make an angle constraint you must have two segments or three vertices selected.";
}

TTarvolinCommand* DFCAngle::generate(DShapeSet* selected, DDrawingEnvironment* drawing, const DPoint&)
{
    // The second vertex selected is the corner, matching the (a, corner, c) order of the
    // two-segment case below.
    if (selected->getCount() == 3)
        return add(drawing,
                   new DAngleCH(vertexAt(selected, 0), vertexAt(selected, 1), vertexAt(selected, 2)));
    DVertex *a = nullptr, *corner = nullptr, *c = nullptr;
    if (!cornerOf(segmentAt(selected, 0), segmentAt(selected, 1), drawing->getDrawingGraphics(), a, corner,
                  c))
        return nullptr;
    return add(drawing, new DAngleCH(a, corner, c));
}

// ---- distance

bool DFCDistance::accepts(DShapeSet* selected, const DDrawingGraphics&)
{
    return oneOf(selected, &DShape::isSegment) || oneOf(selected, &DShape::isCircle) || twoVertices(selected);
}

const char* DFCDistance::complain() const
{
    return "To make a length constraint you must have a circle, a segment, or two vertices selected.";
}

TTarvolinCommand* DFCDistance::generate(DShapeSet* selected, DDrawingEnvironment* drawing, const DPoint&)
{
    // Circles are dealt with first because endsOf knows only segments and vertices and would turn
    // them away.
    if (oneOf(selected, &DShape::isCircle)) {
        auto* circle = static_cast<DCircle*>(item(selected, 0));
        return add(drawing, new DRadiusCH(circle->getCentre(), circle->getRadius(), true, nullptr));
    }
    DVertex *a = nullptr, *b = nullptr;
    // A segment and a pair of vertices both end in the same holder between two vertices; the
    // segment itself is not passed on.
    if (!endsOf(selected, a, b))
        return nullptr;
    return add(drawing, new DDistanceCH(a, b));
}

// ---- midpoint

bool DFCMidpoint::accepts(DShapeSet* selected, const DDrawingGraphics&)
{
    DVertex* v = nullptr;
    DShape* other = nullptr;
    return oneOf(selected, &DShape::isSegment) || vertexAnd(selected, &DShape::isSegment, v, other);
}

const char* DFCMidpoint::complain() const
{
    return "To make a midpoint constraint you must have a segment or a segment and a vertex selected.";
}

TTarvolinCommand* DFCMidpoint::generate(DShapeSet* selected, DDrawingEnvironment* drawing, const DPoint&)
{
    DVertex* middle = nullptr;
    DVertex* made = nullptr;
    DShape* other = nullptr;
    DSegment* segment = nullptr;
    // A lone segment gets a new vertex at its middle. Setting made as well as middle hands that
    // vertex to the command; with a selected vertex made stays null, so a vertex already there is
    // not added twice.
    if (oneOf(selected, &DShape::isSegment)) {
        segment = segmentAt(selected, 0);
        middle = made = segment->generateMidpoint();
    } else if (vertexAnd(selected, &DShape::isSegment, middle, other)) {
        segment = static_cast<DSegment*>(other);
    } else {
        return nullptr;
    }
    return addWithVertex(drawing, made,
                         new DMidpointCH(segment->getStart(), middle, segment->getEnd(), true));
}

// ---- equal length

bool DFCEqual::accepts(DShapeSet* selected, const DDrawingGraphics&)
{
    // Sides are counted, not shapes, so a single shape with three segments qualifies by itself. A
    // side selected together with its owner is counted twice here, while generate counts it once.
    int sides = 0;
    for (int i = 0; i < selected->getCount(); ++i)
        sides += item(selected, i)->getSegmentCount();
    return sides > 1;
}

const char* DFCEqual::complain() const
{
    return "To make an equal length constraint you must have at least two segments selected.";
}

TTarvolinCommand* DFCEqual::generate(DShapeSet* selected, DDrawingEnvironment* drawing, const DPoint&)
{
    std::vector<DSegment*> sides;
    for (int i = 0; i < selected->getCount(); ++i) {
        // The set returned belongs to the caller and is freed at the end of each pass; the
        // segments in it are not. A shape may return null instead of a set.
        std::unique_ptr<DSet<DSegment*>> own(item(selected, i)->getSegments());
        if (!own)
            continue;
        // A segment reached both directly and through its owner must enter the group once. The
        // linear search also keeps the sides in selection order, which a sorted set of pointers
        // would not.
        for (DSegment* s : *own)
            if (std::find(sides.begin(), sides.end(), s) == sides.end())
                sides.push_back(s);
    }
    // Dropping repeats can leave fewer sides than accepts counted, and equality needs at least
    // two.
    if (sides.size() < 2)
        return nullptr;
    return add(drawing, new DEqualLengthCH(sides));
}

// ---- fixed vertices

bool DFCFixPoint::accepts(DShapeSet* selected, const DDrawingGraphics&)
{
    // The deep search also reaches vertices that belong to selected shapes, so no vertex has to be
    // selected by itself. The set is owned here and may be null.
    std::unique_ptr<DSet<DVertex*>> vertices(selected->getVerticesDeep());
    return vertices && vertices->getCount() > 0;
}

const char* DFCFixPoint::complain() const
{
    return "To make a fixed vertex constraint you need to have at least one vertex selected.";
}

TTarvolinCommand* DFCFixPoint::generate(DShapeSet* selected, DDrawingEnvironment* drawing, const DPoint&)
{
    std::unique_ptr<DSet<DVertex*>> vertices(selected->getVerticesDeep());
    if (!vertices || vertices->getCount() == 0)
        return nullptr;
    // Each vertex gets a holder of its own, but all go into one command and so form one undo step.
    // The set is handed to that command and not deleted here.
    auto* holders = new DSet<DConstraintHolder*>;
    for (DVertex* v : *vertices)
        holders->append(new DFixedVertexCH(v, true));
    return new DFixingConstraintCommand(drawing, holders, false);
}

// ---- arc

DPoint DFCArc::arcCentre(const DPoint& p0, const DPoint& p1, const DPoint& p2, const DPoint& p3)
{
    const DPoint middle((p0.x + p3.x) / 2, (p0.y + p3.y) / 2);
    // Both end legs are vertical, so their normals are parallel and never cross at one point. For
    // (0,0), (0,2), (4,2), (4,0) the result is the chord's middle (2,0).
    if (p0.x == p1.x && p2.x == p3.x)
        return middle;
    if (p0.y == p1.y && p2.y == p3.y)
        return middle;
    // This is the general test for parallel legs, multiplied out to avoid dividing by zero. It
    // also catches a leg of no length, and it is the same condition as det being zero below, so
    // the division is not reached then.
    if ((p2.x - p3.x) * (p1.y - p0.y) == (p1.x - p0.x) * (p2.y - p3.y))
        return middle;
    // (p1 - p0) . X = (p1 - p0) . p0 and (p2 - p3) . X = (p2 - p3) . p3
    const double a1 = p1.x - p0.x, b1 = p1.y - p0.y;
    const double a2 = p2.x - p3.x, b2 = p2.y - p3.y;
    const double r1 = a1 * p0.x + b1 * p0.y;
    const double r2 = a2 * p3.x + b2 * p3.y;
    const double det = a1 * b2 - a2 * b1;
    // Cramer's rule on the two equations. For (3,1), (3,1.5), (2.5,2), (2,2): r1 = 0.5, r2 = 1 and
    // det = -0.25, so x = -0.5 / -0.25 = 2 and y = -0.25 / -0.25 = 1.
    return DPoint((r1 * b2 - r2 * b1) / det, (a1 * r2 - a2 * r1) / det);
}

bool DFCArc::accepts(DShapeSet* selected, const DDrawingGraphics&)
{
    DVertex* v = nullptr;
    DShape* other = nullptr;
    return oneOf(selected, &DShape::isCurve) || vertexAnd(selected, &DShape::isCurve, v, other);
}

const char* DFCArc::complain() const
{
    return "To make an arc constraint you must have a curve segment selected.";
}

TTarvolinCommand* DFCArc::generate(DShapeSet* selected, DDrawingEnvironment* drawing, const DPoint&)
{
    DVertex* centre = nullptr;
    DVertex* made = nullptr;
    DShape* other = nullptr;
    DCurve* curve = nullptr;
    if (oneOf(selected, &DShape::isCurve)) {
        curve = static_cast<DCurve*>(item(selected, 0));
        // Control points 0 and 3 are the curve's ends, 1 and 2 shape its legs; arcCentre depends
        // on this order.
        const DPoint c =
            arcCentre(curve->getControlPoint(0)->getPoint(), curve->getControlPoint(1)->getPoint(),
                      curve->getControlPoint(2)->getPoint(), curve->getControlPoint(3)->getPoint());
        // The computed centre becomes a new vertex that travels with the constraint. A centre the
        // user selected is used where it stands, and made stays null.
        centre = made = newVertex(c);
    } else if (vertexAnd(selected, &DShape::isCurve, centre, other)) {
        curve = static_cast<DCurve*>(other);
    } else {
        return nullptr;
    }
    return addWithVertex(drawing, made, new DArcCH(curve, centre));
}

// ---- horizontal, vertical, slope

bool DFCHorizontal::accepts(DShapeSet* selected, const DDrawingGraphics&)
{
    DVertex *a = nullptr, *b = nullptr;
    // Only the verdict matters here; a and b are filled because endsOf needs somewhere to put
    // them.
    return endsOf(selected, a, b);
}

const char* DFCHorizontal::complain() const
{
    return "To make a horizontal constraint you must have a segment or two vertices selected.";
}

TTarvolinCommand* DFCHorizontal::generate(DShapeSet* selected, DDrawingEnvironment* drawing, const DPoint&)
{
    DVertex *a = nullptr, *b = nullptr;
    // The ends are looked up again, and a selection that no longer fits gives null rather than a
    // holder on null vertices.
    return endsOf(selected, a, b) ? add(drawing, new DHorizontalCH(a, b, true)) : nullptr;
}

bool DFCVertical::accepts(DShapeSet* selected, const DDrawingGraphics&)
{
    DVertex *a = nullptr, *b = nullptr;
    return endsOf(selected, a, b);
}

const char* DFCVertical::complain() const
{
    return "To make a vertical constraint you must have a segment or two vertices selected.";
}

TTarvolinCommand* DFCVertical::generate(DShapeSet* selected, DDrawingEnvironment* drawing, const DPoint&)
{
    DVertex *a = nullptr, *b = nullptr;
    return endsOf(selected, a, b) ? add(drawing, new DVerticalCH(a, b, true)) : nullptr;
}

bool DFCFixSlope::accepts(DShapeSet* selected, const DDrawingGraphics&)
{
    DVertex *a = nullptr, *b = nullptr;
    return endsOf(selected, a, b);
}

const char* DFCFixSlope::complain() const
{
    return "To make a slope constraint you must have a segment or two vertices selected.";
}

TTarvolinCommand* DFCFixSlope::generate(DShapeSet* selected, DDrawingEnvironment* drawing, const DPoint&)
{
    DVertex *a = nullptr, *b = nullptr;
    return endsOf(selected, a, b) ? add(drawing, new DFixSlopeCH(a, b)) : nullptr;
}

// ---- tangent

bool DFCTangent::accepts(DShapeSet* selected, const DDrawingGraphics&)
{
    DSegment* s = nullptr;
    DVertex* v = nullptr;
    DShape* third = nullptr;
    return sortTangent(selected, s, v, third);
}

const char* DFCTangent::complain() const
{
    // The word curve in this message stands for circles and plots too, as sortTangent takes all
    // three.
    return "To make a tangency constraint you must have a segment, a vertex, and a curve selected. The "
           "vertex marks "
           "the point of tangency.";
}

TTarvolinCommand* DFCTangent::generate(DShapeSet* selected, DDrawingEnvironment* drawing, const DPoint&)
{
    DSegment* s = nullptr;
    DVertex* v = nullptr;
    DShape* third = nullptr;
    if (!sortTangent(selected, s, v, third))
        return nullptr;
    // Each kind of third shape has its own holder class, so the kind must be known before the
    // cast.
    if (third->isCircle())
        return add(drawing, new DCircleTangentCH(s, v, static_cast<DCircle*>(third)));
    if (third->isCurve())
        return add(drawing, new DCurveTangentCH(s, v, static_cast<DCurve*>(third)));
    // Circles and curves are gone by now and sortTangent lets through nothing else but plots,
    // which makes this cast valid. A further kind admitted there needs its own branch here.
    return add(drawing, new DPlotTangentCH(s, v, static_cast<DPlot*>(third)));
}
