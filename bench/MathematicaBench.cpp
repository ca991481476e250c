// The Mathematica back-end against the fake kernel in echo mode, each beside
// its baseline in the same run: 1+1 through the whole gateway (queued to the
// worker, written, read back, handed to the GUI thread) against the same
// exchange on a bare PipeLink; and a 100,000-node tree written and read back
// by the evaluator against the same framed bytes sent raw over a pipe.
#include "calculation/MathCalculation.h"
#include "calculation/mathematica/GMMAEvaluator.h"
#include "calculation/mathematica/LinkRecorder.h"
#include "calculation/mathematica/MathematicaGateway.h"
#include "calculation/mathematica/MathematicaMaker.h"
#include "calculation/mathematica/PipeLink.h"
#include "math/ECalculationPlaceholder.h"
#include "mathmodel/ScriptCalculationObject.h"
#include "mathmodel/ScriptExponentObject.h"
#include "mathmodel/ScriptListObject.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptSumObject.h"
#include "mathmodel/ScriptSymbolObject.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>

#include <benchmark/benchmark.h>

namespace {

// Creates the one application object of the process on first use and never deletes it, so
// benchmarks can call this in whatever order they run. The offscreen platform must be chosen
// before QApplication is constructed, since that is when Qt reads the variable.
void ensureApp()
{
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication keeps a reference to argc and the argv pointers for as long as it lives, so
        // these have to be static and not locals of this call.
        static int argc = 1;
        static char name[] = "tarvolin_bench";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        // A default-constructed QSettings finds its store by these two names; the gateway
        // benchmark writes to that store and clears it afterwards.
        QCoreApplication::setOrganizationName("Quennel Software");
        QCoreApplication::setApplicationName("TarvolinBench");
    }
}

// Needs the application object, because applicationDirPath() depends on it; haveKernel() therefore
// calls ensureApp() first.
QString fakeKernel()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath("tarvolin_fake_kernel");
}

// Each benchmark calls this first and returns at once on false, as the state has then already been
// marked as skipped.
bool haveKernel(benchmark::State& state)
{
    ensureApp();
    // Child processes inherit this environment, so both variables are removed before a kernel is
    // started.
    qunsetenv("TARVOLIN_FAKE_KERNEL_LOG");
    qunsetenv("TARVOLIN_FAKE_KERNEL_SCRIPT");
    if (QFileInfo(fakeKernel()).isExecutable())
        return true;
    state.SkipWithError("the fake kernel is not built beside the benchmarks");
    return false;
}

// Baseline: one request and its answer with nothing but the link's own
// operations.
void BM_MathematicaOnePlusOneBarePipeLink(benchmark::State& state)
{
    if (!haveKernel(state))
        return;
    PipeLink::Options options;
    options.program = fakeKernel();
    PipeLink link(options);
    if (!link.open()) {
        state.SkipWithError("the fake kernel did not start");
        return;
    }
    for (auto _ : state) {
        link.putFunction("Plus", 2);
        link.putInteger("1");
        link.putInteger("1");
        link.endPacket();
        int count = 0;
        std::string head, a, b;
        // The reads follow the order of the expression: packet, argument count, head, then the two
        // arguments. An echoed Plus with 2 arguments comes back as "Plus", "1", "1" and not as the
        // sum, hence two number reads. The chain stops at the first read that fails.
        if (link.nextPacket() != 3 || !link.getArgCount(&count) || !link.getSymbol(&head)
            || !link.getNumberText(&a) || !link.getNumberText(&b)) {
            state.SkipWithError("the exchange failed");
            break;
        }
        benchmark::DoNotOptimize(count);
    }
    link.close();
}
BENCHMARK(BM_MathematicaOnePlusOneBarePipeLink)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The whole way of a calculation: posted on the GUI thread, queued to the
// worker, written by the writer, answered, read by the reader and handed back
// to the GUI thread.
void BM_MathematicaOnePlusOneThroughTheGateway(benchmark::State& state)
{
    if (!haveKernel(state))
        return;
    QSettings().setValue("math/kernelPath", fakeKernel());
    MathematicaGateway::registerEngine();
    GGateway::setEngine("Mathematica");
    GGateway* gateway = GGateway::getInstance();
    bool ready = false;
    QObject::connect(gateway, &GGateway::engineReady, [&] { ready = true; });
    if (!gateway || !gateway->open(nullptr)) {
        state.SkipWithError(
            "the gateway did not open (is Calculation/mathematica.kxs beside the benchmarks?)");
        GGateway::setEngine("None");
        return;
    }
    // The ready signal is delivered while events are processed, so the loop has to pump them. It
    // also ends if the gateway closes before it is ready. The kernel's start stays outside the
    // timed loop.
    while (!ready && gateway->isOpen())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    for (auto _ : state) {
        ScriptNode* request = new ScriptCalculationObject(new ScriptSumObject(
            {new ScriptNumberObject(std::string("1")), new ScriptNumberObject(std::string("1"))}));
        request->validate();
        gateway->postEvaluation(new MathCalculation(request, ECalculationPlaceholder::Handle()));
        // Without WaitForMoreEvents the call returns as soon as no event is left, so this polls
        // without sleeping and adds no wait of its own to the measured time.
        while (gateway->pendingCalculations() > 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        state.PauseTiming();
        ScriptNode::cleanUp();
        state.ResumeTiming();
    }
    GGateway::setEngine("None");
    // Removes every setting stored under the benchmark's application name, not just the kernel
    // path.
    QSettings().clear();
}
BENCHMARK(BM_MathematicaOnePlusOneThroughTheGateway)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A list of 33,333 squares: 1 + 3 x 33,333 = 100,000 nodes.
ScriptNode* bigTree()
{
    // Item i is x^i, from x^0 to x^33332, so the exponents vary from one to five digits. Nodes are
    // created here, so callers initialise ScriptNode first.
    std::vector<ScriptNode*> items;
    for (int i = 0; i < 33333; ++i)
        items.push_back(new ScriptExponentObject(new ScriptSymbolObject(std::string("x")),
                                                 new ScriptNumberObject(std::to_string(i))));
    return new ScriptListObject(items);
}

void BM_MathematicaHundredThousandNodesWrittenAndRead(benchmark::State& state)
{
    if (!haveKernel(state))
        return;
    // An earlier benchmark may have left the nodes active or shut them down; the check covers
    // both.
    if (!ScriptNode::isActive())
        ScriptNode::init();
    GMMAEvaluator::Settings settings;
    settings.kernelPath = fakeKernel();
    GMMAEvaluator evaluator(nullptr, settings, nullptr);
    evaluator.openLink();
    if (!evaluator.hasLink()) {
        state.SkipWithError("the fake kernel did not start");
        return;
    }
    // One tree serves all iterations and must outlive the cleanUp() call in each of them; it is
    // released only after the loop.
    ScriptNode* tree = bigTree();
    tree->validate();
    for (auto _ : state) {
        ScriptNode* answer = evaluator.doComputation(tree);
        benchmark::DoNotOptimize(answer);
        state.PauseTiming();
        ScriptNode::cleanUp();
        state.ResumeTiming();
    }
    evaluator.closeLink();
    tree->free();
    ScriptNode::shutDown();
}
BENCHMARK(BM_MathematicaHundredThousandNodesWrittenAndRead)->Unit(benchmark::kMillisecond);

// Baseline: the very frame the writer makes for that tree, written to the
// kernel and its echo read back whole, with no writer and no reader.
void BM_MathematicaHundredThousandNodesRawPipe(benchmark::State& state)
{
    if (!haveKernel(state))
        return;
    if (!ScriptNode::isActive())
        ScriptNode::init();
    LinkRecorder recorder;
    std::string failure;
    // A link with no process behind it, which just keeps the bytes it is told to send. sendBytes()
    // replaces what it held, so the frame must arrive in a single call.
    struct Frame : FrameLink {
        std::string bytes;
        bool open() override { return true; }
        void close() override {}
        bool sendBytes(const std::string& b) override
        {
            bytes = b;
            return true;
        }
        bool receiveFrame(int*, std::string*) override { return false; }
    } framer;
    MathematicaMaker::write(bigTree(), true, &framer, &failure);
    framer.endPacket();
    const std::string frame = framer.bytes;
    // The frame has been copied by now, so the timed part needs no nodes.
    ScriptNode::shutDown();

    QProcess kernel;
    kernel.start(fakeKernel(), QStringList());
    if (!kernel.waitForStarted(5000)) {
        state.SkipWithError("the fake kernel did not start");
        return;
    }
    // Reads until one frame is complete: a header line of three fields parted by spaces, the third
    // being the payload length, then the payload. With the newline at index 5 and a length of 5,
    // it waits for 5 + 1 + 5 = 11 bytes. A header without three fields counts as length 0. Bytes
    // beyond the frame are dropped with the local buffer, so only one answer may be outstanding.
    // Five seconds without new data gives false.
    auto readFrame = [&kernel]() {
        QByteArray buffer;
        while (true) {
            int newline = buffer.indexOf('\n');
            if (newline >= 0) {
                const QList<QByteArray> parts = buffer.left(newline).split(' ');
                const int length = parts.size() == 3 ? parts[2].toInt() : 0;
                if (buffer.size() >= newline + 1 + length)
                    return true;
            }
            if (!kernel.waitForReadyRead(5000))
                return false;
            buffer += kernel.readAllStandardOutput();
        }
    };
    // Takes the frame that comes before any request, so that the first timed read gets the echo.
    readFrame();
    for (auto _ : state) {
        kernel.write(frame.data(), static_cast<qint64>(frame.size()));
        // No event loop runs here, so write() only fills QProcess's buffer until these waits push
        // it into the pipe.
        while (kernel.bytesToWrite() > 0)
            kernel.waitForBytesWritten(1000);
        if (!readFrame()) {
            state.SkipWithError("no echo");
            break;
        }
    }
    // Closing the channel gives the kernel end of input, and it then has two seconds to exit.
    kernel.closeWriteChannel();
    kernel.waitForFinished(2000);
}
BENCHMARK(BM_MathematicaHundredThousandNodesRawPipe)->Unit(benchmark::kMillisecond);

} // namespace
