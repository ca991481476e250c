// Speed of the LaTeX and HTML page exports of a 2,000-paragraph document,
// set beside writing the same output bytes through a QTextStream to a file
// in the same run ("x_raw" is export time over that baseline; the goal is 3).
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
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
        {
            QTextStream stream(&file);
            exportTo(d, &stream, dir.path());
        }
        file.close();
        auto t1 = std::chrono::steady_clock::now();
        raw.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
        {
            QTextStream stream(&raw);
            stream << reference;
        }
        raw.close();
        auto t2 = std::chrono::steady_clock::now();
        ours += seconds(t0, t1);
        baseline += seconds(t1, t2);
    }
    state.counters["KB"] = reference.size() / 1e3;
    state.counters["x_raw"] = baseline > 0 ? ours / baseline : 0;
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
