// Taking parts out of a drawing and putting them back: the stacking order,
// cut, delete, copy and paste with their undo and redo, the split records a
// removal leaves, and the named variables that travel with a part. The
// table of removals runs every case through do, undo, redo and discard, so
// the sanitizer build sees each ownership hand-over.
#include "document/ECompList.h"
#include "drawing/editor/DDrawingClipData.h"
#include "drawing/editor/DDrawingEditCommands.h"
#include "drawing/editor/DUndoSet.h"
#include "drawing/editor/DrawingSelection.h"
#include "drawing/model/DBaseLabel.h"
#include "drawing/model/DCircle.h"
#include "drawing/model/DLengthHolders.h"
#include "drawing/model/DTriangle.h"
#include "drawing/model/DVarList.h"
#include "drawing/model/DVertexHolders.h"
#include "framework/TClipboard.h"
#include "framework/TCommandIds.h"
#include "framework/TIOException.h"
#include "tests/drawing/DrawingFixture.h"
#include "tests/drawing/StoredDrawingSupport.h"

#include <QBuffer>
#include <algorithm>
#include <functional>
#include <map>
#include <string>

using namespace drawingtest;

namespace {

// Tests compare the text from signature() before and after a command, and use order() where
// stacking matters. Both read through plain pointers, so they must run while the drawing is alive.
class DrawingEditTest : public DrawingFixture {
protected:
    // What the drawing holds, independent of list order: shape and holder
    // classes with the vertices' coordinates, and the free labels.
    std::string signature(DDrawingEnvironment* d) const
    {
        // Each shape and each holder becomes one string, and the strings are sorted before they
        // are joined. A change of stacking is therefore invisible here; a test that cares about it
        // has to look at order() or at getItem().
        std::vector<std::string> items;
        for (int i = 0; i < d->getShapes()->getCount(); ++i) {
            DShape* s = d->getShapes()->getItem(i);
            std::string item = s->getDClass().toString().toStdString();
            // The caller owns the set that getVertices answers, so it is dropped after each shape.
            std::unique_ptr<DSet<DVertex*>> vs(s->getVertices());
            std::vector<std::string> points;
            for (DVertex* v : *vs)
                points.push_back(std::to_string(v->getTheXValue()) + "," + std::to_string(v->getTheYValue()));
            // With the points sorted, a segment from (0,0) to (1,0) reads the same as one from
            // (1,0) to (0,0). std::to_string writes six decimals, so a smaller shift of a vertex
            // can go unnoticed.
            std::sort(points.begin(), points.end());
            for (const auto& p : points)
                item += " " + p;
            items.push_back(item);
        }
        for (DConstraintHolder* h : *d->getConstraints()) {
            // The "H" keeps a holder's entry apart from a shape's.
            std::string item = "H" + h->getDClass().toString().toStdString();
            // The group size is part of the text because a group that shrinks from three segments
            // to two is still one holder; without the number the two states would read alike.
            if (auto* eq = dynamic_cast<DEqualLengthCH*>(h))
                item += std::to_string(eq->getSegments().size());
            items.push_back(item);
        }
        // Labels enter by count alone, so a changed label text does not show in a signature.
        items.push_back("labels " + std::to_string(d->getFreeLabels()->getCount()));
        std::sort(items.begin(), items.end());
        std::string all;
        for (const auto& i : items)
            all += i + "; ";
        return all;
    }
    // The drawing takes the triangle over. The pointer answered is for selecting and comparing and
    // must not be deleted while the drawing holds the shape.
    DTriangle* triangle()
    {
        auto* t = new DTriangle(new DVertex(0, 0), new DVertex(2, 0), new DVertex(1, 1));
        drawing->addShape(t);
        return t;
    }
    // Runs from back to front: index 0 lies at the very back, the last entry in front.
    std::vector<DShape*> order() const
    {
        std::vector<DShape*> out;
        for (int i = 0; i < drawing->getShapes()->getCount(); ++i)
            out.push_back(drawing->getShapes()->getItem(i));
        return out;
    }
};

TEST_F(DrawingEditTest, StackingFollowsTheSelectionOrder)
{
    DSegment* a = segment(0, 0, 1, 0);
    DTriangle* t = triangle();
    DSegment* b = segment(0, 5, 1, 5);
    // A new shape comes in front.
    EXPECT_EQ(order(), (std::vector<DShape*>{a, t, b}));
    // A corner of the triangle brings the triangle itself to the front.
    drawing->selectShape(t->getVertex(0), false, true);
    drawing->bringSelectionToFront();
    EXPECT_EQ(order(), (std::vector<DShape*>{a, b, t}));
    // Two shapes sent back: the one selected second ends at the very back.
    drawing->selectShape(a, false, true);
    // The second argument true adds to the selection, where false starts a new one. So a and b are
    // selected here, and the triangle, reached through its corner before, no longer is.
    drawing->selectShape(b, true, true);
    // Starting from a, b, t, the result is as if a went to the back first and b then went behind
    // it, which gives b, a, t.
    drawing->sendSelectionToBack();
    EXPECT_EQ(order(), (std::vector<DShape*>{b, a, t}));
    // A removed shape leaves the selection, so it is never brought back.
    drawing->removeShape(b);
    // Of the two selected shapes a is the one still there, so the order a, t becomes t, a.
    drawing->bringSelectionToFront();
    EXPECT_EQ(order(), (std::vector<DShape*>{t, a}));
    // removeShape hands the shape back instead of deleting it, so the test has to free it.
    delete b;
}

TEST_F(DrawingEditTest, RegistryEdgesChangeNothingThatIsNotThere)
{
    DSegment* s = segment(0, 0, 1, 0);
    // This holder lives on the stack and is never registered. Removing it must neither count nor
    // delete anything. It also goes out of scope before the fixture's drawing, so the segment it
    // refers to outlives it.
    DDistanceCH outside(s);
    drawing->removeConstraintHolder(&outside);
    EXPECT_EQ(drawing->getConstraints()->getCount(), 0);
    // With no holder registered, the purge has to cope with an empty list.
    drawing->purgeTemporaryConstraints();
    auto* label = new DShapeLabel(new ECompList(QStringLiteral("n")));
    EXPECT_EQ(drawing->addLabel(label), 1);
    drawing->removeLabel(label);
    EXPECT_EQ(drawing->getFreeLabels()->getCount(), 0);
    // As with shapes, a removed label belongs to the caller again.
    delete label;
}

// The cases are lambdas outside the class and cannot reach the fixture's protected helpers, so
// these public members pass the calls on.
class RemovalTable : public DrawingEditTest {
public:
    DSegment* seg(double x1, double y1, double x2, double y2) { return segment(x1, y1, x2, y2); }
    DTriangle* tri() { return triangle(); }
    DVertex* vtx(double x, double y) { return vertex(x, y); }
    template <class H>
    H* holder(H* h)
    {
        return hold(h);
    }
};

// One removal case: how the drawing is built and what gets selected, and
// what must hold right after the removal.
struct RemovalCase {
    const char* name;
    // Adds the parts and leaves some of them selected. The helpers add to the fixture's own
    // drawing, so the second argument must be that same drawing.
    std::function<void(RemovalTable&, DDrawingEnvironment*)> build;
    // Called after a Cut, where the removed part can be read from the clipboard. A Delete is
    // judged by signatures alone.
    std::function<void(DDrawingEnvironment* left, DDrawingEnvironment* removed)> check;
};

std::vector<RemovalCase> removalCases()
{
    // The cases that use this helper capture it by copy. They run after this function has
    // returned, when a captured reference would dangle.
    auto equalGroup = [](RemovalTable& t, int n) {
        std::vector<DSegment*> segs;
        // For n = 3 the segments run from (0,0) to (1,0), (0,1) to (2,1) and (0,2) to (3,2), with
        // lengths 1, 2 and 3. The group is registered but not solved, and the differing
        // coordinates let signature() tell the segments apart.
        for (int i = 0; i < n; ++i)
            segs.push_back(t.seg(0, i, 1 + i, i));
        t.holder(new DEqualLengthCH(segs));
        return segs;
    };
    return {
        {"one of three equal segments leaves a group of two",
         [=](RemovalTable& t, DDrawingEnvironment* d) {
             auto segs = equalGroup(t, 3);
             // One segment goes, two stay. The pair keeps its group, while the segment taken out
             // has no partner and so arrives without a holder.
             d->selectShape(segs[0], false, true);
         },
         [](DDrawingEnvironment* left, DDrawingEnvironment* removed) {
             ASSERT_EQ(left->getConstraints()->getCount(), 1);
             // The cast relies on the count asserted just before and on the build step having
             // registered no other kind of holder.
             EXPECT_EQ(static_cast<DEqualLengthCH*>((*left->getConstraints())[0])->getSegments().size(), 2u);
             EXPECT_EQ(removed->getConstraints()->getCount(), 0);
         }},
        {"two of three equal segments take their own group along",
         [=](RemovalTable& t, DDrawingEnvironment* d) {
             auto segs = equalGroup(t, 3);
             d->selectShape(segs[0], false, true);
             // Now the pair is on the removed side, so the group has to be found there and not in
             // the drawing.
             d->selectShape(segs[1], true, true);
         },
         [](DDrawingEnvironment* left, DDrawingEnvironment* removed) {
             // The segment left behind has no group of one.
             EXPECT_EQ(left->getConstraints()->getCount(), 0);
             ASSERT_EQ(removed->getConstraints()->getCount(), 1);
             EXPECT_EQ(static_cast<DEqualLengthCH*>((*removed->getConstraints())[0])->getSegments().size(),
                       2u);
         }},
        {"one of two equal segments ends the group",
         [=](RemovalTable& t, DDrawingEnvironment* d) {
             auto segs = equalGroup(t, 2);
             // Splitting a pair leaves one segment on either side, too few for a group, so neither
             // drawing ends up with a holder.
             d->selectShape(segs[1], false, true);
         },
         [](DDrawingEnvironment* left, DDrawingEnvironment* removed) {
             EXPECT_EQ(left->getConstraints()->getCount(), 0);
             EXPECT_EQ(removed->getConstraints()->getCount(), 0);
         }},
        {"a corner of a triangle leaves the opposite side",
         [=](RemovalTable& t, DDrawingEnvironment* d) {
             // Built first, this segment sits at index 0. The side left over from the triangle is
             // then expected at index 1, which shows that it was put in front.
             t.seg(5, 5, 6, 6);
             DTriangle* tr = t.tri();
             d->selectShape(tr->getVertex(2), false, true);
         },
         [](DDrawingEnvironment* left, DDrawingEnvironment* removed) {
             ASSERT_EQ(left->getShapes()->getCount(), 2);
             // What remains of the triangle comes in front.
             EXPECT_TRUE(left->getShapes()->getItem(1)->isSegment());
             // The corner travels as a vertex of its own; the triangle is not copied along with
             // it.
             ASSERT_EQ(removed->getShapes()->getCount(), 1);
             EXPECT_TRUE(removed->getShapes()->getItem(0)->isVertex());
         }},
        {"the centre of a circle takes the whole circle",
         [](RemovalTable&, DDrawingEnvironment* d) {
             auto* c = new DCircle(new DVertex(0, 0), new DVariable(2.0, false));
             d->addShape(c);
             // A triangle without one corner still leaves a side, but a circle without its centre
             // leaves nothing, so selecting the centre has to count as selecting the circle.
             d->selectShape(c->getCentre(), false, true);
         },
         [](DDrawingEnvironment* left, DDrawingEnvironment* removed) {
             EXPECT_EQ(left->getShapes()->getCount(), 0);
             ASSERT_EQ(removed->getShapes()->getCount(), 1);
             EXPECT_TRUE(removed->getShapes()->getItem(0)->isCircle());
         }},
        {"a corner selected with its own triangle goes once, with the triangle",
         [=](RemovalTable& t, DDrawingEnvironment* d) {
             DTriangle* tr = t.tri();
             // The corner is selected before its triangle, so the removal meets the part first and
             // the whole later. Handling both separately would split the triangle and then try to
             // remove it.
             d->selectShape(tr->getVertex(0), false, true);
             d->selectShape(tr, true, true);
         },
         [](DDrawingEnvironment* left, DDrawingEnvironment* removed) {
             EXPECT_EQ(left->getShapes()->getCount(), 0);
             ASSERT_EQ(removed->getShapes()->getCount(), 1);
             EXPECT_NE(dynamic_cast<DTriangle*>(removed->getShapes()->getItem(0)), nullptr);
         }},
        {"a distance to a vertex that stays is cut apart",
         [=](RemovalTable& t, DDrawingEnvironment* d) {
             DVertex* a = t.vtx(0, 0);
             DVertex* b = t.vtx(3, 0);
             t.holder(new DDistanceCH(a, b));
             // A second holder on b alone shows that the cut drops just what refers to the
             // departing vertex: the distance needs both ends and goes, the mark on b stays.
             t.holder(new DFixedVertexCH(b, true));
             d->selectShape(a, false, true);
         },
         [](DDrawingEnvironment* left, DDrawingEnvironment* removed) {
             ASSERT_EQ(left->getConstraints()->getCount(), 1);
             EXPECT_EQ((*left->getConstraints())[0]->getDClass(), TTypeDescriptor("FxdC"));
             EXPECT_EQ(removed->getConstraints()->getCount(), 0);
             EXPECT_EQ(removed->getShapes()->getCount(), 1);
         }},
        {"a selected free label leaves; a selected side label comes off",
         [=](RemovalTable& t, DDrawingEnvironment* d) {
             DSegment* s = t.seg(0, 0, 4, 0);
             // The segment owns this label, while the one added below belongs to the drawing. Both
             // are selected by their own select(), not by selectShape.
             DBaseLabel* own = s->generateLabel(d);
             own->select();
             auto* free = new DShapeLabel(DPoint(1, 1), DPoint(), new ECompList(QStringLiteral("free")));
             d->addLabel(free);
             free->select();
         },
         [](DDrawingEnvironment* left, DDrawingEnvironment* removed) {
             EXPECT_EQ(left->getShapes()->getCount(), 1);
             // The segment was not selected and stays, losing its label. That label does not turn
             // into a free one: the removed drawing is expected to hold a single free label.
             EXPECT_FALSE(left->getShapes()->getItem(0)->hasLabel());
             EXPECT_EQ(left->getFreeLabels()->getCount(), 0);
             EXPECT_EQ(removed->getFreeLabels()->getCount(), 1);
         }},
    };
}

// Cut and Delete over the table: done, the removal holds; undone, the
// drawing is as before; redone and undone again, the same; dropped after
// either, nothing leaks and nothing is freed twice.
TEST_F(RemovalTable, CutAndDeleteUndoRedoAndDiscard)
{
    // Eight cases, cut or delete, dropped done or undone, make 32 runs. Each builds a new drawing,
    // so no run depends on what another left behind.
    for (const RemovalCase& c : removalCases()) {
        for (bool cut : {true, false}) {
            for (bool dropDone : {true, false}) {
                SCOPED_TRACE(std::string(c.name) + (cut ? " / cut" : " / delete")
                             + (dropDone ? " / dropped done" : " / dropped undone"));
                drawing = std::make_unique<DDrawingEnvironment>();
                c.build(*this, drawing.get());
                const std::string before = signature(drawing.get());
                // Held by pointer so that the command can be destroyed while the drawing lives on
                // and can still be inspected.
                std::unique_ptr<TTarvolinCommand> command;
                if (cut)
                    command = std::make_unique<DCACutCommand>(drawing.get());
                else
                    command = std::make_unique<DCAClearCommand>(drawing.get());
                // The first redo() is what carries the command out; building it changes nothing
                // yet.
                command->redo();
                const std::string after = signature(drawing.get());
                // Guards the checks below: for a command that did nothing, undo and redo would
                // agree trivially.
                EXPECT_NE(after, before);
                if (cut) {
                    // peek() only lends the clipping. The clipboard keeps it, so it must not be
                    // deleted here.
                    auto* data =
                        dynamic_cast<DDrawingClipData*>(TClipboard::getInstance()->getClipping().peek());
                    // A failure here leaves the whole test. An ASSERT inside a case's check leaves
                    // just that lambda, and the loop goes on.
                    ASSERT_NE(data, nullptr);
                    // The clipboard's copy and what stays have the shape the case expects.
                    c.check(drawing.get(), data->getDrawing());
                }
                // Removed parts must not linger in the selection, where a later command would
                // reach shapes the drawing no longer holds.
                EXPECT_FALSE(drawing->hasSelection());
                command->undo();
                EXPECT_EQ(signature(drawing.get()), before);
                command->redo();
                EXPECT_EQ(signature(drawing.get()), after);
                command->undo();
                EXPECT_EQ(signature(drawing.get()), before);
                // Dropped done, the command still has the removed parts and has to free them.
                // Dropped undone, those parts are back in the drawing and the command must leave
                // them alone.
                if (dropDone) {
                    command->redo();
                    command.reset();
                    // Reading every vertex again also touches the memory, so a part wrongly freed
                    // with the command shows up in the sanitizer build.
                    EXPECT_EQ(signature(drawing.get()), after);
                } else {
                    command.reset();
                    EXPECT_EQ(signature(drawing.get()), before);
                }
                // The command was given a plain pointer to the drawing, so the drawing goes
                // second.
                drawing.reset();
            }
        }
    }
}

TEST_F(DrawingEditTest, UndoOfACutNeverDependsOnTheClipboard)
{
    DTriangle* t = triangle();
    drawing->selectShape(t, false, true);
    const std::string before = signature(drawing.get());
    DCACutCommand cut(drawing.get());
    cut.redo();
    // Another program copies something: the clipboard's drawing is gone.
    TClipboard::getInstance()->swapClipping(TClipping());
    cut.undo();
    EXPECT_EQ(signature(drawing.get()), before);
    // Comparing the pointer shows that the original triangle returned and not an equal copy, so
    // pointers held elsewhere stay good.
    EXPECT_EQ(drawing->getShapes()->getItem(0), t);
}

TEST_F(DrawingEditTest, PasteUndoRemovesExactlyWhatItBroughtAndRedoBringsTheSame)
{
    DSegment* mine = segment(0, 0, 1, 0);
    DSegment* other = segment(0, 3, 1, 3);
    // The holder refers to the copied segment alone, so it can travel with it. That is why the
    // paste raises the holder count from 1 to 2.
    hold(new DDistanceCH(other));
    drawing->selectShape(other, false, true);
    DCACopyCommand copy(drawing.get());
    copy.redo();
    DCAPasteCommand paste(drawing.get());
    paste.redo();
    ASSERT_EQ(drawing->getShapes()->getCount(), 3);
    // Pasted shapes go in front: after mine and other the new one has index 2.
    DShape* pasted = drawing->getShapes()->getItem(2);
    EXPECT_TRUE(pasted->isSelected());
    EXPECT_EQ(drawing->getConstraints()->getCount(), 2);
    // The user selects something else and the clipboard changes.
    drawing->selectShape(mine, false, true);
    TClipboard::getInstance()->swapClipping(TClipping());
    // Undo has to remember what it pasted. Going by the current selection, it would now take out
    // mine instead.
    paste.undo();
    ASSERT_EQ(drawing->getShapes()->getCount(), 2);
    EXPECT_EQ(drawing->getShapes()->getItem(0), mine);
    EXPECT_EQ(drawing->getConstraints()->getCount(), 1);
    paste.redo();
    ASSERT_EQ(drawing->getShapes()->getCount(), 3);
    // Redo puts back the very object that undo removed. It could not read the clipboard again,
    // which is empty by now.
    EXPECT_EQ(drawing->getShapes()->getItem(2), pasted);
    EXPECT_EQ(drawing->getConstraints()->getCount(), 2);
}

TEST_F(DrawingEditTest, TwoPastesBringTwoIndependentCopies)
{
    DSegment* s = segment(0, 0, 1, 0);
    drawing->selectShape(s, false, true);
    DCACopyCommand copy(drawing.get());
    copy.redo();
    // Both commands exist before either runs, and the clipping is the same for both. Each redo
    // therefore has to make its own copy; sharing one would put the same shape into the drawing
    // twice.
    DCAPasteCommand first(drawing.get()), second(drawing.get());
    first.redo();
    second.redo();
    ASSERT_EQ(drawing->getShapes()->getCount(), 3);
    EXPECT_NE(drawing->getShapes()->getItem(1), drawing->getShapes()->getItem(2));
    // Undone in the reverse order, as an undo stack would do it.
    second.undo();
    first.undo();
    EXPECT_EQ(drawing->getShapes()->getCount(), 1);
}

TEST_F(DrawingEditTest, CopyUndoGivesTheClipboardBack)
{
    TClipboard* clipboard = TClipboard::getInstance();
    // The clipboard needs known content first, so that there is something definite to come back.
    clipboard->swapClipping(TClipping(new DDrawingClipData(new DDrawingEnvironment)));
    TClipData* earlier = clipboard->getClipping().peek();
    DSegment* s = segment(0, 0, 1, 0);
    drawing->selectShape(s, false, true);
    DCACopyCommand copy(drawing.get());
    copy.redo();
    EXPECT_NE(clipboard->getClipping().peek(), earlier);
    copy.undo();
    // The same object must return, so the command has to keep the earlier clipping alive between
    // redo and undo.
    EXPECT_EQ(clipboard->getClipping().peek(), earlier);
    EXPECT_EQ(drawing->getShapes()->getCount(), 1);
}

TEST_F(DrawingEditTest, CutAndCopyNeedASelection)
{
    DrawingSelection selection(drawing.get());
    // The segment is in the drawing but not selected: having shapes is not enough for Cut or Copy.
    segment(0, 0, 1, 0);
    for (int id : {CommandId::Cut, CommandId::Copy}) {
        EXPECT_FALSE(selection.respondsToCommand(id)) << id;
        // A null answer means that no command was made, so there is nothing to run or undo.
        EXPECT_EQ(selection.reactToCommand(id), nullptr) << id;
    }
    drawing->selectShape(drawing->getShapes()->getItem(0), false, true);
    for (int id : {CommandId::Cut, CommandId::Copy})
        EXPECT_TRUE(selection.respondsToCommand(id)) << id;
}

TEST_F(DrawingEditTest, CopiesAndMergesCarryNamedVariables)
{
    // Asking for an unknown name creates the variable, which is why the result can be used at
    // once.
    DVariable* a = drawing->getNamedVariable("a");
    a->setValue(2.5);
    a->setFixed(true);
    drawing->getNamedVariable("b")->setValue(7.0);
    // The segment has no label that mentions a or b. Both variables must travel all the same, so a
    // copy cannot go by what its shapes use.
    DSegment* s = segment(0, 0, 1, 0);
    drawing->selectShape(s, false, true);
    // Searches the list by hand because getNamedVariable would create a missing name and so hide
    // the very failure looked for.
    auto findIn = [](DDrawingEnvironment* d, const QString& name) -> DVarRecord* {
        for (int i = 0; i < d->getVariableList().getCount(); ++i)
            if (d->getVariableList().getRecord(i)->getName() == name)
                return d->getVariableList().getRecord(i);
        return nullptr;
    };
    std::unique_ptr<DDrawingEnvironment> copy(drawing->cloneSelection(nullptr));
    ASSERT_NE(findIn(copy.get(), "a"), nullptr);
    EXPECT_DOUBLE_EQ(findIn(copy.get(), "a")->getVariable()->getValue(), 2.5);
    EXPECT_TRUE(findIn(copy.get(), "a")->getVariable()->isFixed());
    std::unique_ptr<DDrawingEnvironment> whole(static_cast<DDrawingEnvironment*>(drawing->clone(nullptr)));
    ASSERT_NE(findIn(whole.get(), "b"), nullptr);
    EXPECT_DOUBLE_EQ(findIn(whole.get(), "b")->getVariable()->getValue(), 7.0);
    // A target that has "a" keeps its own; "b" joins it with its value.
    DDrawingEnvironment target;
    target.getNamedVariable("a")->setValue(9.0);
    // mergeWith takes the copy over, hence release(); copy is empty from here on.
    target.mergeWith(copy.release(), nullptr);
    EXPECT_DOUBLE_EQ(findIn(&target, "a")->getVariable()->getValue(), 9.0);
    ASSERT_NE(findIn(&target, "b"), nullptr);
    EXPECT_DOUBLE_EQ(findIn(&target, "b")->getVariable()->getValue(), 7.0);
    // A cut part keeps them too.
    DUndoSet set;
    // No undo follows here, so the set and the removed part are simply dropped at the end of the
    // test.
    std::unique_ptr<DDrawingEnvironment> removed(drawing->removeSelection(&set));
    ASSERT_NE(findIn(removed.get(), "a"), nullptr);
    EXPECT_DOUBLE_EQ(findIn(removed.get(), "a")->getVariable()->getValue(), 2.5);
}

TEST_F(DrawingEditTest, TheClipPayloadRoundTripsAndConvertsOnce)
{
    DSegment* s = segment(0, 0, 1, 0);
    hold(new DDistanceCH(s));
    drawing->selectShape(s, false, true);
    DDrawingClipData data(drawing->cloneSelection(nullptr));
    QByteArray bytes;
    {
        // Stream and buffer end with this block, before the bytes are opened again for reading.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        TOutStream out(&buffer);
        data.writeTo(&out);
    }
    DDrawingClipData back;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TInStream in(&buffer, false);
        back.readFrom(&in);
    }
    ASSERT_NE(back.getDrawing(), nullptr);
    // The drawing read back consists of new objects, so contents are compared and not pointers.
    EXPECT_EQ(signature(back.getDrawing()), signature(data.getDrawing()));
    EXPECT_FALSE(back.canConvertTo(TTypeDescriptor("Pict")));
    // Converting uses the payload up: the drawing is gone afterwards, and code that still needs it
    // must read it before converting.
    std::unique_ptr<TClipData> text(back.convertTo(gTagText));
    EXPECT_EQ(text->getSize(), 1);
    EXPECT_EQ(back.getDrawing(), nullptr);
    std::unique_ptr<TClipData> again(back.convertTo(gTagText));
    // A second conversion still answers an object, one of size 0, not null.
    EXPECT_EQ(again->getSize(), 0);
}

TEST_F(DrawingEditTest, APayloadWhoseElementIsNoDrawingIsRefused)
{
    // A well-framed group holding a free label's list instead of a drawing.
    ECompList list(QStringLiteral("x"));
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        TOutStream out(&buffer);
        out.startGroup();
        out.writeElement(&list);
        out.endGroup();
    }
    DDrawingClipData data;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TInStream in(&buffer, false);
    EXPECT_THROW(data.readFrom(&in), TIOException);
    // The wrong element must not be kept, so after a failed read the payload is as empty as
    // before.
    EXPECT_EQ(data.getDrawing(), nullptr);
}

} // namespace
