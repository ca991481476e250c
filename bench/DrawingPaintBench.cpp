// Painting an idle drawing of 200 shapes (segments, circles, triangles and
// labelled holders over grid and axes): the repaint of the cached picture,
// beside a plain drawPixmap of a picture of the same size measured in the
// same run, and the re-render after a change (a vertex moved: the picture is
// painted again from the model).
#include "bench/BenchSupport.h"
#include "drawing/editor/DDrawingEnvironment.h"
#include "drawing/model/DCircle.h"
#include "drawing/model/DLengthHolders.h"
#include "drawing/model/DSegment.h"
#include "drawing/model/DTriangle.h"
#include "drawing/model/DVertex.h"
#include "mathmodel/DVariable.h"

#include <benchmark/benchmark.h>

#include <QPixmap>
#include <memory>

namespace {

const QPoint kBasepoint(10, 10 + 720);

std::unique_ptr<DDrawingEnvironment> makeDrawing()
{
    auto drawing = std::make_unique<DDrawingEnvironment>();
    drawing->setSize(640, 480);
    drawing->setShowGrid(true);
    drawing->setShowAxes(true);
    for (int i = 0; i < 200; ++i) {
        const double x = -10 + (i % 20);
        const double y = -8 + (i / 20) * 1.6;
        switch (i % 4) {
        case 0: {
            auto* s = new DSegment(new DVertex(x, y), new DVertex(x + 0.8, y + 0.5));
            drawing->addShape(s);
            auto* d = new DDistanceCH(s->getStart(), s->getEnd());
            drawing->addConstraintHolder(d);
            d->generateLabel(drawing.get());
            break;
        }
        case 1:
            drawing->addShape(new DCircle(new DVertex(x + 0.4, y + 0.4), new DVariable(0.35, false)));
            break;
        case 2:
            drawing->addShape(
                new DTriangle(new DVertex(x, y), new DVertex(x + 0.8, y), new DVertex(x + 0.4, y + 0.7)));
            break;
        default: drawing->addShape(new DVertex(x + 0.4, y + 0.4)); break;
        }
    }
    return drawing;
}

struct PaintSetup {
    PaintSetup() : canvas(1000, 800), drawing(makeDrawing())
    {
        drawing->computeLayout(canvas.g.get());
        drawing->setBasepoint(kBasepoint);
        drawing->draw(canvas.g.get()); // the first paint builds the picture
    }
    benchsupport::Canvas canvas;
    std::unique_ptr<DDrawingEnvironment> drawing;
};

void BM_DrawingIdleRepaint(benchmark::State& state)
{
    PaintSetup s;
    for (auto _ : state) {
        s.drawing->draw(s.canvas.g.get());
        benchmark::ClobberMemory();
    }
    state.SetLabel("200 shapes, cached picture");
}
BENCHMARK(BM_DrawingIdleRepaint)->Unit(benchmark::kMillisecond);

// Baseline: the cost of putting a picture of the drawing's size on the page.
void BM_DrawingIdleRepaintBaseline_DrawPixmap(benchmark::State& state)
{
    PaintSetup s;
    const QPixmap picture = s.drawing->getPicture();
    for (auto _ : state) {
        s.canvas.painter->drawPixmap(QPoint(10, 10), picture);
        benchmark::ClobberMemory();
    }
    state.SetLabel(QString("%1x%2 drawPixmap").arg(picture.width()).arg(picture.height()).toStdString());
}
BENCHMARK(BM_DrawingIdleRepaintBaseline_DrawPixmap)->Unit(benchmark::kMillisecond);

void BM_DrawingRerenderAfterChange(benchmark::State& state)
{
    PaintSetup s;
    auto* v = static_cast<DVertex*>(s.drawing->getShapes()->getItem(3));
    double dx = 0.01;
    for (auto _ : state) {
        v->displaceTo(DPoint(v->getTheXValue() + dx, v->getTheYValue()));
        dx = -dx;
        s.drawing->refresh(false); // the change marks the picture stale
        s.drawing->draw(s.canvas.g.get());
        benchmark::ClobberMemory();
    }
    state.SetLabel("one vertex moved, picture painted again");
}
BENCHMARK(BM_DrawingRerenderAfterChange)->Unit(benchmark::kMillisecond);

} // namespace
