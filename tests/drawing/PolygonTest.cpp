// Polygons as the pencil tool and removals build them: chains grown, joined,
// closed and pulled apart, the splits a removed part leaves (with their undo
// and purge), the walk and side queries, and the stored record. The sanitizer
// builds check that no split or pull leaks or frees a vertex twice.
#include "drawing/editor/DUndoSet.h"
#include "drawing/model/DPolygon.h"
#include "drawing/model/DShapeSet.h"
#include "drawing/model/DTriangle.h"
#include "mathmodel/DSet.h"
#include "tests/drawing/DrawingFixture.h"
#include "tests/drawing/StoredDrawingSupport.h"

#include <vector>

namespace {

// Builds chains of sides, changes them through the calls under test, then checks counts, parents
// and attachments. The helpers share v_, the vertices of the chain in hand, and undo_, the records
// of removals. chain() fills v_ and links all it holds, and close() joins its last vertex to its
// first, so a test that builds a second chain must clear v_ first. split() swaps a shape for its
// replacements and files the record in undo_; the test then undoes it or not, and purges.
class PolygonTest : public DrawingFixture {
protected:
    // An open chain through the points, one segment per consecutive pair,
    // added to the drawing.
    DPolygon* chain(const std::vector<DPoint>& points)
    {
        auto* p = new DPolygon();
        for (const DPoint& q : points)
            v_.push_back(new DVertex(q.x, q.y));
        // The loop starts at the head of v_, not at the points just added, so leftover vertices
        // would be linked into the new chain. Writing the bound as i + 1 keeps an empty v_ from
        // wrapping the unsigned size.
        for (size_t i = 0; i + 1 < v_.size(); ++i)
            p->addSegment(new DSegment(v_[i], v_[i + 1], p));
        drawing->addShape(p);
        return p;
    }
    DPolygon* straightChain(int sides)
    {
        // A chain of n sides needs n + 1 points, and y alternates between 0 and 1: three sides
        // give (0,0), (1,1), (2,0), (3,1).
        std::vector<DPoint> points;
        for (int i = 0; i <= sides; ++i)
            points.emplace_back(i, i % 2);
        return chain(points);
    }
    // Closes a chain as the pencil does: a last stroke from the free end to a
    // new vertex on the first vertex, which then gives way to it.
    DPolySide* close(DPolygon* p)
    {
        auto* d = new DVertex(v_.front()->getTheXValue(), v_.front()->getTheYValue());
        auto* side = new DSegment(v_.back(), d, p);
        p->addSegment(side);
        // The first vertex stays in the chain and d drops out of it: three sides and four vertices
        // become four sides and still four vertices. Don't use d after this call.
        p->closeCurve(v_.front(), side, d);
        return side;
    }
    // What the drawing does when a part is deleted: the shape leaves and its
    // replacements come in; a removed vertex goes with the removal.
    DSplitShapeUndo* split(DShape* shape, DShape* part)
    {
        // The cast is unchecked, so a part passed here must be one whose removal yields a split
        // record.
        auto* record = static_cast<DSplitShapeUndo*>(shape->removeElement(part));
        drawing->removeShape(shape);
        // A removed vertex no longer belongs to the shape, so its parent is cleared here. A test
        // that undoes the removal has to set it back itself.
        if (part->isVertex())
            part->setParent(nullptr);
        record->restoreResultShapes(drawing.get());
        // The record is filed in undo_ and also returned, so a test can call undo on it directly;
        // that must happen before undo_ is purged.
        undo_.addUndo(record);
        return record;
    }
    std::vector<DShape*> shapes() const
    {
        std::vector<DShape*> all;
        for (int i = 0; i < drawing->getShapes()->getCount(); ++i)
            all.push_back(drawing->getShapes()->getItem(i));
        return all;
    }

    std::vector<DVertex*> v_;
    DUndoSet undo_;
};

TEST_F(PolygonTest, AChainGrowsAndClosesWithEveryVertexOnTwoSides)
{
    DPolygon* p = straightChain(3);
    EXPECT_EQ(p->getSideCount(), 3);
    EXPECT_EQ(p->getListedVertexCount(), 4);
    EXPECT_FALSE(p->isClosed());
    EXPECT_FALSE(p->canFill());
    close(p);
    ASSERT_EQ(p->getListedVertexCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p->countSegmentsContaining(p->getListedVertex(i)), 2);
        EXPECT_EQ(p->getListedVertex(i)->getParent(), p);
        EXPECT_EQ(p->getListedVertex(i)->getAttachmentCount(), 2);
    }
    EXPECT_TRUE(p->isClosed());
    EXPECT_TRUE(p->canFill());
    // The walk returns to where it started.
    std::unique_ptr<DSet<DVertex*>> walk(p->getVertices());
    // Four vertices and the first one again at the end make five entries.
    ASSERT_EQ(walk->getCount(), 5);
    EXPECT_EQ((*walk)[0], v_[0]);
    EXPECT_EQ((*walk)[4], v_[0]);
    EXPECT_EQ((*walk)[2], v_[2]);
}

TEST_F(PolygonTest, EmptyAndDanglingChainsAreClosedOnlyWhenEveryEndIsShared)
{
    DPolygon empty;
    // With no sides there is no free end, so an empty polygon counts as closed.
    EXPECT_TRUE(empty.isClosed());
    DPolygon* p = straightChain(3);
    close(p);
    // A dangling side from vertex 2 leaves it on three sides and a free end.
    p->addSegment(new DSegment(v_[2], new DVertex(9, 9), p));
    EXPECT_FALSE(p->isClosed());
    EXPECT_EQ(p->countSegmentsContaining(v_[2]), 3);
}

TEST_F(PolygonTest, PullingTheClosingSideOpensTheChain)
{
    DPolygon* p = straightChain(3);
    DPolySide* closing = close(p);
    // Taking one side out of a ring leaves a single open chain, so nothing comes apart and the
    // result is null.
    EXPECT_EQ(p->pullSegment(closing), nullptr);
    EXPECT_EQ(p->getSideCount(), 3);
    EXPECT_EQ(p->getListedVertexCount(), 4);
    EXPECT_FALSE(p->isClosed());
    // Fresh copies stand in for both shared ends; the chain keeps its own.
    EXPECT_EQ(closing->getParent(), nullptr);
    for (DVertex* end : {closing->getStart(), closing->getEnd()}) {
        EXPECT_NE(end, v_.front());
        EXPECT_NE(end, v_.back());
        EXPECT_EQ(end->getParent(), closing);
        EXPECT_EQ(end->getAttachmentCount(), 1);
    }
    EXPECT_EQ(v_.front()->getAttachmentCount(), 1);
    EXPECT_EQ(v_.back()->getAttachmentCount(), 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(p->getListedVertex(i)->getParent(), p);
    // The pulled side has no parent any more, so the test has to delete it.
    delete closing;
}

// Pulling side k out of an open chain of n sides: what comes apart and what
// stays behind.
struct PullCase {
    // In each case the sides add up: those apart, the pulled one and those kept make the chain's
    // total, as 1 + 1 + 2 = 4. The kept part is an open chain, so it has one vertex more than it
    // has sides.
    const char* name;
    int sides;
    int pulled;
    int apartSides; // 0 none, 1 a lone segment, more a polygon
    int keptSides;
    int keptVertices;
};

TEST_F(PolygonTest, PullingASideLeavesWhatItJoined)
{
    // Where the two pieces differ in length, the polygon keeps the longer. Pulling side 1 of four
    // sets side 0 apart and keeps sides 2 and 3; pulling side 2 sets side 3 apart and keeps sides
    // 0 and 1.
    const PullCase cases[] = {
        {"the first side of a chain", 3, 0, 0, 2, 3},   {"the last side of a chain", 3, 2, 0, 2, 3},
        {"one side before, two beyond", 4, 1, 1, 2, 3}, {"two sides before, one beyond", 4, 2, 1, 2, 3},
        {"the middle of five", 5, 2, 2, 2, 3},
    };
    for (const PullCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty v_ and a new drawing. The old pointers must go, as
        // chain() would link them into the next chain after their drawing is gone.
        v_.clear();
        drawing = std::make_unique<DDrawingEnvironment>();
        DPolygon* p = straightChain(c.sides);
        p->setDrawingProperties(DDrawingProperties(DLineProperties(3, 2, Qt::red, false, false)));
        // The side is fetched before the pull, because the indices of the sides change with it.
        // Afterwards the test owns both the side and whatever came apart.
        DPolySide* side = p->getSide(c.pulled);
        std::unique_ptr<DShape> apart(p->pullSegment(side));
        std::unique_ptr<DPolySide> pulled(side);
        EXPECT_EQ(p->getSideCount(), c.keptSides);
        EXPECT_EQ(p->getListedVertexCount(), c.keptVertices);
        EXPECT_EQ(pulled->getParent(), nullptr);
        EXPECT_EQ(pulled->getStart()->getParent(), pulled.get());
        EXPECT_EQ(pulled->getEnd()->getParent(), pulled.get());
        if (c.apartSides == 0) {
            EXPECT_EQ(apart, nullptr);
        } else if (c.apartSides == 1) {
            ASSERT_NE(apart, nullptr);
            ASSERT_TRUE(apart->isSegment());
            EXPECT_EQ(apart->getParent(), nullptr);
            auto* s = static_cast<DSegment*>(apart.get());
            EXPECT_EQ(s->getStart()->getParent(), s);
            EXPECT_EQ(s->getEnd()->getParent(), s);
        } else {
            ASSERT_NE(apart, nullptr);
            ASSERT_TRUE(apart->isPolygon());
            auto* q = static_cast<DPolygon*>(apart.get());
            EXPECT_EQ(q->getSideCount(), c.apartSides);
            // The part that came apart takes the default line style.
            EXPECT_EQ(q->getDrawingProperties().getLineProperties().getRawStyle(),
                      DLineProperties().getRawStyle());
            for (int i = 0; i < q->getListedVertexCount(); ++i)
                EXPECT_EQ(q->getListedVertex(i)->getParent(), q);
        }
        for (int i = 0; i < p->getSideCount(); ++i)
            EXPECT_EQ(p->getSide(i)->getParent(), p);
        for (int i = 0; i < p->getListedVertexCount(); ++i) {
            EXPECT_EQ(p->getListedVertex(i)->getParent(), p);
            // No vertex may stay listed once its last side has gone.
            EXPECT_GE(p->countSegmentsContaining(p->getListedVertex(i)), 1);
        }
    }
}

TEST_F(PolygonTest, JoiningTwoChainsMergesTheirSidesAndDropsOneEnd)
{
    DPolygon* p = straightChain(2);
    // The end to keep is saved before v_ is cleared for the second chain, which starts at the same
    // place, (2, 0), with a vertex of its own.
    DVertex* keep = v_.back();
    v_.clear();
    DPolygon* other = chain({DPoint(2, 0), DPoint(3, 1), DPoint(4, 0)});
    // The second chain leaves the drawing before the join, since its sides pass to p.
    drawing->removeShape(other);
    DVertex* drop = v_.front();
    p->joinWith(other, keep, drop);
    EXPECT_EQ(p->getSideCount(), 4);
    // Three vertices and three more, less the dropped end, make five. Side 2 was the other chain's
    // first side and now starts at the kept vertex.
    EXPECT_EQ(p->getListedVertexCount(), 5);
    EXPECT_EQ(keep->getAttachmentCount(), 2);
    EXPECT_EQ(p->getSide(2)->getStart(), keep);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(p->getListedVertex(i)->getParent(), p);
}

// Sides per replacement shape (0 for a lone vertex).
int sideCount(DShape* s)
{
    if (s->isPolygon())
        return static_cast<DPolygon*>(s)->getSideCount();
    return s->isVertex() ? 0 : 1;
}

TEST_F(PolygonTest, RemovingAPartLeavesReplacementsThatUndoAndPurgeCleanly)
{
    const auto square = [] {
        return new DQuadrilateral(new DVertex(0, 0), new DVertex(2, 0), new DVertex(2, 2), new DVertex(0, 2));
    };
    struct Case {
        const char* name;
        int kind; // 0 open chain of four sides, 1 closed square chain, 2 triangle, 3 quadrilateral
        bool vertex;
        int index;
        // The order counts too: the list is compared with the drawing's shapes one by one.
        std::vector<int> replacementSides;
    };
    // A removed side takes only itself; a removed vertex takes every side that meets it. In the
    // open chain of sides 0 to 3, vertex 2 takes sides 1 and 2 and leaves two lone segments.
    // Vertex 1 takes sides 0 and 1, so vertex 0 is left as a lone vertex beside a chain of two.
    // Closed shapes leave one piece: a square less a vertex keeps 4 - 2 = 2 sides.
    const Case cases[] = {
        {"middle vertex of an open chain", 0, true, 2, {1, 1}},
        {"vertex next to a free end", 0, true, 1, {0, 2}},
        {"free end of an open chain", 0, true, 0, {3}},
        {"middle side of an open chain", 0, false, 1, {1, 2}},
        {"a side of a closed chain", 1, false, 1, {3}},
        {"a vertex of a closed chain", 1, true, 0, {2}},
        {"side ab of a triangle", 2, false, 0, {2}},
        {"vertex c of a triangle", 2, true, 2, {1}},
        {"side bc of a quadrilateral", 3, false, 1, {3}},
        {"vertex a of a quadrilateral", 3, true, 0, {2}},
    };
    for (bool undoIt : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (undoIt ? ", undone" : ", purged"));
            v_.clear();
            drawing = std::make_unique<DDrawingEnvironment>();
            DShape* shape = nullptr;
            DShape* part = nullptr;
            if (c.kind <= 1) {
                // Three sides and the closing one make the four sides of the closed case.
                DPolygon* p = straightChain(c.kind == 0 ? 4 : 3);
                if (c.kind == 1)
                    close(p);
                shape = p;
                // The cast gives both branches of the conditional the common type DShape*.
                part = c.vertex ? static_cast<DShape*>(p->getListedVertex(c.index)) : p->getSide(c.index);
            } else {
                DRingShape* ring = c.kind == 2 ? static_cast<DRingShape*>(
                                       new DTriangle(new DVertex(0, 0), new DVertex(2, 0), new DVertex(1, 1)))
                                               : square();
                drawing->addShape(ring);
                shape = ring;
                part = c.vertex ? static_cast<DShape*>(ring->getVertex(c.index)) : ring->getSide(c.index);
            }
            // Noted before the split, because a removed side may be gone by the time the purge has
            // run and could not be asked then.
            const bool vertexPart = part->isVertex();
            DSplitShapeUndo* record = split(shape, part);
            std::vector<int> got;
            for (DShape* s : shapes()) {
                got.push_back(sideCount(s));
                EXPECT_EQ(s->getParent(), nullptr);
            }
            EXPECT_EQ(got, c.replacementSides);
            if (undoIt) {
                // The undo comes before the purge, and the checks after both: purging an undone
                // record must leave the restored shape as the drawing's only one, with all its
                // vertices naming it as parent again.
                record->undo(drawing.get());
                if (vertexPart)
                    part->setParent(shape);
                undo_.purge();
                ASSERT_EQ(shapes(), std::vector<DShape*>{shape});
                std::unique_ptr<DSet<DVertex*>> vertices(shape->getVertices());
                for (DVertex* v : *vertices)
                    EXPECT_EQ(v->getParent(), shape);
            } else {
                undo_.purge();
                // A removed vertex leaves with the removal: its sides let go of
                // it. A removed side went with the shape.
                if (vertexPart) {
                    EXPECT_EQ(static_cast<DVertex*>(part)->getAttachmentCount(), 0);
                    // The vertex has had no parent since the split, so nothing else frees it here.
                    delete part;
                }
                for (DShape* s : shapes()) {
                    std::unique_ptr<DSet<DVertex*>> vertices(s->getVertices());
                    for (DVertex* v : *vertices)
                        EXPECT_GE(v->getAttachmentCount(), s->isVertex() ? 0 : 1);
                }
            }
        }
    }
}

TEST_F(PolygonTest, RemovingSideBcOfAQuadrilateralKeepsTheStylesInTheGivenOrder)
{
    auto* q = new DQuadrilateral(new DVertex(0, 0), new DVertex(2, 0), new DVertex(2, 2), new DVertex(0, 2));
    drawing->addShape(q);
    q->setDrawingProperties(
        DDrawingProperties(DLineProperties(2, 1, Qt::blue, false, false), true, Qt::green));
    // The sides are noted before the split to show that the polygon takes over the same objects
    // and not copies.
    DSegment* ab = q->getSide(0);
    DSegment* cd = q->getSide(2);
    DSegment* da = q->getSide(3);
    split(q, q->getSide(1));
    ASSERT_EQ(shapes().size(), 1u);
    ASSERT_TRUE(shapes()[0]->isPolygon());
    auto* p = static_cast<DPolygon*>(shapes()[0]);
    ASSERT_EQ(p->getSideCount(), 3);
    // The order follows the open chain b, a, d, c that is left: ab and da share a, da and cd share
    // d. In the quadrilateral's own numbering that is 0, 3, 2.
    EXPECT_EQ(p->getSide(0), ab);
    EXPECT_EQ(p->getSide(1), da);
    EXPECT_EQ(p->getSide(2), cd);
    // The line style carries over to the open chain, but the fill does not.
    EXPECT_FALSE(p->getDrawingProperties().hasFill());
    EXPECT_EQ(p->getDrawingProperties().getLineProperties().getRawStyle(),
              DLineProperties(2, 1, Qt::blue, false, false).getRawStyle());
    undo_.purge();
}

TEST_F(PolygonTest, LeftAndRightSidesOfFreeEndsAndInnerVertices)
{
    // v0 (0,0) - v1 (1,1) - v2 (2,0): the first end's far end lies to its right.
    DPolygon* p = straightChain(2);
    // Sides are told apart by where their far end lies. From v0 the only neighbour is at the
    // greater x, so there is no left side; from v2 it is at the smaller x, so there is no right
    // side.
    EXPECT_EQ(p->getLeftSegment(v_[0]), nullptr);
    EXPECT_EQ(p->getRightSegment(v_[0]), p->getSide(0));
    EXPECT_EQ(p->getLeftSegment(v_[2]), p->getSide(1));
    EXPECT_EQ(p->getRightSegment(v_[2]), nullptr);
    DPolySide* left = p->getLeftSegment(v_[1]);
    DPolySide* right = p->getRightSegment(v_[1]);
    ASSERT_TRUE(left && right);
    EXPECT_NE(left, right);
    DVertex stranger(5, 5);
    EXPECT_EQ(p->getLeftSegment(&stranger), nullptr);
    // The two vertices may be given in either order: this side was built from v1 to v2. Two
    // vertices of the chain with no side in common, such as v0 and v2, give null.
    EXPECT_EQ(p->getSegmentContaining(v_[2], v_[1]), p->getSide(1));
    EXPECT_EQ(p->getSegmentContaining(v_[0], v_[2]), nullptr);
}

TEST_F(PolygonTest, CurveSidesWalkThroughTheirControlPointsAndCountAsNoSegment)
{
    auto* p = new DPolygon();
    auto* a = new DVertex(0, 0);
    auto* b = new DVertex(3, 0);
    auto* c1 = new DVertex(1, 1);
    auto* c2 = new DVertex(2, 1);
    auto* d = new DVertex(3, 3);
    // The curve takes its ends first and then its control points, while the walk below meets the
    // control points between the ends.
    p->addSegment(new DCurve(a, b, c1, c2, p));
    p->addSegment(new DSegment(b, d, p));
    drawing->addShape(p);
    EXPECT_EQ(p->getSegmentCount(), 1);
    EXPECT_EQ(p->getListedVertexCount(), 3);
    std::unique_ptr<DSet<DVertex*>> walk(p->getVertices());
    ASSERT_EQ(walk->getCount(), 5);
    const std::vector<DVertex*> expected = {a, c1, c2, b, d};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ((*walk)[i], expected[size_t(i)]) << i;
    DSet<DPoint> perimeter;
    p->getPerimeterPoints(&perimeter);
    // One starting point, kSteps more for the curve and one for the straight side.
    EXPECT_EQ(perimeter.getCount(), 1 + DCurve::kSteps + 1);
    std::unique_ptr<DSet<DVariable*>> variables(p->getVariables());
    // Two coordinates for each of the three listed vertices. The control points add none, or there
    // would be ten.
    EXPECT_EQ(variables->getCount(), 6);
}

TEST_F(PolygonTest, ACopyHasItsOwnPartsAndTheSameRecord)
{
    DPolygon* p = straightChain(3);
    close(p);
    p->setDrawingProperties(DDrawingProperties(DLineProperties(), true, Qt::cyan));
    std::unique_ptr<EElement> copy(drawing->clone(nullptr));
    auto* other = dynamic_cast<DDrawingEnvironment*>(copy.get());
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(other->getShapes()->getCount(), 1);
    auto* q = dynamic_cast<DPolygon*>(other->getShapes()->getItem(0));
    ASSERT_NE(q, nullptr);
    EXPECT_NE(q, p);
    EXPECT_TRUE(q->isClosed());
    EXPECT_NE(q->getListedVertex(0), p->getListedVertex(0));
    EXPECT_EQ(q->getListedVertex(0)->getParent(), q);
    // The records are compared byte for byte, as hex so that a mismatch can be read.
    EXPECT_EQ(drawingtest::store(other).toHex().toStdString(),
              drawingtest::store(drawing.get()).toHex().toStdString());
}

} // namespace
