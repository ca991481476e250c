// The palette tools: which selections each accepts and what it says when it
// refuses, the geometry of the shapes it builds, and the constraints that
// come and go with their undo steps.
#include "drawing/editor/DConstraintFactories.h"
#include "drawing/editor/DShapeFactories.h"
#include "drawing/model/DAngleHolders.h"
#include "drawing/model/DCircle.h"
#include "drawing/model/DIncidenceHolders.h"
#include "drawing/model/DPlot.h"
#include "drawing/model/DTangentHolders.h"
#include "drawing/model/DTriangle.h"
#include "drawing/model/DVertexHolders.h"
#include "framework/TCommandIds.h"
#include "tests/drawingtools/ToolFixture.h"

#include <algorithm>
#include <cmath>

namespace {
// Runs the palette tools on selections in a real drawing and looks at what they leave behind. A
// test puts shapes straight into the drawing, selects them and calls runTool, which either gets no
// command, with a message in the recorded list, or posts one to the view's undo stack. New shapes
// and constraint holders are then read from the end of the drawing's lists, so a check with
// lastShape or lastHolder has to come before anything else is added. Undo and redo are checked by
// counts and by object identity, because holders and commands refer to vertices by pointer.
class ToolFactoryTest : public ToolFixture {};

// Takes the two ends first and then the two controls, in the order of DCurve's constructor, not in
// the order met along the curve. The curve goes straight into the drawing, so it is no undo step
// and stays when a test undoes a tool.
DCurve* curveFrom(DDrawingEnvironment* d, double x0, double y0, double x1, double y1, double c1x, double c1y,
                  double c2x, double c2y)
{
    auto* c =
        new DCurve(new DVertex(x0, y0), new DVertex(x1, y1), new DVertex(c1x, c1y), new DVertex(c2x, c2y));
    d->addShape(c);
    return c;
}
} // namespace

TEST_F(ToolFactoryTest, RefusalsShowTheToolsMessageAndMakeNoCommand)
{
    auto* a = vertex(0, 0);
    auto* b = vertex(1, 0);
    auto* c = vertex(2, 0);
    auto* d = vertex(3, 1);
    auto* e = vertex(4, 4);
    DSegment* s = segment(0, 5, 1, 5);
    DSegment* t = segment(1, 5, 1, 7); // touches s by position
    // Shares no end with s and is not at a right angle to it. The pair is therefore refused as two
    // sides of a triangle and for a right angle, yet accepted for parallel and equal length.
    DSegment* far = segment(5, 5, 6, 6);
    auto* circle = new DCircle(new DVertex(8, 8), new DVariable(1, false));
    drawing->addShape(circle);
    struct Case {
        int id;
        std::vector<DShape*> selection;
        const char* refusal; // null: accepted
    };
    // Touching and separate segments are tried both ways round: s and t meet at (1, 5), so they
    // can be made perpendicular but not parallel, while s and far can be made parallel but not
    // perpendicular. Several entries have the right kind of shape in the wrong number, such as
    // three vertices for a segment or a single segment for equal length.
    const Case cases[] = {
        {901, {a, b, c}, "To draw a segment you must have 0, 1, or 2 vertices selected."},
        {901, {s}, "To draw a segment you must have 0, 1, or 2 vertices selected."},
        {902, {a, b}, "To make a circle you can have at most one vertex selected."},
        {903, {a, s}, "The present selection can not be used as the basis for drawing a triangle."},
        {903, {s, far}, "The present selection can not be used as the basis for drawing a triangle."},
        {904, {a, b, c, d, e}, "The present selection can not be used as the basis for drawing a rectangle."},
        {905, {circle}, "To make a curve you must have 0, 1, or 2 vertices selected."},
        {907, {s, t}, "To make a parallel constraint you must have two segments selected."},
        {908, {s, far}, "To make a right angle constraint you must have two segments selected."},
        {909, {a, b}, "To make an angle constraint you must have two segments or three vertices selected."},
        {910,
         {a, circle},
         "To make a length constraint you must have a circle, a segment, or two vertices selected."},
        {911,
         {a, b},
         "To make a midpoint constraint you must have a segment or a segment and a vertex selected."},
        {912, {s}, "To make an equal length constraint you must have at least two segments selected."},
        {913, {s}, nullptr},
        {914, {s}, "To make an arc constraint you must have a curve segment selected."},
        {915, {a}, "To make a horizontal constraint you must have a segment or two vertices selected."},
        {916, {a, b, c}, "To make a vertical constraint you must have a segment or two vertices selected."},
        {917, {circle}, "To make a slope constraint you must have a segment or two vertices selected."},
        {918,
         {s, far, circle},
         "To make a tangency constraint you must have a segment, a vertex, and a curve selected. The vertex "
         "marks "
         "the point of tangency."},
        {907, {s, far}, nullptr},
        {908, {s, t}, nullptr},
        {912, {s, far}, nullptr},
    };
    for (const Case& k : cases) {
        drawing->unselectAll(false);
        for (DShape* shape : k.selection)
            drawing->selectShape(shape, true, false);
        // The sink appends to one list for the whole test, so without this the check for exactly
        // one message would count those of earlier cases.
        messages.clear();
        const bool made = runTool(k.id);
        if (k.refusal) {
            EXPECT_FALSE(made) << k.id;
            ASSERT_EQ(messages.size(), 1u) << k.id;
            EXPECT_EQ(messages[0], k.refusal) << k.id;
        } else {
            EXPECT_TRUE(made) << k.id;
            EXPECT_TRUE(messages.empty()) << k.id;
            // Takes the accepted step back, so that the next case meets the same shapes without
            // the new constraint. Otherwise the right angle on s and t would still be in force
            // when s and far are made equal in length.
            view.undo.undo();
        }
    }
}

TEST_F(ToolFactoryTest, SegmentIsSeventyFivePageUnitsWhateverTheZoom)
{
    // The length in the drawing's own units grows with the scale so that it looks the same on the
    // page: 75 * 0.04 = 3 and 75 * 0.5 = 37.5.
    for (double scale : {0.04, 0.5}) {
        drawing->getDrawingGraphics().setView(DPoint(-1, 1), scale);
        // With nothing selected the tool has to place both ends itself: the start at the centre of
        // the view and the end level with it to the right.
        drawing->unselectAll(false);
        ASSERT_TRUE(runTool(CommandId::MakeSegment));
        auto* s = dynamic_cast<DSegment*>(lastShape());
        ASSERT_NE(s, nullptr);
        const DPoint centre = drawing->getDrawingGraphics().getCenterPoint();
        EXPECT_NEAR(s->getStart()->getTheXValue(), centre.x, 1e-12);
        EXPECT_NEAR(s->getEnd()->getTheXValue() - s->getStart()->getTheXValue(), 75 * scale, 1e-12);
        EXPECT_EQ(s->getEnd()->getTheYValue(), s->getStart()->getTheYValue());
    }
}

TEST_F(ToolFactoryTest, SelectedVerticesAreTakenOverOnlyWhenFree)
{
    auto* triangle = new DTriangle(new DVertex(0, 0), new DVertex(2, 0), new DVertex(1, 2));
    drawing->addShape(triangle);
    select({triangle->getVertex(1)});
    ASSERT_TRUE(runTool(CommandId::MakeSegment));
    auto* s = dynamic_cast<DSegment*>(lastShape());
    ASSERT_NE(s, nullptr);
    // The corner already belongs to the triangle, so the segment gets a vertex of its own at the
    // same place, x = 2. Taking the corner itself would leave the triangle with a vertex whose
    // parent is another shape.
    EXPECT_NE(s->getStart(), triangle->getVertex(1));
    EXPECT_EQ(s->getStart()->getPoint().x, 2);
    EXPECT_EQ(triangle->getVertex(1)->getParent(), triangle);

    auto* free = vertex(5, 5);
    select({free});
    ASSERT_TRUE(runTool(CommandId::MakeSegment));
    auto* t = dynamic_cast<DSegment*>(lastShape());
    ASSERT_NE(t, nullptr);
    // A vertex without a parent is used as it is: the same object becomes the start, gets the
    // segment as its parent and leaves the list of top-level shapes.
    EXPECT_EQ(t->getStart(), free);
    EXPECT_EQ(free->getParent(), t);
    EXPECT_FALSE(drawing->getShapes()->containsItem(free)) << "the vertex is part of the segment now";
}

// The take-over of free vertices belongs to the tool's undo step: undo hands
// them back as free top-level vertices in their old painting places (the
// rest of the drawing as it was), redo takes the same objects again. A
// holder that ties a taken vertex keeps working on the same object, and the
// command thrown away after an undo leaves the vertices to the drawing.
TEST_F(ToolFactoryTest, TakenVerticesAreTakenAndGivenBackWithTheStep)
{
    struct Case {
        const char* name;
        int tool;
        int vertices;   // free vertices selected, in this order
        int sharedPart; // a selected vertex that belongs to a shape: copied, never taken
    };
    const Case cases[] = {
        {"segment on one vertex", CommandId::MakeSegment, 1, 0},
        {"segment on two", CommandId::MakeSegment, 2, 0},
        {"curve on two", CommandId::MakeCurve, 2, 0},
        {"circle on its centre", CommandId::MakeCircle, 1, 0},
        {"triangle on three", CommandId::MakeTriangle, 3, 0},
        {"triangle on two and a corner", CommandId::MakeTriangle, 2, 1},
        {"square on four", CommandId::MakeSquare, 4, 0},
        {"square on three", CommandId::MakeSquare, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new drawing for each case keeps the counts and the painting order independent of the
        // cases before. The undo stack is empty at this point, so no command refers to the drawing
        // that is replaced.
        drawing = std::make_unique<DDrawingEnvironment>();
        std::vector<DVertex*> free;
        std::vector<DShape*> selection;
        for (int i = 0; i < c.vertices; ++i) {
            // The points (0, 0), (7, 1), (14, 4) and (21, 9) lie on a parabola, so no three are on
            // one line and the triangles and squares do not collapse. The segments added in
            // between make the painting order count: giving the vertices back at the end of the
            // list would not restore it.
            free.push_back(vertex(7 * i, i * i));
            selection.push_back(free.back());
            segment(100 + i, 0, 100 + i, 5); // something painted between them
        }
        // Its start serves as the selected vertex that already has a parent. It is added in every
        // case, so the check that it keeps its parent runs even where it is not selected.
        DSegment* owner = segment(50, 50, 60, 55);
        if (c.sharedPart)
            selection.push_back(owner->getStart());
        // Ties the first free vertex before the tool runs. If take-over or undo replaced the
        // vertex with a copy, this holder would be left with a different object from the one in
        // the drawing.
        auto* fixed = hold(new DFixedVertexCH(free[0], true));
        // Copies the pointers in painting order, so the comparisons below test both identity and
        // position, not just the number of shapes.
        const std::vector<DShape*> before(drawing->getShapes()->getList()->begin(),
                                          drawing->getShapes()->getList()->end());
        drawing->unselectAll(false);
        for (DShape* s : selection)
            drawing->selectShape(s, true, false);

        ASSERT_TRUE(runTool(c.tool));
        DShape* made = lastShape();
        // The taken vertices leave the top level and one shape arrives. For the triangle on three
        // there are 3 vertices, 3 segments and the owner before, so 7 - 3 + 1 = 5 after.
        EXPECT_EQ(shapeCount(), int(before.size()) - c.vertices + 1);
        for (DVertex* v : free) {
            EXPECT_FALSE(drawing->getShapes()->containsItem(v)) << "taken over by the new shape";
            EXPECT_EQ(v->getParent(), made);
        }
        EXPECT_EQ(owner->getStart()->getParent(), owner) << "a shape's vertex is copied";

        view.undo.undo();
        const std::vector<DShape*> undone(drawing->getShapes()->getList()->begin(),
                                          drawing->getShapes()->getList()->end());
        EXPECT_EQ(undone, before) << "the vertices are back, free, where they were painted";
        for (DVertex* v : free)
            EXPECT_EQ(v->getParent(), nullptr);
        EXPECT_EQ(fixed->getVertex(), free[0]);

        view.undo.redo();
        // Redo has to bring back the same shape object rather than build a second one, since later
        // steps on the stack may hold pointers to it.
        EXPECT_EQ(lastShape(), made);
        for (DVertex* v : free) {
            EXPECT_FALSE(drawing->getShapes()->containsItem(v));
            EXPECT_EQ(v->getParent(), made);
        }

        // Undone and thrown away: the drawing keeps its free vertices whole.
        view.undo.undo();
        // Clearing the stack deletes the command while it is in its undone state. At that moment
        // the vertices belong to the drawing, so they must not be deleted along with the shape
        // that had taken them.
        view.undo.clear();
        const std::vector<DShape*> kept(drawing->getShapes()->getList()->begin(),
                                        drawing->getShapes()->getList()->end());
        EXPECT_EQ(kept, before);
        // The drawing goes after the stack has been emptied; the other way round, commands would
        // outlive the shapes they point to.
        drawing.reset();
    }
    // The loop ends with no drawing, so the fixture gets a fresh one back.
    drawing = std::make_unique<DDrawingEnvironment>();
}

TEST_F(ToolFactoryTest, ShapesBuiltOnTheSelection)
{
    auto* a = vertex(0, 0);
    auto* b = vertex(3, 0);
    // Both ends lie on y = 0, 3 apart, so the controls are expected a third of that, 1, above
    // them: (0, 1) and (3, 1).
    select({a, b});
    ASSERT_TRUE(runTool(CommandId::MakeCurve));
    auto* curve = dynamic_cast<DCurve*>(lastShape());
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->getControlPoint(1)->getPoint().x, 0);
    EXPECT_DOUBLE_EQ(curve->getControlPoint(1)->getPoint().y, 1);
    EXPECT_EQ(curve->getControlPoint(2)->getPoint().x, 3);
    EXPECT_DOUBLE_EQ(curve->getControlPoint(2)->getPoint().y, 1);

    // Two sides that touch only by position: the first side's end is the
    // corner, and the third corner is the other end of the second side.
    DSegment* s = segment(10, 0, 12, 0);
    DSegment* t = segment(12, 0, 12, 3);
    select({s, t});
    ASSERT_TRUE(runTool(CommandId::MakeTriangle));
    auto* triangle = dynamic_cast<DTriangle*>(lastShape());
    ASSERT_NE(triangle, nullptr);
    EXPECT_EQ(triangle->getVertex(1)->getPoint().x, 12);
    EXPECT_EQ(triangle->getVertex(1)->getPoint().y, 0);
    EXPECT_EQ(triangle->getVertex(2)->getPoint().y, 3);

    auto* c = vertex(3, 3);
    auto* d = vertex(0, 3);
    select({vertex(0, 0), vertex(3, 0), c, d});
    ASSERT_TRUE(runTool(CommandId::MakeSquare));
    auto* square = dynamic_cast<DQuadrilateral*>(lastShape());
    ASSERT_NE(square, nullptr);
    std::vector<DVertex*> corners;
    // The corners are collected and searched because the test does not settle the order in which
    // the square keeps them. Comparing pointers shows that c and d themselves were used, not
    // copies at the same place.
    for (int i = 0; i < 4; ++i)
        corners.push_back(square->getVertex(i));
    EXPECT_NE(std::find(corners.begin(), corners.end(), c), corners.end())
        << "the selected vertices are the corners";
    EXPECT_NE(std::find(corners.begin(), corners.end(), d), corners.end());

    select({vertex(10, 10), vertex(12, 10), vertex(12, 11)});
    ASSERT_TRUE(runTool(CommandId::MakeSquare));
    square = dynamic_cast<DQuadrilateral*>(lastShape());
    ASSERT_NE(square, nullptr);
    // From a = (10, 10), b = (12, 10) and c = (12, 11) the missing corner is (10 - 12 + 12, 10 -
    // 10 + 11) = (10, 11). It may stand at any index, so the four corners are scanned.
    bool fourth = false;
    for (int i = 0; i < 4; ++i)
        fourth |= square->getVertex(i)->getPoint().x == 10 && square->getVertex(i)->getPoint().y == 11;
    EXPECT_TRUE(fourth) << "a - b + c completes the parallelogram";
}

TEST_F(ToolFactoryTest, FixArcCentresAndTheirVertexComeAndGoWithTheStep)
{
    const double k = 0.5522847498;
    struct Case {
        DCurve* curve;
        DPoint centre;
    };
    // In the first curve both legs are vertical and the centre is the middle of the chord. In the
    // second the normals y = 3 and x = 2 cross at (2, 3).
    const Case cases[] = {
        {curveFrom(drawing.get(), 0, 0, 3, 0, 0, 1, 3, 1), {1.5, 0}},
        {curveFrom(drawing.get(), 3, 3, 2, 4, 3, 3 + k, 2 + k, 4), {2, 3}},
    };
    for (const Case& c : cases) {
        select({c.curve});
        // Counted anew in each pass: both curves exist before the loop starts, and the first pass
        // ends with its step redone, so its centre vertex is still there in the second.
        const int shapes = shapeCount();
        ASSERT_TRUE(runTool(CommandId::FixArc));
        ASSERT_EQ(shapeCount(), shapes + 1);
        // The arc is a constraint holder and its centre an ordinary vertex, so one tool run adds
        // to two lists and each has to be read at its own end.
        auto* arc = dynamic_cast<DArcCH*>(lastHolder());
        ASSERT_NE(arc, nullptr);
        auto* centre = dynamic_cast<DVertex*>(lastShape());
        ASSERT_NE(centre, nullptr);
        // The centre starts where the legs' normals meet (the solve that
        // follows may move it with the curve).
        EXPECT_NEAR(centre->getTheXValue(), c.centre.x, 0.5);
        view.undo.undo();
        EXPECT_EQ(shapeCount(), shapes) << "undo takes the new centre away";
        view.undo.redo();
        EXPECT_EQ(shapeCount(), shapes + 1);
    }
}

TEST_F(ToolFactoryTest, FixMidpointVertexComesAndGoesWithTheStep)
{
    DSegment* s = segment(0, 0, 4, 2);
    select({s});
    // Vertex and holder are counted separately to show that they form one step: a single undo must
    // remove both, or a holder would remain for a vertex that is gone.
    const int shapes = shapeCount();
    const int holders = holderCount();
    ASSERT_TRUE(runTool(CommandId::FixMidpoint));
    EXPECT_EQ(shapeCount(), shapes + 1);
    EXPECT_EQ(holderCount(), holders + 1);
    auto* middle = dynamic_cast<DVertex*>(lastShape());
    ASSERT_NE(middle, nullptr);
    EXPECT_NEAR(middle->getTheXValue(), 2, 1e-9);
    EXPECT_NEAR(middle->getTheYValue(), 1, 1e-9);
    view.undo.undo();
    EXPECT_EQ(shapeCount(), shapes);
    EXPECT_EQ(holderCount(), holders);
    view.undo.redo();
    EXPECT_EQ(shapeCount(), shapes + 1);
    EXPECT_EQ(holderCount(), holders + 1);
}

TEST_F(ToolFactoryTest, ConstraintToolsTieTheRightVertices)
{
    // A right angle on two sides sharing an end lies at that end; on a
    // T-junction at the touching end.
    DSegment* s = segment(0, 0, 2, 0);
    DSegment* t = segment(2, 0, 2, 2);
    select({s, t});
    DVertex *a = nullptr, *corner = nullptr, *c = nullptr;
    // The sides touch at (2, 0), where each has a vertex of its own. The corner is taken from the
    // first segment; a and c are the far ends of the first and the second.
    ASSERT_TRUE(DToolGeometry::cornerOf(s, t, drawing->getDrawingGraphics(), a, corner, c));
    EXPECT_EQ(corner, s->getEnd());
    EXPECT_EQ(a, s->getStart());
    EXPECT_EQ(c, t->getEnd());
    DSegment* bar = segment(10, 0, 14, 0);
    DSegment* stem = segment(12, 0, 12, 3);
    // The stem starts at (12, 0), in the middle of the bar, where the bar has no vertex. The
    // corner must therefore come from the stem, although the stem is the second argument.
    ASSERT_TRUE(DToolGeometry::cornerOf(bar, stem, drawing->getDrawingGraphics(), a, corner, c));
    EXPECT_EQ(corner, stem->getStart());
    EXPECT_EQ(c, stem->getEnd());

    // Tangent: any order of segment, vertex and circle.
    auto* circle = new DCircle(new DVertex(0, 10), new DVariable(1, false));
    drawing->addShape(circle);
    // The vertex lies on the rim, 1 to the right of the centre, and the segment runs along x = 1,
    // so the tangency already holds. The test is about how the tool sorts the selection, not about
    // solving.
    auto* touch = vertex(1, 10);
    DSegment* tangent = segment(1, 8, 1, 12);
    for (auto order : std::vector<std::vector<DShape*>>{
             {tangent, touch, circle}, {circle, tangent, touch}, {touch, circle, tangent}}) {
        drawing->unselectAll(false);
        for (DShape* shape : order)
            drawing->selectShape(shape, true, false);
        ASSERT_TRUE(runTool(CommandId::ForceTangent));
        EXPECT_NE(dynamic_cast<DCircleTangentCH*>(lastHolder()), nullptr);
        // Without this the holder of one order would still be last in the list in the next pass,
        // and the check could pass on it.
        view.undo.undo();
    }

    // Fix Vertex on a quadrilateral fixes its four corners and selects them.
    auto* square =
        new DQuadrilateral(new DVertex(20, 0), new DVertex(21, 0), new DVertex(21, 1), new DVertex(20, 1));
    drawing->addShape(square);
    select({square});
    const int holders = holderCount();
    ASSERT_TRUE(runTool(CommandId::FixVertex));
    EXPECT_EQ(holderCount(), holders + 4);
    EXPECT_EQ(drawing->getSelectedConstraints()->getCount(), 4);

    // Equal Length on one triangle: its three sides.
    auto* triangle = new DTriangle(new DVertex(30, 0), new DVertex(32, 0), new DVertex(31, 3));
    drawing->addShape(triangle);
    // One triangle is enough here, whereas a single segment is refused, because its sides supply
    // the lengths to compare.
    select({triangle});
    ASSERT_TRUE(runTool(CommandId::EqualLength));
}

TEST_F(ToolFactoryTest, PlotsTypedTextsAndRefusesOthersWithAPlainMessage)
{
    // Turned off first so that the check below means something. The axes are already on when
    // plotText returns, before its command is posted.
    drawing->setShowAxes(false);
    TTarvolinCommand* plotted = DFPlot::plotText(drawing.get(), "x^2");
    ASSERT_NE(plotted, nullptr);
    EXPECT_TRUE(drawing->getShowAxes()) << "a plot turns the axes on";
    view.postCommand(plotted);
    auto* plot = dynamic_cast<DPlot*>(lastShape());
    ASSERT_NE(plot, nullptr);
    EXPECT_TRUE(messages.empty());
    // A refused text gives no command and exactly one message. The markup in the last text must
    // not find its way into that message.
    for (const char* text : {"x^^", "y = (", "<b>x</b>"}) {
        messages.clear();
        EXPECT_EQ(DFPlot::plotText(drawing.get(), text), nullptr) << text;
        ASSERT_EQ(messages.size(), 1u) << text;
        EXPECT_EQ(messages[0], "The expression cannot be plotted.");
    }
    // A typed '*' is named, with what to write instead.
    const struct {
        const char* text;
        const char* named;
    } stars[] = {{"x*sin(x)", "* after x; write a product"}, {"y = x**2", "** after x; write a power"}};
    for (const auto& c : stars) {
        messages.clear();
        EXPECT_EQ(DFPlot::plotText(drawing.get(), c.text), nullptr) << c.text;
        ASSERT_EQ(messages.size(), 1u) << c.text;
        EXPECT_TRUE(
            messages[0].startsWith("The expression cannot be plotted.\n" + QString::fromLatin1(c.named)))
            << messages[0].toStdString();
    }
}
