// The small geometry under every hit test, the growable set, and the view
// transform: distances to segments, set growth and removal, pixel mapping,
// zoom bounds, dash phases, and the hit tolerances of vertices, circles and
// fixed-vertex marks.
#include "drawing/model/DCircle.h"
#include "drawing/model/DDrawingGraphics.h"
#include "drawing/model/DVertexHolders.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptString.h"
#include "mathmodel/ScriptSymbolObject.h"
#include "tests/drawing/DrawingFixture.h"

#include <cmath>

namespace {

TEST(Geometry, DistancesToASegmentAreClampedAtItsEnds)
{
    const DPoint a(0, 0), b(4, 0);
    struct Case {
        DPoint p;
        double distance;
        bool nearWithin1;
    } cases[] = {
        {DPoint(-0.5, 0), 0.5, false}, // before a: near a, but past the end
        {DPoint(2, 1), 1.0, true},     // over the middle, exactly on the tolerance
        {DPoint(5, 0), 1.0, false},    // after b
        {DPoint(2, -0.5), 0.5, true},
    };
    // The two functions differ past the ends. distanceFromLine measures to the nearer end, while
    // nearLine refuses: (-0.5, 0) is only 0.5 away and still not near.
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(distanceFromLine(a, b, c.p), c.distance);
        EXPECT_EQ(c.p.nearLine(a, b, 1.0), c.nearWithin1);
    }
    // A segment of no length measures to its point.
    EXPECT_DOUBLE_EQ(distanceFromLine(a, a, DPoint(3, 4)), 5.0);
    // With both ends in one place there is no past the end, so the plain distance decides. It is 1
    // here and the tolerance itself still counts.
    EXPECT_TRUE(DPoint(0.6, 0.8).nearLine(a, a, 1.0));
    // 0.1 + 0.2 is not exactly 0.3 in double, and point equality allows no tolerance.
    EXPECT_FALSE(DPoint(0.1 + 0.2, 0) == DPoint(0.3, 0));
}

TEST(Geometry, SetsGrowByFourAndRemoveTheFirstOccurrence)
{
    DSet<int> set;
    for (int i = 0; i < 8; ++i)
        set.addItem(i);
    EXPECT_EQ(set.getCapacity(), 8);
    // Eight items fill the set exactly, and the ninth makes it grow to 12. The loop below shows
    // that growing keeps items and order.
    set.addItem(8);
    EXPECT_EQ(set.getCapacity(), 12);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(set[i], i);
    // A set accepts duplicates: 3 is now at index 3 and at index 9. Removing it takes the first
    // and moves the rest down, so index 3 holds 4 and the later 3 is last.
    set.addItem(3);
    set.removeItem(3);
    EXPECT_EQ(set[3], 4);
    EXPECT_EQ(set.getItem(set.getCount() - 1), 3);
    const int before = set.getCount();
    // Removing an item that is not there changes nothing.
    set.removeItem(42);
    EXPECT_EQ(set.getCount(), before);
    auto* more = new DSet<int>();
    more->addItem(3);
    more->addItem(99);
    // absorbSet takes the other set over, so it is not deleted here. Unlike addItem it skips what
    // is already present: 3 is left out and 99 is appended.
    set.absorbSet(more);
    EXPECT_EQ(set.getCount(), before + 1);
    EXPECT_EQ(set[before], 99);
}

TEST(Geometry, PointsFromExpressionListsTakeNumbersOnly)
{
    ScriptEnable scope;
    DPoint both(
        new ScriptList(std::vector<ScriptNode*>{new ScriptNumberObject(1.5), new ScriptNumberObject(-2.0)}));
    EXPECT_EQ(both, DPoint(1.5, -2));
    // An entry that is no number counts as 0 but keeps its place, so the 3 still becomes y.
    DPoint symbol(new ScriptList(
        std::vector<ScriptNode*>{new ScriptSymbolObject(std::string("q")), new ScriptNumberObject(3.0)}));
    EXPECT_EQ(symbol, DPoint(0, 3));
    DPoint one(new ScriptList(std::vector<ScriptNode*>{new ScriptNumberObject(4.0)}));
    EXPECT_EQ(one, DPoint(4, 0));
    DPoint back(DPoint(0.25, 8).ScriptForm());
    EXPECT_EQ(back, DPoint(0.25, 8));
}

TEST(Geometry, TheDefaultViewMapsPointsToPixels)
{
    DDrawingGraphics g;
    EXPECT_EQ(g.modelToLogical(DPoint(-7.2, 5.76)), QPoint(0, 0));
    // At 0.04 model units per pixel, 7.2 / 0.04 = 180 and 5.76 / 0.04 = 144. Model y grows upward
    // and pixel y downward.
    EXPECT_EQ(g.modelToLogical(DPoint(0, 0)), QPoint(180, 144));
    const DPoint p(1.234, -2.5);
    // Whole pixels cannot give p back exactly, so an error of up to one pixel in model units is
    // allowed.
    EXPECT_LE(g.logicalToModel(g.modelToLogical(p)).distance(p), g.getScale());
}

TEST(Geometry, ZoomStaysWithinItsBoundsAndComesBack)
{
    DDrawingGraphics g;
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(g.rescaleAround(QPoint(10, 10), 2));
    // Zooming in by 2 halves the scale: 0.04 / 256 = 0.00015625. The next step is refused.
    EXPECT_NEAR(g.getScale(), 0.00015625, 1e-15);
    EXPECT_FALSE(g.rescaleAround(QPoint(10, 10), 2));
    // Back toward the range is taken, so a view carried past a bound is not stuck.
    EXPECT_TRUE(g.rescaleAround(QPoint(10, 10), 0.5));
    DDrawingGraphics h;
    for (int i = 0; i < 17; ++i)
        EXPECT_TRUE(h.rescaleAround(QPoint(0, 0), 0.5));
    // Seventeen doublings from 0.04 give 0.04 * 131072 = 5242.88.
    EXPECT_NEAR(h.getScale(), 5242.88, 1e-6);
    EXPECT_FALSE(h.rescaleAround(QPoint(0, 0), 0.5));
    EXPECT_TRUE(h.rescaleAround(QPoint(0, 0), 2));
    // The point under the zoom centre stays where it is.
    DDrawingGraphics k;
    // Pixel (100, 60) is the point (-3.2, 3.36). When the scale changes, the origin has to move
    // with it to keep that point in place.
    const DPoint under = k.logicalToModel(QPoint(100, 60));
    k.rescaleAround(QPoint(100, 60), 2);
    EXPECT_EQ(k.modelToLogical(under), QPoint(100, 60));
}

TEST(Geometry, DashedLinesCarryTheirPhase)
{
    DDrawingGraphics g;
    g.setView(DPoint(0, 0), 1.0); // one model unit per pixel at 72 dpi
    g.drawLine(DPoint(0, 0), DPoint(40, 0), DLineProperties(1, 1, Qt::black, false, false), true);
    EXPECT_DOUBLE_EQ(g.getDashPhase(), 8.0);
    // The last argument true starts the pattern afresh, so the phase is 5 and not 8 + 5. With
    // false the next line carries on: 5 + 2 = 7.
    g.drawLine(DPoint(0, 0), DPoint(5, 0), DLineProperties(1, 1, Qt::black, false, false), true);
    EXPECT_DOUBLE_EQ(g.getDashPhase(), 5.0);
    g.drawLine(DPoint(0, 0), DPoint(2, 0), DLineProperties(1, 1, Qt::black, false, false), false);
    EXPECT_DOUBLE_EQ(g.getDashPhase(), 7.0);
}

class HitTest : public DrawingFixture {
protected:
    DDrawingGraphics g_; // scale 0.04
    // Members are initialized in the order they are declared, so g_ has to stay above this line.
    double s_ = g_.getScale();
};

TEST_F(HitTest, VerticesAreHitWithinThreePagePoints)
{
    DVertex* v = vertex(0, 0);
    EXPECT_EQ(v->ownsPoint(DPoint(3 * s_, 0), g_), v);
    EXPECT_EQ(v->ownsPoint(DPoint(3.01 * s_, 0), g_), nullptr);
    // Two vertices count as near under a tighter limit that excludes its end: a gap of 2 is too
    // far, 1.99 is not.
    DVertex* near = vertex(g_.logicalToModel(2), 0);
    EXPECT_FALSE(v->isNear(near, g_));
    DVertex* nearer = vertex(1.99 * g_.logicalToModel(1), 0);
    EXPECT_TRUE(v->isNear(nearer, g_));
}

TEST_F(HitTest, CirclesAreHitOnTheirOutlineAndFilledOnesInside)
{
    auto* c = new DCircle(new DVertex(0, 0), new DVariable(2, false));
    drawing->addShape(c);
    EXPECT_EQ(c->ownsPoint(DPoint(2 + 2.9 * s_, 0), g_), c);
    // The outline excludes a gap of 3, whereas the vertex check above still accepts it.
    EXPECT_EQ(c->ownsPoint(DPoint(2 + 3 * s_, 0), g_), nullptr);
    EXPECT_EQ(c->ownsPoint(DPoint(2 - 2.9 * s_, 0), g_), c);
    // The centre is a vertex of its own and is hit even though the circle is not filled.
    EXPECT_EQ(c->ownsPoint(DPoint(0, 0), g_), c->getCentre());
    EXPECT_EQ(c->containsPoint(DPoint(1, 0), g_), nullptr);
    c->setDrawingProperties(DDrawingProperties(DLineProperties(), true, Qt::yellow));
    EXPECT_EQ(c->containsPoint(DPoint(1, 0), g_), c);
    // containsPoint adds no tolerance: 2.1 is within 3 * 0.04 = 0.12 of the outline, yet outside
    // the radius of 2.
    EXPECT_EQ(c->containsPoint(DPoint(2.1, 0), g_), nullptr);
}

TEST_F(HitTest, FixedVertexMarksAreHitOnTheirArms)
{
    DVertex* v = vertex(0, 0);
    auto* fixed = hold(new DFixedVertexCH(v, true));
    struct Case {
        DPoint p;
        DDrawingElement* expected;
    } cases[] = {
        {DPoint(0, 0), v},
        {DPoint(5 * s_, 0), fixed},
        {DPoint(5 * s_, 5 * s_), nullptr},
        {DPoint(10 * s_, 0), nullptr},
    };
    // At the crossing the vertex wins over its mark. Five pixels along an arm hits the mark, while
    // a point between the arms or ten pixels out hits nothing.
    for (const Case& c : cases)
        EXPECT_EQ(fixed->ownsPoint(c.p, g_), c.expected);
}

} // namespace
