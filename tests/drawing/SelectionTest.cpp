// The drawing's selection: presses with and without extend, the double
// click that widens a part to its shape, promotion, hiding, and the style
// read from and applied to the selected shapes.
#include "document/EGraphics.h"
#include "drawing/model/DTriangle.h"
#include "drawing/model/DVertexHolders.h"
#include "tests/drawing/DrawingFixture.h"

#include <QImage>
#include <QPainter>

namespace {

// Checks how presses, double clicks, rubber bands and direct calls change the drawing's selection,
// and how styling, hiding and removal act on it. The set-up lays the drawing out once so that view
// pixels can be turned into model points. The helpers then build shapes from pixel positions,
// which lets a test press on a shape using the same numbers it was built with. Results are read
// back as an ordered list of pointers and, in places, through the selected flag on the shapes
// themselves, so list and flags must agree.
class SelectionTest : public DrawingFixture {
protected:
    void SetUp() override
    {
        // The image is only a surface to measure against; nothing reads its pixels. Layout and
        // basepoint must be in place before a test calls at(), which converts through the
        // drawing's graphics.
        QImage image(480, 360, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        EGraphics g(&image, &painter, 11, 1.0, 500.0, false);
        drawing->computeLayout(&g);
        drawing->setBasepoint(QPoint(20, 300));
    }
    DPoint at(int x, int y) const { return drawing->getDrawingGraphics().logicalToModel(QPoint(x, y)); }
    DVertex* newVertex(int x, int y) const { return new DVertex(at(x, y).x, at(x, y).y); }
    // A triangle with corners at view (100,100), (200,100), (150,50).
    DTriangle* triangle()
    {
        // Corner order matters to the tests: vertex 2 is the apex at (150,50), and side 0 is the
        // bottom edge, so a press at (150,100) hits its middle.
        auto* t = new DTriangle(newVertex(100, 100), newVertex(200, 100), newVertex(150, 50));
        drawing->addShape(t);
        return t;
    }
    DSegment* segmentAt(int x1, int y1, int x2, int y2)
    {
        auto* s = new DSegment(newVertex(x1, y1), newVertex(x2, y2));
        drawing->addShape(s);
        return s;
    }
    // Keeps the order of selection, so comparisons with an expected list fail on a wrong order as
    // well as on a wrong member.
    std::vector<DShape*> selected() const
    {
        std::vector<DShape*> out;
        for (int i = 0; i < drawing->getSelectedShapes()->getCount(); ++i)
            out.push_back(drawing->getSelectedShapes()->getItem(i));
        return out;
    }
};

TEST_F(SelectionTest, APressReplacesTheSelectionUnlessItLandsOnAMember)
{
    DSegment* a = segmentAt(300, 50, 300, 150);
    DSegment* b = segmentAt(350, 50, 350, 150);
    DSegment* c = segmentAt(400, 50, 400, 150);
    drawing->selectShape(a, false, true);
    drawing->shapeSelectClick(QPoint(350, 100), false);
    // The press at (350,100) lies on b, which was not selected, so b replaces a.
    EXPECT_EQ(selected(), std::vector<DShape*>{b});
    EXPECT_FALSE(a->isSelected());
    drawing->shapeSelectClick(QPoint(300, 100), true);
    drawing->shapeSelectClick(QPoint(400, 100), true);
    ASSERT_EQ(selected().size(), 3u);
    // On one member of three, without extend: all three stay.
    drawing->shapeSelectClick(QPoint(350, 100), false);
    // The order is that of joining: b by the plain press, then a and c by the extending ones.
    EXPECT_EQ(selected(), (std::vector<DShape*>{b, a, c}));
    // Nothing under the press clears.
    drawing->shapeSelectClick(QPoint(450, 200), false);
    EXPECT_TRUE(selected().empty());
    EXPECT_FALSE(b->isSelected());
}

TEST_F(SelectionTest, ExtendTogglesAVertexAlone)
{
    DTriangle* t = triangle();
    DSegment* s = segmentAt(300, 50, 300, 150);
    drawing->selectShape(s, false, true);
    drawing->shapeSelectClick(QPoint(150, 50), true);
    // The apex joins as a vertex of its own; neither the triangle nor the sides meeting there come
    // with it.
    EXPECT_EQ(selected(), (std::vector<DShape*>{s, t->getVertex(2)}));
    drawing->shapeSelectClick(QPoint(150, 50), true);
    EXPECT_EQ(selected(), std::vector<DShape*>{s});
    EXPECT_FALSE(t->getVertex(2)->isSelected());
}

TEST_F(SelectionTest, EveryShapeUnderThePressIsSelected)
{
    DTriangle* t = triangle();
    // This diagonal passes through (100,100), exactly on the triangle's corner 0, so one press
    // finds both shapes. The sides ending in that corner stay out of the result.
    DSegment* crossing = segmentAt(80, 80, 120, 120);
    drawing->shapeSelectClick(QPoint(100, 100), false);
    EXPECT_EQ(selected(), (std::vector<DShape*>{t->getVertex(0), crossing}));
}

TEST_F(SelectionTest, APartOfASelectedShapeAddsNothing)
{
    DTriangle* t = triangle();
    drawing->selectShape(t, false, true);
    // Extend would toggle a selected shape, but the side under this press belongs to the selected
    // triangle, so the triangle is neither joined by its side nor dropped.
    drawing->shapeSelectClick(QPoint(150, 100), true);
    EXPECT_EQ(selected(), std::vector<DShape*>{t});
    // Selecting it again without extend changes nothing.
    drawing->selectShape(t, false, true);
    EXPECT_EQ(selected(), std::vector<DShape*>{t});
}

TEST_F(SelectionTest, ADoubleClickWidensASideToItsShape)
{
    DTriangle* t = triangle();
    drawing->shapeSelectClick(QPoint(150, 100), false);
    ASSERT_EQ(selected(), std::vector<DShape*>{t->getSide(0)});
    drawing->shapeSelectDoubleClick(QPoint(150, 100));
    EXPECT_EQ(selected(), std::vector<DShape*>{t});
    EXPECT_TRUE(t->isSelected());
    EXPECT_FALSE(t->getSide(0)->isSelected());
    // A double click on empty ground clears the selection, as a plain press there does.
    drawing->shapeSelectDoubleClick(QPoint(400, 200));
    EXPECT_TRUE(selected().empty());
    EXPECT_FALSE(t->isSelected());
}

TEST_F(SelectionTest, PromotionLeavesEachOwningShapeOnce)
{
    DTriangle* t = triangle();
    drawing->selectShape(t->getSide(0), false, true);
    // Two sides of one triangle are selected, so promotion reaches the same owner twice and must
    // list it once.
    drawing->selectShape(t->getSide(1), true, true);
    drawing->promoteSelection();
    EXPECT_EQ(selected(), std::vector<DShape*>{t});
    EXPECT_FALSE(t->getSide(0)->isSelected());
    EXPECT_FALSE(t->getSide(1)->isSelected());
}

TEST_F(SelectionTest, PropertiesComeFromTheFirstSelectedShape)
{
    EXPECT_FALSE(drawing->getSelectionProperties().fillable);
    DSegment* s = segmentAt(300, 50, 300, 150);
    DTriangle* t = triangle();
    const DLineProperties thick(3, 0, Qt::red, false, false);
    s->setDrawingProperties(DDrawingProperties(thick));
    drawing->selectShape(s, false, true);
    EXPECT_FALSE(drawing->getSelectionProperties().fillable);
    drawing->selectShape(t, true, true);
    const auto props = drawing->getSelectionProperties();
    // The segment is still first and gives the thickness of 3, yet the triangle behind it is
    // enough to make the selection fillable.
    EXPECT_TRUE(props.fillable);
    EXPECT_EQ(props.properties.getLineProperties().getThickness(), 3);
    drawing->setSelectionProperties(DDrawingProperties(DLineProperties(), true, Qt::yellow));
    EXPECT_TRUE(t->getDrawingProperties().hasFill());
}

TEST_F(SelectionTest, HidingKeepsShapesAndDropsHolders)
{
    DTriangle* t = triangle();
    auto* fixed = hold(new DFixedVertexCH(t->getVertex(0), true));
    drawing->selectShape(t, false, true);
    drawing->hideSelection();
    EXPECT_EQ(selected(), std::vector<DShape*>{t});
    // Holders are kept in a selection list apart from the shapes, so selecting the triangle did
    // not select the holder on its vertex.
    EXPECT_EQ(drawing->getSelectedConstraints()->getCount(), 0);
    drawing->selectConstraint(fixed, true, true);
    ASSERT_EQ(drawing->getSelectedConstraints()->getCount(), 1);
    drawing->hideSelection();
    EXPECT_EQ(drawing->getSelectedConstraints()->getCount(), 0);
    EXPECT_FALSE(fixed->isSelected());
    EXPECT_FALSE(fixed->isVisible());
}

TEST_F(SelectionTest, RemovingAShapeTakesItAndItsPartsOutOfTheSelection)
{
    DTriangle* t = triangle();
    DSegment* s = segmentAt(300, 50, 300, 150);
    drawing->selectShape(t->getSide(0), false, true);
    drawing->selectShape(s, true, true);
    // Only side 0 is selected, not the triangle being removed, so removal has to look through the
    // triangle's parts as well.
    drawing->removeShape(t);
    EXPECT_EQ(selected(), std::vector<DShape*>{s});
    // Removal leaves the triangle with the caller, so the test frees it.
    delete t;
}

TEST_F(SelectionTest, TheRubberBandTakesWholeShapesOrTheirEnds)
{
    DSegment* whole = segmentAt(300, 50, 300, 150);
    DSegment* half = segmentAt(250, 100, 400, 100);
    DSegment* outside = segmentAt(50, 200, 60, 250);
    // A band around the first segment and the left end of the second.
    drawing->selectInRect(at(240, 40), at(320, 160), false);
    // The band spans x 240 to 320 and y 40 to 160. The first segment fits inside, while the second
    // runs from x 250 to 400, so only its start vertex is taken.
    EXPECT_EQ(selected(), (std::vector<DShape*>{whole, half->getStart()}));
    EXPECT_TRUE(half->getStart()->isSelected());
    drawing->selectInRect(at(40, 190), at(70, 260), true);
    // With extend the second band appends its segment and keeps the earlier picks.
    EXPECT_EQ(selected(), (std::vector<DShape*>{whole, half->getStart(), outside}));
}

} // namespace
