// Speed of the numeric evaluators on the two constraint formulas that drawings
// solve most: the squared distance of two points and the angle between two
// segments. Each benchmark reports the time per evaluated node ("per_node", in
// seconds; the goal is below 10 ns), and the hand-written formula beside it is
// the baseline that shows the price of the tree.
#include "mathmodel/DVariable.h"
#include "mathmodel/MathEvaluator.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

struct Drawing {
    DVariable x1{0.5}, y1{1.5}, x2{3.25}, y2{-0.75}, x3{1.0}, y3{2.0}, x4{-2.5}, y4{4.0};
    double distance = 2.0;
    double angle = 0.7;
};

int nodeCount(const MathEvaluator* node)
{
    int n = 1;
    for (const MathEvaluator* c = node->getFirstChild(); c; c = c->getNextSibling())
        n += nodeCount(c);
    return n;
}

// (x1 - x2)^2 + (y1 - y2)^2 - d^2
MathEvaluator* squaredDistance(Drawing& d)
{
    return MNSubtract(
        MNAdd(MNSquare(MNSubtract(MN(&d.x1), MN(&d.x2))), MNSquare(MNSubtract(MN(&d.y1), MN(&d.y2)))),
        MNSquare(MR(&d.distance)));
}

// (u × v) cos a - (u · v) sin a, with u = p2 - p1 and v = p4 - p3: zero when the
// segments meet at the angle a.
MathEvaluator* angleBetween(Drawing& d)
{
    auto ux = [&] { return MNSubtract(MN(&d.x2), MN(&d.x1)); };
    auto uy = [&] { return MNSubtract(MN(&d.y2), MN(&d.y1)); };
    auto vx = [&] { return MNSubtract(MN(&d.x4), MN(&d.x3)); };
    auto vy = [&] { return MNSubtract(MN(&d.y4), MN(&d.y3)); };
    MathEvaluator* cross = MNSubtract(MNTimes(ux(), vy()), MNTimes(uy(), vx()));
    MathEvaluator* dot = MNAdd(MNTimes(ux(), vx()), MNTimes(uy(), vy()));
    return MNSubtract(MNTimes(cross, MNFunction("cos", MR(&d.angle))),
                      MNTimes(dot, MNFunction("sin", MR(&d.angle))));
}

void reportPerNode(benchmark::State& state, int nodes)
{
    state.counters["nodes"] = nodes;
    state.counters["per_node"] = benchmark::Counter(nodes, benchmark::Counter::kIsIterationInvariantRate
                                                               | benchmark::Counter::kInvert);
}

void BM_EvaluateSquaredDistance(benchmark::State& state)
{
    Drawing d;
    std::unique_ptr<MathEvaluator> tree(squaredDistance(d));
    for (auto _ : state)
        benchmark::DoNotOptimize(tree->evaluate());
    reportPerNode(state, nodeCount(tree.get()));
}
BENCHMARK(BM_EvaluateSquaredDistance);

void BM_EvaluateAngleConstraint(benchmark::State& state)
{
    Drawing d;
    std::unique_ptr<MathEvaluator> tree(angleBetween(d));
    for (auto _ : state)
        benchmark::DoNotOptimize(tree->evaluate());
    reportPerNode(state, nodeCount(tree.get()));
}
BENCHMARK(BM_EvaluateAngleConstraint);

// The solver's Jacobian row: every partial derivative, each evaluated once.
void BM_EvaluateAngleGradient(benchmark::State& state)
{
    Drawing d;
    std::unique_ptr<MathEvaluator> tree(angleBetween(d));
    std::vector<std::unique_ptr<MathEvaluator>> gradient;
    int nodes = 0;
    for (DVariable* v : {&d.x1, &d.y1, &d.x2, &d.y2, &d.x3, &d.y3, &d.x4, &d.y4}) {
        gradient.emplace_back(tree->partialDerivative(v));
        nodes += nodeCount(gradient.back().get());
    }
    for (auto _ : state)
        for (auto& g : gradient)
            benchmark::DoNotOptimize(g->evaluate());
    reportPerNode(state, nodes);
}
BENCHMARK(BM_EvaluateAngleGradient);

void BM_DifferentiateSquaredDistance(benchmark::State& state)
{
    Drawing d;
    std::unique_ptr<MathEvaluator> tree(squaredDistance(d));
    for (auto _ : state) {
        std::unique_ptr<MathEvaluator> dx(tree->partialDerivative(&d.x1));
        benchmark::DoNotOptimize(dx.get());
    }
    reportPerNode(state, nodeCount(tree.get()));
}
BENCHMARK(BM_DifferentiateSquaredDistance);

void BM_DifferentiateAngleConstraint(benchmark::State& state)
{
    Drawing d;
    std::unique_ptr<MathEvaluator> tree(angleBetween(d));
    for (auto _ : state) {
        std::unique_ptr<MathEvaluator> dx(tree->partialDerivative(&d.x1));
        benchmark::DoNotOptimize(dx.get());
    }
    reportPerNode(state, nodeCount(tree.get()));
}
BENCHMARK(BM_DifferentiateAngleConstraint);

// Baselines: the same formulas written out by hand over the same variables.
void BM_BaselineSquaredDistance(benchmark::State& state)
{
    Drawing d;
    for (auto _ : state) {
        benchmark::DoNotOptimize(&d);
        double dx = d.x1.getValue() - d.x2.getValue(), dy = d.y1.getValue() - d.y2.getValue();
        benchmark::DoNotOptimize(dx * dx + dy * dy - d.distance * d.distance);
    }
}
BENCHMARK(BM_BaselineSquaredDistance);

void BM_BaselineAngleConstraint(benchmark::State& state)
{
    Drawing d;
    for (auto _ : state) {
        benchmark::DoNotOptimize(&d);
        double ux = d.x2.getValue() - d.x1.getValue(), uy = d.y2.getValue() - d.y1.getValue();
        double vx = d.x4.getValue() - d.x3.getValue(), vy = d.y4.getValue() - d.y3.getValue();
        benchmark::DoNotOptimize((ux * vy - uy * vx) * std::cos(d.angle)
                                 - (ux * vx + uy * vy) * std::sin(d.angle));
    }
}
BENCHMARK(BM_BaselineAngleConstraint);

} // namespace
