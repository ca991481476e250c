// Mouse modes: switching keeps the current mode object, the click lock keeps
// strokes from starting twice, the magnifier zooms about the press, and the
// pencil's strokes join free vertices and give them back on undo.
#include "drawing/editor/DAddSegmentAction.h"
#include "drawing/editor/DMouseModes.h"
#include "drawing/editor/DPencilTracker.h"
#include "drawing/editor/DTransitionTracker.h"
#include "drawing/model/DCircle.h"
#include "drawing/model/DCurve.h"
#include "drawing/model/DPolygon.h"
#include "drawing/model/DTriangle.h"
#include "tests/drawing/StoredDrawingSupport.h"
#include "tests/drawingtools/ToolFixture.h"

#include <memory>

namespace {
// Drives the mouse modes of a drawing without real mouse events: a mode resolves a press into a
// tracker, the tracker receives the moves and the release, and the result is read back from the
// drawing's shapes, its scale or the view's undo stack. Some tests switch the drawing's own mode,
// others build a filter directly on the drawing, which leaves the installed mode out of it.
// Strokes are given in model coordinates and converted to pixels first, so they follow the current
// view.
class MouseModeTest : public ToolFixture {
protected:
    // A drag through the points, as the view hands it to the tracker.
    void drag(DMouseFilter* mode, std::vector<QPoint> points, bool shift = false)
    {
        // The caller owns the tracker that resolveClick returns; null means that the press starts
        // no drag.
        std::unique_ptr<TTracker> tracker(mode->resolveClick(&view, points.front(), shift, false));
        ASSERT_NE(tracker, nullptr);
        // The first point went into the press and the last goes into the release, so only those
        // between are moves. Three points give one move, two points give none.
        for (size_t i = 1; i + 1 < points.size(); ++i)
            tracker->continueTracking(points[i]);
        tracker->endTracking(points.back());
    }
    QPoint at(double x, double y) const { return drawing->getDrawingGraphics().modelToLogical(DPoint(x, y)); }
};
} // namespace

TEST_F(MouseModeTest, ChoosingTheCurrentToolKeepsTheModeAndItsLock)
{
    drawing->setMouseState(DMouseFilter::kTransition);
    DMouseFilter* transition = drawing->getMouseFilter();
    EXPECT_EQ(transition->getMouseState(), DMouseFilter::kTransition);
    // The lock serves as a mark on the object: a mode rebuilt by the second setMouseState would
    // come back unlocked.
    transition->setLock(true);
    drawing->setMouseState(DMouseFilter::kTransition);
    EXPECT_EQ(drawing->getMouseFilter(), transition);
    EXPECT_TRUE(drawing->getMouseFilter()->isLocked());
    drawing->setMouseState(DMouseFilter::kPencil);
    EXPECT_EQ(drawing->getMouseFilter()->getMouseState(), DMouseFilter::kPencil);
    EXPECT_FALSE(drawing->getMouseFilter()->isLocked());
    struct Case {
        int state;
        DMouseFilter::DMouseState expected;
    };
    // Plain integers are accepted as well as the enum's names, and 9 ends in the standard mode.
    for (Case c : {Case{3, DMouseFilter::kMagnifier}, Case{1, DMouseFilter::kPencil},
                   Case{4, DMouseFilter::kTransition}, Case{9, DMouseFilter::kStandard}}) {
        drawing->setMouseState(c.state);
        EXPECT_EQ(drawing->getMouseFilter()->getMouseState(), c.expected) << c.state;
    }
}

TEST_F(MouseModeTest, ALockedPencilOrTransitionStartsNothing)
{
    for (int state : {DMouseFilter::kPencil, DMouseFilter::kTransition}) {
        drawing->setMouseState(state);
        drawing->setClickLock(true);
        // Shift picks another kind of pencil stroke, so the lock is tried with and without it.
        for (bool shift : {false, true})
            EXPECT_EQ(drawing->getMouseFilter()->resolveClick(&view, QPoint(50, 50), shift, false), nullptr);
        drawing->setClickLock(false);
        // The same press now succeeds, which shows that the click lock caused the nulls above. The
        // tracker stays alive to the end of the pass, so the lock is read in mid-stroke; the
        // pencil is exempt from that check.
        std::unique_ptr<TTracker> tracker(
            drawing->getMouseFilter()->resolveClick(&view, QPoint(50, 50), true, false));
        EXPECT_NE(tracker, nullptr);
        EXPECT_TRUE(drawing->getMouseFilter()->isLocked() || state == DMouseFilter::kPencil)
            << "a running stroke holds the lock";
    }
}

TEST_F(MouseModeTest, TheMagnifierZoomsAboutThePressAndStartsNoDrag)
{
    DMagnifierFilter magnifier(drawing.get());
    const double scale = drawing->getDrawingGraphics().getScale();
    // The whole zoom happens inside resolveClick. A plain click halves the scale, which is zooming
    // in, and a shift click doubles it, so the pair returns to the starting value.
    EXPECT_EQ(magnifier.resolveClick(&view, QPoint(40, 40), false, false), nullptr);
    EXPECT_DOUBLE_EQ(drawing->getDrawingGraphics().getScale(), scale / 2);
    EXPECT_EQ(magnifier.resolveClick(&view, QPoint(40, 40), true, false), nullptr);
    EXPECT_DOUBLE_EQ(drawing->getDrawingGraphics().getScale(), scale);
    // Zooming stops at the bounds of the scale and never sticks past them.
    for (int i = 0; i < 40; ++i)
        magnifier.resolveClick(&view, QPoint(40, 40), false, false);
    // Unchecked, 40 halvings would divide the scale by about 1e12, far past the lower bound.
    EXPECT_GE(drawing->getDrawingGraphics().getScale(), DDrawingGraphics::kMinScale);
    // One step the other way must raise the scale above the bound, so reaching the limit does not
    // block the way back.
    magnifier.resolveClick(&view, QPoint(40, 40), true, false);
    EXPECT_GT(drawing->getDrawingGraphics().getScale(), DDrawingGraphics::kMinScale);
}

// A drawing stored by another writer may come with a scale outside the range
// a zoom reaches: a step toward the range is taken, one away from it is not,
// and inside the range a step that would leave it is refused as before.
TEST_F(MouseModeTest, AScaleOutsideTheRangeZoomsBackTowardIt)
{
    struct Case {
        double stored;
        bool shift; // zoom out
        double expected;
    };
    // A step halves or doubles the stored scale, or leaves it alone. 1e5 zoomed in becomes 5e4,
    // still too large but nearer the range, so it is taken. 4000 zoomed out would be 8000, and
    // 3e-4 zoomed in would be 1.5e-4; both steps leave the range and are refused, so the expected
    // value equals the stored one.
    const Case cases[] = {
        {1e5, false, 5e4},   {1e5, true, 1e5},  {1e-5, true, 2e-5}, {1e-5, false, 1e-5}, {4000, true, 4000},
        {3e-4, false, 3e-4}, {1.0, false, 0.5}, {1.0, true, 2.0},   {6000, false, 3000}, {1.5e-4, true, 3e-4},
    };
    DMagnifierFilter magnifier(drawing.get());
    for (const Case& c : cases) {
        drawing->getDrawingGraphics().setView(DPoint(0, 0), c.stored);
        // Through a stored drawing, as such a file is opened.
        std::unique_ptr<EElement> loaded = drawingtest::load(drawingtest::store(drawing.get()));
        // The loaded element keeps ownership; back and the magnifier built on it are valid only
        // within this pass.
        auto* back = dynamic_cast<DDrawingEnvironment*>(loaded.get());
        ASSERT_NE(back, nullptr);
        // The odd scale must survive storing and loading unchanged, or the zoom below would start
        // from another value than the table says.
        ASSERT_DOUBLE_EQ(back->getDrawingGraphics().getScale(), c.stored);
        DMagnifierFilter backMagnifier(back);
        EXPECT_EQ(backMagnifier.resolveClick(&view, QPoint(40, 40), c.shift, false), nullptr);
        EXPECT_DOUBLE_EQ(back->getDrawingGraphics().getScale(), c.expected)
            << "stored " << c.stored << (c.shift ? " zoomed out" : " zoomed in");
    }
    // From far above, zooming in steadily comes into the range and stays there.
    drawing->getDrawingGraphics().setView(DPoint(0, 0), 1e6);
    // Halving 1e6 eight times gives about 3906, and by the 33rd halving it would be near 1.2e-4,
    // below the range. The 40 steps therefore cross the upper bound and also run into the lower
    // one, hence both checks.
    for (int i = 0; i < 40; ++i)
        magnifier.resolveClick(&view, QPoint(40, 40), false, false);
    EXPECT_LE(drawing->getDrawingGraphics().getScale(), DDrawingGraphics::kMaxScale);
    EXPECT_GE(drawing->getDrawingGraphics().getScale(), DDrawingGraphics::kMinScale);
}

TEST_F(MouseModeTest, APencilClickMakesAVertexAndAStrokeASegment)
{
    DPencilFilter pencil(drawing.get());
    const int shapes = shapeCount();
    // Press and release on one point make a vertex instead of a segment of no length.
    drag(&pencil, {at(1, 1), at(1, 1)});
    ASSERT_EQ(shapeCount(), shapes + 1);
    EXPECT_TRUE(lastShape()->isVertex());
    drag(&pencil, {at(3, 3), at(4, 3), at(5, 3)});
    ASSERT_EQ(shapeCount(), shapes + 2);
    EXPECT_TRUE(lastShape()->isSegment());
    // Only the segment goes, since each stroke is an undo step of its own; the vertex from the
    // first click stays.
    view.undo.undo();
    EXPECT_EQ(shapeCount(), shapes + 1);
}

TEST_F(MouseModeTest, StrokesTakeOverFreeVerticesAndUndoGivesThemBack)
{
    DPencilFilter pencil(drawing.get());
    auto* a = vertex(1, 1);
    auto* b = vertex(4, 1);
    const int shapes = shapeCount();
    drag(&pencil, {at(1, 1), at(2, 1), at(4, 1)});
    // Two vertices leave the top level and one segment enters it: minus 2 plus 1.
    ASSERT_EQ(shapeCount(), shapes - 1) << "two free vertices became the segment's ends";
    auto* s = dynamic_cast<DSegment*>(lastShape());
    ASSERT_NE(s, nullptr);
    // The pointers are compared, not the positions: the segment must use the very vertices that
    // were there, not copies lying on the same points.
    EXPECT_EQ(s->getStart(), a);
    EXPECT_EQ(s->getEnd(), b);
    EXPECT_EQ(a->getParent(), s);
    // The second round shows that redo rebuilds the state fully enough to be undone again, parents
    // included.
    for (int round = 0; round < 2; ++round) {
        view.undo.undo();
        EXPECT_EQ(shapeCount(), shapes);
        EXPECT_TRUE(drawing->getShapes()->containsItem(a));
        EXPECT_TRUE(drawing->getShapes()->containsItem(b));
        EXPECT_EQ(a->getParent(), nullptr);
        view.undo.redo();
        EXPECT_EQ(shapeCount(), shapes - 1);
        EXPECT_EQ(a->getParent(), s);
    }
}

TEST_F(MouseModeTest, FreehandStrokesGiveACurveASegmentOrNothing)
{
    DPencilFilter pencil(drawing.get());
    const int shapes = shapeCount();
    drag(&pencil, {at(0, 0), at(0, 0)}, true);
    EXPECT_EQ(shapeCount(), shapes) << "one recorded point makes nothing";
    // The stroke that made nothing must still release the mode's lock, or the next press would be
    // refused.
    EXPECT_FALSE(pencil.isLocked());
    drag(&pencil, {at(0, 0), at(3, 0)}, true);
    ASSERT_EQ(shapeCount(), shapes + 1);
    EXPECT_TRUE(lastShape()->isSegment());
    drag(&pencil, {at(0, 2), at(1, 3), at(2, 3.4), at(3, 3), at(4, 2)}, true);
    ASSERT_EQ(shapeCount(), shapes + 2);
    auto* curve = dynamic_cast<DCurve*>(lastShape());
    ASSERT_NE(curve, nullptr);
    // The tolerance leaves room for the rounding of the stroke to whole pixels and for the curve
    // fitted through it.
    EXPECT_NEAR(curve->getStart()->getTheXValue(), 0, 0.1);
    EXPECT_NEAR(curve->getEnd()->getTheXValue(), 4, 0.1);
    // The stroke starts and ends at y = 2 and peaks at 3.4, so an inner control point above 2.5
    // shows that the bend was kept and not flattened.
    EXPECT_GT(curve->getControlPoint(1)->getTheYValue(), 2.5) << "the stroke bulges upward";
    EXPECT_FALSE(pencil.isLocked());
}

TEST_F(MouseModeTest, ATransitionNeedsTwoStatesAndAStrokeOfThreePoints)
{
    // The states are circles of radius 0.7 with centres 5 apart, so a stroke can begin clearly
    // inside one or clearly outside both. The first stroke starts at (-3, 3), about 4.2 from the
    // nearer centre.
    auto* q0 = new DCircle(new DVertex(0, 0), new DVariable(0.7, false));
    auto* q1 = new DCircle(new DVertex(5, 0), new DVariable(0.7, false));
    drawing->addShape(q0);
    drawing->addShape(q1);
    DTransitionFilter tool(drawing.get());
    const int shapes = shapeCount();
    // Starting outside every state adds nothing (no dialog is asked).
    drag(&tool, {at(-3, 3), at(1, 2), at(3, 2), at(5, 0.7)});
    EXPECT_EQ(shapeCount(), shapes);
    EXPECT_FALSE(tool.isLocked());
    // Two recorded points add a plain segment, even between two states.
    drag(&tool, {at(0, 0), at(5, 0)});
    EXPECT_EQ(shapeCount(), shapes + 1);
    EXPECT_TRUE(lastShape()->isSegment());
}

TEST_F(MouseModeTest, AddTransitionUndoesItsSolves)
{
    auto* q0 = new DCircle(new DVertex(0, 0), new DVariable(0.7, false));
    // A radius unlike that of the first state, so that the action has something to change and undo
    // has something to restore.
    auto* q1 = new DCircle(new DVertex(5, 0), new DVariable(2.0, false));
    drawing->addShape(q0);
    drawing->addShape(q1);
    // The ends lie near the two centres but not on them: the start is about 0.36 away from the
    // source centre, so the 1e-6 check below passes only if the curve was moved.
    auto* curve =
        new DCurve(new DVertex(0.2, 0.3), new DVertex(4.2, 0.5), new DVertex(1.5, 2), new DVertex(3.5, 2));
    const int shapes = shapeCount();
    const int holders = holderCount();
    // The curve is not in the drawing yet; the action adds it together with the label's vertex and
    // four holders, and one undo takes all of it back.
    view.postCommand(new DAddTransitionAction(drawing.get(), q0, q1, curve, "a"));
    EXPECT_EQ(shapeCount(), shapes + 2) << "the curve and the label's vertex";
    EXPECT_EQ(holderCount(), holders + 4);
    const double radius = q1->getRadius()->getValue();
    EXPECT_NE(radius, 2.0) << "the target takes the state radius";
    EXPECT_NEAR(curve->getStart()->getTheXValue(), q0->getCentre()->getTheXValue(), 1e-6)
        << "glued to the source centre";
    EXPECT_NEAR(curve->getStart()->getTheYValue(), q0->getCentre()->getTheYValue(), 1e-6);
    view.undo.undo();
    EXPECT_EQ(shapeCount(), shapes);
    EXPECT_EQ(holderCount(), holders);
    // Exact equality: undo must return the old number itself, not one solved again that merely
    // comes close.
    EXPECT_EQ(q1->getRadius()->getValue(), 2.0) << "undo puts the target radius back";
    view.undo.redo();
    EXPECT_EQ(q1->getRadius()->getValue(), radius);
    EXPECT_EQ(holderCount(), holders + 4);
}

TEST_F(MouseModeTest, StrokesGrowCloseAndMergeChains)
{
    DPencilFilter pencil(drawing.get());
    DSegment* lone = segment(0, 0, 2, 0);
    const int shapes = shapeCount();
    // From the end of a lone side to empty space: a chain of two sides.
    drag(&pencil, {at(2, 0), at(3, 1), at(4, 2)});
    ASSERT_EQ(shapeCount(), shapes) << "the side left the top level for the chain";
    auto* chain = dynamic_cast<DPolygon*>(lastShape());
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->getSideCount(), 2);
    // The same vertex object serves both sides, so the joint needs no holder to stay together.
    EXPECT_EQ(chain->getSide(1)->getStart(), lone->getEnd()) << "they share the old end vertex";
    // Undo leaves the old side as a chain of one side; redo extends it again.
    view.undo.undo();
    EXPECT_EQ(chain->getSideCount(), 1);
    view.undo.redo();
    EXPECT_EQ(chain->getSideCount(), 2);
    // From one end of the open chain to the other: closed.
    drag(&pencil, {at(4, 2), at(2, 3), at(0, 0)});
    // The closing stroke adds a third side between the chain's two free ends, (4, 2) and (0, 0).
    EXPECT_EQ(chain->getSideCount(), 3);
    EXPECT_TRUE(chain->isClosed());
    // Two chains joined end to end become one.
    DSegment* s1 = segment(10, 0, 12, 0);
    // Each of these strokes extends a lone side, so two chains of two sides stand ready, with free
    // ends at (12, 2) and (22, 2).
    drag(&pencil, {at(12, 0), at(12, 1), at(12, 2)});
    DSegment* s2 = segment(20, 0, 22, 0);
    drag(&pencil, {at(22, 0), at(22, 1), at(22, 2)});
    const int before = shapeCount();
    drag(&pencil, {at(12, 2), at(16, 2), at(22, 2)});
    // Two chains become one, and the joining stroke adds no shape of its own at the top level.
    EXPECT_EQ(shapeCount(), before - 1);
    // The result is reached through a side's parent, because either chain may be the one that
    // survives. Its five sides are 2 + 2 and the joining stroke.
    auto* merged = dynamic_cast<DPolygon*>(s1->getParent());
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged, s2->getParent());
    EXPECT_EQ(merged->getSideCount(), 5);
}

TEST_F(MouseModeTest, AStrokeFromACornerOfATriangleStaysUnconnected)
{
    DPencilFilter pencil(drawing.get());
    auto* triangle = new DTriangle(new DVertex(0, 0), new DVertex(2, 0), new DVertex(1, 2));
    drawing->addShape(triangle);
    const int shapes = shapeCount();
    // The press is exactly on the triangle's vertex 1, at (2, 0). The segment still becomes a
    // separate shape with a start vertex of its own, and the triangle is not extended as an open
    // chain would be.
    drag(&pencil, {at(2, 0), at(3, -1), at(4, -2)});
    ASSERT_EQ(shapeCount(), shapes + 1);
    auto* s = dynamic_cast<DSegment*>(lastShape());
    ASSERT_NE(s, nullptr);
    EXPECT_NE(s->getStart(), triangle->getVertex(1));
}
