// Round trips through the Maxima gateway as a calculation makes them: the
// tree goes to the engine thread, is written, sent, answered, parsed, and the
// answer comes back to the GUI thread. Each iteration runs beside one of the
// raw socket client (MaximaRawClient.h) on a second Maxima, sending the same
// text; the time the engine thread spends inside the computation is counted
// apart, so the rest is the two thread hand-offs. Also the time from opening
// the engine to ready (seven start-up commands and the rule file) beside a
// raw start. Skipped when maxima is not on PATH.
#include "BenchSupport.h"
#include "MaximaRawClient.h"

#include "calculation/maxima/GMaximaGateway.h"
#include "calculation/maxima/MathMaximaMaker.h"
#include "mathmodel/GEvaluator.h"
#include "mathmodel/ScriptExponentObject.h"
#include "mathmodel/ScriptFunctionObject.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptProductObject.h"
#include "mathmodel/ScriptSumObject.h"
#include "mathmodel/ScriptSymbolObject.h"

#include <QEventLoop>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

using maximabench::RawMaxima;
using maximabench::Samples;

namespace {

bool maximaInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("maxima")).isEmpty();
}

// The user's settings stay untouched; the rule file is the installed one.
void privateSettings()
{
    static QTemporaryDir folder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
}

// Opens a gateway and runs the event loop until Maxima is ready.
std::unique_ptr<GMaximaGateway> openGateway()
{
    auto gateway = std::make_unique<GMaximaGateway>();
    gateway->setPlotSize(800, 600);
    if (!gateway->open(nullptr))
        return nullptr;
    QEventLoop loop;
    QObject::connect(gateway.get(), &GGateway::engineReady, &loop, &QEventLoop::quit);
    QObject::connect(gateway.get(), &GGateway::engineLost, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    if (!gateway->isOpen())
        loop.exec();
    if (!gateway->isOpen())
        return nullptr;
    return gateway;
}

// One computation on the engine thread, waited for on the GUI thread; the
// time spent inside the computation goes to inside.
bool roundTrip(GMaximaGateway* gateway, ScriptNode* tree, Samples::Clock::duration* inside = nullptr)
{
    GEvaluator* evaluator = gateway->getEvaluator();
    QEventLoop loop;
    bool answered = false;
    Samples::Clock::duration spent{};
    QMetaObject::invokeMethod(
        evaluator,
        [evaluator, tree, &loop, &answered, &spent] {
            const auto start = Samples::Clock::now();
            ScriptNode::preventCleanUp();
            try {
                answered = evaluator->doComputation(tree) != nullptr;
            } catch (...) {}
            ScriptNode::enableCleanUp();
            spent = Samples::Clock::now() - start;
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    loop.exec();
    if (inside)
        *inside = spent;
    return answered;
}

ScriptNode* onePlusOne()
{
    return new ScriptSumObject(std::vector<ScriptNode*>{new ScriptNumberObject(std::string("1")),
                                                        new ScriptNumberObject(std::string("1"))});
}

ScriptNode* integralOfX2SinX()
{
    auto* x = new ScriptSymbolObject(std::string("x"));
    ScriptNode* integrand = new ScriptProductObject(std::vector<ScriptNode*>{
        new ScriptExponentObject(x, new ScriptNumberObject(std::string("2"))),
        new ScriptFunctionObject(new ScriptSymbolObject(std::string("sin")), x->clone())});
    return new ScriptFunctionObject(new ScriptSymbolObject(std::string("integrate")),
                                    std::vector<ScriptNode*>{integrand, x->clone()});
}

// The gateway's times are the benchmark's; the raw client's, the engine
// thread's share and the medians' difference are counters on the same line.
void BM_MaximaGatewayBesideRaw(benchmark::State& state, ScriptNode* (*request)())
{
    if (!maximaInstalled()) {
        state.SkipWithError("maxima is not installed");
        return;
    }
    benchsupport::ensureInlineModel();
    privateSettings();
    RawMaxima raw;
    if (!raw.start()) {
        state.SkipWithError("raw start failed");
        return;
    }
    ScriptNode::init();
    {
        std::unique_ptr<GMaximaGateway> gateway = openGateway();
        if (!gateway) {
            state.SkipWithError("the gateway did not open");
        } else {
            ScriptNode* tree = request();
            tree->validate();
            // The raw client sends what the gateway writes.
            const std::string line = MathMaximaMaker::write(tree, true) + ";\n";
            Samples rawTimes;
            Samples gatewayTimes;
            Samples engineThreadTimes;
            int sinceSweep = 0;
            for (auto _ : state) {
                const auto t0 = Samples::Clock::now();
                benchmark::DoNotOptimize(raw.roundTrip(line));
                const auto t1 = Samples::Clock::now();
                Samples::Clock::duration inside{};
                if (!roundTrip(gateway.get(), tree, &inside)) {
                    state.SkipWithError("no answer");
                    break;
                }
                const auto t2 = Samples::Clock::now();
                rawTimes.add(t1 - t0);
                gatewayTimes.add(t2 - t1);
                engineThreadTimes.add(inside);
                state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
                // Answers pile up in the arena as in a session; sweep now and then.
                if (++sinceSweep == 200) {
                    ScriptNode::cleanUp();
                    sinceSweep = 0;
                }
            }
            rawTimes.report(state, "raw_median_ms");
            gatewayTimes.report(state, "gateway_median_ms");
            engineThreadTimes.report(state, "engine_thread_median_ms");
            state.counters["added_median_ms"] = gatewayTimes.median() - rawTimes.median();
            gateway->close();
        }
    }
    ScriptNode::shutDown();
}

void BM_MaximaGatewayStartToReady(benchmark::State& state)
{
    if (!maximaInstalled()) {
        state.SkipWithError("maxima is not installed");
        return;
    }
    benchsupport::ensureInlineModel();
    privateSettings();
    ScriptNode::init();
    Samples rawTimes;
    for (auto _ : state) {
        const auto t0 = Samples::Clock::now();
        {
            RawMaxima raw;
            benchmark::DoNotOptimize(raw.start());
        }
        const auto t1 = Samples::Clock::now();
        std::unique_ptr<GMaximaGateway> gateway = openGateway();
        const auto t2 = Samples::Clock::now();
        if (!gateway) {
            state.SkipWithError("the gateway did not open");
            break;
        }
        gateway->close();
        rawTimes.add(t1 - t0);
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    }
    rawTimes.report(state, "raw_start_median_ms");
    ScriptNode::shutDown();
}

} // namespace

BENCHMARK_CAPTURE(BM_MaximaGatewayBesideRaw, one_plus_one, &onePlusOne)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MaximaGatewayBesideRaw, integrate, &integralOfX2SinX)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MaximaGatewayStartToReady)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
