// Round trips through the Maxima gateway as a calculation makes them: the
// calculation is posted to the gateway, its request goes to the engine
// thread, is evaluated, written, sent, answered and parsed, and the finished
// calculation comes back to the GUI thread. Each iteration runs beside one of
// the raw socket client (MaximaRawClient.h) on a second Maxima given the same
// start-up lines, sending the same text, first by turns; and beside one
// computation handed to the engine thread directly, whose time inside the
// engine thread is counted apart: the rest is the two thread hand-offs. The
// processor time of the gateway's request and of the raw one are counted
// too. Also the time from opening the engine to ready (seven start-up
// commands and the rule file) beside a raw start. Skipped when maxima is not
// on PATH.
#include "BenchSupport.h"
#include "MaximaRawClient.h"

#include "calculation/GRuleSet.h"
#include "calculation/MathCalculation.h"
#include "calculation/maxima/GMaximaGateway.h"
#include "calculation/maxima/MathMaximaMaker.h"
#include "math/ECalculationPlaceholder.h"
#include "mathmodel/GEvaluator.h"
#include "mathmodel/ScriptCalculationObject.h"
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

// The request a rule's template makes: the expression to hand to the engine.
MathCalculation* calculationOf(ScriptNode* tree)
{
    ScriptNode* request = new ScriptCalculationObject(tree->clone());
    request->validate();
    return new MathCalculation(request, ECalculationPlaceholder::Handle());
}

// One calculation posted as a rule command posts it, waited for until the
// gateway has taken its result on the GUI thread.
bool calculate(GMaximaGateway* gateway, ScriptNode* tree)
{
    QEventLoop loop;
    // Queued after the gateway's own connection, so it comes after the
    // gateway has taken the result.
    QObject::connect(gateway->getEvaluator(), &GEvaluator::evaluationDone, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    QTimer::singleShot(30000, &loop, [&loop] { loop.exit(1); });
    gateway->postEvaluation(calculationOf(tree));
    return loop.exec() == 0;
}

// Evaluates one calculation the calculation's way on the engine thread and
// tells whether Maxima's answer came back as its result.
bool calculationAnswers(GMaximaGateway* gateway, ScriptNode* tree)
{
    GEvaluator* evaluator = gateway->getEvaluator();
    std::unique_ptr<MathCalculation> calc(calculationOf(tree));
    QEventLoop loop;
    QMetaObject::invokeMethod(
        evaluator,
        [evaluator, &calc, &loop] {
            MathCalculation::evaluateIn(*evaluator, calc.get());
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    loop.exec();
    return calc->getResult() && calc->getError().isEmpty();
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

// The iterations over an open gateway; the gateway's times are the
// benchmark's, the raw client's, the engine thread's share and the medians'
// difference are counters on the same line.
void timeBesideRaw(benchmark::State& state, GMaximaGateway* gateway, RawMaxima& raw, ScriptNode* tree)
{
    // The raw client sends what the gateway writes.
    const std::string line = MathMaximaMaker::write(tree, true) + ";\n";
    if (!calculationAnswers(gateway, tree)) {
        state.SkipWithError("the calculation got no answer");
        return;
    }
    Samples rawTimes;
    Samples gatewayTimes;
    Samples engineThreadTimes;
    Samples rawCpu;
    Samples gatewayCpu;
    int sinceSweep = 0;
    bool rawFirst = true;
    for (auto _ : state) {
        auto timeRaw = [&] {
            const auto t0 = Samples::Clock::now();
            const auto c0 = maximabench::processCpuTime();
            benchmark::DoNotOptimize(raw.roundTrip(line));
            rawCpu.add(maximabench::processCpuTime() - c0);
            rawTimes.add(Samples::Clock::now() - t0);
            // The gateway's Maxima answers each request twice (the posted
            // calculation and the engine thread's own); the raw one does too,
            // so both carry the same history of answers.
            benchmark::DoNotOptimize(raw.roundTrip(line));
        };
        if (rawFirst)
            timeRaw();
        const auto t1 = Samples::Clock::now();
        const auto c1 = maximabench::processCpuTime();
        if (!calculate(gateway, tree)) {
            state.SkipWithError("no answer in time");
            break;
        }
        gatewayCpu.add(maximabench::processCpuTime() - c1);
        const auto t2 = Samples::Clock::now();
        Samples::Clock::duration inside{};
        if (!roundTrip(gateway, tree, &inside)) {
            state.SkipWithError("no answer");
            break;
        }
        if (!rawFirst)
            timeRaw();
        rawFirst = !rawFirst;
        gatewayTimes.add(t2 - t1);
        engineThreadTimes.add(inside);
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
        // Answers pile up in the arena as in a session; sweep now and then.
        if (++sinceSweep == 200) {
            ScriptNode::cleanUp();
            sinceSweep = 0;
        }
    }
    rawCpu.report(state, "raw_cpu_ms");
    gatewayCpu.report(state, "gateway_cpu_ms");
    rawTimes.report(state, "raw_median_ms");
    gatewayTimes.report(state, "gateway_median_ms");
    engineThreadTimes.report(state, "engine_thread_median_ms");
    state.counters["added_median_ms"] = gatewayTimes.median() - rawTimes.median();
}

void BM_MaximaGatewayBesideRaw(benchmark::State& state, ScriptNode* (*request)())
{
    if (!maximaInstalled()) {
        state.SkipWithError("maxima is not installed");
        return;
    }
    benchsupport::ensureInlineModel();
    privateSettings();
    ScriptNode::init();
    {
        std::unique_ptr<GMaximaGateway> gateway = openGateway();
        RawMaxima raw;
        if (!gateway) {
            state.SkipWithError("the gateway did not open");
        } else if (!raw.start(GRuleSet::getInstance()->startupCommands)) {
            state.SkipWithError("raw start failed");
        } else {
            ScriptNode* tree = request();
            tree->validate();
            timeBesideRaw(state, gateway.get(), raw, tree);
        }
        if (gateway)
            gateway->close();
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
