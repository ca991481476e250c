// Speed of a drag: a chain of segments (first vertex fixed, every other
// segment of fixed length, the others one equal-length group, angle holders
// at every fourth joint) whose last vertex is dragged by 200 one-pixel moves
// at 72 dpi. Reported: the set-up of the solver, median and 95th percentile
// of one solver run, the frame (run and repaint of the drawing), and the
// worst equation error after any move. The baseline, measured in the same
// run on an identical drawing, takes the same Newton steps but solves them
// through dense normal equations of the same matrix.
#include "bench/BenchSupport.h"
#include "drawing/editor/DDrawingEnvironment.h"
#include "drawing/model/DAngleHolders.h"
#include "drawing/model/DLengthHolders.h"
#include "drawing/model/DPlotBuilder.h"
#include "drawing/model/DPlotData.h"
#include "drawing/model/DSegment.h"
#include "drawing/model/DVarUndo.h"
#include "drawing/model/DVertex.h"
#include "drawing/model/DVertexHolders.h"
#include "drawing/model/DVertexModel.h"
#include "mathmodel/MathEvaluator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millis(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Chain {
    std::unique_ptr<DDrawingEnvironment> drawing = std::make_unique<DDrawingEnvironment>();
    std::vector<DVertex*> vertices;
};

// k segments along a half circle, so the chain has slack to follow the mouse.
Chain makeChain(int k)
{
    Chain c;
    const double radius = 3.0;
    for (int i = 0; i <= k; ++i) {
        const double t = M_PI * i / k;
        c.vertices.push_back(new DVertex(radius * std::cos(t), radius * std::sin(t)));
    }
    std::vector<DSegment*> group;
    for (int i = 0; i < k; ++i) {
        auto* s = new DSegment(c.vertices[size_t(i)], c.vertices[size_t(i + 1)]);
        c.drawing->addShape(s);
        if (i % 2 == 0)
            c.drawing->addConstraintHolder(new DDistanceCH(s));
        else
            group.push_back(s);
    }
    if (group.size() > 1)
        c.drawing->addConstraintHolder(new DEqualLengthCH(group));
    for (int i = 4; i < k; i += 4)
        c.drawing->addConstraintHolder(
            new DAngleCH(c.vertices[size_t(i - 1)], c.vertices[size_t(i)], c.vertices[size_t(i + 1)]));
    c.drawing->addConstraintHolder(new DFixedVertexCH(c.vertices[0], true));
    return c;
}

struct DragFigures {
    double setup = 0;
    std::vector<double> runs;
    std::vector<double> frames;
    double worstError = 0;
    int unknowns = 0;
};

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[size_t(std::min<double>(v.size() - 1, std::floor(p * (v.size() - 1) + 0.5)))];
}

DragFigures drag(int k, DVertexModel::Solve solve, benchsupport::Canvas& canvas)
{
    Chain c = makeChain(k);
    DDrawingEnvironment* d = c.drawing.get();
    d->computeLayout(canvas.g.get());
    d->setBasepoint(QPoint(10, 20 - d->getAscent()));
    const double pixel = d->getDrawingGraphics().logicalToModel(1);
    DVertex* end = c.vertices.back();
    DPoint mouse = end->getPoint();

    DragFigures f;
    auto start = Clock::now();
    DVertexModel model(d, mouse);
    model.setSolve(solve);
    model.addVertex(end, true, true, false);
    model.setUpModel();
    f.setup = millis(Clock::now() - start);
    f.unknowns = model.getUnknownCount();
    for (int move = 0; move < 200; ++move) {
        mouse = mouse + DPoint(-pixel, 0.3 * pixel);
        start = Clock::now();
        model.runModel(mouse);
        const auto ran = Clock::now();
        // The tracker's change notification: the picture is painted anew.
        d->markChanged(true);
        d->draw(canvas.g.get());
        const auto painted = Clock::now();
        f.runs.push_back(millis(ran - start));
        f.frames.push_back(millis(painted - start));
        const double error = model.maxEquationError();
        f.worstError = std::isfinite(error) ? std::max(f.worstError, error) : INFINITY;
    }
    model.removeTemporaries();
    std::unique_ptr<DSet<DVarUndo*>> records(model.takeUndoRecords());
    for (DVarUndo* r : *records)
        delete r;
    return f;
}

void BM_DragChain(benchmark::State& state)
{
    benchsupport::Canvas canvas(600, 400);
    const int k = int(state.range(0)) / 2;
    DragFigures ours, base;
    for (auto _ : state) {
        ours = drag(k, DVertexModel::Solve::kExactOrMinimumNorm, canvas);
        base = drag(k, DVertexModel::Solve::kDenseNormalEquations, canvas);
    }
    state.counters["unknowns"] = ours.unknowns;
    state.counters["setup_ms"] = ours.setup;
    state.counters["run_med_ms"] = percentile(ours.runs, 0.5);
    state.counters["run_p95_ms"] = percentile(ours.runs, 0.95);
    state.counters["frame_med_ms"] = percentile(ours.frames, 0.5);
    state.counters["frame_p95_ms"] = percentile(ours.frames, 0.95);
    state.counters["max_g"] = ours.worstError;
    state.counters["base_run_med_ms"] = percentile(base.runs, 0.5);
    state.counters["base_run_p95_ms"] = percentile(base.runs, 0.95);
    state.counters["base_max_g"] = base.worstError;
    state.counters["run_vs_base"] = percentile(ours.runs, 0.5) / std::max(1e-9, percentile(base.runs, 0.5));
}

BENCHMARK(BM_DragChain)->Arg(30)->Arg(60)->Arg(150)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// One line and one circle traced over the default view of a new drawing; the
// baseline samples the same expression on a 320 x 240 pixel raster, the
// brute-force way to find its zero set.
void BM_TraceLineAndCircle(benchmark::State& state)
{
    DDrawingGraphics graphics;
    graphics.setArea(QPoint(0, 0), 320, 240);
    DVariable x, y;
    std::unique_ptr<MathEvaluator> line(MNSubtract(MN(&y), MN(&x)));
    std::unique_ptr<MathEvaluator> circle(
        MNSubtract(MNAdd(MNSquare(MN(&x)), MNSquare(MN(&y))), MNConstant(1)));
    double traced = 0, raster = 0;
    int count = 0;
    for (auto _ : state) {
        for (MathEvaluator* e : {line.get(), circle.get()}) {
            auto start = Clock::now();
            DPlotFunction f(&x, &y, e);
            DPlotBuilder builder(graphics, f, DPlotBuilder::kDefaultResolution);
            for (DPlotData* d : builder.makePlots())
                delete d;
            traced += millis(Clock::now() - start);
            start = Clock::now();
            double sum = 0, value = 0;
            for (int py = 0; py < 240; ++py)
                for (int px = 0; px < 320; ++px) {
                    const DPoint p = graphics.logicalToModel(QPoint(px, py));
                    f.eval(p.x, p.y, &value);
                    sum += value;
                }
            benchmark::DoNotOptimize(sum);
            raster += millis(Clock::now() - start);
            ++count;
        }
    }
    state.counters["trace_ms_per_curve"] = traced / count;
    state.counters["base_raster_ms_per_curve"] = raster / count;
}

BENCHMARK(BM_TraceLineAndCircle)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace
