// Opening, saving and laying out generated documents: 2,000 paragraphs of text
// and math with a few two-column sections, and the same at about 20 MB. Open
// and save are reported as ratios ("x_raw") to reading and writing the same
// bytes in the same run: in memory (a copy), and through files as the window
// does it (a plain QFile write and read; goal: within 10x). Layout in full,
// and again after one paragraph changed (goal: under 2 ms, re-laying out only
// that paragraph).
#include "app/TDocumentFile.h"
#include "document/ECharacterComp.h"
#include "document/EDocSection.h"
#include "document/EDocument.h"
#include "document/EGraphics.h"
#include "document/EInlineModel.h"
#include "document/EParagraph.h"
#include "document/EStyleDictionary.h"
#include "document/EStyleEntry.h"
#include "document/ETextFlow.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace {

void startModelForBench()
{
    static QGuiApplication* app = nullptr;
    if (app)
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "tarvolin_bench";
    static char* argv[] = {name, nullptr};
    app = new QGuiApplication(argc, argv);
    EInlineModel::startUp();
    EDocument::registerElementClasses();
}

// 2,000 paragraphs: text of wordsPerParagraph words, every third one math,
// and a two-column section after every 400 paragraphs.
std::unique_ptr<EDocument> generate(int wordsPerParagraph)
{
    startModelForBench();
    std::unique_ptr<EDocument> d(new EDocument);
    ETextFlow* flow = d->getFlow();
    delete flow->removeElement(0);
    QString words;
    for (int w = 0; w < wordsPerParagraph; ++w)
        words += QStringLiteral("word%1 ").arg(w % 97);
    for (int i = 0; i < 2000; ++i) {
        if (i % 3 == 2) {
            auto* p = new EParagraph(i % 6 == 2 ? EParFormat::kEquation : EParFormat::kDisplayed);
            flow->appendElement(p);
            p->appendMathText(QStringLiteral("x^2+%1y-z=0").arg(i));
        } else {
            auto* p = new EParagraph(i % 50 == 0 ? EParFormat::kSection : EParFormat::kText);
            flow->appendElement(p);
            p->appendPlainText(words);
            p->appendComponent(gStyles->findEntry(1)->getComponent(QChar('e')));
        }
        if (i % 400 == 399) {
            auto* section = new EDocSection(2);
            section->getElement(0)->getAllParagraphs()[0]->appendMathText("a+b");
            section->getElement(1)->getAllParagraphs()[0]->appendMathText("c+d");
            flow->appendElement(section);
        }
    }
    return d;
}

EDocument* sharedDocument(int which)
{
    // Kept to the end of the process on purpose: they must not outlive the
    // styles and the application in static destruction.
    static EDocument* small = nullptr;
    static EDocument* large = nullptr;
    if (which == 0) {
        if (!small)
            small = generate(12).release();
        return small;
    }
    if (!large)
        large = generate(1000).release(); // about 20 MB of UTF-16 text
    return large;
}

// Into bytes, whose reserved capacity is kept (so repeated saves measure
// the writing, not the growth of the target array).
void saveInto(EDocument* d, QByteArray& bytes)
{
    ESlideShow slides;
    EWebExportPrefs web;
    bytes.resize(0);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TOutStream out(&buffer);
    TDocumentFile::write(&out, d, slides, web);
}

QByteArray save(EDocument* d)
{
    QByteArray bytes;
    saveInto(d, bytes);
    return bytes;
}

double seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// On a shared machine some iterations are preempted; the ratios of the file
// benchmarks compare medians, which such outliers do not move.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

void BM_DocumentSave(benchmark::State& state)
{
    EDocument* d = sharedDocument(int(state.range(0)));
    const QByteArray reference = save(d);
    // Both targets are reserved and written once before timing, as in the
    // stream benchmarks: the ratio compares writing with copying, not the
    // first touch of fresh pages or the growth of a byte array (a real save
    // goes to a file).
    QByteArray bytes;
    bytes.reserve(reference.size() + 4096);
    saveInto(d, bytes);
    QByteArray copy;
    copy.reserve(reference.size() + 4096);
    double ours = 0;
    double raw = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        saveInto(d, bytes);
        auto t1 = std::chrono::steady_clock::now();
        copy.resize(0);
        QBuffer buffer(&copy);
        buffer.open(QIODevice::WriteOnly);
        buffer.write(reference);
        auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(bytes.data());
        benchmark::DoNotOptimize(copy.data());
        ours += seconds(t0, t1);
        raw += seconds(t1, t2);
    }
    state.counters["MB"] = reference.size() / 1e6;
    state.counters["x_raw"] = raw > 0 ? ours / raw : 0;
}
BENCHMARK(BM_DocumentSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DocumentOpen(benchmark::State& state)
{
    QByteArray bytes = save(sharedDocument(int(state.range(0))));
    double ours = 0;
    double raw = 0;
    for (auto _ : state) {
        // Opening ends with the document read; freeing it afterwards is not
        // part of opening, so it happens outside the timed span.
        std::unique_ptr<EDocument> d;
        auto t0 = std::chrono::steady_clock::now();
        {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            d.reset(new EDocument);
            ESlideShow slides;
            EWebExportPrefs web;
            TInStream in(&buffer, true);
            TDocumentFile::read(&in, d.get(), slides, web);
        }
        auto t1 = std::chrono::steady_clock::now();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QByteArray copy = buffer.readAll();
        auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(copy.data());
        ours += seconds(t0, t1);
        raw += seconds(t1, t2);
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
    }
    state.counters["MB"] = bytes.size() / 1e6;
    state.counters["x_raw"] = raw > 0 ? ours / raw : 0;
}
BENCHMARK(BM_DocumentOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same through files, as the window saves and opens: TDocumentFile's
// save (a save file renamed over the old one) and load, beside writing the
// same bytes with a plain QFile and reading them back, in the same run. The
// counters "x_raw" and "x_rawsave" are the ratios to the plain file and to a
// plain QSaveFile of the bytes (goal: within 10x of the plain file), each
// of medians.
void BM_DocumentSaveFile(benchmark::State& state)
{
    EDocument* d = sharedDocument(int(state.range(0)));
    const QByteArray reference = save(d);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("saved.tvdc"));
    const QString rawPath = folder.filePath(QStringLiteral("raw.bin"));
    const QString rawSavePath = folder.filePath(QStringLiteral("rawsave.bin"));
    ESlideShow slides;
    EWebExportPrefs web;
    std::vector<double> ours, raw, rawSave;
    for (auto _ : state) {
        QString reason;
        auto t0 = std::chrono::steady_clock::now();
        const bool saved = TDocumentFile::save(path, d, slides, web, &reason);
        auto t1 = std::chrono::steady_clock::now();
        {
            QFile file(rawPath);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
                || file.write(reference) != reference.size())
                state.SkipWithError("raw write failed");
        }
        auto t2 = std::chrono::steady_clock::now();
        {
            QSaveFile file(rawSavePath);
            if (!file.open(QIODevice::WriteOnly) || file.write(reference) != reference.size()
                || !file.commit())
                state.SkipWithError("raw save failed");
        }
        auto t3 = std::chrono::steady_clock::now();
        if (!saved)
            state.SkipWithError(qPrintable(reason));
        ours.push_back(seconds(t0, t1));
        raw.push_back(seconds(t1, t2));
        rawSave.push_back(seconds(t2, t3));
    }
    const double oursMedian = median(ours), rawMedian = median(raw), rawSaveMedian = median(rawSave);
    state.counters["MB"] = reference.size() / 1e6;
    state.counters["ms"] = oursMedian * 1e3;
    state.counters["raw_ms"] = rawMedian * 1e3;
    state.counters["x_raw"] = rawMedian > 0 ? oursMedian / rawMedian : 0;
    state.counters["x_rawsave"] = rawSaveMedian > 0 ? oursMedian / rawSaveMedian : 0;
}
BENCHMARK(BM_DocumentSaveFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DocumentOpenFile(benchmark::State& state)
{
    const QByteArray bytes = save(sharedDocument(int(state.range(0))));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("opened.tvdc"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            state.SkipWithError("cannot write the document");
            return;
        }
    }
    std::vector<double> ours, raw;
    for (auto _ : state) {
        QString reason;
        auto t0 = std::chrono::steady_clock::now();
        TDocumentFile::Loaded loaded = TDocumentFile::load(path, &reason);
        auto t1 = std::chrono::steady_clock::now();
        QByteArray copy;
        {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                copy = file.readAll();
        }
        auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(copy.data());
        if (!loaded.document || copy.size() != bytes.size())
            state.SkipWithError("open failed");
        ours.push_back(seconds(t0, t1));
        raw.push_back(seconds(t1, t2));
        // Freeing the document is not part of opening it.
        state.PauseTiming();
        loaded = TDocumentFile::Loaded();
        state.ResumeTiming();
    }
    const double oursMedian = median(ours), rawMedian = median(raw);
    state.counters["MB"] = bytes.size() / 1e6;
    state.counters["ms"] = oursMedian * 1e3;
    state.counters["raw_ms"] = rawMedian * 1e3;
    state.counters["x_raw"] = rawMedian > 0 ? oursMedian / rawMedian : 0;
}
BENCHMARK(BM_DocumentOpenFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

struct BenchContext {
    BenchContext() : image(8, 8, QImage::Format_ARGB32_Premultiplied), painter(&image)
    {
        graphics.reset(new EGraphics(&image, &painter, 12, 1.25, 504));
    }
    QImage image;
    QPainter painter;
    std::unique_ptr<EGraphics> graphics;
};

void BM_DocumentFullLayout(benchmark::State& state)
{
    EDocument* d = sharedDocument(0);
    BenchContext context;
    for (auto _ : state) {
        d->invalidateLayout();
        d->computeLayout(context.graphics.get());
    }
}
BENCHMARK(BM_DocumentFullLayout)->Unit(benchmark::kMillisecond);

void BM_DocumentRelayoutOneParagraph(benchmark::State& state)
{
    EDocument* d = sharedDocument(0);
    BenchContext context;
    d->invalidateLayout();
    d->computeLayout(context.graphics.get());
    auto* p = static_cast<EParagraph*>(d->getFlow()->getElement(1000));
    EStyleEntry* text = gStyles->findEntry(0);
    // Type a letter and take it out again, so the paragraph changes while
    // the document keeps its length.
    bool grow = true;
    for (auto _ : state) {
        if (grow)
            p->appendComponent(text->getComponent(QChar('z')));
        else
            p->removeElement(p->getCount() - 1);
        grow = !grow;
        p->markChanged(true);
        d->computeLayout(context.graphics.get());
    }
}
BENCHMARK(BM_DocumentRelayoutOneParagraph)->Unit(benchmark::kMicrosecond);

// The same with a paragraph that grows, so every block after it moves down.
void BM_DocumentRelayoutGrowingParagraph(benchmark::State& state)
{
    EDocument* d = sharedDocument(0);
    BenchContext context;
    d->invalidateLayout();
    d->computeLayout(context.graphics.get());
    auto* p = static_cast<EParagraph*>(d->getFlow()->getElement(1000));
    EStyleEntry* text = gStyles->findEntry(0);
    for (auto _ : state) {
        for (int i = 0; i < 40; ++i)
            p->appendComponent(text->getComponent(QChar(i % 8 == 7 ? ' ' : 'z')));
        p->markChanged(true);
        d->computeLayout(context.graphics.get());
        state.PauseTiming();
        for (int i = 0; i < 40; ++i)
            p->removeElement(p->getCount() - 1);
        p->markChanged(true);
        d->computeLayout(context.graphics.get());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DocumentRelayoutGrowingParagraph)->Unit(benchmark::kMicrosecond);

} // namespace
