// Undo records of removals: a shape split by the loss of a part comes back
// whole on undo and is freed on purge otherwise; detached labels come back
// or are freed; hidden plot labels show again. The sanitizer builds check
// that purging frees exactly what the removal took out.
#include "document/ECompList.h"
#include "drawing/editor/DUndoSet.h"
#include "drawing/model/DBaseLabel.h"
#include "drawing/model/DLengthHolders.h"
#include "drawing/model/DPileElement.h"
#include "drawing/model/DPlot.h"
#include "drawing/model/DShapeSet.h"
#include "drawing/model/DTriangle.h"
#include "tests/drawing/DrawingFixture.h"

#include <memory>

namespace {

class UndoRecordTest : public DrawingFixture {
protected:
    // What the drawing does when a vertex of a shape is deleted: the shape
    // leaves, its replacements come in, the vertex goes with the removal.
    DSplitElementUndo* split(DShape* shape, DVertex* part)
    {
        DSplitElementUndo* record = shape->removeElement(part);
        drawing->removeShape(shape);
        part->setParent(nullptr);
        record->restoreResultShapes(drawing.get());
        undo_.addUndo(record);
        return record;
    }
    DUndoSet undo_;
};

TEST_F(UndoRecordTest, ASegmentWithoutAnEndLeavesItsOtherEndAndComesBack)
{
    DSegment* s = segment(0, 0, 1, 0);
    DVertex* a = s->getStart();
    DVertex* b = s->getEnd();
    split(s, a);
    ASSERT_EQ(drawing->getShapes()->getCount(), 1);
    EXPECT_EQ(drawing->getShapes()->getItem(0), b);
    undo_.getUndo(0)->undo(drawing.get());
    ASSERT_EQ(drawing->getShapes()->getCount(), 1);
    EXPECT_EQ(drawing->getShapes()->getItem(0), s);
    undo_.purge();
    EXPECT_EQ(b->getParent(), s);
    EXPECT_EQ(a->getParent(), s);
    EXPECT_EQ(undo_.getCount(), 0);
    undo_.purge(); // twice is harmless
}

TEST_F(UndoRecordTest, ARemovalThatStandsFreesTheSplitShapeOnly)
{
    auto* t = new DTriangle(new DVertex(0, 0), new DVertex(2, 0), new DVertex(1, 1));
    drawing->addShape(t);
    DVertex* c = t->getVertex(2);
    DSegment* ab = t->getSide(0);
    split(t, c);
    ASSERT_EQ(drawing->getShapes()->getCount(), 1);
    EXPECT_EQ(drawing->getShapes()->getItem(0), ab);
    EXPECT_EQ(ab->getParent(), nullptr);
    EXPECT_EQ(ab->getStart()->getParent(), ab);
    undo_.purge();
    // The triangle is gone; the segment ab and its ends remain the drawing's.
    EXPECT_EQ(ab->getStart()->getAttachmentCount(), 1);
    EXPECT_EQ(ab->getEnd()->getAttachmentCount(), 1);
    // The removed vertex left with the removal: its last sides let go of it.
    EXPECT_EQ(c->getAttachmentCount(), 0);
    delete c;
}

TEST_F(UndoRecordTest, ATriangleSplitAndUndoneOwnsItsPartsAgain)
{
    auto* t = new DTriangle(new DVertex(0, 0), new DVertex(2, 0), new DVertex(1, 1));
    drawing->addShape(t);
    split(t, t->getVertex(2));
    undo_.getUndo(0)->undo(drawing.get());
    t->getVertex(2)->setParent(t);
    undo_.purge();
    ASSERT_EQ(drawing->getShapes()->getCount(), 1);
    EXPECT_EQ(drawing->getShapes()->getItem(0), t);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(t->getSide(i)->getParent(), t);
        EXPECT_EQ(t->getVertex(i)->getParent(), t);
    }
}

TEST_F(UndoRecordTest, SelectedLabelsAreDetachedAndGivenBackOrFreed)
{
    DVertex* v = vertex(1, 1);
    auto* label = v->generateLabel(drawing.get());
    label->select();
    v->gatherSelectedLabels(&undo_);
    ASSERT_EQ(undo_.getCount(), 1);
    EXPECT_FALSE(v->hasLabel());
    undo_.getUndo(0)->undo(drawing.get());
    EXPECT_EQ(v->getLabel(), label);
    undo_.purge();
    EXPECT_EQ(v->getLabel(), label);

    label->select();
    v->gatherSelectedLabels(&undo_);
    undo_.purge(); // the removal stands: the label is freed
    EXPECT_FALSE(v->hasLabel());
}

TEST_F(UndoRecordTest, APlotKeepsItsLabelHidden)
{
    auto* plot = new DPlot(new DPlotLabel(new ECompList(QString("y=x"))), true);
    drawing->addShape(plot);
    plot->getLabel()->select();
    plot->gatherSelectedLabels(&undo_);
    EXPECT_FALSE(plot->getPlotLabel()->isShown());
    undo_.getUndo(0)->undo(drawing.get());
    EXPECT_TRUE(plot->getPlotLabel()->isShown());
    undo_.purge();
}

TEST_F(UndoRecordTest, PileRowsOfVerticesShowTheSidesThatMeetThere)
{
    auto* t = new DTriangle(new DVertex(0, 0), new DVertex(2, 0), new DVertex(1, 1));
    drawing->addShape(t);
    std::unique_ptr<DPileElement> row(t->getVertex(0)->makePileElement());
    EXPECT_EQ(row->getCentre(), t->getVertex(0));
    EXPECT_NE(row->getLeft(), nullptr);
    EXPECT_NE(row->getRight(), nullptr);
    EXPECT_NE(row->getLeft(), row->getRight());
    DVertex* lone = vertex(5, 5);
    std::unique_ptr<DPileElement> single(lone->makePileElement());
    EXPECT_EQ(single->getLeft(), nullptr);
    EXPECT_EQ(single->getRight(), nullptr);
}

// An equal-length group of four segments, the first `selected` of them
// selected, and the record that a removal leaves: with two or more segments
// on each side the group splits, with one selected it shrinks.
TEST_F(UndoRecordTest, EqualLengthGroupsShrinkOrSplitAndComeBackWhole)
{
    for (int selected : {1, 2}) {
        for (bool undoIt : {false, true}) {
            SCOPED_TRACE(testing::Message() << selected << " selected, " << (undoIt ? "undone" : "purged"));
            drawing = std::make_unique<DDrawingEnvironment>();
            std::vector<DSegment*> segments;
            for (int i = 0; i < 4; ++i)
                segments.push_back(segment(0, i, 1 + i, i));
            auto* group = hold(new DEqualLengthCH(segments));
            for (int i = 0; i < selected; ++i)
                segments[size_t(i)]->select();
            DSet<DSegment*>* taken = group->removeSelectedSegments();
            ASSERT_EQ(taken->getCount(), selected);
            EXPECT_EQ(group->getConstraintCount(), unsigned(4 - selected));
            DEqualLengthCH* splitGroup = nullptr;
            if (selected == 1) {
                undo_.addUndo(new DDiminishEqualityUndo(group, taken));
            } else {
                std::vector<DSegment*> moved(taken->begin(), taken->end());
                delete taken;
                splitGroup = hold(new DEqualLengthCH(moved));
                undo_.addUndo(new DSplitEqualityUndo(group, splitGroup));
            }
            if (undoIt)
                undo_.getUndo(0)->undo(drawing.get());
            undo_.purge();
            const unsigned expected = undoIt ? 4u : unsigned(4 - selected);
            EXPECT_EQ(group->getConstraintCount(), expected);
            EXPECT_EQ(group->getSegments().size(), size_t(expected));
            // A split undone leaves one group in the drawing; one that stands leaves two.
            EXPECT_EQ(drawing->getConstraints()->getCount(), splitGroup && !undoIt ? 2 : 1);
        }
    }
}

TEST_F(UndoRecordTest, InsertingARepeatedSegmentKeepsBothEntries)
{
    DSegment* s = segment(0, 0, 1, 0);
    DSegment* t = segment(0, 1, 1, 1);
    auto* group = hold(new DEqualLengthCH({s, t}));
    auto* more = new DSet<DSegment*>();
    more->append(s);
    group->insertSegments(more);
    EXPECT_EQ(group->getConstraintCount(), 3u);
    std::unique_ptr<DSet<DSegment*>> all(group->removeAllSegments());
    EXPECT_EQ(all->getCount(), 3);
    EXPECT_EQ(group->getConstraintCount(), 0u);
    group->insertSegments(all.release());
    s->select();
    std::unique_ptr<DSet<DSegment*>> unselected(group->removeUnselectedSegments());
    EXPECT_EQ(unselected->getCount(), 1);
    EXPECT_EQ(group->getSegments(), (std::vector<DSegment*>{s, s}));
}

} // namespace
