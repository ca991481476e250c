// Typing latency in long documents of 2,000, 20,000 and 200,000 paragraphs,
// typed as in the real window: keys posted one at a time to the view of a
// shown main window (which enables its whole menu from the selection after
// every key), the caret at the end of the last paragraph as the typing
// script puts it, each key followed by the paints and the work it queues.
// Reports the median and the 99th percentile per key in milliseconds, the
// median of the key's own handling without the paints, and both beside a
// document of 2,000 paragraphs typed into in turn in the same run. The
// medians should not grow with the document.
//
// Memory: the heap and resident memory that opening and laying out 1,000
// paragraphs of text adds, and the heap the read alone adds, beside the same
// paragraphs' file bytes and a bare copy of their text as strings, measured
// in the same run.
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
#include "framework/TInStream.h"
#include "framework/TOutStream.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QStringList>
#include <QUndoStack>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <malloc.h>
#include <memory>
#include <vector>

namespace {

// Every subsystem's commands and element classes, as the program registers
// them: the window's menus hold the actions of all of them. Both calls may
// be repeated.
QApplication* ensureApplication()
{
    QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "tarvolin_bench";
        static char* argv[] = {name, nullptr};
        app = new QApplication(argc, argv);
    }
    EInlineModel::startUp();
    TStartup::registerElementClasses();
    return app;
}

// A shown main window holding a document of paragraphs, the caret at the
// end of the last one and stopped, so that no blink paints between keys.
class TypingWindow {
public:
    explicit TypingWindow(int paragraphs)
    {
        window_.setAttribute(Qt::WA_DeleteOnClose, false);
        window_.resize(870, 700);
        QTarvolinWidget* view = window_.getView();
        view->stopBlinking();
        std::unique_ptr<EDocument> document(new EDocument(EDocumentPrefs(), new ETextFlow(nullptr, 100.0f)));
        ETextFlow* flow = document->getFlow();
        flow->setParent(document.get());
        for (int i = 0; i < paragraphs; ++i) {
            auto* p = new EParagraph(i % 10 == 0 ? EParFormat::kHeading : EParFormat::kText);
            p->appendPlainText(
                QStringLiteral("Paragraph %1 of the typing benchmark, long enough to wrap over more "
                               "than one line of the page so that line breaking has work to do.")
                    .arg(i));
            flow->appendElement(p);
        }
        view->replaceDocument(std::move(document), std::make_unique<ESlideShow>(),
                              std::make_unique<EWebExportPrefs>());
        window_.show();
        // The first layout, and the slices of a long one, are no keystroke.
        while (view->getDocument()->needsLayout() || view->getDocument()->hasEstimatedBlocks())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        auto* last = static_cast<EParagraph*>(flow->getBlocks().back());
        view->setSelection(last->positionToInsertion(last->getCount()), true);
        drain();
    }
    ~TypingWindow()
    {
        window_.getView()->getUndoStack()->clear();
        // Nothing the keys typed is asked about when the window goes.
        window_.setCurrentFile(QString());
    }

    // Types one letter; *handled takes the milliseconds of the key's own
    // handling, the answer those of the key and the paints it leads to.
    double key(QChar c, double* handled)
    {
        const auto start = std::chrono::steady_clock::now();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (c.unicode() - 'a'), Qt::NoModifier, QString(c));
        QApplication::sendEvent(window_.getView(), &press);
        const auto keyDone = std::chrono::steady_clock::now();
        drain();
        const auto end = std::chrono::steady_clock::now();
        *handled = std::chrono::duration<double, std::milli>(keyDone - start).count();
        return std::chrono::duration<double, std::milli>(end - start).count();
    }

private:
    // The paints and the work queued after them.
    static void drain()
    {
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }

    QTarvolinWindow window_;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Keys typed in turn into the document of the given size and, as the
// baseline of the same run, into one of 2,000 paragraphs.
void BM_TypingLatency(benchmark::State& state)
{
    ensureApplication();
    const int paragraphs = int(state.range(0));
    // The baseline shapes every word at every paint, as printing does.
    WordLayout::setReuseShapedGlyphs(state.range(1) != 0);
    {
        TypingWindow baseline(2000);
        TypingWindow typed(paragraphs);
        std::vector<double> perKey, keyOnly, basePerKey, baseKeyOnly;
        const QString letters = QStringLiteral("abcdefghij");
        int k = 0;
        for (auto _ : state) {
            const QChar c = letters.at(k % letters.size());
            // In turn first and second: the key typed right after the other
            // window's costs more (the caches hold the other document).
            for (int turn = 0; turn < 2; ++turn) {
                double handled = 0;
                if ((turn == 0) == (k % 2 == 0)) {
                    perKey.push_back(typed.key(c, &handled));
                    keyOnly.push_back(handled);
                } else {
                    basePerKey.push_back(baseline.key(c, &handled));
                    baseKeyOnly.push_back(handled);
                }
            }
            ++k;
        }
        if (!perKey.empty()) {
            state.counters["median_ms"] = median(perKey);
            std::sort(perKey.begin(), perKey.end());
            state.counters["p99_ms"] = perKey[std::min(perKey.size() - 1, perKey.size() * 99 / 100)];
            state.counters["key_median_ms"] = median(keyOnly);
            state.counters["median_2000_ms"] = median(basePerKey);
            state.counters["vs_2000"] = median(perKey) / std::max(1e-6, median(basePerKey));
            state.counters["key_vs_2000"] = median(keyOnly) / std::max(1e-6, median(baseKeyOnly));
        }
    }
    WordLayout::setReuseShapedGlyphs(true);
}

} // namespace

// Second argument: 1 draws the glyphs kept from earlier paints, 0 shapes
// every word again (the same-run baseline).
BENCHMARK(BM_TypingLatency)
    ->ArgNames({"paragraphs", "kept_glyphs"})
    ->Args({2000, 0})
    ->Args({2000, 1})
    ->Args({20000, 0})
    ->Args({20000, 1})
    ->Args({200000, 0})
    ->Args({200000, 1})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

namespace {

// Bytes of heap in use; freed memory kept by the allocator does not count.
double heapBytes()
{
    return double(mallinfo2().uordblks);
}

double residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096 : 0;
}

// Text paragraphs of about 60 characters, as a typical document has.
QString paragraphText(int i)
{
    return QStringLiteral("Paragraph %1 holds one line of ordinary text, more or less.").arg(i);
}

// Opening a file of 2,000 paragraphs of text and laying it out for the
// window, beside reading the same bytes and copying the same text as
// strings. Each figure is per 1,000 paragraphs, in kilobytes.
void BM_MemoryPerParagraph(benchmark::State& state)
{
    ensureApplication();
    const int paragraphs = int(state.range(0));
    QByteArray bytes;
    {
        EDocument source;
        ETextFlow* flow = source.getFlow();
        while (flow->getCount() > 0)
            flow->removeElement(0)->free();
        for (int i = 0; i < paragraphs; ++i) {
            auto* p = new EParagraph(EParFormat::kText);
            p->appendPlainText(paragraphText(i));
            flow->appendElement(p);
        }
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        TOutStream out(&buffer);
        ESlideShow slides;
        TDocumentFile::write(&out, &source, slides, EWebExportPrefs());
    }
    QTarvolinWidget view(nullptr);
    view.resize(800, 600);
    double heap = 0;
    double readHeap = 0;
    double resident = 0;
    double strings = 0;
    for (auto _ : state) {
        WordLayout::clearMeasureCache();
        malloc_trim(0);
        const double heap0 = heapBytes();
        const double resident0 = residentBytes();
        std::unique_ptr<EDocument> d(new EDocument);
        {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            ESlideShow slides;
            EWebExportPrefs web;
            TInStream in(&buffer, true);
            TDocumentFile::read(&in, d.get(), slides, web);
        }
        readHeap = heapBytes() - heap0;
        d->computeLayout(&view);
        heap = heapBytes() - heap0;
        resident = residentBytes() - resident0;
        state.PauseTiming();
        d.reset();
        WordLayout::clearMeasureCache();
        malloc_trim(0);
        const double before = heapBytes();
        QStringList copy;
        for (int i = 0; i < paragraphs; ++i)
            copy.append(paragraphText(i));
        strings = heapBytes() - before;
        copy.clear();
        state.ResumeTiming();
    }
    const double per = 1000.0 / paragraphs / 1024;
    state.counters["heap_kb_per_1k"] = heap * per;
    state.counters["read_heap_kb_per_1k"] = readHeap * per;
    state.counters["rss_kb_per_1k"] = resident * per;
    state.counters["file_kb_per_1k"] = bytes.size() * per;
    state.counters["qstring_kb_per_1k"] = strings * per;
}

} // namespace

BENCHMARK(BM_MemoryPerParagraph)->Arg(2000)->Iterations(3)->Unit(benchmark::kMillisecond);
