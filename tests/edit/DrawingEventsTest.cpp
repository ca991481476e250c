// A drawing in a shown document: where a press lands (before, after or in
// the drawing, with or without the Command key), Backspace, the drawing
// selection's enabling and context menu, and a caret in a label that leaves
// the drawing.
#include "../document/DocModelSupport.h"
#include "document/ECompList.h"
#include "document/EEditorSelection.h"
#include "document/EParagraph.h"
#include "drawing/editor/DDrawingCommands.h"
#include "drawing/editor/DDrawingEditCommands.h"
#include "drawing/editor/DDrawingEnvironment.h"
#include "drawing/editor/DLabelCommands.h"
#include "drawing/editor/DModelCommands.h"
#include "drawing/editor/DMouseFilter.h"
#include "drawing/editor/DrawingSelection.h"
#include "drawing/model/DBaseLabel.h"
#include "drawing/model/DCurve.h"
#include "drawing/model/DSegment.h"
#include "drawing/model/DVertex.h"
#include "features/EPictureClipData.h"
#include "framework/TClipboard.h"
#include "framework/TCommandIds.h"
#include "math/MConstructs.h"
#include "tests/edit/DrawingViewSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <string>

namespace {

// Tests here send presses, keys and commands through a ScenarioView to one drawing in a document's
// first paragraph, then read back the drawing, the current selection and the undo stack. Setup
// inserts that drawing by command and lays the document out, so points can be taken from the
// drawing's frame. A press usually comes first, because it makes the drawing's selection current,
// and that selection then decides what keys and commands do. The insertion already stands in the
// undo history, so tests compare step counts with one taken just before the action.
class DrawingEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        docmodel::startModel();
        DCurve::initDCurve();
        DDrawingEnvironment::registerMaker();
        DDrawingCommands::registerTable();
        MConstructs::registerMakers();
        view = std::make_unique<ScenarioView>(std::make_unique<EDocument>());
        paragraph = static_cast<EParagraph*>(view->getDocument()->getFlow()->getElement(0));
        // The caret goes in before the command is asked for. The view silently drops a null
        // answer, so a failed insertion shows only in the check of the component below.
        view->setSelection(paragraph->positionToInsertion(0), true);
        view->command(CommandId::Drawing);
        drawing = dynamic_cast<DDrawingEnvironment*>(paragraph->getComponent(0));
        ASSERT_NE(drawing, nullptr);
        docmodel::layOut(view->getDocument());
        // Read after layout, since the frame is a copy that later layouts don't update.
        frame = drawing->getCoreLocation();
    }
    // Destroying the view drops the selection, then the undo history, then the document; paragraph
    // and drawing dangle from here on.
    void TearDown() override { view.reset(); }
    QPoint viewPoint(DVertex* v) const { return drawing->getDrawingGraphics().modelToLogical(v->getPoint()); }
    // Takes view points, converts them to model coordinates and posts the segment as an undoable
    // step. Pushing a command runs it, so the segment is already in the drawing on return.
    DSegment* addSegment(const QPoint& from, const QPoint& to)
    {
        const DDrawingGraphics& g = drawing->getDrawingGraphics();
        const DPoint a = g.logicalToModel(from), b = g.logicalToModel(to);
        auto* s = new DSegment(new DVertex(a.x, a.y), new DVertex(b.x, b.y));
        view->postCommand(new DShapeCommand(drawing, s));
        return s;
    }
    // Null when the current selection is of another kind, such as a caret, so tests also use it to
    // ask whether the drawing is current.
    boost::shared_ptr<DrawingSelection> drawingSelection() const
    {
        return boost::dynamic_pointer_cast<DrawingSelection>(view->getSelection());
    }

    // The view owns the document; the two raw pointers below only borrow from it.
    std::unique_ptr<ScenarioView> view;
    EParagraph* paragraph = nullptr;
    DDrawingEnvironment* drawing = nullptr;
    QRect frame;
};

TEST_F(DrawingEvents, APressBesideTheDrawingPutsACaretAndInsideMakesItCurrentOnce)
{
    view->click(frame.center());
    // The shared pointer keeps this selection alive after the view replaces it, so the two can be
    // compared later.
    auto first = drawingSelection();
    ASSERT_TRUE(first);
    EXPECT_TRUE(drawing->isActive());
    view->click(frame.center() + QPoint(5, 5));
    // The rubber band of the empty press ends with a fresh selection of the
    // same drawing; the drawing stays the installed one.
    ASSERT_TRUE(drawingSelection());
    EXPECT_TRUE(first->matches(drawingSelection()));
    EXPECT_TRUE(drawing->isActive());
    // Right of the drawing: a caret after it.
    view->click(QPoint(frame.right() + 3, frame.center().y()));
    auto caret = boost::dynamic_pointer_cast<EEditorSelection>(view->getSelection());
    ASSERT_TRUE(caret);
    EXPECT_FALSE(drawing->isActive());
    // The caret's container is the paragraph itself, not a list inside the drawing.
    EXPECT_EQ(caret->getContainer(), paragraph);
}

TEST_F(DrawingEvents, TheCommandKeyAlwaysSelects)
{
    DSegment* s = addSegment(frame.center() + QPoint(-40, 0), frame.center() + QPoint(40, 0));
    view->click(frame.center());
    // Set after the first press, so that the next one meets the hand as the current tool.
    drawing->setMouseState(DMouseFilter::kHand);
    // The last argument is the control flag. The segment runs from 40 left to 40 right of the
    // centre, so this press hits its middle.
    view->click(frame.center(), false, true);
    EXPECT_TRUE(s->isSelected());
    EXPECT_EQ(drawing->getMouseFilter()->getMouseState(), DMouseFilter::kHand);
}

TEST_F(DrawingEvents, BackspaceDeletesOnlyASelection)
{
    DSegment* s = addSegment(frame.center() + QPoint(-40, 0), frame.center() + QPoint(40, 0));
    // Near the corner and away from the segment: the drawing becomes current with no shape
    // selected.
    view->click(frame.topLeft() + QPoint(5, 5));
    // Counted after the press, so that only the key can change it.
    const int before = view->undo.count();
    view->key(Qt::Key_Backspace);
    EXPECT_EQ(drawing->getShapes()->getCount(), 1);
    EXPECT_EQ(view->undo.count(), before);
    view->click(frame.center());
    ASSERT_TRUE(s->isSelected());
    view->key(Qt::Key_Backspace);
    EXPECT_EQ(drawing->getShapes()->getCount(), 0);
    // The deletion is the newest step, so a single undo brings the segment back.
    view->undo.undo();
    EXPECT_EQ(drawing->getShapes()->getCount(), 1);
}

TEST_F(DrawingEvents, TheDrawingMenuIsEnabledByWhatIsSelected)
{
    addSegment(frame.center() + QPoint(-40, 0), frame.center() + QPoint(40, 0));
    view->click(frame.topLeft() + QPoint(5, 5));
    ASSERT_TRUE(drawingSelection());
    // Emptying the clipboard keeps the Paste rows independent of what was copied before.
    TClipboard::getInstance()->swapClipping(TClipping());
    const struct {
        int id;
        bool empty, shape;
    } rows[] = {
        {CommandId::MakeVertex, true, true},
        {CommandId::MakeLabel, true, true},
        {CommandId::SelectionTool, true, true},
        {CommandId::HideConstraints, true, true},
        {CommandId::DrawingProperties, true, true},
        {CommandId::ValidateLabels, false, false},
        {CommandId::DrawingColor, false, true},
        {CommandId::BringToFront, false, true},
        {CommandId::SendToBack, false, true},
        {CommandId::Cut, false, true},
        {CommandId::Copy, false, true},
        {CommandId::CopyPicture, true, true},
        {CommandId::Paste, false, false},
    };
    // The whole table is checked in one state before the next press changes it. Copy runs only
    // after both passes, because it fills the clipboard and would turn the Paste rows on.
    for (const auto& r : rows)
        EXPECT_EQ(view->enabled(r.id), r.empty) << "nothing selected, id " << r.id;
    view->click(frame.center());
    for (const auto& r : rows)
        EXPECT_EQ(view->enabled(r.id), r.shape) << "a shape selected, id " << r.id;
    view->command(CommandId::Copy);
    EXPECT_TRUE(view->enabled(CommandId::Paste));
}

// Copy Picture puts the drawing as painted on the clipboard, with or without
// selected shapes, and never in the drawing's own flavour; undo gives the
// clipboard back.
TEST_F(DrawingEvents, CopyPicturePutsTheDrawingOnTheClipboardAndUndoGivesItBack)
{
    EPictureClipData::registerWithClipboard();
    QGuiApplication::clipboard()->setText("before");
    // Lets TClipboard take in the text just set, which undo must later give back.
    TClipboard::getInstance()->checkClipboard();
    view->click(frame.topLeft() + QPoint(5, 5));
    ASSERT_TRUE(drawingSelection());
    // A long level segment through the middle of the drawing's area (a
    // first rendering places the area, as a paint of the view would).
    drawing->pictureForm();
    const DDrawingGraphics& g = drawing->getDrawingGraphics();
    const DPoint middle = g.getCenterPoint();
    const double half = 100 * g.getScale();
    view->postCommand(new DShapeCommand(drawing, new DSegment(new DVertex(middle.x - half, middle.y),
                                                              new DVertex(middle.x + half, middle.y))));
    // The new segment isn't selected, so this covers copying with no shape chosen.
    ASSERT_FALSE(drawing->hasSelection());
    const int steps = view->undo.count();

    view->command(CommandId::CopyPicture);
    ASSERT_EQ(view->undo.count(), steps + 1);
    TClipping clipping = TClipboard::getInstance()->getClipping();
    EXPECT_EQ(clipping.getType(), gTagPict);
    EXPECT_FALSE(clipping.canConvertTo(gTagDraw));
    const QImage image = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), drawing->pictureForm().size());
    // The segment runs through the middle row of the picture.
    int inked = 0;
    // Looks at five rows around the middle, so a slightly shifted line still counts. In a picture
    // 300 high these are rows 148 to 152; at 400 wide, more than 100 dark samples are needed.
    for (int x = 0; x < image.width(); ++x)
        for (int dy = -2; dy <= 2; ++dy)
            inked += qGray(image.pixel(x, image.height() / 2 + dy)) < 128;
    EXPECT_GT(inked, image.width() / 4);

    view->undo.undo();
    EXPECT_EQ(TClipboard::getInstance()->getClipping().getType(), gTagText);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    view->undo.redo();
    EXPECT_EQ(TClipboard::getInstance()->getClipping().getType(), gTagPict);
}

TEST_F(DrawingEvents, TheContextMenuFollowsTheSelection)
{
    view->click(frame.topLeft() + QPoint(5, 5));
    auto selection = drawingSelection();
    ASSERT_TRUE(selection);
    // Writes the menu as one string: a command id of 0 becomes "-", a disabled entry gets "(off)",
    // and each ends with a bar, as in "Cut(off)|".
    auto describe = [&] {
        std::string out;
        for (const auto& e : selection->contextMenuEntries())
            out += (e.commandId == 0 ? std::string("-") : e.text.toStdString() + (e.enabled ? "" : "(off)"))
                   + "|";
        return out;
    };
    TClipboard::getInstance()->swapClipping(TClipping());
    EXPECT_EQ(describe(), "Cut(off)|Copy(off)|Paste(off)|");
    auto* label = new DShapeLabel(DPoint(), DPoint(), new ECompList(QStringLiteral("t")));
    // Added directly, without a command, so it leaves no undo step.
    drawing->addLabel(label);
    label->select();
    // The same selection object is asked again; its entries follow the drawing's present state.
    EXPECT_EQ(describe(), "Cut|Copy|Paste(off)|-|Hide Selected Constraints|");
    EXPECT_FALSE(view->enabled(CommandId::DrawingColor));
    // A dismissed menu answers a command that does nothing and is not kept.
    DrawingSelection::setMenuRunner(
        [](TView*, const std::vector<DrawingSelection::MenuEntry>&, const QPoint&) { return 0; });
    // The runner's 0 means nothing was chosen. The command is never posted, so the test must own
    // and delete it.
    std::unique_ptr<TTarvolinCommand> nothing(selection->reactToContextMenu(view.get(), QPoint()));
    ASSERT_NE(nothing, nullptr);
    EXPECT_FALSE(nothing->canUndo());
}

TEST_F(DrawingEvents, SelectionsOfOneDrawingMatch)
{
    DrawingSelection a(drawing), b(drawing);
    // Declared before the selection that points to it, so it is destroyed after that selection.
    DDrawingEnvironment other;
    auto sb = boost::shared_ptr<ESelection>(new DrawingSelection(drawing));
    auto so = boost::shared_ptr<ESelection>(new DrawingSelection(&other));
    // Two separate objects match because they refer to the same drawing; another drawing, a caret
    // and a null pointer don't.
    EXPECT_TRUE(a.matches(sb));
    EXPECT_FALSE(a.matches(so));
    EXPECT_FALSE(a.matches(paragraph->positionToInsertion(0)));
    EXPECT_FALSE(a.matches(boost::shared_ptr<ESelection>()));
}

TEST_F(DrawingEvents, ACaretInALabelThatLeavesMovesToTheDrawing)
{
    view->click(frame.center());
    view->postCommand(new DAddLabelCommand(drawing, nullptr));
    auto caret = boost::dynamic_pointer_cast<EEditorSelection>(view->getSelection());
    ASSERT_TRUE(caret) << "a new label takes the caret";
    EXPECT_EQ(drawing->getFreeLabels()->getCount(), 1);
    // Undo takes away the label the caret stands in, so the selection has to move or it would
    // point into a list no longer in the drawing.
    view->undo.undo();
    EXPECT_EQ(drawing->getFreeLabels()->getCount(), 0);
    EXPECT_TRUE(drawingSelection()) << "the caret left the removed label";
    view->undo.redo();
    EXPECT_EQ(drawing->getFreeLabels()->getCount(), 1);
}

} // namespace
