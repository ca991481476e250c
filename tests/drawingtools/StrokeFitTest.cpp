// The geometry of the tools that needs no drawing: the curve tool's
// controls, the arc centre of a Bezier side, the least-squares Bezier fit of
// a stroke and the sampling of strokes.
#include "drawing/editor/DConstraintFactories.h"
#include "drawing/editor/DPencilTracker.h"
#include "drawing/editor/DShapeFactories.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {
// Checks geometry helpers that work on plain points, with expected numbers that can be worked out
// by hand. The curve-fit tests mostly go round trip: a cubic with known controls is sampled, the
// fit gets its two ends and the points between, and the controls must come back through the two
// output points. The returned bool tells whether there is a curve at all. The stroke recorder is
// the one piece with state: a move is judged against the point kept last, so the order of the
// moves decides the result.
DPoint bezier(const DPoint& p0, const DPoint& p1, const DPoint& p2, const DPoint& p3, double t)
{
    const double u = 1 - t;
    const double a = u * u * u, b = 3 * t * u * u, c = 3 * t * t * u, d = t * t * t;
    return DPoint(a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y);
}

// n points at evenly spaced parameters, the first and last at the ends.
std::vector<DPoint> interiorSamples(const DPoint& p0, const DPoint& p1, const DPoint& p2, const DPoint& p3,
                                    int n)
{
    std::vector<DPoint> q;
    // Leaves out i = 0 and i = n - 1, because the fit receives the ends separately. For n = 4 this
    // gives t = 1/3 and t = 2/3.
    for (int i = 1; i < n - 1; ++i)
        q.push_back(bezier(p0, p1, p2, p3, double(i) / (n - 1)));
    return q;
}
} // namespace

TEST(ToolGeometry, CurveControlsBulgeToTheLeftByAThird)
{
    DPoint c1, c2;
    // The chord runs 3 units along +x, so its left is +y and a third of its length is 1: the
    // controls stand 1 above the two ends.
    DToolGeometry::curveControls(DPoint(0, 0), DPoint(3, 0), c1, c2);
    EXPECT_DOUBLE_EQ(c1.x, 0);
    EXPECT_DOUBLE_EQ(c1.y, 1);
    EXPECT_DOUBLE_EQ(c2.x, 3);
    EXPECT_DOUBLE_EQ(c2.y, 1);
}

TEST(ToolGeometry, ArcCentres)
{
    const double k = 0.5522847498;
    struct Case {
        const char* name;
        DPoint p0, p1, p2, p3;
        DPoint centre;
    };
    // Where the normals to the two legs cross at one point, that is the centre: in the first
    // quarter circle they are the lines y = 3 and x = 2. In the first three cases the legs are
    // parallel and the normals have no single crossing, so the middle of the chord is expected, as
    // (1.5, 2) between (0, 0) and (3, 4).
    const Case cases[] = {
        {"vertical legs: the chord's middle", {0, 0}, {0, 1}, {3, 1}, {3, 0}, {1.5, 0}},
        {"horizontal legs", {0, 0}, {1, 0}, {2, 4}, {3, 4}, {1.5, 2}},
        {"parallel legs", {0, 0}, {1, 1}, {3, 3}, {2, 2}, {1, 1}},
        {"quarter circle about (2, 3)", {3, 3}, {3, 3 + k}, {2 + k, 4}, {2, 4}, {2, 3}},
        {"quarter circle about (2, 3), other quadrant", {2, 2}, {2 - k, 2}, {1, 3 - k}, {1, 3}, {2, 3}},
    };
    for (const Case& c : cases) {
        const DPoint centre = DFCArc::arcCentre(c.p0, c.p1, c.p2, c.p3);
        EXPECT_NEAR(centre.x, c.centre.x, 1e-12) << c.name;
        EXPECT_NEAR(centre.y, c.centre.y, 1e-12) << c.name;
    }
}

TEST(BezierFit, RecoversTheControlPointsOfSampledCurves)
{
    struct Case {
        DPoint p0, p1, p2, p3;
        int samples;
    };
    // Four samples leave two interior points, just enough to settle two controls. With more
    // samples the least error is still zero, since the points lie exactly on a cubic.
    const Case cases[] = {
        {{0, 0}, {1, 2}, {3, 2}, {4, 0}, 4},
        {{0, 0}, {1, 2}, {3, 2}, {4, 0}, 12},
        {{-5, 1}, {7, -3}, {-2, 9}, {6, 6}, 30},
        {{100, 200}, {100.5, 201}, {99, 203}, {101, 202}, 5},
    };
    for (const Case& c : cases) {
        DPoint c1, c2;
        ASSERT_TRUE(DBezierFit::fit(c.p0, c.p3, interiorSamples(c.p0, c.p1, c.p2, c.p3, c.samples), c1, c2));
        EXPECT_NEAR(c1.x, c.p1.x, 1e-9) << c.samples;
        EXPECT_NEAR(c1.y, c.p1.y, 1e-9) << c.samples;
        EXPECT_NEAR(c2.x, c.p2.x, 1e-9) << c.samples;
        EXPECT_NEAR(c2.y, c.p2.y, 1e-9) << c.samples;
    }
}

TEST(BezierFit, CollinearStrokeGivesControlsOnTheLine)
{
    std::vector<DPoint> q;
    // Eight points on y = 2x + 1. The ends passed below continue the same spacing: 9 * 0.7 = 6.3
    // and 2 * 6.3 + 1 = 13.6.
    for (int i = 1; i < 9; ++i)
        q.emplace_back(i * 0.7, 2 * i * 0.7 + 1);
    DPoint c1, c2;
    ASSERT_TRUE(DBezierFit::fit(DPoint(0, 1), DPoint(6.3, 13.6), q, c1, c2));
    EXPECT_NEAR(c1.y, 2 * c1.x + 1, 1e-9);
    EXPECT_NEAR(c2.y, 2 * c2.x + 1, 1e-9);
}

TEST(BezierFit, OneInteriorPointGivesTheLeastNormPair)
{
    DPoint c1, c2;
    // One point cannot settle two controls: 1.5 = 3/8 * (y1 + y2) just says that y1 + y2 = 4.
    ASSERT_TRUE(DBezierFit::fit(DPoint(0, 0), DPoint(2, 0), {DPoint(1, 1.5)}, c1, c2));
    // At t = 1/2 both weights are 3/8: the pair (2, 2) in y is the smallest.
    EXPECT_NEAR(c1.y, 2, 1e-12);
    EXPECT_NEAR(c2.y, 2, 1e-12);
}

TEST(BezierFit, NonFinitePointsMakeNoCurve)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Recognisable start values, to show that a refused fit leaves the output points as they were.
    DPoint c1(7, 7), c2(8, 8);
    EXPECT_FALSE(DBezierFit::fit(DPoint(0, 0), DPoint(1, 0), {DPoint(nan, 0), DPoint(0.5, 1)}, c1, c2));
    EXPECT_FALSE(DBezierFit::fit(DPoint(inf, 0), DPoint(1, 0), {DPoint(0.5, 1)}, c1, c2));
    EXPECT_FALSE(DBezierFit::fit(DPoint(0, 0), DPoint(1, 0), {}, c1, c2));
    EXPECT_EQ(c1.x, 7);
    EXPECT_EQ(c2.y, 8);
}

TEST(StrokeSampling, KeepsPointsAtLeastAboutTwoPixelsApartAndAlwaysTheRelease)
{
    DStrokeRecorder stroke(QPoint(10, 10));
    struct Move {
        QPoint p;
        bool kept;
    };
    // Distances count from the last kept point. (12, 10) is exactly 2 from the press and is
    // dropped; (12, 11) is at the root of 5, about 2.24, and is kept. From there (13, 12) is too
    // near and (14, 12) is far enough.
    const Move moves[] = {{{11, 11}, false}, {{12, 10}, false}, {{12, 11}, true},  {{13, 12}, false},
                          {{14, 12}, true},  {{15, 12}, false}, {{16, 12}, false}, {{16, 13}, true}};
    for (const Move& m : moves)
        EXPECT_EQ(stroke.sample(m.p), m.kept) << m.p.x() << "," << m.p.y();
    EXPECT_TRUE(stroke.finish(QPoint(18, 11))) << "the release needs no distance";
    EXPECT_FALSE(stroke.finish(QPoint(18, 11)));
    // The press, three kept moves and one release; the repeated release added nothing.
    EXPECT_EQ(stroke.count(), 5);
}
