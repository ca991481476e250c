// The pile view: rows and their sizes, pressing rows and connectors, and
// dragging between rows to glue elements that lie on one point.
#include "drawing/editor/DPile.h"
#include "drawing/editor/QPileDisplayWidget.h"
#include "drawing/model/DIncidenceHolders.h"
#include "drawing/model/DPileElement.h"
#include "drawing/model/DTriangle.h"
#include "drawing/model/DVertexHolders.h"
#include "tests/drawing/DrawingFixture.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <memory>

namespace {
// Builds piles directly from shapes and holders, plays presses and drags on them in pixel
// coordinates, and reads the outcome from the drawing's holders and selection and from the pile's
// connectors. A row is 24 pixels high and the pile 144 wide, so the dot of row i is at x = 72, y =
// 12 + 24 * i; the coordinates in the tests follow from that. A drag that glues adds a holder to
// the drawing and a connector to the pile, so both counts are watched.
class PileTest : public DrawingFixture {
protected:
    // A pile of the given shapes' rows and the given holders.
    std::unique_ptr<DPile> pileOf(std::initializer_list<DShape*> shapes,
                                  std::initializer_list<DConstraintHolder*> holders = {})
    {
        // The order in which the shapes are appended is the order of the rows, from the top down.
        auto* rows = new DSet<DPileElement*>;
        for (DShape* s : shapes)
            rows->append(s->makePileElement());
        auto* held = new DSet<DConstraintHolder*>;
        for (DConstraintHolder* h : holders)
            held->append(h);
        return std::make_unique<DPile>(rows, held, drawing.get());
    }
    // Equal points make this a plain press. The three calls belong together in this order: click
    // picks what is under the point, dragTo moves the line, and endDrag decides between selecting
    // and gluing.
    void drag(DPile& pile, QPoint from, QPoint to, bool extend = false)
    {
        pile.click(&widget, from.x(), from.y());
        pile.dragTo(to.x(), to.y());
        pile.endDrag(to.x(), to.y(), extend);
    }
    int holderCount() const { return drawing->getConstraints()->getCount(); }
    DConstraintHolder* lastHolder() const
    {
        return drawing->getConstraints()->getItem(drawing->getConstraints()->getCount() - 1);
    }

    QPileDisplayWidget widget;
};
} // namespace

TEST_F(PileTest, SizeFollowsTheRows)
{
    // Without a pile the widget asks for the height of four rows, 4 * 24 = 96; five rows ask for
    // 120.
    EXPECT_EQ(widget.sizeHint(), QSize(144, 96)) << "no pile";
    auto three = pileOf({vertex(1, 1), vertex(1, 1), vertex(1, 1)});
    EXPECT_EQ(three->getHeight(), 72);
    auto five = pileOf({vertex(1, 1), vertex(1, 1), vertex(1, 1), vertex(1, 1), segment(0, 1, 2, 1)});
    widget.displayPile(five.get());
    EXPECT_EQ(widget.sizeHint(), QSize(144, 120));
    for (int i = 0; i < five->getElementCount(); ++i)
        EXPECT_EQ(five->getElement(i)->getPosition(), i);
    // The widget is a member of the fixture and outlives the pile, which dies with this test body,
    // so it has to let go of it first.
    widget.clearDisplay();
}

TEST_F(PileTest, DraggingFromAVertexGluesItToTheRowItReaches)
{
    struct Case {
        const char* name;
        QPoint from, to;
        bool glued;
    };
    // Rows are the corner at y = 12, the side at 36 and the other vertex at 60. The third case
    // starts on the last row and ends above the pile, where the release counts for the first row.
    const Case cases[] = {
        {"vertex dot to segment centre", {72, 12}, {72, 36}, true},
        {"segment centre to vertex dot", {72, 36}, {72, 12}, true},
        {"vertex dot to 30 px above the pile: the first row", {72, 36 + 24}, {72, -30}, true},
        {"vertex dot, released in the same row", {72, 12}, {90, 14}, false},
    };
    for (const Case& c : cases) {
        auto* corner = vertex(1, 1);
        DSegment* side = segment(0, 1, 2, 1);
        auto* other = vertex(1, 1);
        auto pile = pileOf({corner, side, other});
        // The drawing keeps the shapes and holders of earlier cases, so the count is compared with
        // its value just before the drag.
        const int before = holderCount();
        drag(*pile, c.from, c.to);
        EXPECT_EQ(holderCount() - before, c.glued ? 1 : 0) << c.name;
        EXPECT_EQ(pile->getConnectorCount(), c.glued ? 1 : 0) << c.name;
        EXPECT_FALSE(pile->isDragLineShown()) << c.name;
        if (c.glued) {
            EXPECT_TRUE(lastHolder()->isSelected()) << c.name;
            DPileConnector* connector = pile->getConnector(0);
            // Some cases drag upwards, yet the connector's ends must be sorted by row and not by
            // the direction of the drag.
            EXPECT_LE(connector->getTopElement()->getPosition(), connector->getBottomElement()->getPosition())
                << c.name << ": the top end is the upper row";
        }
    }
}

TEST_F(PileTest, TheGlueFitsTheTargetKind)
{
    auto* v = vertex(1, 1);
    DSegment* side = segment(0, 1, 2, 1);
    auto* w = vertex(1, 1);
    auto pile = pileOf({v, side, w});
    // The row under the release decides the holder: y = 36 is the segment and gives a point on a
    // segment, y = 60 is the vertex w and gives a vertex attached to a vertex.
    drag(*pile, {72, 12}, {72, 36});
    EXPECT_NE(dynamic_cast<DOnSegmentCH*>(lastHolder()), nullptr);
    drag(*pile, {72, 12}, {72, 60});
    EXPECT_NE(dynamic_cast<DAttachedVertexCH*>(lastHolder()), nullptr);
}

TEST_F(PileTest, SideChannelsAtBothEndsMakeNothing)
{
    auto* a = new DVertex(1, 1);
    auto* b = new DVertex(3, 1);
    auto* c = new DVertex(3, 3);
    auto* triangle = new DTriangle(a, b, c);
    drawing->addShape(triangle);
    // It lies on the same point as a but is a corner of another triangle, so both rows have side
    // channels beside their dots.
    auto* d = new DVertex(1, 1);
    auto* triangle2 = new DTriangle(d, new DVertex(-1, 1), new DVertex(-1, -1));
    drawing->addShape(triangle2);
    auto pile = pileOf({a, d});
    ASSERT_NE(pile->getElement(0)->getLeft(), nullptr);
    const int before = holderCount();
    // From the left channel of the first row to the right channel of the second: side against
    // side, with no vertex to glue.
    drag(*pile, {20, 12}, {124, 36});
    EXPECT_EQ(holderCount(), before);
    // From the vertex dot to the other row's left stub: on that side.
    drag(*pile, {72, 12}, {20, 36});
    EXPECT_EQ(holderCount(), before + 1);
    EXPECT_NE(dynamic_cast<DOnSegmentCH*>(lastHolder()), nullptr);
}

TEST_F(PileTest, PressingARowSelectsItsShapeAndShiftExtends)
{
    auto* v = vertex(1, 1);
    DSegment* side = segment(0, 1, 2, 1);
    auto pile = pileOf({v, side});
    drag(*pile, {73, 13}, {73, 13});
    EXPECT_TRUE(v->isInSelection());
    EXPECT_EQ(drawing->getSelectedShapes()->getCount(), 1);
    // The press is 12 pixels left of the dot and still hits the segment's row. Extending keeps v
    // selected beside it.
    drag(*pile, {60, 36}, {60, 36}, true);
    EXPECT_TRUE(v->isInSelection());
    EXPECT_TRUE(side->isInSelection());
    // This press does not extend, so hitting v would have dropped the side from the selection;
    // that it is still selected shows the miss.
    drag(*pile, {72, 12 + 7}, {72, 12 + 7});
    EXPECT_TRUE(side->isInSelection()) << "a press 7 pixels off the dot hits nothing";
}

TEST_F(PileTest, ConnectorsArePressedAlongTheirLength)
{
    auto* v = vertex(1, 1);
    DSegment* side = segment(0, 1, 2, 1);
    auto* w = vertex(1, 1);
    auto* holder = hold(new DAttachedVertexCH(w, v, true));
    auto pile = pileOf({v, side, w}, {holder});
    ASSERT_EQ(pile->getConnectorCount(), 1);
    DPileConnector* c = pile->getConnector(0);
    struct Probe {
        int x, y;
        bool hit;
    };
    // The connector runs from row 0 to row 2, along x = 72 from y = 12 to 60. Four pixels to
    // either side still hit and five do not, and the points five pixels beyond either end, y = 7
    // and y = 65, miss too.
    const Probe probes[] = {{72, 20, true},  {76, 36, true},  {68, 60, true},
                            {77, 36, false}, {72, 65, false}, {72, 7, false}};
    for (const Probe& p : probes)
        EXPECT_EQ(c->ownsPoint(p.x, p.y), p.hit) << p.x << "," << p.y;
    // Two pixels beside the line and ten above the last dot, so the connector takes the press and
    // not a row.
    drag(*pile, {70, 50}, {70, 50});
    EXPECT_TRUE(holder->isSelected());
}

TEST_F(PileTest, ANewConnectorDraggedUpwardsIsPressedLikeOneDraggedDown)
{
    auto* v = vertex(1, 1);
    DSegment* side = segment(0, 1, 2, 1);
    auto* w = vertex(1, 1);
    auto pile = pileOf({v, side, w});
    drag(*pile, {72, 60}, {72, 12});
    ASSERT_EQ(pile->getConnectorCount(), 1);
    DPileConnector* c = pile->getConnector(0);
    // Both points lie between the rows' dots at 12 and 60. With the ends left in the order of the
    // drag, 60 before 12, a test for lying between them would fail.
    EXPECT_TRUE(c->ownsPoint(72, 24));
    EXPECT_TRUE(c->ownsPoint(72, 50));
}

TEST_F(PileTest, TheFloaterIgnoresPressesWithoutAPile)
{
    const int before = holderCount();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(72, 12), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(72, 36), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    // sendEvent delivers at once, without an event loop, so the results can be checked right after
    // it.
    QCoreApplication::sendEvent(&widget, &press);
    QCoreApplication::sendEvent(&widget, &release);
    EXPECT_EQ(holderCount(), before);
    EXPECT_EQ(widget.getPile(), nullptr);
}

TEST_F(PileTest, LanesSeparateOverlappingConnectorsOnOneChannel)
{
    auto* a = vertex(1, 1);
    auto* b = vertex(1, 1);
    auto* c = vertex(1, 1);
    auto* h1 = hold(new DAttachedVertexCH(a, c, true));
    auto* h2 = hold(new DAttachedVertexCH(b, c, true));
    auto pile = pileOf({a, b, c}, {h1, h2});
    // Routing again on a finished pile must give the same lanes and not push the connectors
    // further out.
    pile->routeConnectors();
    ASSERT_EQ(pile->getConnectorCount(), 2);
    EXPECT_EQ(pile->getConnector(0)->getOffset(), 0);
    EXPECT_EQ(pile->getConnector(1)->getOffset(), 1);
    // The point is 6 pixels from the straight line, beyond the 4 that still count as a hit, so
    // only a connector drawn in lane 1 can own it.
    EXPECT_TRUE(pile->getConnector(1)->ownsPoint(72 - 6, 40)) << "lane 1 lies 6 pixels left";
}

// The pile lays its lanes out itself, when it is built and when a drag adds a
// connector: a table of piles of one channel, with the lanes expected. A
// connector in its own lane is pressed there, not on the straight line it
// would share with the others.
TEST_F(PileTest, LanesAreLaidOutAtBuildAndAfterADrag)
{
    auto* a = vertex(1, 1);
    auto* b = vertex(1, 1);
    auto* c = vertex(1, 1);
    auto* d = vertex(1, 1);
    struct Case {
        const char* name;
        std::initializer_list<DConstraintHolder*> holders;
        std::vector<int> lanes;
    };
    // A connector takes the first lane that is free over its rows. In the last case a-c, a-d and
    // b-d all cover the stretch from b to c, so each needs its own lane; a-b and c-d share no row
    // and both stay in lane 0.
    const Case cases[] = {
        {"one connector keeps the straight lane", {hold(new DAttachedVertexCH(a, b, true))}, {0}},
        {"rows a-c and b-c overlap",
         {hold(new DAttachedVertexCH(a, c, true)), hold(new DAttachedVertexCH(b, c, true))},
         {0, 1}},
        {"rows a-b and c-d do not overlap",
         {hold(new DAttachedVertexCH(a, b, true)), hold(new DAttachedVertexCH(c, d, true))},
         {0, 0}},
        {"three over row b",
         {hold(new DAttachedVertexCH(a, c, true)), hold(new DAttachedVertexCH(a, d, true)),
          hold(new DAttachedVertexCH(b, d, true))},
         {0, 1, 2}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The drawing holds the holders of the whole table, but the pile is given only those of
        // this case, so the others take up no lane.
        auto pile = pileOf({a, b, c, d}, k.holders);
        ASSERT_EQ(pile->getConnectorCount(), int(k.lanes.size()));
        for (int i = 0; i < pile->getConnectorCount(); ++i)
            EXPECT_EQ(pile->getConnector(i)->getOffset(), k.lanes[size_t(i)]) << "connector " << i;
    }

    // A drag from a's dot to c's dot over the straight a-d connector: the new
    // one takes lane 1 (6 pixels left), where a press selects it.
    auto pile = pileOf({a, b, c, d}, {hold(new DAttachedVertexCH(a, d, true))});
    drag(*pile, {72, 12}, {72, 60});
    ASSERT_EQ(pile->getConnectorCount(), 2);
    EXPECT_EQ(pile->getConnector(1)->getOffset(), 1);
    DConstraintHolder* made = lastHolder();
    // A drag leaves its new holder selected, so the selection is cleared first; otherwise the
    // check after the press would prove nothing.
    drawing->unselectAll(false);
    // At the height of row b, but in lane 1: the new connector must take the press, and the a-d
    // connector in the straight lane must stay unselected.
    drag(*pile, {72 - 6, 36}, {72 - 6, 36});
    EXPECT_TRUE(made->isSelected());
    EXPECT_FALSE(pile->getConnector(0)->getHolder()->isSelected());
}
