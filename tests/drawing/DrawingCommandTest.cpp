// The drawing's undoable steps and the one-shot display commands: what each
// puts in or takes out, and that undo gives back every value its solves
// moved while redo replays them. Also the tool table, the mouse modes, the
// grid steps and the zoom bounds.
#include "drawing/editor/DDrawingStateCommand.h"
#include "drawing/editor/DFactory.h"
#include "drawing/editor/DModelCommands.h"
#include "drawing/editor/DMouseFilter.h"
#include "drawing/editor/DSolveCommands.h"
#include "drawing/editor/DStateCommand.h"
#include "drawing/editor/DVertexTracker.h"
#include "drawing/model/DCircle.h"
#include "drawing/model/DIncidenceHolders.h"
#include "drawing/model/DLengthHolders.h"
#include "drawing/model/DVarUndo.h"
#include "drawing/model/DVertexHolders.h"
#include "framework/TCommandIds.h"
#include "tests/drawing/DrawingFixture.h"

#include <cmath>

namespace {

// The commands are run by calling redo and undo directly, without an undo stack. The first redo
// performs the step, and later ones have to reach the same state again. Where a solve is involved,
// the coordinates are compared before and after, since counting shapes and constraints would not
// show a value left behind.
class DrawingCommandTest : public DrawingFixture {};

TEST_F(DrawingCommandTest, TheToolTableHoldsTwentyTwoFactoriesByCommandId)
{
    // The tool table is shared and not part of a drawing, so this test both fills and empties it.
    DDrawingEnvironment::init();
    EXPECT_EQ(DDrawingEnvironment::getFactoryCount(), DFactory::kCount);
    // The loop depends on these command ids being consecutive. MakeLabel has to lie outside the
    // range, because it has no factory.
    for (int id = CommandId::MakeVertex; id <= CommandId::UnlockStates; ++id)
        EXPECT_NE(DDrawingEnvironment::getFactory(id), nullptr) << id;
    // "Make Label" has no factory; the drawing makes the label itself.
    EXPECT_EQ(DDrawingEnvironment::getFactory(CommandId::MakeLabel), nullptr);
    DDrawingEnvironment::shutDown();
    // After shutDown a lookup answers null, not a factory that has been freed.
    EXPECT_EQ(DDrawingEnvironment::getFactory(CommandId::MakeVertex), nullptr);
}

TEST_F(DrawingCommandTest, ChoosingTheCurrentModeKeepsItsObjectAndLock)
{
    DMouseFilter* standard = drawing->getMouseFilter();
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(standard->getMouseState(), DMouseFilter::kStandard);
    // The lock serves as a marker: if choosing the same mode built a new filter, the lock would be
    // lost.
    standard->setLock(true);
    // SelectionTool leads to the kStandard mode, which is already current, so the filter object
    // must stay the same.
    DDrawingStateCommand(drawing.get(), CommandId::SelectionTool).redo();
    EXPECT_EQ(drawing->getMouseFilter(), standard);
    EXPECT_TRUE(drawing->getMouseFilter()->isLocked());
    DDrawingStateCommand(drawing.get(), CommandId::HandTool).redo();
    EXPECT_EQ(drawing->getMouseFilter()->getMouseState(), DMouseFilter::kHand);
    // A change of mode brings in another filter, and the lock is not carried over to it. The
    // pointer taken at the start is not used after this.
    EXPECT_FALSE(drawing->getMouseFilter()->isLocked());
    // Choosing a tool changes only how the drawing reacts to the mouse, so it must not become an
    // undo step.
    EXPECT_FALSE(DDrawingStateCommand(drawing.get(), CommandId::HandTool).canUndo());
}

TEST_F(DrawingCommandTest, AddShapeUndoRedoAndDropAfterUndo)
{
    // The vertex belongs to whichever side holds it: the drawing after redo, the command after
    // undo. Holding the command in a unique_ptr lets the test destroy it in the undone state.
    auto command = std::make_unique<DShapeCommand>(drawing.get(), new DVertex(1, 1));
    command->redo();
    EXPECT_EQ(drawing->getShapes()->getCount(), 1);
    command->undo();
    EXPECT_EQ(drawing->getShapes()->getCount(), 0);
    command->redo();
    EXPECT_EQ(drawing->getShapes()->getCount(), 1);
    command->undo();
    command.reset(); // the command frees the shape it holds
}

TEST_F(DrawingCommandTest, AddConstraintUndoesItsSolveAndRedoReplaysIt)
{
    DSegment* s = segment(0, 0, 3, 4);
    DVertex* b = s->getEnd();
    // The ends are 5 apart, (0, 0) to (3, 4), and the new distance is 6, so the solve is forced to
    // move a point.
    auto* length = new DVariable(6.0, false);
    auto* holder = new DDistanceCH(s->getStart(), b, length, true, nullptr);
    // This holder stays throughout, which is why one constraint is still counted after the undo.
    hold(new DFixedVertexCH(s->getStart(), false));
    DConstraintCommand command(drawing.get(), holder);
    command.redo();
    const DPoint solved = b->getPoint();
    // Makes sure the solve really moved B; otherwise the undo and redo checks below would pass
    // without proving anything.
    EXPECT_GT(solved.distance(DPoint(3, 4)), 1e-3);
    command.undo();
    // The position has to come from saved values. Solving back to a distance of 5 could end at
    // another point of the circle.
    EXPECT_DOUBLE_EQ(b->getPoint().x, 3.0);
    EXPECT_DOUBLE_EQ(b->getPoint().y, 4.0);
    EXPECT_EQ(drawing->getConstraints()->getCount(), 1);
    command.redo();
    // Redo must reach the very same point, so the stored result is replayed and does not depend on
    // a second solve.
    EXPECT_DOUBLE_EQ(b->getPoint().x, solved.x);
    EXPECT_DOUBLE_EQ(b->getPoint().y, solved.y);
    EXPECT_TRUE(holder->isSelected());
}

TEST_F(DrawingCommandTest, AMidpointVertexComesAndGoesWithItsConstraint)
{
    DSegment* s = segment(0, 0, 4, 0);
    // Starts away from the midpoint (2, 0), so the solve has work to do. The vertex is also passed
    // to the command, which adds it to the drawing and takes it out along with the holder.
    auto* m = new DVertex(1, 1);
    auto command = std::make_unique<DConstraintCommand>(drawing.get(),
                                                        new DMidpointCH(s->getStart(), m, s->getEnd()), m);
    command->redo();
    // The segment counts as one shape, its ends not being listed separately, and the midpoint
    // vertex is the second.
    EXPECT_EQ(drawing->getShapes()->getCount(), 2);
    // Taken from the ends as they are after the solve, because nothing fixes them and the solve
    // may have moved them too.
    const DPoint mid = (s->getStart()->getPoint() + s->getEnd()->getPoint()) / 2.0;
    EXPECT_NEAR(m->getPoint().distance(mid), 0.0, 1e-6);
    command->undo();
    EXPECT_EQ(drawing->getShapes()->getCount(), 1);
    EXPECT_EQ(drawing->getConstraints()->getCount(), 0);
    command.reset(); // undone: the holder and its vertex go with the command
}

TEST_F(DrawingCommandTest, UndoOfAddConstraintsFreesTheVerticesAndRedoFixesThem)
{
    DVertex* a = vertex(0, 0);
    DVertex* b = vertex(1, 0);
    auto* holders = new DSet<DConstraintHolder*>();
    holders->append(new DFixedVertexCH(a, true));
    holders->append(new DFixedVertexCH(b, true));
    // Constructing the holders already fixes the vertices, before any command has run. The check
    // that matters is therefore the one after undo, which has to reverse that.
    ASSERT_TRUE(a->isFixed());
    DFixingConstraintCommand command(drawing.get(), holders, false);
    command.redo();
    EXPECT_EQ(drawing->getSelectedConstraints()->getCount(), 2);
    command.undo();
    EXPECT_FALSE(a->isFixed());
    EXPECT_FALSE(b->isFixed());
    EXPECT_EQ(drawing->getConstraints()->getCount(), 0);
    // The holders were built only once, so redo has to fix the vertices itself and cannot count on
    // a constructor to do it.
    command.redo();
    EXPECT_TRUE(a->isFixed());
    EXPECT_TRUE(b->isFixed());
}

TEST_F(DrawingCommandTest, UnlockThenUndoFixesTheVerticesAgain)
{
    DVertex* a = vertex(0, 0);
    hold(new DFixedVertexCH(a, true));
    // The search result goes straight to the command, which removes those holders on redo and puts
    // them back on undo.
    DRemoveConstraintsCommand command(drawing.get(), drawing->findFixingConstraints());
    command.redo();
    EXPECT_FALSE(a->isFixed());
    EXPECT_EQ(drawing->getConstraints()->getCount(), 0);
    command.undo();
    // Putting the holder back in the list is not enough: the vertex must be fixed again as well.
    EXPECT_TRUE(a->isFixed());
    EXPECT_EQ(drawing->getConstraints()->getCount(), 1);
}

TEST_F(DrawingCommandTest, AddStateUndoesTheSolveThatPutTheArrowOnTheCircle)
{
    auto* state = new DCircle(new DVertex(0, 0), new DVariable(1.0, false));
    // The tip starts at -2, a distance of 2 from the centre of a circle of radius 1, so the solve
    // has to close the gap.
    auto* arrow = new DSegment(new DVertex(-3, 0), new DVertex(-2, 0));
    DStateCommand command(drawing.get(), state, nullptr, QStringLiteral("q0"), arrow);
    command.redo();
    const DPoint tip = arrow->getEnd()->getPoint();
    // Measured against the circle's present centre and radius, since the solve may have changed
    // those instead of the tip.
    EXPECT_NEAR(tip.distance(state->getCentre()->getPoint()), state->getRadius()->getValue(), 1e-6);
    EXPECT_EQ(drawing->getConstraints()->getCount(), 3);
    command.undo();
    EXPECT_EQ(drawing->getShapes()->getCount(), 0);
    EXPECT_EQ(drawing->getConstraints()->getCount(), 0);
    // The arrow is out of the drawing by now but is kept by the command, so its vertices can still
    // be read, and redo can add the same objects again.
    EXPECT_DOUBLE_EQ(arrow->getEnd()->getPoint().x, -2.0);
    command.redo();
    EXPECT_DOUBLE_EQ(arrow->getEnd()->getPoint().x, tip.x);
    EXPECT_EQ(drawing->getConstraints()->getCount(), 3);
    EXPECT_FALSE(drawing->hasSelection());
}

TEST_F(DrawingCommandTest, UpdateVariableJoinsTheLockChange)
{
    // The drawing supplies this variable. It starts at 1 and unlocked, which is what the undo
    // checks below expect.
    DVariable* a = drawing->getNamedVariable("a");
    DResolveVariableCommand command(a, 4.0);
    // Set before the first redo, so that the new value and the lock form one step and are undone
    // together.
    command.setFixedChange(true);
    command.redo();
    EXPECT_DOUBLE_EQ(a->getValue(), 4.0);
    EXPECT_TRUE(a->isFixed());
    command.undo();
    EXPECT_DOUBLE_EQ(a->getValue(), 1.0);
    EXPECT_FALSE(a->isFixed());
    command.redo();
    EXPECT_DOUBLE_EQ(a->getValue(), 4.0);
    EXPECT_TRUE(a->isFixed());
}

TEST_F(DrawingCommandTest, SolveIsOneUndoableStep)
{
    // The drawing holds no shapes or constraints of the test's own here. The test shows that the
    // command counts as undoable and runs through redo, undo and redo.
    DSolveLabelsCommand command(drawing.get());
    EXPECT_TRUE(command.canUndo());
    command.redo();
    command.undo();
    command.redo();
}

TEST_F(DrawingCommandTest, AMoveSwapsTheSavedValues)
{
    DVertex* v = vertex(1, 2);
    auto* saved = new DSet<DVarUndo*>();
    // The record carries the old x of 0.5 while the vertex already stands at the new x of 1, as it
    // would at the end of a drag.
    saved->append(new DVarUndo(v->getX(), 0.5));
    DMoveAction move(drawing.get(), saved);
    move.redo(); // first push: the values are already in place
    EXPECT_DOUBLE_EQ(v->getTheXValue(), 1.0);
    // Undo exchanges the two numbers: x becomes 0.5 and the record now keeps 1, which the next
    // redo puts back. If the first redo had swapped as well, every later step would be the wrong
    // way round.
    move.undo();
    EXPECT_DOUBLE_EQ(v->getTheXValue(), 0.5);
    move.redo();
    EXPECT_DOUBLE_EQ(v->getTheXValue(), 1.0);
}

TEST_F(DrawingCommandTest, GridStepsAndAxisPositions)
{
    const struct {
        double extent, step;
    } steps[] = {{9.4, 1.0}, {4.0, 0.5}, {1.5, 0.2}, {25.0, 5.0}, {10.0, 2.0}, {0.05, 0.01}};
    // Each expected step is 1, 2 or 5 times a power of ten, the largest that fits at least five
    // times into the extent: 9.4 / 5 = 1.88 gives 1, and 4 / 5 = 0.8 gives 0.5. Steps such as 0.2
    // have no exact binary form, hence the tolerance.
    for (const auto& c : steps)
        EXPECT_NEAR(DDrawingEnvironment::gridStep(c.extent), c.step, 1e-12) << c.extent;
    const struct {
        double low, high, step, origin;
        bool far;
    } origins[] = {
        {-2.0, 3.0, 1.0, 0.0, false},  // the origin is visible
        {3.2, 9.0, 1.0, 4.0, false},   // all positive: the next step above
        {3.0, 9.0, 1.0, 4.0, false},   // a multiple itself: still the next one
        {-9.0, -3.2, 1.0, -4.0, true}, // all negative: the far side
    };
    for (const auto& c : origins) {
        // Starts as the opposite of the expected value, so the check fails unless axisOrigin
        // really writes the flag.
        bool far = !c.far;
        EXPECT_DOUBLE_EQ(DDrawingEnvironment::axisOrigin(c.low, c.high, c.step, far), c.origin) << c.low;
        EXPECT_EQ(far, c.far) << c.low;
    }
}

TEST_F(DrawingCommandTest, AZoomPastABoundIsRefused)
{
    DDrawingGraphics& g = drawing->getDrawingGraphics();
    const double start = g.getScale();
    drawing->rescaleAround(QPoint(10, 10), 2.0);
    // A factor of 2 halves the scale and a factor of 0.5 doubles it.
    EXPECT_DOUBLE_EQ(g.getScale(), start / 2);
    // Zooming in until the lower bound: the scale never goes below it.
    for (int i = 0; i < 100; ++i)
        drawing->rescaleAround(QPoint(10, 10), 2.0);
    EXPECT_GE(g.getScale(), DDrawingEnvironment::kMinScale);
    const double low = g.getScale();
    drawing->rescaleAround(QPoint(10, 10), 0.5);
    // One step back doubles the scale at once. The refused attempts left nothing behind that would
    // have to be worked off first.
    EXPECT_DOUBLE_EQ(g.getScale(), low * 2);
    for (int i = 0; i < 100; ++i)
        drawing->rescaleAround(QPoint(10, 10), 0.5);
    EXPECT_LE(g.getScale(), DDrawingEnvironment::kMaxScale);
    // The same at the upper end: being refused in one direction must not block the other, so from
    // at most kMaxScale a single step brings the scale to half of that or less.
    drawing->rescaleAround(QPoint(10, 10), 2.0);
    EXPECT_LE(g.getScale(), DDrawingEnvironment::kMaxScale / 2);
}

} // namespace
