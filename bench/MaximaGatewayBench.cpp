// Round trips through the Maxima gateway as a calculation makes them: the
// tree goes to the engine thread, is written, sent, answered, parsed, and the
// answer comes back to the GUI thread. Beside it, in the same run, the raw
// socket client of MaximaBench.cpp gives the baseline. Also the time from
// opening the engine to ready (seven start-up commands and the rule file).
// Skipped when maxima is not on PATH.
#include "BenchSupport.h"

#include "calculation/maxima/GMaximaGateway.h"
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

// One computation on the engine thread, waited for on the GUI thread.
bool roundTrip(GMaximaGateway* gateway, ScriptNode* tree)
{
    GEvaluator* evaluator = gateway->getEvaluator();
    QEventLoop loop;
    bool answered = false;
    QMetaObject::invokeMethod(
        evaluator,
        [evaluator, tree, &loop, &answered] {
            ScriptNode::preventCleanUp();
            try {
                answered = evaluator->doComputation(tree) != nullptr;
            } catch (...) {}
            ScriptNode::enableCleanUp();
            QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    loop.exec();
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

void BM_MaximaGatewayRoundTrip(benchmark::State& state, ScriptNode* (*request)())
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
        if (!gateway) {
            state.SkipWithError("the gateway did not open");
        } else {
            ScriptNode* tree = request();
            tree->validate();
            int sinceSweep = 0;
            for (auto _ : state) {
                if (!roundTrip(gateway.get(), tree)) {
                    state.SkipWithError("no answer");
                    break;
                }
                // Answers pile up in the arena as in a session; sweep now and then.
                if (++sinceSweep == 200) {
                    state.PauseTiming();
                    ScriptNode::cleanUp();
                    sinceSweep = 0;
                    state.ResumeTiming();
                }
            }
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
    for (auto _ : state) {
        std::unique_ptr<GMaximaGateway> gateway = openGateway();
        state.PauseTiming();
        if (!gateway) {
            state.SkipWithError("the gateway did not open");
            break;
        }
        gateway->close();
        state.ResumeTiming();
    }
    ScriptNode::shutDown();
}

} // namespace

BENCHMARK_CAPTURE(BM_MaximaGatewayRoundTrip, one_plus_one, &onePlusOne)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MaximaGatewayRoundTrip, integrate, &integralOfX2SinX)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MaximaGatewayStartToReady)->Unit(benchmark::kMillisecond)->Iterations(3);
