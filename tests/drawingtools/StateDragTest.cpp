// States of a state diagram dragged with the selection tool in a shown
// drawing: wherever the press lands on a state (its centre, its name, the
// rest of its disc, its rim), the drag moves the state, the transitions
// follow, and the drawing stays the current selection.
#include "document/ECompList.h"
#include "document/EEditorSelection.h"
#include "drawing/editor/DStateFactories.h"
#include "drawing/editor/DTransitionTracker.h"
#include "drawing/model/DBaseLabel.h"
#include "drawing/model/DCircle.h"
#include "drawing/model/DConstraintHolder.h"
#include "drawing/model/DCurve.h"
#include "drawing/model/DShapeSet.h"
#include "drawing/model/DVertex.h"
#include "mathmodel/DVariable.h"
#include "mathmodel/MathEvaluator.h"
#include "tests/drawingtools/DocumentDrawingFixture.h"

#include <cmath>
#include <functional>
#include <memory>

namespace {

class StateDragTest : public DocumentDrawingFixture {
public:
    // Two states, "A" left and "B" right of the middle, and a transition
    // from A to B.
    void makeDiagram()
    {
        view->postCommand(
            DFState::makeState(drawing, model(frame.center() + QPoint(-90, 0)), "A", false, false));
        a = static_cast<DCircle*>(drawing->getShapes()->getItem(drawing->getShapes()->getCount() - 1));
        view->postCommand(
            DFState::makeState(drawing, model(frame.center() + QPoint(90, 0)), "B", false, false));
        b = static_cast<DCircle*>(drawing->getShapes()->getItem(drawing->getShapes()->getCount() - 1));
        const DPoint from = a->getCentre()->getPoint(), to = b->getCentre()->getPoint();
        const DPoint end(to.x - b->getRadius()->getValue(), to.y);
        const DPoint bulge(0, 2 * a->getRadius()->getValue());
        curve = new DCurve(new DVertex(from.x, from.y), new DVertex(end.x, end.y),
                           new DVertex(from.x + (end.x - from.x) / 3 + bulge.x, from.y + bulge.y),
                           new DVertex(from.x + 2 * (end.x - from.x) / 3 + bulge.x, from.y + bulge.y));
        view->postCommand(new DAddTransitionAction(drawing, a, b, curve, "x"));
        layOut();
    }
    // The largest |g| over every equation of the drawing's holders.
    double worstEquation() const
    {
        double worst = 0;
        for (DConstraintHolder* h : *drawing->getConstraints())
            for (unsigned i = 0; i < h->getConstraintCount(); ++i) {
                std::unique_ptr<MathEvaluator> squared(h->getConstraintPtr(i).getMathEvaluator());
                worst = std::max(worst, std::sqrt(std::fabs(squared->evaluate())));
            }
        return worst;
    }
    // Where a press lands on state A, in view points.
    QPoint centreOfA() const { return logical(a->getCentre()->getPoint()); }
    QPoint nameOfA() const
    {
        auto* label = dynamic_cast<DSingleLabel*>(a->getCentre()->getLabel());
        return label ? label->getList()->getCoreLocation().center() : QPoint();
    }

    QPoint transitionInsideA() const
    {
        const DPoint c = a->getCentre()->getPoint();
        for (int k = 0; k <= DCurve::kSteps; ++k)
            if (curve->pointAt(k).distance(c) > 0.6 * a->getRadius()->getValue())
                return logical(curve->pointAt(k));
        return QPoint();
    }

    DCircle* a = nullptr;
    DCircle* b = nullptr;
    DCurve* curve = nullptr;
};

TEST_F(StateDragTest, PressesOnAStateDragItAndTheTransitionFollows)
{
    struct Case {
        const char* where;
        std::function<QPoint(StateDragTest*)> press;
    };
    const Case cases[] = {
        {"centre", [](StateDragTest* t) { return t->centreOfA(); }},
        {"name", [](StateDragTest* t) { return t->nameOfA(); }},
        {"disc", [](StateDragTest* t) { return t->centreOfA() + QPoint(6, -9); }},
        // The transition starts at A's centre, behind A's fill: a press on
        // its hidden part is a press on A.
        {"transition inside", [](StateDragTest* t) { return t->transitionInsideA(); }},
        {"rim",
         [](StateDragTest* t) {
             const int r = int(
                 std::lround(t->a->getRadius()->getValue() / t->drawing->getDrawingGraphics().getScale()));
             return t->centreOfA() + QPoint(0, -r);
         }},
    };
    for (const Case& c : cases) {
        SetUp();
        makeDiagram();
        const DPoint before = a->getCentre()->getPoint();
        const double radius = a->getRadius()->getValue();
        const QPoint press = c.press(this);
        ASSERT_FALSE(press.isNull()) << c.where;
        view->drag(press, press + QPoint(40, 60));
        layOut();
        EXPECT_TRUE(drawingSelection()) << c.where << ": the drawing stays the current selection";
        EXPECT_TRUE(drawing->isActive()) << c.where;
        const DPoint after = a->getCentre()->getPoint();
        const double scale = drawing->getDrawingGraphics().getScale();
        EXPECT_NEAR((after.x - before.x) / scale, 40, 4) << c.where;
        EXPECT_NEAR((before.y - after.y) / scale, 60, 4) << c.where;
        EXPECT_NEAR(a->getRadius()->getValue(), radius, 1e-9) << c.where;
        EXPECT_NEAR(curve->getStart()->getPoint().distance(after), 0, 1e-6) << c.where;
        EXPECT_LT(worstEquation(), 1e-4) << c.where;
        TearDown();
    }
}

// A drag that starts in a free label's text and leaves it selects that text
// and no more: the drawing stays in its editor.
TEST_F(StateDragTest, ATextDragOutOfALabelKeepsToTheLabel)
{
    auto* label = new DShapeLabel(drawing->getCenterPoint(), DPoint(), new ECompList(QString("ab")));
    drawing->addLabel(label);
    layOut();
    const QPoint press = label->getList()->getCoreLocation().center();
    view->drag(press, press + QPoint(20, 90));
    auto range = boost::dynamic_pointer_cast<EEditorSelection>(view->getSelection());
    ASSERT_TRUE(range);
    EXPECT_EQ(range->getContainer(), static_cast<EContainer*>(label->getList()));
    EXPECT_TRUE(drawing->isActive());
}

} // namespace
