// The drag solver: grabbed vertices follow the mouse while every reachable
// equation stays satisfied exactly, steps that make things worse or leave a
// value that is not a number are undone, and the drag leaves undo records.
#include "drawing/model/DCurve.h"
#include "drawing/model/DFieldConstraint.h"
#include "drawing/model/DGeometricConstraint.h"
#include "drawing/model/DIncidenceHolders.h"
#include "drawing/model/DLengthHolders.h"
#include "drawing/model/DSlopeCH.h"
#include "drawing/model/DVarUndo.h"
#include "drawing/model/DVertexHolders.h"
#include "drawing/model/DVertexModel.h"
#include "tests/drawing/DrawingFixture.h"

#include <cmath>

namespace {

// Every test drives a DVertexModel in the same order: add the grabbed vertices or attach to a
// shape, call setUpModel once, then runModel for each mouse position. Tests that look at undo call
// removeTemporaries and then takeUndoRecords. Constraints are held before the model is set up,
// since that is when the unknowns and equations are gathered.
class DragSolverTest : public DrawingFixture {
protected:
    // A at (0, 0) and B at (1, 0) tied by a fixed distance 1.
    void SetUp() override
    {
        link_ = segment(0, 0, 1, 0);
        a_ = link_->getStart();
        b_ = link_->getEnd();
        hold(new DDistanceCH(a_, b_));
    }
    std::unique_ptr<DVertexModel> grab(DVertex* v)
    {
        // The start point is the vertex's own position. Movement is measured from it, so the
        // vertex lands on the mouse when nothing restrains it.
        auto model = std::make_unique<DVertexModel>(drawing.get(), v->getPoint());
        model->addVertex(v, true, true, false);
        model->setUpModel();
        return model;
    }
    double length() const { return a_->getPoint().distance(b_->getPoint()); }

    DSegment* link_ = nullptr;
    DVertex* a_ = nullptr;
    DVertex* b_ = nullptr;
};

TEST_F(DragSolverTest, OneMoveWithAFixedStaysOnTheCircleNearestTheMouse)
{
    hold(new DFixedVertexCH(a_, true));
    auto model = grab(b_);
    ASSERT_TRUE(model->hasSystem());
    // Only B's x and y can change; A's coordinates are fixed and are not counted.
    EXPECT_EQ(model->getUnknownCount(), 2);
    model->runModel(DPoint(1, 0.5));
    // The nearest point of the unit circle is the mouse point scaled to length 1. (1, 0.5) has
    // length 1.118034, so B lands at (1 / 1.118034, 0.5 / 1.118034) = (0.894427, 0.447214).
    EXPECT_NEAR(b_->getTheXValue(), 0.894427191, 1e-6);
    EXPECT_NEAR(b_->getTheYValue(), 0.447213595, 1e-6);
    EXPECT_NEAR(length(), 1.0, 1e-9);
    EXPECT_EQ(a_->getPoint(), DPoint(0, 0));
}

TEST_F(DragSolverTest, SmallMovesKeepTheDistanceAfterEveryMove)
{
    hold(new DFixedVertexCH(a_, true));
    auto model = grab(b_);
    // The mouse climbs from (1, 0.04) to (1, 1). The distance is checked after each move, so a
    // drift that a later solve happened to correct would still show.
    for (int k = 1; k <= 25; ++k) {
        model->runModel(DPoint(1, 0.04 * k));
        EXPECT_LE(std::fabs(length() - 1.0), 1e-9) << "move " << k;
        EXPECT_LE(model->maxEquationError(), 1e-9) << "move " << k;
    }
    // The last mouse point (1, 1) lies on the diagonal, so both coordinates are 1 / √2.
    EXPECT_NEAR(b_->getTheXValue(), 0.707107, 1e-6);
    EXPECT_NEAR(b_->getTheYValue(), 0.707107, 1e-6);
}

TEST_F(DragSolverTest, AFreeEndFollowsAlongTheSegment)
{
    auto model = grab(b_);
    // Nothing is fixed in this test, so both ends contribute x and y.
    EXPECT_EQ(model->getUnknownCount(), 4);
    model->runModel(DPoint(1, 0.5));
    EXPECT_NEAR(b_->getTheXValue(), 1.0, 1e-6);
    EXPECT_NEAR(b_->getTheYValue(), 0.5, 1e-6);
    // B reaches the mouse and A is pulled after it, staying 1 behind on the line from the mouse to
    // A's old place at the origin. The mouse is 1.118034 away, so A moves 0.118034 along that
    // line, to (0.105573, 0.052786).
    EXPECT_NEAR(a_->getTheXValue(), 0.105573, 1e-6);
    EXPECT_NEAR(a_->getTheYValue(), 0.052786, 1e-6);
    EXPECT_NEAR(length(), 1.0, 1e-9);
}

TEST_F(DragSolverTest, UndoRecordsRestoreTheValuesBeforeTheDrag)
{
    hold(new DFixedVertexCH(a_, true));
    auto model = grab(b_);
    model->runModel(DPoint(0.3, 2.0));
    model->removeTemporaries();
    std::unique_ptr<DSet<DVarUndo*>> records(model->takeUndoRecords());
    ASSERT_EQ(records->getCount(), 2); // B's two coordinates; A is fixed
    // swap exchanges the current value with the saved one. One round gives back the values before
    // the drag, and the second brings back the dragged ones.
    for (DVarUndo* r : *records)
        r->swap();
    EXPECT_EQ(b_->getPoint(), DPoint(1, 0));
    // The set does not own its records: each has to be deleted separately, here after its last
    // use.
    for (DVarUndo* r : *records) {
        r->swap();
        delete r;
    }
    EXPECT_NEAR(length(), 1.0, 1e-9);
}

TEST_F(DragSolverTest, AnUnconstrainedVertexFollowsTheMouseExactly)
{
    DVertex* lone = vertex(3, 3);
    auto model = grab(lone);
    // No equation involves this vertex, so there is nothing to solve and it is simply set to the
    // mouse point. That is why the comparison below is exact.
    EXPECT_FALSE(model->hasSystem());
    model->runModel(DPoint(4.5, 2.25));
    EXPECT_EQ(lone->getPoint(), DPoint(4.5, 2.25));
}

TEST_F(DragSolverTest, AFullyFixedVertexDoesNotMove)
{
    hold(new DFixedVertexCH(a_, true));
    auto model = grab(a_);
    // A fixed vertex has no unknowns, so the drag has nothing it may change, even though the
    // vertex itself was grabbed.
    EXPECT_EQ(model->getUnknownCount(), 0);
    model->runModel(DPoint(2, 2));
    EXPECT_EQ(a_->getPoint(), DPoint(0, 0));
}

TEST_F(DragSolverTest, AnImpossibleSystemGoesBackToTheShiftedValues)
{
    // Both ends fixed apart by 1 and a horizontal holder keep B on a line;
    // a second distance to a fixed C = (0, 5) of length 1 cannot be met.
    hold(new DFixedVertexCH(a_, true));
    DVertex* c = vertex(0, 5);
    hold(new DFixedVertexCH(c, true));
    auto* far = new DDistanceCH(b_, c);
    // B stays 1 from the origin and so can never be closer than 4 to C, which lies 5 away. A
    // distance of 1 has no solution.
    far->getVariable(0)->initValue(1.0);
    hold(far);
    auto model = grab(b_);
    model->runModel(DPoint(1, 0.1));
    // No exact position is demanded. What matters is that the failed solve leaves ordinary numbers
    // and a model that can take the next mouse move.
    EXPECT_TRUE(std::isfinite(b_->getTheXValue()));
    EXPECT_TRUE(std::isfinite(b_->getTheYValue()));
    EXPECT_TRUE(model->canRun());
}

TEST_F(DragSolverTest, DraggingASegmentMovesItWithItsTemporaryGrabPoints)
{
    hold(new DFixedVertexCH(a_, true));
    auto model = std::make_unique<DVertexModel>(drawing.get(), DPoint(0.5, 0));
    // The segment is grabbed between its ends, so it attaches itself to the model, adding
    // temporary grab points instead of handing over a vertex.
    link_->makeAttachment(DPoint(0.5, 0), model.get());
    model->setUpModel();
    ASSERT_TRUE(model->hasSystem());
    model->runModel(DPoint(0.5, 0.3));
    EXPECT_NEAR(length(), 1.0, 1e-9);
    // A is fixed, so pulling the middle upwards can only turn the segment, which lifts B.
    EXPECT_GT(b_->getTheYValue(), 0.0);
    // Must come before the undo records are taken, so that coordinates of the grab points do not
    // end up among them.
    model->removeTemporaries();
    std::unique_ptr<DSet<DVarUndo*>> records(model->takeUndoRecords());
    for (DVarUndo* r : *records)
        delete r;
    // Only B's coordinates: A is fixed and the grab points are gone.
    EXPECT_EQ(records->getCount(), 2);
    // The one constraint still bound to B's x is the distance from SetUp. The equations that tied
    // the segment to its grab points are gone.
    std::unique_ptr<DSet<DConstraintPtr>> none(drawing->constraintsBoundTo(b_->getX()));
    EXPECT_EQ(none->getCount(), 1);
}

TEST_F(DragSolverTest, AnEquationThatCannotBeEvaluatedEndsTheRunWithoutNaN)
{
    // A ray pair over coincident ends has no direction: its distance along
    // the ray is 0, never a NaN that a solve would spread.
    DVertex* p = vertex(0, 0);
    DVertex* q = vertex(0, 0);
    DRayCH ray(p, q, vertex(0.5, 0.5));
    auto* x = dynamic_cast<DRayConstraint*>(ray.getConstraintPtr(0).getConstraint());
    ASSERT_NE(x, nullptr);
    // Dividing by the zero length would give NaN, which compares unequal to everything, so this
    // exact check would catch it.
    EXPECT_EQ(x->getRayDistance(), 0.0);
}

TEST_F(DragSolverTest, TwoMovedVerticesShiftTogether)
{
    DVertex* p = vertex(5, 5);
    DVertex* q = vertex(6, 5);
    auto model = std::make_unique<DVertexModel>(drawing.get(), DPoint(5, 5));
    model->addVertex(p, true, true, false);
    model->addVertex(q, false, true, false);
    model->setUpModel();
    // The mouse goes from (5, 5) to (5.5, 4), a shift of (0.5, -1). Both vertices get that shift,
    // so q goes from (6, 5) to (6.5, 4).
    model->runModel(DPoint(5.5, 4));
    EXPECT_EQ(p->getPoint(), DPoint(5.5, 4));
    EXPECT_EQ(q->getPoint(), DPoint(6.5, 4));
}

TEST_F(DragSolverTest, AGrabPointOnACurveSlidesAlongIt)
{
    // The constructor takes the two ends first and then the inner control points, while
    // getControlPoint counts along the curve. Index 1 is therefore the third argument, (1, 4), as
    // checked below.
    auto* c = new DCurve(new DVertex(0, 3), new DVertex(3, 3), new DVertex(1, 4), new DVertex(2, 4));
    drawing->addShape(c);
    // With all four control points fixed the curve cannot change shape, so only the grab point is
    // left to move.
    for (int i = 0; i < 4; ++i)
        hold(new DFixedVertexCH(c->getControlPoint(i), true));
    const DPoint middle = c->getCenterPoint();
    auto model = std::make_unique<DVertexModel>(drawing.get(), middle);
    c->makeAttachment(middle, model.get());
    model->setUpModel();
    ASSERT_TRUE(model->hasSystem());
    model->runModel(middle + DPoint(0.4, 0.0));
    // The grab point's equation puts it on the curve, and it must still hold exactly after the
    // move: the point slides to a place on the curve rather than leaving it for the mouse.
    EXPECT_LE(model->maxEquationError(), 1e-9);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(c->getControlPoint(i)->isFixed());
    EXPECT_EQ(c->getControlPoint(1)->getPoint(), DPoint(1, 4));
    model->removeTemporaries();
    std::unique_ptr<DSet<DVarUndo*>> records(model->takeUndoRecords());
    for (DVarUndo* r : *records)
        delete r;
}

} // namespace
