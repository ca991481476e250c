// The frame of a vertex drag as the user feels it: the tracker receives a
// one-pixel mouse move, the drag solver runs and the drawing is painted
// again offscreen. A chain with 60 unknowns (first vertex fixed, fixed
// lengths, an equal-length group, angles) is dragged by its last vertex 200
// times. Printed beside it, measured in the same run: an Armadillo
// pseudo-inverse of a matrix of the same size, the dense step a naive solver
// would take on every move.
#include "bench/BenchSupport.h"
#include "drawing/editor/DDrawingEnvironment.h"
#include "drawing/editor/DVertexTracker.h"
#include "drawing/model/DAngleHolders.h"
#include "drawing/model/DLengthHolders.h"
#include "drawing/model/DSegment.h"
#include "drawing/model/DVertex.h"
#include "drawing/model/DVertexHolders.h"
#include "drawing/model/DVertexModel.h"

#include <armadillo>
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

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[size_t(std::min<double>(double(v.size() - 1), std::floor(p * double(v.size() - 1) + 0.5)))];
}

// k segments along a half circle; with the first vertex fixed the k free
// vertices give 2k unknowns.
std::vector<DVertex*> buildChain(DDrawingEnvironment* d, int k)
{
    std::vector<DVertex*> vertices;
    for (int i = 0; i <= k; ++i) {
        const double t = M_PI * i / k;
        vertices.push_back(new DVertex(3.0 * std::cos(t), 3.0 * std::sin(t)));
    }
    std::vector<DSegment*> group;
    for (int i = 0; i < k; ++i) {
        auto* s = new DSegment(vertices[size_t(i)], vertices[size_t(i + 1)]);
        d->addShape(s);
        if (i % 2 == 0)
            d->addConstraintHolder(new DDistanceCH(s));
        else
            group.push_back(s);
    }
    d->addConstraintHolder(new DEqualLengthCH(group));
    for (int i = 4; i < k; i += 4)
        d->addConstraintHolder(
            new DAngleCH(vertices[size_t(i - 1)], vertices[size_t(i)], vertices[size_t(i + 1)]));
    d->addConstraintHolder(new DFixedVertexCH(vertices[0], true));
    return vertices;
}

void BM_DragFrame(benchmark::State& state)
{
    benchsupport::Canvas canvas(600, 400);
    const int unknowns = int(state.range(0));
    std::vector<double> frames, pinvs;
    double worst = 0;
    int solved = 0;
    for (auto _ : state) {
        DDrawingEnvironment drawing;
        std::vector<DVertex*> chain = buildChain(&drawing, unknowns / 2);
        drawing.computeLayout(canvas.g.get());
        drawing.setBasepoint(QPoint(10, 20 - drawing.getAscent()));
        drawing.draw(canvas.g.get());
        QPoint mouse = drawing.getDrawingGraphics().modelToLogical(chain.back()->getPoint());
        DVertexTracker tracker(&drawing, nullptr, mouse);
        solved = tracker.getModel()->getUnknownCount();
        tracker.continueTracking(mouse);
        arma::mat a = arma::randu<arma::mat>(arma::uword(unknowns), arma::uword(unknowns));
        for (int move = 0; move < 200; ++move) {
            mouse += QPoint(-1, move % 3 == 0 ? 1 : 0);
            auto start = Clock::now();
            tracker.continueTracking(mouse);
            drawing.draw(canvas.g.get());
            frames.push_back(millis(Clock::now() - start));
            const double g = tracker.getModel()->maxEquationError();
            worst = std::isfinite(g) ? std::max(worst, g) : INFINITY;
            start = Clock::now();
            arma::mat inverse = arma::pinv(a);
            benchmark::DoNotOptimize(inverse.memptr());
            pinvs.push_back(millis(Clock::now() - start));
            a(0, 0) += 1e-3;
        }
        tracker.endTracking(mouse);
    }
    state.counters["unknowns"] = solved;
    state.counters["frame_med_ms"] = percentile(frames, 0.5);
    state.counters["frame_p99_ms"] = percentile(frames, 0.99);
    state.counters["base_pinv_med_ms"] = percentile(pinvs, 0.5);
    state.counters["base_pinv_p99_ms"] = percentile(pinvs, 0.99);
    state.counters["max_g"] = worst;
}

BENCHMARK(BM_DragFrame)->Arg(60)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
