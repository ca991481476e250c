// Round trips to a real Maxima through the project's session, each iteration
// beside one of a raw socket client (MaximaRawClient.h) on a second Maxima,
// the two in turn and first by turns, so that a loaded machine slows both
// alike; the processor time of each is counted too. And the start of a
// session to its first prompt beside the raw start, and a plot drawn by the
// confined gnuplot. Skipped when maxima (or gnuplot) is not on PATH.
#include "BenchSupport.h"
#include "MaximaRawClient.h"

#include "calculation/maxima/MaximaGnuplot.h"
#include "calculation/maxima/MaximaPrograms.h"
#include "calculation/maxima/MaximaSession.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <string>

using maximabench::RawMaxima;
using maximabench::Samples;

namespace {

bool haveMaxima()
{
    return !QStandardPaths::findExecutable("maxima").isEmpty();
}

// The session's times are the benchmark's; the raw client's and the
// difference of the medians are counters on the same line.
void BM_MaximaSessionBesideRaw(benchmark::State& state, const char* request)
{
    if (!haveMaxima()) {
        state.SkipWithError("maxima is not installed");
        return;
    }
    benchsupport::ensureInlineModel();
    RawMaxima raw;
    MaximaSession session;
    if (!raw.start()) {
        state.SkipWithError("raw start failed");
        return;
    }
    if (!session.start("maxima", 60000) || session.request("display2d : false;", 30000).text.empty()) {
        state.SkipWithError("session start failed");
        return;
    }
    const std::string line = std::string(request) + "\n";
    Samples rawTimes;
    Samples sessionTimes;
    Samples rawCpu;
    Samples sessionCpu;
    bool rawFirst = true;
    for (auto _ : state) {
        auto timeRaw = [&] {
            const auto t0 = Samples::Clock::now();
            const auto c0 = maximabench::processCpuTime();
            benchmark::DoNotOptimize(raw.roundTrip(line));
            rawCpu.add(maximabench::processCpuTime() - c0);
            rawTimes.add(Samples::Clock::now() - t0);
        };
        if (rawFirst)
            timeRaw();
        const auto t1 = Samples::Clock::now();
        const auto c1 = maximabench::processCpuTime();
        benchmark::DoNotOptimize(session.request(request, 30000));
        sessionCpu.add(maximabench::processCpuTime() - c1);
        const auto t2 = Samples::Clock::now();
        if (!rawFirst)
            timeRaw();
        rawFirst = !rawFirst;
        sessionTimes.add(t2 - t1);
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    }
    rawCpu.report(state, "raw_cpu_ms");
    sessionCpu.report(state, "session_cpu_ms");
    rawTimes.report(state, "raw_median_ms");
    sessionTimes.report(state, "session_median_ms");
    state.counters["added_median_ms"] = sessionTimes.median() - rawTimes.median();
}

void BM_MaximaSessionStart(benchmark::State& state)
{
    if (!haveMaxima()) {
        state.SkipWithError("maxima is not installed");
        return;
    }
    benchsupport::ensureInlineModel();
    Samples rawTimes;
    for (auto _ : state) {
        const auto t0 = Samples::Clock::now();
        {
            RawMaxima raw;
            benchmark::DoNotOptimize(raw.start());
        }
        const auto t1 = Samples::Clock::now();
        MaximaSession session;
        benchmark::DoNotOptimize(session.start("maxima", 60000));
        const auto t2 = Samples::Clock::now();
        session.stop();
        rawTimes.add(t1 - t0);
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    }
    rawTimes.report(state, "raw_start_median_ms");
}

// A small plot as Maxima's commands ask for it, drawn by gnuplot confined as
// a document's plot is, from its start to its end.
void BM_MaximaGnuplotPlot(benchmark::State& state)
{
    if (MaximaPrograms::forGnuplot().executable.isEmpty()) {
        state.SkipWithError("gnuplot is not installed");
        return;
    }
    QTemporaryDir folder;
    QFile commands(folder.filePath(QStringLiteral("plot.gnuplot")));
    if (!folder.isValid() || !commands.open(QIODevice::WriteOnly)) {
        state.SkipWithError("no folder to plot in");
        return;
    }
    commands.write("set term png size 400, 300\nset xrange [-5:5]\nplot sin(x)*exp(-x/4) title 'f'\n");
    commands.close();
    const QString picture = folder.filePath(QStringLiteral("plot.png"));
    for (auto _ : state) {
        const QString message =
            MaximaGnuplot::draw(commands.fileName(), picture, folder.path(), 60000, nullptr);
        if (!message.isEmpty()) {
            state.SkipWithError(message.toStdString().c_str());
            return;
        }
    }
}

} // namespace

BENCHMARK(BM_MaximaGnuplotPlot)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK_CAPTURE(BM_MaximaSessionBesideRaw, one_plus_one, "1+1;")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MaximaSessionBesideRaw, integrate, "integrate(x^2*sin(x),x);")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MaximaSessionStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
