// Typing latency in long documents of 2,000, 20,000 and 200,000 paragraphs:
// keys posted one at a time at a caret in the middle, each followed by an
// offscreen render of a window-sized frame around the caret, as the paint
// after a key does. Reports the median and the 99th percentile per key in
// milliseconds, and the median of the key's own handling without the paint.
// The medians should not grow with the document.
//
// Memory: the heap and resident memory that opening and laying out 1,000
// paragraphs of text adds, and the heap the read alone adds, beside the same
// paragraphs' file bytes and a bare copy of their text as strings, measured
// in the same run.
#include "app/QTarvolinWidget.h"
#include "app/TDocumentFile.h"
#include "document/EDocument.h"
#include "document/EEditorSelection.h"
#include "document/EInlineModel.h"
#include "document/EParagraph.h"
#include "document/ETextFlow.h"
#include "document/WordLayout.h"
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

QApplication* ensureApplication()
{
    if (QApplication* existing = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return existing;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "tarvolin_bench";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    EInlineModel::startUp();
    EDocument::registerElementClasses();
    return &app;
}

void BM_TypingLatency(benchmark::State& state)
{
    ensureApplication();
    QTarvolinWidget view(nullptr);
    ETextFlow* flow = view.getDocument()->getFlow();
    while (flow->getCount() > 0)
        flow->removeElement(0)->free();
    const int paragraphs = int(state.range(0));
    // The baseline shapes every word at every paint, as printing does.
    WordLayout::setReuseShapedGlyphs(state.range(1) != 0);
    for (int i = 0; i < paragraphs; ++i) {
        auto* p = new EParagraph(i % 10 == 0 ? EParFormat::kHeading : EParFormat::kText);
        p->appendPlainText(
            QStringLiteral("Paragraph %1 of the typing benchmark, long enough to wrap over more "
                           "than one line of the page so that line breaking has work to do.")
                .arg(i));
        flow->appendElement(p);
    }
    view.resize(800, 600);
    QImage frame(800, 600, QImage::Format_ARGB32_Premultiplied);
    const auto render = [&] {
        const QRect caret = view.getSelection()->regionForm().boundingRect();
        const QRect area(0, std::max(0, caret.top() - 300), 800, 600);
        QPainter painter(&frame);
        view.render(&painter, QPoint(), QRegion(area));
    };
    auto* middle = static_cast<EParagraph*>(flow->getElement(paragraphs / 2));
    render(); // the first full layout is not a keystroke
    view.setSelection(middle->positionToInsertion(10), true);
    render();

    std::vector<double> perKey;
    // The key's own handling, without the paint that follows it.
    std::vector<double> keyOnly;
    const QString letters = QStringLiteral("abcdefghij");
    int k = 0;
    for (auto _ : state) {
        const QChar c = letters.at(k++ % letters.size());
        const auto start = std::chrono::steady_clock::now();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (c.unicode() - 'a'), Qt::NoModifier, QString(c));
        QApplication::sendEvent(&view, &press);
        const auto handled = std::chrono::steady_clock::now();
        render();
        const auto end = std::chrono::steady_clock::now();
        perKey.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        keyOnly.push_back(std::chrono::duration<double, std::milli>(handled - start).count());
    }
    std::sort(perKey.begin(), perKey.end());
    if (!perKey.empty()) {
        state.counters["median_ms"] = perKey[perKey.size() / 2];
        state.counters["p99_ms"] = perKey[std::min(perKey.size() - 1, perKey.size() * 99 / 100)];
        std::sort(keyOnly.begin(), keyOnly.end());
        state.counters["key_median_ms"] = keyOnly[keyOnly.size() / 2];
    }
    view.getUndoStack()->clear();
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
