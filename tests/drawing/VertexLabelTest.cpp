// Coordinate labels of fixed vertices: the label's two expressions put the
// vertex where they say, an edit turns the label grey until it is resolved,
// an empty list leaves it without evaluators, the label is hit
// and clicked like the other labels, and it survives copying, removal and a
// store-and-read round trip.
#include "document/ECompList.h"
#include "document/EGraphics.h"
#include "drawing/editor/DVarDisplay.h"
#include "drawing/model/DStaticModel.h"
#include "drawing/model/DVertexHolders.h"
#include "drawing/model/DVertexLabel.h"
#include "mathmodel/MathEvaluator.h"
#include "tests/drawing/DrawingFixture.h"
#include "tests/drawing/StoredDrawingSupport.h"

#include <QImage>
#include <QPainter>
#include <memory>

using namespace drawingtest;

namespace {

constexpr double kDotsPerMeter = 72 / 0.0254;

class VertexLabelTest : public DrawingFixture {
protected:
    // A vertex at (1, 2) fixed by a holder whose label holds the two texts.
    DFixedVertexCH* fixWithLabel(const QString& x, const QString& y)
    {
        vertex_ = vertex(1, 2);
        label_ = new DVertexLabel(new ECompList(x), new ECompList(y));
        label_->registerIn(drawing.get());
        return hold(new DFixedVertexCH(vertex_, true, label_));
    }
    // Lays the drawing out and paints it at 72 dpi on a white image.
    QImage paint()
    {
        QImage image(480, 360, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(int(kDotsPerMeter));
        image.setDotsPerMeterY(int(kDotsPerMeter));
        image.fill(Qt::white);
        QPainter painter(&image);
        EGraphics g(&image, &painter, 11, 1.0, 500.0);
        drawing->computeLayout(&g);
        drawing->setBasepoint(QPoint(36, 36 + 248));
        drawing->draw(&g);
        return image;
    }

    DVertex* vertex_ = nullptr;
    DVertexLabel* label_ = nullptr;
};

struct PlaceCase {
    const char* x;
    const char* y;
    double a; // the named variable a
    DPoint expected;
};

TEST_F(VertexLabelTest, TheExpressionsPutTheVertexWhereTheySayAndUndoPutsItBack)
{
    const PlaceCase cases[] = {
        {"4", "-1", 0, DPoint(4, -1)},
        {"a", "a+1", 2.5, DPoint(2.5, 3.5)},
        {"1", "3", 0, DPoint(1, 3)}, // x already holds: only y moves
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(std::string(c.x) + ", " + c.y);
        drawing = std::make_unique<DDrawingEnvironment>();
        // A free named variable would be solved for as well.
        drawing->getNamedVariable("a")->setValue(c.a);
        drawing->getNamedVariable("a")->setFixed(true);
        DFixedVertexCH* fix = fixWithLabel(c.x, c.y);
        drawing->resolveLabels();
        ASSERT_TRUE(label_->isValid());
        // Expressions other than the coordinates themselves free them.
        EXPECT_FALSE(vertex_->getX()->isFixed());
        EXPECT_FALSE(vertex_->getY()->isFixed());
        DStaticModel model(drawing.get(), fix);
        ASSERT_TRUE(model.runModel());
        EXPECT_NEAR(vertex_->getTheXValue(), c.expected.x, 1e-4);
        EXPECT_NEAR(vertex_->getTheYValue(), c.expected.y, 1e-4);
        model.undoModel();
        EXPECT_EQ(vertex_->getPoint(), DPoint(1, 2));
    }
}

TEST_F(VertexLabelTest, AGeneratedLabelShowsTheCoordinatesAndKeepsTheVertexFixed)
{
    DVertex* v = vertex(1.5, -2);
    auto* fix = hold(new DFixedVertexCH(v, true));
    ASSERT_TRUE(fix->canMakeLabel());
    auto* label = dynamic_cast<DVertexLabel*>(fix->generateLabel(drawing.get()));
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(fix->canMakeLabel());
    auto* x = dynamic_cast<DVarDisplay*>(label->getXList()->getElement(0));
    auto* y = dynamic_cast<DVarDisplay*>(label->getYList()->getElement(0));
    ASSERT_TRUE(x && y);
    EXPECT_EQ(x->getVariable(), v->getX());
    EXPECT_EQ(y->getVariable(), v->getY());
    ASSERT_NE(fix->getConstraintPtr(0).getLabelEvaluator(), nullptr);
    EXPECT_DOUBLE_EQ(fix->getConstraintPtr(0).getLabelEvaluator()->evaluate(), 1.5);
    EXPECT_DOUBLE_EQ(fix->getConstraintPtr(1).getLabelEvaluator()->evaluate(), -2.0);
    // A label that is the coordinate itself leaves the vertex fixed.
    drawing->resolveLabels();
    EXPECT_TRUE(v->getX()->isFixed());
    EXPECT_TRUE(v->getY()->isFixed());
}

struct ValidityCase {
    const char* name;
    const char* x;
    const char* y;
    bool valid;
};

TEST_F(VertexLabelTest, ALabelWithAnEmptyListHasNoEvaluators)
{
    const ValidityCase cases[] = {
        {"both given", "2", "3", true},
        {"x empty", "", "3", false},
        {"y empty", "2", "", false},
        {"both empty", "", "", false},
    };
    for (const ValidityCase& c : cases) {
        SCOPED_TRACE(c.name);
        drawing = std::make_unique<DDrawingEnvironment>();
        DFixedVertexCH* fix = fixWithLabel(c.x, c.y);
        label_->makeMathEvaluator();
        EXPECT_EQ(label_->isValid(), c.valid);
        EXPECT_EQ(label_->getHorizontalMathEvaluator() != nullptr, c.valid);
        EXPECT_EQ(label_->getVerticalMathEvaluator() != nullptr, c.valid);
        EXPECT_EQ(fix->getConstraintPtr(0).getLabelEvaluator() != nullptr, c.valid);
        EXPECT_EQ(fix->getConstraintPtr(1).getLabelEvaluator() != nullptr, c.valid);
    }
}

TEST_F(VertexLabelTest, AListWithoutAValueKeepsTheEvaluatorsItHad)
{
    fixWithLabel("2", "3");
    label_->makeMathEvaluator();
    MathEvaluator* before = label_->getVerticalMathEvaluator();
    ASSERT_NE(before, nullptr);
    label_->getYList()->takeComponent(0)->free();
    // A display that follows no variable has no value to give.
    label_->getYList()->appendElement(new DVarDisplay());
    label_->makeMathEvaluator();
    EXPECT_TRUE(label_->isValid());
    EXPECT_EQ(label_->getVerticalMathEvaluator(), before);
}

TEST_F(VertexLabelTest, AnEditMakesTheLabelInvalidUntilItIsResolved)
{
    fixWithLabel("2", "3");
    drawing->resolveLabels();
    paint();
    // The first layout only ends the label's freshness.
    EXPECT_TRUE(label_->isValid());
    label_->getXList()->markChanged(true);
    paint();
    EXPECT_FALSE(label_->isValid());
    drawing->resolveLabels();
    EXPECT_TRUE(label_->isValid());
}

TEST_F(VertexLabelTest, TheLabelIsHitAroundItsTextAndClicksReachEachList)
{
    auto* fix = fixWithLabel("2", "3");
    drawing->resolveLabels();
    const QImage image = paint();
    fix->recenterLabel(drawing->getDrawingGraphics());
    paint();
    const QRect frame = label_->getFrame();
    ASSERT_FALSE(frame.isEmpty());
    const DDrawingGraphics& g = drawing->getDrawingGraphics();
    // The frame is the text and brackets grown by 3 pixels; its corners are inside.
    EXPECT_TRUE(label_->ownsPoint(g.logicalToModel(frame.topLeft())));
    EXPECT_TRUE(label_->ownsPoint(g.logicalToModel(frame.bottomRight())));
    EXPECT_FALSE(label_->ownsPoint(g.logicalToModel(frame.topLeft() - QPoint(2, 2))));
    EXPECT_FALSE(label_->ownsPoint(g.logicalToModel(frame.bottomRight() + QPoint(2, 2))));
    const QPoint onX = label_->getXList()->getCoreLocation().center();
    const QPoint onY = label_->getYList()->getCoreLocation().center();
    EXPECT_EQ(label_->classifyClick(onX).list, label_->getXList());
    EXPECT_EQ(label_->classifyClick(onY).list, label_->getYList());
    const DClick margin = label_->classifyClick(frame.topLeft() + QPoint(1, 1));
    EXPECT_EQ(margin.kind, DClick::kLabelFrame);
    EXPECT_EQ(margin.label, label_);
    // The label sits up and right of its vertex, its centre 8 points away.
    const double s = g.getScale();
    EXPECT_EQ(label_->getCenter(), vertex_->getPoint() + DPoint(8 * s, 8 * s));
    // Both lists are gathered for the caret, x first.
    DSet<ECompList*> lists;
    label_->gatherLists(&lists);
    ASSERT_EQ(lists.getCount(), 2);
    EXPECT_EQ(lists[0], label_->getXList());
    EXPECT_EQ(lists[1], label_->getYList());
}

TEST_F(VertexLabelTest, RemovingTheLabelFixesTheVertexAndRestoringGivesItBack)
{
    auto* fix = fixWithLabel("4", "5");
    drawing->resolveLabels();
    ASSERT_FALSE(vertex_->isFixed());
    std::unique_ptr<DBaseLabel> removed(fix->getLabel());
    fix->removeLabel();
    EXPECT_FALSE(fix->hasLabel());
    EXPECT_TRUE(vertex_->isFixed());
    EXPECT_EQ(fix->getConstraintPtr(0).getLabelEvaluator(), nullptr);
    fix->restoreLabel(removed.release());
    EXPECT_EQ(fix->getLabel(), label_);
    // With a label the flags are the label's business.
    vertex_->free();
    fix->reclaimVertices();
    EXPECT_FALSE(vertex_->isFixed());
}

TEST_F(VertexLabelTest, CopiesAndStoredDrawingsKeepTheLabel)
{
    fixWithLabel("a", "2");
    drawing->getNamedVariable("a")->setValue(3.0);
    drawing->resolveLabels();
    const QByteArray stored = store(drawing.get());

    std::unique_ptr<EElement> copy(drawing->clone(nullptr));
    std::unique_ptr<EElement> back = load(stored);
    for (EElement* e : {copy.get(), back.get()}) {
        auto* other = dynamic_cast<DDrawingEnvironment*>(e);
        ASSERT_NE(other, nullptr);
        auto* fix = dynamic_cast<DFixedVertexCH*>((*other->getConstraints())[0]);
        ASSERT_NE(fix, nullptr);
        auto* label = dynamic_cast<DVertexLabel*>(fix->getLabel());
        ASSERT_NE(label, nullptr);
        EXPECT_NE(label, label_);
        EXPECT_EQ(label->getXList()->stringForm(), "a");
        EXPECT_EQ(label->getYList()->stringForm(), "2");
        EXPECT_EQ(label->getCenter(), label_->getCenter());
        other->resolveLabels();
        ASSERT_TRUE(label->isValid());
        EXPECT_DOUBLE_EQ(label->getHorizontalMathEvaluator()->evaluate(), 3.0);
        EXPECT_EQ(store(other).toHex().toStdString(), stored.toHex().toStdString());
    }
}

} // namespace
