// A drawing made the way a user makes one, through the commands the view
// posts: inserted from the Element menu at a caret, two vertices and a
// segment added, the segment's length fixed, one vertex dragged. Every
// equation holds after the drag; undoing every step gives back the empty
// document byte for byte, redoing them gives the same file again, and the
// file reads back to itself.
#include "../document/DocModelSupport.h"
#include "document/EDocument.h"
#include "document/EEditorSelection.h"
#include "document/EParagraph.h"
#include "document/ETextFlow.h"
#include "drawing/editor/DDrawingCommands.h"
#include "drawing/editor/DDrawingEnvironment.h"
#include "drawing/editor/DDrawingTools.h"
#include "drawing/editor/DModelCommands.h"
#include "drawing/editor/DVertexTracker.h"
#include "drawing/editor/DrawingSelection.h"
#include "drawing/model/DConstraintHolder.h"
#include "drawing/model/DCurve.h"
#include "drawing/model/DLengthHolders.h"
#include "drawing/model/DSegment.h"
#include "drawing/model/DShapeSet.h"
#include "drawing/model/DVertex.h"
#include "framework/TCommandIds.h"
#include "framework/TEventHandlerStack.h"
#include "framework/TTarvolinCommand.h"
#include "framework/TTracker.h"
#include "framework/TView.h"
#include "math/MConstructs.h"
#include "mathmodel/MathEvaluator.h"
#include "tests/edit/DrawingViewSupport.h"

#include <QUndoStack>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

class DrawingScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        docmodel::startModel();
        DCurve::initDCurve();
        DDrawingEnvironment::registerMaker();
        DDrawingCommands::registerTable();
        MConstructs::registerMakers();
        static bool tools = false;
        if (!tools) {
            DDrawingTools::registerAll();
            DDrawingEnvironment::init();
            tools = true;
        }
    }
};

// The largest |g| over every equation of the drawing's holders.
double worstEquation(DDrawingEnvironment* d)
{
    double worst = 0;
    for (DConstraintHolder* h : *d->getConstraints())
        for (unsigned i = 0; i < h->getConstraintCount(); ++i) {
            std::unique_ptr<MathEvaluator> squared(h->getConstraintPtr(i).getMathEvaluator());
            worst = std::max(worst, std::sqrt(std::fabs(squared->evaluate())));
        }
    return worst;
}

TEST_F(DrawingScenario, InsertDrawFixDragUndoAllRedoAllReopen)
{
    ScenarioView view(std::make_unique<EDocument>());
    EDocument* doc = view.getDocument();
    const QByteArray empty = docmodel::bodyBytes(doc);
    auto* paragraph = static_cast<EParagraph*>(doc->getFlow()->getElement(0));
    view.setSelection(paragraph->positionToInsertion(0), true);

    view.command(CommandId::Drawing);
    ASSERT_EQ(paragraph->getCount(), 1);
    auto* drawing = dynamic_cast<DDrawingEnvironment*>(paragraph->getComponent(0));
    ASSERT_NE(drawing, nullptr);
    docmodel::layOut(doc);

    const DDrawingGraphics& g = drawing->getDrawingGraphics();
    const DPoint p = g.logicalToModel(drawing->getCoreLocation().center() + QPoint(-60, 0));
    const DPoint q = g.logicalToModel(drawing->getCoreLocation().center() + QPoint(40, 30));
    view.postCommand(new DShapeCommand(drawing, new DVertex(p.x, p.y + 1)));
    view.postCommand(new DShapeCommand(drawing, new DVertex(q.x, q.y + 1)));
    auto* segment = new DSegment(new DVertex(p.x, p.y), new DVertex(q.x, q.y));
    view.postCommand(new DShapeCommand(drawing, segment));
    drawing->selectShape(segment, false, true);
    view.postCommand(new DConstraintCommand(drawing, new DDistanceCH(segment)));
    const double length = segment->getStart()->getPoint().distance(segment->getEnd()->getPoint());
    docmodel::layOut(doc);

    // Drag the segment's start alone: the press on the vertex makes the
    // drawing's selection current, then the drag solves on every move.
    const QPoint start = g.modelToLogical(segment->getStart()->getPoint());
    view.drag(start, start + QPoint(-30, -20));
    EXPECT_TRUE(boost::dynamic_pointer_cast<DrawingSelection>(view.getSelection()));
    EXPECT_GT(segment->getStart()->getPoint().distance(p), 1e-3);
    EXPECT_LT(worstEquation(drawing), 1e-9);
    EXPECT_NEAR(segment->getStart()->getPoint().distance(segment->getEnd()->getPoint()), length, 1e-9);

    const QByteArray s1 = docmodel::bodyBytes(doc);
    const int steps = view.undo.count();
    EXPECT_EQ(steps, 6); // insert, three shapes, the constraint, the move
    while (view.undo.canUndo())
        view.undo.undo();
    EXPECT_EQ(docmodel::bodyBytes(doc), empty);
    while (view.undo.canRedo())
        view.undo.redo();
    EXPECT_EQ(docmodel::bodyBytes(doc), s1);

    std::unique_ptr<EDocument> reopened = docmodel::readBody(s1);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(docmodel::bodyBytes(reopened.get()), s1);
}

// The same drawing made with the tools the window offers, as the end-to-end
// script drives them: pencil clicks make two vertices and a stroke between
// them takes both over; the selection tool selects the segment and Fix
// Distance fixes its length; one vertex is dragged. Seven undo steps (the
// press that selects the segment posts a "Move" too) lead back to the empty
// document, and redoing them gives the same file.
TEST_F(DrawingScenario, PencilStrokeFixDistanceAndDragThroughTheTools)
{
    ScenarioView view(std::make_unique<EDocument>());
    EDocument* doc = view.getDocument();
    const QByteArray empty = docmodel::bodyBytes(doc);
    auto* paragraph = static_cast<EParagraph*>(doc->getFlow()->getElement(0));
    view.setSelection(paragraph->positionToInsertion(0), true);
    view.command(CommandId::Drawing);
    auto* drawing = dynamic_cast<DDrawingEnvironment*>(paragraph->getComponent(0));
    ASSERT_NE(drawing, nullptr);
    docmodel::layOut(doc);
    drawing->pictureForm(); // places the drawing's area as a paint would
    const QRect frame = drawing->getCoreLocation();
    view.click(frame.center());
    ASSERT_TRUE(boost::dynamic_pointer_cast<DrawingSelection>(view.getSelection()));

    const QPoint first = frame.center() + QPoint(-80, -40);
    const QPoint second = frame.center() + QPoint(60, 50);
    view.command(CommandId::PencilTool);
    view.click(first);
    view.click(second);
    view.drag(first, second);
    ASSERT_EQ(drawing->getShapes()->getCount(), 1) << "the stroke took both vertices over";
    auto* segment = dynamic_cast<DSegment*>(drawing->getShapes()->getItem(0));
    ASSERT_NE(segment, nullptr);

    view.command(CommandId::SelectionTool);
    view.click((first + second) / 2);
    ASSERT_TRUE(segment->isSelected());
    view.command(CommandId::FixDistance);
    ASSERT_EQ(drawing->getConstraints()->getCount(), 1);
    const double length = segment->getStart()->getPoint().distance(segment->getEnd()->getPoint());

    const DDrawingGraphics& g = drawing->getDrawingGraphics();
    const DPoint before = segment->getEnd()->getPoint();
    view.drag(g.modelToLogical(before), g.modelToLogical(before) + QPoint(30, -40));
    EXPECT_GT(segment->getEnd()->getPoint().distance(before), 1e-3);
    EXPECT_LT(worstEquation(drawing), 1e-9);
    EXPECT_NEAR(segment->getStart()->getPoint().distance(segment->getEnd()->getPoint()), length, 1e-9);

    const QByteArray s1 = docmodel::bodyBytes(doc);
    EXPECT_EQ(view.undo.count(), 7);
    while (view.undo.canUndo())
        view.undo.undo();
    EXPECT_EQ(docmodel::bodyBytes(doc), empty);
    while (view.undo.canRedo())
        view.undo.redo();
    EXPECT_EQ(docmodel::bodyBytes(doc), s1);
    std::unique_ptr<EDocument> reopened = docmodel::readBody(s1);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(docmodel::bodyBytes(reopened.get()), s1);
}

} // namespace
