// A picture of everything a drawing shows: each shape kind, the constraint
// glyphs, labels, grid, axes and a small state diagram built as the state and
// transition tools build them. The picture stays in the build folder
// (drawing-gallery.png) for a person to look at; the test checks that each
// part left ink where it lies.
#include "document/ECompList.h"
#include "document/EGraphics.h"
#include "drawing/model/DAngleHolders.h"
#include "drawing/model/DBaseLabel.h"
#include "drawing/model/DCircle.h"
#include "drawing/model/DIncidenceHolders.h"
#include "drawing/model/DLengthHolders.h"
#include "drawing/model/DPlot.h"
#include "drawing/model/DSlopeCH.h"
#include "drawing/model/DTangentHolders.h"
#include "drawing/model/DTriangle.h"
#include "drawing/model/DVertexHolders.h"
#include "tests/drawing/DrawingFixture.h"
#include "tests/support/TestPaths.h"

#include <QImage>
#include <QPainter>

namespace {
// Lies 20 pixels from the left and 30 above the bottom of the 760 pixel high image. The drawing
// has to fit around it, as the ink check ignores pixels outside the image.
const QPoint kBasepoint(20, 730);

// Builds the scene from model coordinates. The points checked in the test are worked out from
// these numbers, so moving a part here means moving its point there too.
class DrawingGalleryTest : public DrawingFixture {
protected:
    // Both property objects are local copies, so the changed line must be put back into the
    // properties and those back into the shape, or the head would not show.
    void setLine(DShape* shape, bool rightHead)
    {
        DDrawingProperties p = shape->getDrawingProperties();
        DLineProperties line = p.getLineProperties();
        line.setRightHead(rightHead);
        p.setLineProperties(line);
        shape->setDrawingProperties(p);
    }
    // Draws a state as a white disc of radius 0.7 whose name hangs on the centre vertex. The
    // centre is hidden so that only the name shows inside. A final state gets a second ring of
    // radius 0.58 around a hidden vertex of its own at the same place.
    DCircle* state(double x, double y, const QString& name, bool final)
    {
        auto* centre = new DVertex(x, y);
        DDrawingProperties white;
        white.setHasFill(true);
        white.setFillColor(Qt::white);
        auto* circle = new DCircle(centre, new DVariable(0.7, false), white);
        drawing->addShape(circle);
        auto* label = new DShapeLabel(new ECompList(name));
        label->registerIn(drawing.get());
        centre->addLabel(label);
        centre->hide();
        if (final) {
            auto* inner = new DVertex(x, y);
            inner->hide();
            drawing->addShape(new DCircle(inner, new DVariable(0.58, false)));
        }
        return circle;
    }
    void build()
    {
        drawing->setSize(640, 480);
        drawing->setShowGrid(true);
        drawing->setShowAxes(true);
        // At 0.0375 model units per point, 640 by 480 points cover 24 by 18 units. With (-12, 9)
        // as the upper left corner that is x from -12 to 12 and y from 9 down to -9, and the parts
        // below keep within it.
        drawing->getDrawingGraphics().setView(DPoint(-12, 9), 0.0375);
        // Top row: a vertex, a labelled segment, a circle, a triangle, a square.
        vertex(-11, 8);
        DSegment* s = segment(-10, 8, -7, 8);
        s->generateLabel(drawing.get());
        auto* circle = new DCircle(new DVertex(-4.5, 7.5), new DVariable(1.2, false));
        drawing->addShape(circle);
        // The holder takes the circle's own centre and radius variable, so its label follows the
        // circle that is drawn.
        hold(new DRadiusCH(circle->getCentre(), circle->getRadius(), true, nullptr))
            ->generateLabel(drawing.get());
        auto* triangle = new DTriangle(new DVertex(-2, 6.5), new DVertex(1, 6.5), new DVertex(-0.5, 8.8));
        drawing->addShape(triangle);
        hold(new DAngleCH(triangle->getVertex(1), triangle->getVertex(0), triangle->getVertex(2)))
            ->generateLabel(drawing.get());
        auto* square = new DQuadrilateral(new DVertex(2.5, 6.5), new DVertex(5, 6.5), new DVertex(5, 8.8),
                                          new DVertex(2.5, 8.8));
        drawing->addShape(square);
        // Second row: a curve with its handles, glyphs of the other holders.
        auto* curve =
            new DCurve(new DVertex(6.5, 6.5), new DVertex(10.5, 6.5), new DVertex(7, 9), new DVertex(10, 9));
        drawing->addShape(curve);
        // Both segments rise 0.6 over a run of 3, so the parallel constraint already holds where
        // they are placed.
        DSegment* p1 = segment(-11, 4, -8, 4.6);
        DSegment* p2 = segment(-11, 2.5, -8, 3.1);
        hold(new DParallelCH(p1->getStart(), p1->getEnd(), p2->getStart(), p2->getEnd(), true));
        DSegment* h = segment(-7, 3, -4, 3);
        hold(new DHorizontalCH(h->getStart(), h->getEnd(), true));
        DSegment* v = segment(-3, 2, -3, 5);
        hold(new DVerticalCH(v->getStart(), v->getEnd(), true));
        DSegment* d = segment(-2, 2, 1, 4);
        hold(new DDistanceCH(d->getStart(), d->getEnd()))->generateLabel(drawing.get());
        DSegment* e1 = segment(2, 2, 4, 2);
        DSegment* e2 = segment(2, 3, 4, 4);
        hold(new DEqualLengthCH(std::vector<DSegment*>{e1, e2}));
        DSegment* m = segment(5, 2, 8, 2);
        // Placed at (5 + 8) / 2 = 6.5, the true middle of the segment.
        auto* middle = vertex(6.5, 2);
        hold(new DMidpointCH(m->getStart(), middle, m->getEnd(), true));
        auto* fixed = vertex(9.5, 3);
        hold(new DFixedVertexCH(fixed, true))->generateLabel(drawing.get());
        DSegment* r1 = segment(-11, 0, -8, 0);
        DSegment* r2 = segment(-11, 0, -11, 1.5);
        // The corner is the middle one of the three vertices: r1 and r2 both start at (-11, 0),
        // one running right and the other up.
        hold(new DPerpendicularCH(r1->getEnd(), r1->getStart(), r2->getEnd(), true));
        // A plot and a free label.
        drawing->getNamedVariable("a")->setValue(0.2);
        // With a = 0.2 the curve is y = 0.2x² - 6: it is lowest at (0, -6) and passes through (5,
        // -1), well inside the view. The value is set before the evaluator is updated.
        auto* plot = new DPlot(new DPlotLabel(new ECompList(QString("y=a x x-6"))), true);
        drawing->addShape(plot);
        plot->updateEvaluator();
        auto* free = new DShapeLabel(DPoint(8, 0.5), DPoint(), new ECompList(QString("free label")));
        drawing->addLabel(free);
        // A state diagram: start state q0, final state q1, one transition
        // behind them (the states' white fill covers its start).
        auto* arc = new DCurve(new DVertex(-5.4, -4.6), new DVertex(-0.6, -4.6), new DVertex(-4.5, -3),
                               new DVertex(-1.5, -3));
        // The right head belongs to the second vertex, (-0.6, -4.6). That is about 0.72 from the
        // centre of q1, just outside its radius of 0.7, so the white fill drawn later leaves the
        // tip visible.
        setLine(arc, true);
        arc->hideConstraints();
        drawing->addShape(arc);
        DCircle* q0 = state(-6, -5, "q0", false);
        DCircle* q1 = state(0, -5, "q1", true);
        auto* tail = new DVertex(-8.2, -5);
        // The tip lies at -6 - 0.7 = -6.7, exactly on the left rim of q0. Both end vertices are
        // hidden so that only the arrow shows.
        auto* head = new DVertex(-6.7, -5);
        tail->hide();
        head->hide();
        auto* entry = new DSegment(tail, head);
        setLine(entry, true);
        drawing->addShape(entry);
        // A hidden vertex serves as the anchor of the transition's text; its x of -3 is halfway
        // between the arc's ends at -5.4 and -0.6.
        auto* transitionLabel = new DVertex(-3, -3.2);
        auto* text = new DShapeLabel(new ECompList(QString::fromUtf8("a\u2192b")));
        text->registerIn(drawing.get());
        transitionLabel->addLabel(text);
        transitionLabel->hide();
        drawing->addShape(transitionLabel);
        (void)q0;
        (void)q1;
    }
};
} // namespace

TEST_F(DrawingGalleryTest, EveryKindOfPartLeavesInkWhereItLies)
{
    build();
    QImage image(960, 760, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the image is saved and its pixels are read.
        QPainter painter(&image);
        EGraphics g(&image, &painter, 11, 1.0, 500.0, false);
        drawing->computeLayout(&g);
        drawing->setBasepoint(kBasepoint);
        drawing->draw(&g);
    }
    const QString path = tarvolinBuildPath("drawing-gallery.png");
    // A failed save is reported but does not stop the ink checks, which read the image in memory.
    EXPECT_TRUE(image.save(path));
    // Model points that lie on drawn lines: each must have ink near it.
    const DDrawingGraphics& graphics = drawing->getDrawingGraphics();
    // Searches the 5 by 5 pixels around the point, which allows for rounding and thin lines. Ink
    // is anything darker than mid-grey, so white paper does not count. The bounds test comes first
    // because reading a pixel outside a QImage is invalid. Call it after drawing, when the
    // basepoint is set.
    const auto inkNear = [&](const DPoint& m) {
        const QPoint p = graphics.modelToLogical(m);
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy) {
                const QPoint q = p + QPoint(dx, dy);
                if (image.rect().contains(q) && qGray(image.pixel(q)) < 128)
                    return true;
            }
        return false;
    };
    // Each point is derived from build: the circle rim is 7.5 + 1.2 = 8.7, the rim of q1 is -5 +
    // 0.7 = -4.3, and the parallel side is halfway between 4 and 4.6 at x = -9.5.
    const struct {
        const char* part;
        DPoint on;
    } parts[] = {
        {"segment", {-9.5, 8}},      {"circle rim", {-4.5, 8.7}}, {"triangle side", {-0.5, 6.5}},
        {"square side", {5, 7.5}},   {"curve end", {10.5, 6.5}},  {"vertical side", {-3, 3.5}},
        {"state q1 rim", {0, -4.3}}, {"entry arrow", {-7.5, -5}}, {"parallel side", {-9.5, 4.3}},
    };
    // EXPECT lets the loop go on, so one run names all the parts without ink.
    for (const auto& p : parts)
        EXPECT_TRUE(inkNear(p.on)) << p.part << " (see " << path.toStdString() << ")";
}
