// Speed of the LaTeX and HTML page exports of a 2,000-paragraph document,
// set beside writing the same output bytes through a QTextStream to a file
// in the same run ("x_raw" is export time over that baseline; the goal is 3;
// "x_raw_cpu" is the same over processor time).
// Both streams write UTF-8, as the window's export does.
// The document mixes running text, math with exponents, list items and
// numbered equations, all with an HTML form (an equation without one becomes
// a picture file, which this baseline does not measure), laid out once.
#include "BenchSupport.h"

#include "document/EDocument.h"
#include "document/EParagraph.h"
#include "document/ETextFlow.h"
#include "export/EHTMLFileStream.h"
#include "export/ETeXStream.h"
#include "math/Exponent.h"
#include "math/MConstructs.h"

#include <QTemporaryDir>
#include <QTextStream>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <memory>

namespace {

using K = EParFormat::ParKind;

EDocument* exportDocument()
{
    static std::unique_ptr<EDocument> made;
    if (made)
        return made.get();
    benchsupport::ensureInlineModel();
    EDocument::registerElementClasses();
    MConstructs::registerMakers();
    made.reset(new EDocument);
    ETextFlow* flow = made->getFlow();
    delete flow->removeElement(0);
    const K kinds[] = {K::kText, K::kText, K::kDisplayed, K::kItemized, K::kEquation};
    for (int i = 0; i < 2000; ++i) {
        const K kind = kinds[i % 5];
        auto* p = new EParagraph(kind);
        flow->appendElement(p);
        if (kind == K::kText || kind == K::kItemized) {
            p->appendPlainText(
                QStringLiteral("Paragraph %1 holds \"quoted\" words, 50% & more: don't stop.").arg(i));
        } else {
            p->appendMathText(QStringLiteral("x+y=sin z"));
            p->appendComponent(new Exponent(new ECompList(QStringLiteral("2"))));
        }
    }
    benchsupport::Canvas canvas(1200, 800);
    made->computeLayout(canvas.g.get());
    return made.get();
}

double seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// The processor time of the process, which does all its work on this
// thread here: on a busy machine it moves less than the clock on the wall
// with what else runs.
double processorSeconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

// Times the export into a file and the baseline of writing its bytes to a
// second file through a text stream.
template <typename Export>
void runExport(benchmark::State& state, Export exportTo)
{
    EDocument* d = exportDocument();
    QTemporaryDir dir;
    QFile file(dir.filePath("out"));
    QFile raw(dir.filePath("raw"));
    QString reference;
    {
        QTextStream collect(&reference);
        exportTo(d, &collect, dir.path());
    }
    double ours = 0;
    double baseline = 0;
    double oursCpu = 0;
    double baselineCpu = 0;
    for (auto _ : state) {
        const double c0 = processorSeconds();
        auto t0 = std::chrono::steady_clock::now();
        file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
        {
            QTextStream stream(&file);
            stream.setCodec("UTF-8");
            exportTo(d, &stream, dir.path());
        }
        file.close();
        auto t1 = std::chrono::steady_clock::now();
        const double c1 = processorSeconds();
        raw.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
        {
            QTextStream stream(&raw);
            stream.setCodec("UTF-8");
            stream << reference;
        }
        raw.close();
        auto t2 = std::chrono::steady_clock::now();
        const double c2 = processorSeconds();
        ours += seconds(t0, t1);
        baseline += seconds(t1, t2);
        oursCpu += c1 - c0;
        baselineCpu += c2 - c1;
    }
    const double runs = double(state.iterations());
    state.counters["KB"] = reference.size() / 1e3;
    state.counters["ms"] = ours * 1e3 / runs;
    state.counters["raw_ms"] = baseline * 1e3 / runs;
    state.counters["x_raw"] = baseline > 0 ? ours / baseline : 0;
    state.counters["x_raw_cpu"] = baselineCpu > 0 ? oursCpu / baselineCpu : 0;
}

void BM_ExportLaTeX(benchmark::State& state)
{
    runExport(state, [](EDocument* d, QTextStream* stream, const QString& folder) {
        ETeXStream out(stream, "bench", folder);
        d->exportToTeX(&out);
    });
}
BENCHMARK(BM_ExportLaTeX)->Unit(benchmark::kMillisecond);

void BM_ExportHTML(benchmark::State& state)
{
    runExport(state, [](EDocument* d, QTextStream* stream, const QString& folder) {
        EHTMLFileStream out(stream, folder, "bench", "Bench");
        d->writeToHTML(&out);
    });
}
BENCHMARK(BM_ExportHTML)->Unit(benchmark::kMillisecond);

} // namespace
