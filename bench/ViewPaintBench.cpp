// What the window's view costs for a key and for opening, each beside its
// baseline measured in the same run.
//
// Key repaint: a key typed into a document with an equation in every fifth
// paragraph, its handling and the paints it leads to, beside a paint of the
// whole visible view; the same key in the document without equations, a key
// typed into an equation and one at the end of an equation five rows long are
// printed with it. A key should repaint the rows it changed, so its cost
// stays a small part of a full-view paint.
//
// Open: reading a document of 2,000, 20,000 or 200,000 paragraphs and showing
// it until its first page is painted, beside the 2,000-paragraph document
// opened the same way in turn. Goal: within 1.5x of the 2,000 one.
//
// Whole read: the same long document opened in the window and left until
// all of it is read and laid out, beside the same document laid out in one
// call (read whole first, without a view). Goal: within 1.5x of the one
// call, with the first page as fast as above, and the window answering
// within 250 ms throughout (the longest stretch between two turns of the
// event loop); Return pressed during the read answers within about 100 ms
// (ReadingEditBench times it, and other edits, beside the same after the
// read).
#include "bench/WindowBenchSupport.h"

#include "app/QTarvolinWidget.h"
#include "app/QTarvolinWindow.h"
#include "app/TDocumentFile.h"
#include "app/TStartup.h"
#include "document/EDocument.h"
#include "document/EEditorSelection.h"
#include "document/EInlineModel.h"
#include "document/EParagraph.h"
#include "document/ETextFlow.h"
#include "document/WordLayout.h"
#include "export/EWebExportPrefs.h"
#include "features/ESlideShow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

namespace {

using namespace windowbench;

// A window of a fixed size showing the document, the caret stopped so that
// no blink paints between the keys.
struct ShownDocument {
    ShownDocument(int paragraphs, bool withEquations, bool longEquation = false)
    {
        ensureApplication();
        window.reset(new QTarvolinWindow);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->resize(870, 700);
        window->show();
        view = window->getView();
        view->stopBlinking();
        view->replaceDocument(makeDocument(paragraphs, withEquations, longEquation),
                              std::make_unique<ESlideShow>(), std::make_unique<EWebExportPrefs>());
        drain();
    }

    void caretAtEndOf(int index)
    {
        auto* p = view->getDocument()->getFlow()->getSerialParagraph(unsigned(index));
        view->setSelection(p->positionToInsertion(p->getCount()), true);
        drain();
    }

    // CPU milliseconds of one key and its paints; the painted area goes to *area.
    double key(int code, const QString& text, double* area)
    {
        PaintWatch watch(view);
        const double before = cpuMs();
        QKeyEvent event(QEvent::KeyPress, code, Qt::NoModifier, text);
        QApplication::sendEvent(view, &event);
        drain();
        const double spent = cpuMs() - before;
        *area = watch.area;
        return spent;
    }

    double typeAndErase(double* area)
    {
        double a = 0;
        double b = 0;
        const double spent =
            key(Qt::Key_K, QStringLiteral("k"), &a) + key(Qt::Key_Backspace, QStringLiteral("\b"), &b);
        *area = (a + b) / 2;
        return spent / 2;
    }

    double fullViewPaint()
    {
        const double before = cpuMs();
        view->repaint(view->visibleRegion());
        return cpuMs() - before;
    }

    std::unique_ptr<QTarvolinWindow> window;
    QTarvolinWidget* view = nullptr;
};

// A key in text with equations on screen (the caret in paragraph 7, an
// equation in 4, 9, 14, ...), beside a paint of the whole visible view, a key
// in the same document without equations, a key typed into an equation and
// one at the end of an equation that wraps over five rows.
void BM_KeyRepaintWithEquationsOnScreen(benchmark::State& state)
{
    ShownDocument text(2000, false);
    ShownDocument math(2000, true);
    ShownDocument longMath(2000, true, true);
    text.caretAtEndOf(7);
    longMath.caretAtEndOf(9);
    std::vector<double> textKey, mathKey, equationKey, fullView, textArea, mathArea, equationArea, viewArea;
    std::vector<double> longKey, longArea;
    for (auto _ : state) {
        double area = 0;
        textKey.push_back(text.typeAndErase(&area));
        textArea.push_back(area);
        math.caretAtEndOf(7);
        mathKey.push_back(math.typeAndErase(&area));
        mathArea.push_back(area);
        math.caretAtEndOf(9);
        equationKey.push_back(math.typeAndErase(&area));
        equationArea.push_back(area);
        longKey.push_back(longMath.typeAndErase(&area));
        longArea.push_back(area);
        fullView.push_back(math.fullViewPaint());
        const QRect visible = math.view->visibleRegion().boundingRect();
        viewArea.push_back(double(visible.width()) * visible.height());
    }
    state.counters["key_text_ms"] = median(textKey);
    state.counters["key_text_eqs_on_screen_ms"] = median(mathKey);
    state.counters["key_in_equation_ms"] = median(equationKey);
    state.counters["key_end_of_long_equation_ms"] = median(longKey);
    state.counters["full_view_paint_ms"] = median(fullView);
    state.counters["eqs_on_screen_vs_text"] = median(mathKey) / std::max(1e-6, median(textKey));
    state.counters["in_equation_vs_text"] = median(equationKey) / std::max(1e-6, median(textKey));
    state.counters["painted_text_px"] = median(textArea);
    state.counters["painted_eqs_on_screen_px"] = median(mathArea);
    state.counters["painted_in_equation_px"] = median(equationArea);
    state.counters["painted_long_equation_px"] = median(longArea);
    state.counters["view_px"] = median(viewArea);
}
BENCHMARK(BM_KeyRepaintWithEquationsOnScreen)->Unit(benchmark::kMillisecond)->Iterations(60)->UseRealTime();

// The process's resident memory in megabytes, 0 where the system does not say.
double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// CPU milliseconds from asking for the file to the first paint of its page;
// grownMb, when given, takes what the open added to the resident memory.
double openToFirstPaint(const QString& path, double* wallMs, double* grownMb = nullptr)
{
    auto* window = new QTarvolinWindow;
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->resize(870, 700);
    window->show();
    QTarvolinWidget* view = window->getView();
    view->stopBlinking();
    drain();
    const double residentBefore = residentMb();
    const double before = cpuMs();
    QElapsedTimer timer;
    timer.start();
    {
        PaintWatch watch(view);
        window->loadFile(path);
        while (watch.paints == 0 && timer.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    const double spent = cpuMs() - before;
    *wallMs = timer.nsecsElapsed() / 1e6;
    if (grownMb)
        *grownMb = residentMb() - residentBefore;
    delete window;
    drain();
    return spent;
}

void BM_OpenToFirstPaint(benchmark::State& state)
{
    ensureApplication();
    const int paragraphs = int(state.range(0));
    const QString path = documentFile(paragraphs);
    const QString baseline = documentFile(2000);
    if (path.isEmpty() || baseline.isEmpty()) {
        state.SkipWithError("the documents were not written");
        return;
    }
    std::vector<double> cpu, base, wall, ratio;
    // Freed memory is taken again by later opens: the first open of the run
    // shows the most of what a document holds.
    double grown = 0;
    for (auto _ : state) {
        double w = 0;
        double ignored = 0;
        double g = 0;
        const double b = openToFirstPaint(baseline, &ignored);
        const double c = openToFirstPaint(path, &w, &g);
        grown = std::max(grown, g);
        base.push_back(b);
        cpu.push_back(c);
        wall.push_back(w);
        ratio.push_back(c / std::max(1e-6, b));
    }
    state.counters["open_cpu_ms"] = median(cpu);
    state.counters["open_wall_ms"] = median(wall);
    state.counters["open_2000_cpu_ms"] = median(base);
    state.counters["vs_2000"] = median(ratio);
    state.counters["goal_vs_2000"] = 1.5;
    // Resident memory the open added, per 1,000 paragraphs (goal: about 1 MB).
    state.counters["rss_mb_per_1000"] = grown * 1000.0 / paragraphs;
}
BENCHMARK(BM_OpenToFirstPaint)
    ->Arg(2000)
    ->Arg(20000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

struct WholeRead {
    double cpuMs = 0;
    double firstPaintCpuMs = 0;
    double firstPaintWallMs = 0;
    double longestWaitMs = 0;
    double longestWaitCpuMs = 0;
};

// Opens the file in a window and runs the event loop until all of it is
// read and laid out and nothing is left to do.
WholeRead openAndFinish(const QString& path)
{
    WholeRead result;
    auto* window = new QTarvolinWindow;
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->resize(870, 700);
    window->show();
    QTarvolinWidget* view = window->getView();
    view->stopBlinking();
    drain();
    const double before = cpuMs();
    QElapsedTimer timer;
    timer.start();
    {
        PaintWatch watch(view);
        LoopWatch loop;
        window->loadFile(path);
        while (watch.paints == 0 && timer.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        result.firstPaintCpuMs = cpuMs() - before;
        result.firstPaintWallMs = timer.nsecsElapsed() / 1e6;
        while (!allDone(view) && timer.elapsed() < 600000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        drain();
        result.longestWaitMs = loop.longestMs;
        result.longestWaitCpuMs = loop.longestCpuMs;
    }
    result.cpuMs = cpuMs() - before;
    delete window;
    drain();
    return result;
}

// Milliseconds from Return pressed a moment after the first paint, while the
// rest is being read, to the end of the paint that shows the new paragraph.
double returnDuringTheRead(const QString& path, double* cpuSpent)
{
    auto* window = new QTarvolinWindow;
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->resize(870, 700);
    window->show();
    QTarvolinWidget* view = window->getView();
    view->stopBlinking();
    drain();
    QElapsedTimer timer;
    timer.start();
    double spent = 0;
    {
        PaintWatch watch(view);
        window->loadFile(path);
        while (watch.paints == 0 && timer.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const qint64 shown = timer.elapsed();
        while (timer.elapsed() < shown + 100)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const int paints = watch.paints;
        QElapsedTimer key;
        key.start();
        const double cpuBefore = threadCpuMs();
        QKeyEvent event(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(view, &event);
        while (watch.paints == paints && key.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        spent = key.nsecsElapsed() / 1e6;
        *cpuSpent = threadCpuMs() - cpuBefore;
    }
    window->getView()->getUndoStack()->clear();
    window->setCurrentFile(QString());
    delete window;
    drain();
    return spent;
}

// The same document read whole and laid out in one call, without a view, at
// the view's resolution; the CPU milliseconds of the layout alone, and of
// the read before it in *readMs.
double layOutInOneCall(const QString& path, double* readMs)
{
    const double before = cpuMs();
    QString reason;
    TDocumentFile::Loaded loaded = TDocumentFile::load(path, &reason);
    const double read = cpuMs();
    *readMs = read - before;
    if (!loaded.document)
        return 0;
    // The document measures on an image of the widget's resolution.
    QWidget probe;
    loaded.document->computeLayout(&probe);
    const double spent = cpuMs() - read;
    loaded.document.reset();
    return spent;
}

void BM_OpenWholeRead(benchmark::State& state)
{
    ensureApplication();
    const int paragraphs = int(state.range(0));
    const QString path = documentFile(paragraphs);
    const QString small = documentFile(2000);
    if (path.isEmpty() || small.isEmpty()) {
        state.SkipWithError("the documents were not written");
        return;
    }
    std::vector<double> whole, oneCall, oneCallRead, firstCpu, firstWall, smallFirst, longest, longestCpu,
        ret, retCpu;
    for (auto _ : state) {
        double read = 0;
        // Each starts without the measures of words the last one kept.
        WordLayout::clearMeasureCache();
        oneCall.push_back(layOutInOneCall(path, &read));
        oneCallRead.push_back(read);
        double ignored = 0;
        smallFirst.push_back(openToFirstPaint(small, &ignored));
        WordLayout::clearMeasureCache();
        const WholeRead w = openAndFinish(path);
        whole.push_back(w.cpuMs);
        firstCpu.push_back(w.firstPaintCpuMs);
        firstWall.push_back(w.firstPaintWallMs);
        longest.push_back(w.longestWaitMs);
        longestCpu.push_back(w.longestWaitCpuMs);
        double cpu = 0;
        ret.push_back(returnDuringTheRead(path, &cpu));
        retCpu.push_back(cpu);
    }
    state.counters["whole_read_cpu_ms"] = median(whole);
    state.counters["one_call_layout_cpu_ms"] = median(oneCall);
    state.counters["one_call_read_cpu_ms"] = median(oneCallRead);
    state.counters["vs_one_call"] = median(whole) / std::max(1e-6, median(oneCall));
    state.counters["goal_vs_one_call"] = 1.5;
    state.counters["first_paint_cpu_ms"] = median(firstCpu);
    state.counters["first_paint_wall_ms"] = median(firstWall);
    state.counters["first_paint_vs_2000"] = median(firstCpu) / std::max(1e-6, median(smallFirst));
    state.counters["longest_wait_ms"] = *std::max_element(longest.begin(), longest.end());
    state.counters["longest_wait_cpu_ms"] = *std::max_element(longestCpu.begin(), longestCpu.end());
    state.counters["goal_longest_wait_ms"] = 250;
    state.counters["return_during_read_ms"] = median(ret);
    state.counters["return_during_read_cpu_ms"] = median(retCpu);
}
BENCHMARK(BM_OpenWholeRead)
    ->Arg(20000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

} // namespace
