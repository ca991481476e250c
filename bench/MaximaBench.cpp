// Round trips to a real Maxima through the project's session, each iteration
// beside one of a raw socket client (MaximaRawClient.h) on a second Maxima,
// the two in turn and first by turns, so that a loaded machine slows both
// alike; the processor time of each is counted too. And the start of a
// session to its first prompt beside the raw start, and a plot drawn by the
// confined gnuplot. Skipped when maxima (or gnuplot) is not on PATH.
#include "BenchSupport.h"
#include "MaximaRawClient.h"

#include "calculation/maxima/MaximaGnuplot.h"
#include "calculation/maxima/MaximaSession.h"
#include "calculation/maxima/confinement/MaximaConfinement.h"
#include "calculation/maxima/confinement/MaximaOwnNetwork.h"
#include "calculation/maxima/confinement/MaximaPrograms.h"
#include "calculation/maxima/confinement/MaximaSessionFolders.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include <fcntl.h>
#include <unistd.h>

using maximabench::RawMaxima;
using maximabench::Samples;

namespace {

bool haveMaxima()
{
    return !QStandardPaths::findExecutable("maxima").isEmpty();
}

// The session's times are the benchmark's; the raw client's and the
// difference of the medians are counters on the same line. Requests come as
// a calculation's do, one after another; where held, the session is held
// after each, as the engine holds it once it has nothing more to ask, and
// the time and processor time of that hold, which falls in the idle spell,
// are counters apart (the request pays for the hold's release).
void BM_MaximaSessionBesideRaw(benchmark::State& state, const char* request, bool held)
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
    Samples holdTimes;
    Samples holdCpu;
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
        if (held) {
            const auto c3 = maximabench::processCpuTime();
            const auto t3 = Samples::Clock::now();
            session.hold();
            holdTimes.add(Samples::Clock::now() - t3);
            holdCpu.add(maximabench::processCpuTime() - c3);
        }
    }
    if (!session.isRunning()) {
        state.SkipWithError(("the session ended: " + session.error().toStdString()).c_str());
        return;
    }
    rawCpu.report(state, "raw_cpu_ms");
    sessionCpu.report(state, "session_cpu_ms");
    if (held) {
        holdTimes.report(state, "hold_median_ms");
        holdCpu.report(state, "hold_cpu_ms");
    }
    rawTimes.report(state, "raw_median_ms");
    sessionTimes.report(state, "session_median_ms");
    state.counters["added_median_ms"] = sessionTimes.median() - rawTimes.median();
}

// A dead editor's folder of that many files in the temporary folder, as a
// session's folder is laid out: its mark names a process number no process
// can have, so that the next start's sweep takes it.
bool makeDeadFolder(const QString& parent, int files)
{
    static int made = 0;
    const QString folder = parent + QStringLiteral("/tarvolin-maxima-dead%1").arg(++made);
    QFile pidMax(QStringLiteral("/proc/sys/kernel/pid_max"));
    QFile boot(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    if (!QDir().mkpath(folder + QStringLiteral("/work")) || !pidMax.open(QIODevice::ReadOnly)
        || !boot.open(QIODevice::ReadOnly))
        return false;
    QFile mark(folder + QStringLiteral("/editor"));
    if (!mark.open(QIODevice::WriteOnly))
        return false;
    mark.write(QByteArray::number(pidMax.readAll().trimmed().toLongLong() + 1) + " 1 "
               + boot.readAll().trimmed());
    mark.close();
    const QByteArray work = QFile::encodeName(folder + QStringLiteral("/work"));
    const int at = ::open(work.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (at < 0)
        return false;
    bool written = true;
    for (int i = 0; i < files && written; ++i) {
        const int file =
            ::openat(at, std::to_string(i).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        written = file >= 0;
        if (written)
            ::close(file);
    }
    ::close(at);
    return written;
}

// The start of a session to its first prompt, beside a raw start; with a dead
// editor's folder of range(0) files made before each start (not timed).
void BM_MaximaSessionStart(benchmark::State& state)
{
    if (!haveMaxima()) {
        state.SkipWithError("maxima is not installed");
        return;
    }
    benchsupport::ensureInlineModel();
    // The sweep looks in a temporary folder of the benchmark's own.
    QTemporaryDir temporary;
    const QByteArray savedTemporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    const int deadFiles = int(state.range(0));
    Samples rawTimes;
    for (auto _ : state) {
        if (deadFiles > 0 && !makeDeadFolder(temporary.path(), deadFiles)) {
            state.SkipWithError("no dead folder could be made");
            break;
        }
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
        // The sweep begun beside the start ends before the next one.
        MaximaSessionFolders::waitForSweeps();
        rawTimes.add(t1 - t0);
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    }
    rawTimes.report(state, "raw_start_median_ms");
    if (savedTemporary.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTemporary);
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

// A process Maxima starts signals a process of its own group (signal 0:
// only asked) so many times, and tells the time of one.
const char* const kSignalling = R"(import os, sys, time
count = int(sys.argv[1])
child = os.fork()
if child == 0:
    while True:
        time.sleep(60)
begun = time.perf_counter_ns()
for _ in range(count):
    os.kill(child, 0)
took = time.perf_counter_ns() - begun
os.kill(child, 9)
os.waitpid(child, 0)
print(took // count)
)";

// The time of one signal as the probe tells it, run by Maxima in that
// session; 0 where it could not be run.
double nanosecondsPerSignal(MaximaSession& session, const QString& loader, int count)
{
    QFile probe(session.folderHere() + QStringLiteral("/signalling.py"));
    if (!probe.open(QIODevice::WriteOnly) || probe.write(kSignalling) < 0)
        return 0;
    probe.close();
    const std::string folder = session.folder().toStdString();
    session.request("system(\"" + loader.toStdString() + " /usr/bin/python3 " + folder + "/signalling.py "
                        + std::to_string(count) + " > " + folder + "/signalling.out\")$",
                    60000);
    QFile told(session.folderHere() + QStringLiteral("/signalling.out"));
    return told.open(QIODevice::ReadOnly) ? told.readAll().trimmed().toDouble() : 0;
}

// A signal to a process of its own group from a Maxima in the machine's
// network on a kernel taken as having Landlock 5, which its keeper answers,
// beside the same from a Maxima whose signals go straight to the kernel (in
// its own network, or, where there is none, in the machine's on a kernel
// whose Landlock scopes signals), the two in turn.
void BM_MaximaSignalThroughKeeper(benchmark::State& state)
{
    QFile python(QStringLiteral("/usr/bin/python3"));
    const QString loader =
        python.open(QIODevice::ReadOnly) ? MaximaPrograms::elfInterpreter(python.read(64 * 1024)) : QString();
    const int kernel = MaximaConfinement::kernelAbi();
    const bool ownNetwork = MaximaOwnNetwork::available();
    if (!haveMaxima() || loader.isEmpty() || kernel < 5 || (!ownNetwork && kernel < 6)) {
        state.SkipWithError("needs maxima, python3, Landlock 5 and either a network of Maxima's own or "
                            "Landlock 6");
        return;
    }
    benchsupport::ensureInlineModel();
    MaximaSession direct;
    MaximaSession throughKeeper;
    const bool directStarted = direct.start("maxima", 60000);
    MaximaOwnNetwork::setProbe([] { return false; });
    MaximaConfinement::setAbiProbe([] { return 5; });
    const bool keeperStarted = throughKeeper.start("maxima", 60000);
    MaximaConfinement::setAbiProbe(nullptr);
    MaximaOwnNetwork::setProbe(nullptr);
    if (!directStarted || !keeperStarted) {
        const std::string why =
            "session start failed: " + (directStarted ? throughKeeper.error() : direct.error()).toStdString();
        state.SkipWithError(why.c_str());
        return;
    }
    constexpr int kSignals = 2000;
    Samples directTimes;
    Samples keeperTimes;
    for (auto _ : state) {
        const double straight = nanosecondsPerSignal(direct, loader, kSignals);
        const double kept = nanosecondsPerSignal(throughKeeper, loader, kSignals);
        if (straight <= 0 || kept <= 0) {
            state.SkipWithError("the signalling probe did not run");
            return;
        }
        directTimes.add(std::chrono::nanoseconds(static_cast<long long>(straight)));
        keeperTimes.add(std::chrono::nanoseconds(static_cast<long long>(kept)));
        state.SetIterationTime(kept * 1e-9);
    }
    directTimes.report(state, "direct_median_ms");
    keeperTimes.report(state, "keeper_median_ms");
    state.counters["added_median_ms"] = keeperTimes.median() - directTimes.median();
}

} // namespace

BENCHMARK(BM_MaximaSignalThroughKeeper)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(10);
BENCHMARK(BM_MaximaGnuplotPlot)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK_CAPTURE(BM_MaximaSessionBesideRaw, one_plus_one, "1+1;", false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MaximaSessionBesideRaw, one_plus_one_held, "1+1;", true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MaximaSessionBesideRaw, integrate, "integrate(x^2*sin(x),x);", false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MaximaSessionStart)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
// With a dead folder of 300,000 files present at each start.
BENCHMARK(BM_MaximaSessionStart)->Arg(300000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
