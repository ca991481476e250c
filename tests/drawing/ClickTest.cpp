// What a press in a drawing reports: labels before holders before shapes,
// hidden holders passed over, the back-most shape, the three-point reach of
// a vertex, and the point queries of the trackers and tools.
#include "document/ECompList.h"
#include "document/EGraphics.h"
#include "drawing/model/DBaseLabel.h"
#include "drawing/model/DCircle.h"
#include "drawing/model/DVertexHolders.h"
#include "tests/drawing/DrawingFixture.h"

#include <QImage>
#include <QPainter>

namespace {

// Base of the click tests. The helpers convert through the drawing's view, so layOut has to run
// before at or press is used; labels must be added before it too, or they have no box. Tests place
// shapes by view points such as (100, 100), which keeps distances in view points whatever the
// scale.
class ClickTest : public DrawingFixture {
protected:
    // Lays out and paints the drawing once, so labels have their boxes and
    // the view transform its place on the page.
    void layOut()
    {
        // The image and its painter are needed only during this call: the tests go on to use the
        // layout and the view that stay in the drawing.
        QImage image(480, 360, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        EGraphics g(&image, &painter, 11, 1.0, 500.0, false);
        drawing->computeLayout(&g);
        // The basepoint is set between layout and painting, so the view is established for the
        // place where the tests will press.
        drawing->setBasepoint(QPoint(20, 300));
        drawing->draw(&g);
    }
    const DDrawingGraphics& view() const { return drawing->getDrawingGraphics(); }
    // The model point under a view point, and back.
    DPoint at(const QPoint& q) const { return view().logicalToModel(q); }
    DPoint at(int x, int y) const { return at(QPoint(x, y)); }
    // Goes through modelToLogical, so a model point takes the same path through classifyClick as a
    // press at a view point.
    DClick press(const DPoint& m) { return drawing->classifyClick(view().modelToLogical(m)); }
    double pixel() const { return view().logicalToModel(1); }

    static std::unique_ptr<DSet<DShape*>> owned(DSet<DShape*>* s)
    {
        // The queries return a new set that the caller must delete. Wrapping it frees the set at
        // the end of the scope, even when an ASSERT leaves the test early.
        return std::unique_ptr<DSet<DShape*>>(s);
    }
};

TEST_F(ClickTest, AnEmptyPlaceReportsNothing)
{
    layOut();
    vertex(at(100, 100).x, at(100, 100).y);
    // The drawing is not empty: its one vertex is 100 across and 50 down from the press, far out
    // of reach.
    EXPECT_EQ(drawing->classifyClick(QPoint(200, 150)).kind, DClick::kNothing);
}

TEST_F(ClickTest, AVertexIsReachedWithinThreePointsAtTheCurrentZoom)
{
    layOut();
    const DPoint p = at(100, 100);
    DVertex* v = vertex(p.x, p.y);
    struct Case {
        int dx;
        DClick::Kind kind;
    } cases[] = {{0, DClick::kShape}, {3, DClick::kShape}, {-3, DClick::kShape}, {5, DClick::kNothing}};
    // The offset is added to the view point and not to the model point, so the reach is measured
    // as the user sees it. Three points to either side still hit; five miss.
    for (const Case& c : cases) {
        const DClick click = drawing->classifyClick(QPoint(100 + c.dx, 100));
        EXPECT_EQ(click.kind, c.kind) << c.dx;
        if (c.kind == DClick::kShape)
            EXPECT_EQ(click.element, v) << c.dx;
    }
}

TEST_F(ClickTest, TheBackMostShapeIsReportedAndQueriesFindEveryOne)
{
    layOut();
    // Added first and therefore at the back. It runs across and the second segment runs down, so
    // they cross at the view point (100, 100).
    DSegment* back = segment(at(50, 100).x, at(50, 100).y, at(150, 100).x, at(150, 100).y);
    DSegment* front = segment(at(100, 50).x, at(100, 50).y, at(100, 150).x, at(100, 150).y);
    const DPoint crossing = at(100, 100);
    const DClick click = press(crossing);
    EXPECT_EQ(click.kind, DClick::kShape);
    EXPECT_EQ(click.element, back);
    auto under = owned(drawing->getShapesUnder(crossing));
    // The order is checked as well as the count: the set runs from back to front, so its first
    // element is the shape that a press reports.
    ASSERT_EQ(under->getCount(), 2);
    EXPECT_EQ((*under)[0], back);
    EXPECT_EQ((*under)[1], front);
    auto near = owned(drawing->itemsNearPoint(crossing));
    EXPECT_EQ(near->getCount(), 2);
    // A segment's middle is not a vertex; its end is.
    EXPECT_EQ(drawing->getVertexUnder(crossing), nullptr);
    // The answer is the segment's own end vertex, although that vertex was never added to the
    // drawing as a separate shape.
    EXPECT_EQ(drawing->getVertexUnder(at(150, 100)), back->getEnd());
    EXPECT_EQ(owned(drawing->getShapesUnder(at(300, 300)))->getCount(), 0);
}

TEST_F(ClickTest, AFixedVertexAnswersWithItsVertexOrItsHolder)
{
    layOut();
    const DPoint p = at(100, 100);
    DVertex* v = vertex(p.x, p.y);
    auto* fixed = hold(new DFixedVertexCH(v, true));
    const DClick onVertex = press(p);
    // The exact point still belongs to the vertex, even with a holder drawn around it, so a fixed
    // vertex can be picked like a free one.
    EXPECT_EQ(onVertex.kind, DClick::kShape);
    EXPECT_EQ(onVertex.element, v);
    // Five points to the side is outside the vertex's reach of three, so only the holder's glyph
    // can answer here.
    const DClick onGlyph = drawing->classifyClick(QPoint(105, 100));
    EXPECT_EQ(onGlyph.kind, DClick::kConstraint);
    EXPECT_EQ(onGlyph.element, fixed);
    // A hidden holder is never reported, its glyph under the point or not.
    fixed->hide();
    // The same point as before, so the only change is the hidden holder. The vertex cannot step
    // in, being five points away.
    EXPECT_EQ(drawing->classifyClick(QPoint(105, 100)).kind, DClick::kNothing);
}

TEST_F(ClickTest, ALabelOverAVertexTakesThePress)
{
    const DPoint centre(0, 0);
    auto* label = new DShapeLabel(centre, DPoint(0, 0), new ECompList(QString("abc")));
    drawing->addLabel(label);
    layOut();
    const QRect text = label->getList()->getCoreLocation();
    // An empty box would give a meaningless centre, and every press below is derived from it.
    ASSERT_FALSE(text.isEmpty());
    const DPoint middle = at(text.center());
    // Placed only after layout, because the centre of the text is not known before. A press here
    // could hit both the vertex and the label.
    vertex(middle.x, middle.y);
    const DClick inText = drawing->classifyClick(text.center());
    EXPECT_EQ(inText.kind, DClick::kLabelText);
    EXPECT_EQ(inText.list, label->getList());
    // The frame's margin reaches three points past the text.
    const DClick onFrame = drawing->classifyClick(QPoint(text.left() - 2, text.center().y()));
    EXPECT_EQ(onFrame.kind, DClick::kLabelFrame);
    EXPECT_EQ(onFrame.label, label);
    EXPECT_EQ(drawing->classifyClick(QPoint(text.left() - 8, text.top() - 8)).kind, DClick::kNothing);
}

TEST_F(ClickTest, CirclesAreFoundByTheirInsideAndListedByTheirCentres)
{
    layOut();
    auto centres = std::unique_ptr<DSet<DVertex*>>(drawing->getAllCircleCenters());
    EXPECT_EQ(centres->getCount(), 0);
    // A lone vertex, present to show that the later count of two takes in circle centres and not
    // every vertex.
    vertex(5, 5);
    auto* open = new DCircle(new DVertex(0, 0), new DVariable(2, false));
    auto* filled = new DCircle(new DVertex(10, 0), new DVariable(2, false));
    filled->setDrawingProperties(DDrawingProperties(DLineProperties(), true, Qt::yellow));
    drawing->addShape(open);
    drawing->addShape(filled);
    // The point is 1 from the centre of a circle of radius 2, well inside, but that circle is not
    // filled, so its inside does not answer.
    EXPECT_EQ(drawing->getCircleUnder(DPoint(1, 0)), nullptr);
    // 11 is 1 away from the centre at 10 and lies inside the radius of 2; 13 is 3 away and lies
    // outside.
    EXPECT_EQ(drawing->getCircleUnder(DPoint(11, 0)), filled);
    EXPECT_EQ(drawing->getCircleUnder(DPoint(13, 0)), nullptr);
    // Each call builds a new set. reset frees the empty one from the start of the test before
    // keeping this one.
    centres.reset(drawing->getAllCircleCenters());
    ASSERT_EQ(centres->getCount(), 2);
    EXPECT_EQ((*centres)[0], open->getCentre());
    EXPECT_EQ((*centres)[1], filled->getCentre());
}

} // namespace
