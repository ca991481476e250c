// The static solver: a new holder, a changed variable or a changed label is
// solved once without a mouse, the result can be undone and redone, and a
// run that cannot meet the equations restores every unknown.
#include "document/ECompList.h"
#include "drawing/model/DBaseLabel.h"
#include "drawing/model/DCircle.h"
#include "drawing/model/DCurve.h"
#include "drawing/model/DIncidenceHolders.h"
#include "drawing/model/DLengthHolders.h"
#include "drawing/model/DPlot.h"
#include "drawing/model/DSlopeCH.h"
#include "drawing/model/DStaticModel.h"
#include "drawing/model/DTangentHolders.h"
#include "drawing/model/DVertexHolders.h"
#include "tests/drawing/DrawingFixture.h"

#include <cmath>

namespace {

class StaticSolverTest : public DrawingFixture {
protected:
    // A fixed at (0, 0), B at (3, 4), the distance 5 fixed.
    void SetUp() override
    {
        side_ = segment(0, 0, 3, 4);
        a_ = side_->getStart();
        b_ = side_->getEnd();
        hold(new DFixedVertexCH(a_, true));
        distance_ = hold(new DDistanceCH(a_, b_));
    }
    double length() const { return a_->getPoint().distance(b_->getPoint()); }

    DSegment* side_ = nullptr;
    DVertex* a_ = nullptr;
    DVertex* b_ = nullptr;
    DDistanceCH* distance_ = nullptr;
};

TEST_F(StaticSolverTest, AHorizontalHolderTurnsTheSideAndUndoTurnsItBack)
{
    auto* horizontal = hold(new DHorizontalCH(a_, b_));
    DStaticModel model(drawing.get(), horizontal);
    EXPECT_EQ(model.getUnknownCount(), 2);
    EXPECT_TRUE(model.runModel());
    EXPECT_NEAR(b_->getTheXValue(), 5.0, 1e-4);
    EXPECT_NEAR(b_->getTheYValue(), 0.0, 1e-4);
    EXPECT_EQ(a_->getPoint(), DPoint(0, 0));
    model.undoModel();
    EXPECT_EQ(b_->getPoint(), DPoint(3, 4));
    model.redoModel();
    EXPECT_NEAR(b_->getTheXValue(), 5.0, 1e-4);
    model.undoModel();
    EXPECT_EQ(b_->getPoint(), DPoint(3, 4));
}

TEST_F(StaticSolverTest, AHolderThatAlreadyHoldsTakesNoStep)
{
    auto* again = hold(new DDistanceCH(a_, b_));
    DStaticModel model(drawing.get(), again);
    EXPECT_TRUE(model.runModel());
    EXPECT_EQ(model.getStepsTaken(), 0);
    EXPECT_EQ(b_->getPoint(), DPoint(3, 4));
}

TEST_F(StaticSolverTest, UnknownsWithoutEquationsSucceedAtOnce)
{
    DVertex* lone = vertex(7, 7);
    auto* set = new DSet<DVariable*>();
    set->append(lone->getX());
    DStaticModel model(drawing.get(), set, true);
    EXPECT_EQ(model.getResidualCount(), 0);
    EXPECT_TRUE(model.runModel());
    EXPECT_EQ(lone->getPoint(), DPoint(7, 7));
}

TEST_F(StaticSolverTest, AnImpossibleSystemRestoresEveryUnknown)
{
    // Horizontal and vertical at once with a fixed length of 5 cannot hold.
    hold(new DVerticalCH(a_, b_));
    auto* horizontal = hold(new DHorizontalCH(a_, b_));
    DStaticModel model(drawing.get(), horizontal);
    EXPECT_FALSE(model.runModel());
    EXPECT_EQ(b_->getPoint(), DPoint(3, 4));
}

// A length changed from 1 to 30 with one end fixed: the squared equations
// only halve the error per step and run out of steps; the plain ones solve.
TEST_F(StaticSolverTest, ALengthChangedFrom1To30Solves)
{
    struct Case {
        DStaticModel::Form form;
        bool solves;
    };
    for (const Case& c :
         {Case{DStaticModel::Form::kEquations, true}, Case{DStaticModel::Form::kSquaredEquations, false}}) {
        b_->displaceTo(DPoint(0.6, 0.8));
        distance_->getVariable(0)->setValue(30.0);
        DStaticModel model(drawing.get(), distance_->getVariable(0), c.form);
        EXPECT_EQ(model.runModel(), c.solves);
        if (c.solves) {
            EXPECT_NEAR(length(), 30.0, 1e-4);
            EXPECT_NEAR(b_->getTheYValue() / b_->getTheXValue(), 4.0 / 3.0, 1e-6);
        } else {
            EXPECT_EQ(model.getStepsTaken(), DStaticModel::kMaxSteps);
            EXPECT_EQ(b_->getPoint(), DPoint(0.6, 0.8));
        }
    }
}

TEST_F(StaticSolverTest, ADistanceDrivenByItsLabelSolvesToTheLabelValue)
{
    b_->displaceTo(DPoint(0.6, 0.8));
    distance_->getVariable(0)->setValue(1.0);
    auto* label = new DConstraintLabel(new ECompList(QString("30")));
    label->registerIn(drawing.get());
    distance_->setLabel(label);
    distance_->updateLabel();
    ASSERT_NE(distance_->getConstraintPtr(0).getLabelEvaluator(), nullptr);
    DStaticModel model(drawing.get(), distance_);
    EXPECT_TRUE(model.runModel());
    EXPECT_NEAR(length(), 30.0, 1e-4);
    drawing->modelUpdated();
    EXPECT_DOUBLE_EQ(distance_->getVariable(0)->getValue(), 30.0);
}

TEST_F(StaticSolverTest, AFixedVertexTiedByANewHolderDoesNotMove)
{
    DVertex* c = vertex(10, 1);
    hold(new DFixedVertexCH(c, true));
    auto* horizontal = hold(new DHorizontalCH(b_, c));
    DStaticModel model(drawing.get(), horizontal);
    EXPECT_TRUE(model.runModel());
    EXPECT_EQ(c->getPoint(), DPoint(10, 1));
    EXPECT_NEAR(b_->getTheYValue(), 1.0, 1e-4);
    EXPECT_NEAR(length(), 5.0, 1e-4);
}

TEST_F(StaticSolverTest, WithoutClosureOnlyTheGivenVariablesMove)
{
    DVertex* c = vertex(10, 1);
    auto* horizontal = hold(new DHorizontalCH(b_, c));
    auto* set = new DSet<DVariable*>();
    set->append(c->getY());
    DStaticModel model(drawing.get(), set, false);
    EXPECT_TRUE(model.runModel());
    EXPECT_NEAR(c->getTheYValue(), 4.0, 1e-4);
    EXPECT_EQ(b_->getPoint(), DPoint(3, 4));
    (void)horizontal;
}

TEST_F(StaticSolverTest, ASegmentMadeTangentToACircleTouchesIt)
{
    auto* circle = new DCircle(new DVertex(-3, 0), new DVariable(1, false));
    drawing->addShape(circle);
    hold(new DFixedVertexCH(circle->getCentre(), true));
    hold(new DRadiusCH(circle->getCentre(), circle->getRadius(), true, nullptr));
    DSegment* line = segment(-5, 1.3, -1, 1.3);
    DVertex* touch = vertex(-3, 1.2);
    auto* tangent = hold(new DCircleTangentCH(line, touch, circle));
    DStaticModel model(drawing.get(), tangent);
    ASSERT_TRUE(model.runModel());
    const DPoint c(-3, 0), t = touch->getPoint(), a = line->getStart()->getPoint(),
                           b = line->getEnd()->getPoint();
    EXPECT_NEAR(t.distance(c), 1.0, 1e-4);
    // The touch point is on the line and the radius to it is perpendicular.
    EXPECT_NEAR(std::fabs((b.x - a.x) * (t.y - a.y) - (b.y - a.y) * (t.x - a.x)) / a.distance(b), 0.0, 1e-3);
    EXPECT_NEAR((t.x - c.x) * (b.x - a.x) + (t.y - c.y) * (b.y - a.y), 0.0, 1e-3);
}

TEST_F(StaticSolverTest, AnArcHolderBendsACurveOntoACircle)
{
    auto* c = new DCurve(new DVertex(1, 0), new DVertex(0, 3), new DVertex(1.2, 0.6), new DVertex(0.7, 3.1));
    drawing->addShape(c);
    DVertex* centre = vertex(0, 0);
    hold(new DFixedVertexCH(centre, true));
    auto* arc = hold(new DArcCH(c, centre));
    EXPECT_DOUBLE_EQ(arc->getVariable(0)->getValue(), 2.0); // the mean of 1 and 3
    DStaticModel model(drawing.get(), arc);
    ASSERT_TRUE(model.runModel());
    const double r = arc->getVariable(0)->getValue();
    EXPECT_NEAR(c->getControlPoint(0)->getPoint().distance(DPoint(0, 0)), r, 1e-3);
    EXPECT_NEAR(c->getControlPoint(3)->getPoint().distance(DPoint(0, 0)), r, 1e-3);
    EXPECT_NEAR(c->getCenterPoint().distance(DPoint(0, 0)), r, 1e-3);
}

// A side held to a given direction turns to it and keeps its fixed length.
TEST_F(StaticSolverTest, AFixedSlopeTurnsTheSideToItsDirection)
{
    auto* slope = hold(new DFixSlopeCH(a_, b_, new DVariable(1, false), new DVariable(1, false), true));
    DStaticModel model(drawing.get(), slope);
    ASSERT_TRUE(model.runModel());
    EXPECT_NEAR(b_->getTheXValue(), b_->getTheYValue(), 1e-4);
    EXPECT_GT(b_->getTheXValue(), 0);
    EXPECT_NEAR(length(), 5.0, 1e-4);
    EXPECT_EQ(a_->getPoint(), DPoint(0, 0));
    model.undoModel();
    EXPECT_EQ(b_->getPoint(), DPoint(3, 4));
}

// A fixed slope made from the side as it lies already holds: no step.
TEST_F(StaticSolverTest, AFixedSlopeMadeFromTheSideTakesNoStep)
{
    auto* slope = hold(new DFixSlopeCH(a_, b_));
    DStaticModel model(drawing.get(), slope);
    EXPECT_TRUE(model.runModel());
    EXPECT_EQ(model.getStepsTaken(), 0);
    EXPECT_EQ(b_->getPoint(), DPoint(3, 4));
}

class PlotSolverTest : public DrawingFixture {
protected:
    DPlot* plot(const char* equation)
    {
        auto* p = new DPlot(new DPlotLabel(new ECompList(QString(equation))), true);
        drawing->addShape(p);
        p->updateEvaluator();
        return p;
    }
};

// A vertex put on the graph of y = x^2 lands on it, and undo puts it back.
TEST_F(PlotSolverTest, AVertexOnAPlotLandsOnTheGraph)
{
    DPlot* parabola = plot("y=x x");
    DVertex* v = vertex(1, 3);
    auto* on = hold(new DOnPlotCH(parabola, v, true));
    DStaticModel model(drawing.get(), on);
    ASSERT_TRUE(model.runModel());
    const DPoint p = v->getPoint();
    EXPECT_NEAR(p.y, p.x * p.x, 1e-4);
    model.undoModel();
    EXPECT_EQ(v->getPoint(), DPoint(1, 3));
}

// A side made tangent to y = x^2: the touch point is on the graph and on the
// side, and the side runs with the graph's slope 2x there.
TEST_F(PlotSolverTest, ASideMadeTangentToAPlotTouchesIt)
{
    DPlot* parabola = plot("y=x x");
    DSegment* line = segment(-1, 0.2, 3, 1.5);
    DVertex* touch = vertex(1, 0.9);
    auto* tangent = hold(new DPlotTangentCH(line, touch, parabola));
    DStaticModel model(drawing.get(), tangent);
    ASSERT_TRUE(model.runModel());
    const DPoint t = touch->getPoint(), a = line->getStart()->getPoint(), b = line->getEnd()->getPoint();
    EXPECT_NEAR(t.y, t.x * t.x, 1e-4);
    EXPECT_NEAR(((b.x - a.x) * (t.y - a.y) - (b.y - a.y) * (t.x - a.x)) / a.distance(b), 0.0, 1e-3);
    EXPECT_NEAR((b.y - a.y) / (b.x - a.x), 2 * t.x, 1e-3);
}

} // namespace
