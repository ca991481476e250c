// "Make Label" in a shown drawing: the caret goes into the new label only
// when the label is empty. A label that already shows a value (a distance,
// an angle, a radius, a fixed vertex's coordinates) leaves the keys with the
// drawing, so the next key cannot join the value's mathematics.
#include "document/ECompList.h"
#include "document/EEditorSelection.h"
#include "drawing/editor/DModelCommands.h"
#include "drawing/model/DAngleHolders.h"
#include "drawing/model/DBaseLabel.h"
#include "drawing/model/DCircle.h"
#include "drawing/model/DIncidenceHolders.h"
#include "drawing/model/DLengthHolders.h"
#include "drawing/model/DSegment.h"
#include "drawing/model/DVertex.h"
#include "drawing/model/DVertexHolders.h"
#include "mathmodel/DVariable.h"
#include "tests/drawingtools/DocumentDrawingFixture.h"

#include <functional>

namespace {

// Walks a table of labelled things: for each row it builds an element in a shown drawing, selects
// it, sends the Make Label command through the view and inspects the resulting label. Two findings
// are held against one flag: whether the label's lists are empty, and whether the view's selection
// is a caret inside one of them. The build functions post their elements as commands on the same
// view, so the document must be set up before a row is built.
class MakeLabelCaretTest : public DocumentDrawingFixture {
public:
    // Offsets are in pixels from the middle of the frame, so the elements land in the visible part
    // whatever the view's scale.
    DPoint at(int dx, int dy) const { return model(frame.center() + QPoint(dx, dy)); }
    DVertex* vertex(int dx, int dy)
    {
        const DPoint p = at(dx, dy);
        return new DVertex(p.x, p.y);
    }
    DSegment* addSegment()
    {
        auto* s = new DSegment(vertex(-40, 0), vertex(40, 30));
        view->postCommand(new DShapeCommand(drawing, s));
        return s;
    }
    template <class H>
    H* addHolder(H* holder)
    {
        view->postCommand(new DConstraintCommand(drawing, holder));
        return holder;
    }
};

struct LabelCase {
    const char* what;
    // Builds the element and selects it; null selects nothing (a free label).
    std::function<DDrawingElement*(MakeLabelCaretTest*)> build;
    // Expected for two things at once: that the new label is empty and that the caret sits in it.
    bool caret;
};

TEST_F(MakeLabelCaretTest, TheCaretGoesOnlyIntoAnEmptyLabel)
{
    const LabelCase cases[] = {
        {"distance",
         [](MakeLabelCaretTest* t) -> DDrawingElement* {
             return t->addHolder(new DDistanceCH(t->addSegment()));
         },
         false},
        {"angle",
         [](MakeLabelCaretTest* t) -> DDrawingElement* {
             DSegment* s = t->addSegment();
             DVertex* c = t->vertex(-40, 40);
             t->view->postCommand(new DShapeCommand(t->drawing, c));
             return t->addHolder(new DAngleCH(s->getEnd(), s->getStart(), c));
         },
         false},
        {"radius",
         [](MakeLabelCaretTest* t) -> DDrawingElement* {
             // The scale is model units per pixel, so 20 times the scale gives a radius of 20
             // pixels on screen.
             auto* circle = new DCircle(
                 t->vertex(0, 0), new DVariable(20 * t->drawing->getDrawingGraphics().getScale(), false));
             t->view->postCommand(new DShapeCommand(t->drawing, circle));
             return t->addHolder(new DRadiusCH(circle->getCentre(), circle->getRadius(), true, nullptr));
         },
         false},
        {"fixed vertex",
         [](MakeLabelCaretTest* t) -> DDrawingElement* {
             DVertex* v = t->vertex(10, -10);
             t->view->postCommand(new DShapeCommand(t->drawing, v));
             return t->addHolder(new DFixedVertexCH(v, true));
         },
         false},
        {"side", [](MakeLabelCaretTest* t) -> DDrawingElement* { return t->addSegment(); }, true},
        {"free", [](MakeLabelCaretTest*) -> DDrawingElement* { return nullptr; }, true},
    };
    for (const LabelCase& c : cases) {
        // Each row runs between its own set-up and tear-down, because the check below for exactly
        // one label counts those of the whole drawing.
        SetUp();
        DDrawingElement* element = c.build(this);
        drawing->unselectAll(false);
        // The two kinds are selected by different calls, and the static casts rely on isShape to
        // tell them apart. A null element passes both branches and leaves the selection cleared.
        if (element && element->isShape())
            drawing->selectShape(static_cast<DShape*>(element), false, true);
        else if (element)
            drawing->selectConstraint(static_cast<DConstraintHolder*>(element), false, true);
        view->command(CommandId::MakeLabel);
        ASSERT_EQ(drawing->gatherAllLabels().size(), 1u) << c.what;
        DBaseLabel* label = drawing->gatherAllLabels().front();
        DSet<ECompList*> lists;
        label->gatherLists(&lists);
        // With no lists the loop below would leave empty true without having looked at anything.
        ASSERT_GT(lists.getCount(), 0) << c.what;
        bool empty = true;
        for (ECompList* list : lists)
            empty = empty && list->getCount() == 0;
        EXPECT_EQ(empty, c.caret) << c.what << ": the label's own text";
        // The cast gives null when the selection is of another kind, and inLabel is then false.
        auto caret = boost::dynamic_pointer_cast<EEditorSelection>(view->getSelection());
        const bool inLabel = caret && lists.contains(dynamic_cast<ECompList*>(caret->getContainer()));
        EXPECT_EQ(inLabel, c.caret) << c.what;
        // A caret outside the label is not enough here: it could still be in the surrounding text,
        // so the drawing itself must hold the selection.
        if (!c.caret)
            EXPECT_TRUE(drawingSelection()) << c.what << ": the keys stay with the drawing";
        TearDown();
    }
}

} // namespace
