// Opening a 2,000-paragraph document of the older ".qnl" format against
// opening the same document saved in the current format, in one run; the
// counter x_tvdc is the ratio of the two (goal: within 3x).
#include "app/TDocumentFile.h"
#include "bench/BenchSupport.h"
#include "document/EDocument.h"
#include "document/TLegacyInStream.h"
#include "features/EFeatureCommands.h"
#include "features/ESlideShow.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"
#include "math/MConstructs.h"
#include "tests/support/LegacyFeatureBodies.h"

#include <QBuffer>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

// Text paragraphs of twelve words (every tenth with a link) and every third
// one an equation with a fraction and an exponent. No plots or pictures: the
// current format stores their images as PNG, whose decoding would swamp the
// comparison.
QByteArray legacyDocument()
{
    using namespace legacy;
    LegacyBytes b;
    b.i32(0).i16(1).add(prefsBlock(1, true)).i32(2000);
    for (int i = 0; i < 2000; ++i) {
        if (i % 10 == 1) {
            b.add(paragraph(
                3, 0,
                {chars(0, "a dozen words of text and a link "),
                 LegacyBytes().record("Link", linkBody("http://example.org/", "to the web", true))}));
        } else if (i % 3 == 2) {
            b.add(
                paragraph(6, i + 1,
                          {chars(3, "x="),
                           LegacyBytes().record(
                               "Frac", LegacyBytes().add(list({chars(3, "a+1")})).add(list({chars(3, "b")}))),
                           chars(3, "y"), LegacyBytes().record("Expo", list({chars(3, "2")}))}));
        } else {
            b.add(paragraph(3, 0, {chars(0, "a dozen words of plain text in one run for the reader")}));
        }
    }
    return b.bytes;
}

struct Inputs {
    QByteArray legacy;
    QByteArray current;
};

const Inputs& inputs()
{
    static Inputs in = [] {
        benchsupport::ensureInlineModel();
        EDocument::registerElementClasses();
        MConstructs::registerMakers();
        EFeatureCommands::registerTable();
        Inputs made;
        made.legacy = legacyDocument();
        QBuffer source(&made.legacy);
        source.open(QIODevice::ReadOnly);
        EDocument document;
        ESlideShow slides;
        TLegacyInStream reader(&source);
        TDocumentFile::readLegacy(&reader, &document, slides);
        QBuffer out(&made.current);
        out.open(QIODevice::WriteOnly);
        TOutStream stream(&out);
        TDocumentFile::write(&stream, &document, slides, EWebExportPrefs());
        return made;
    }();
    return in;
}

double readLegacyOnce(const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    const auto start = std::chrono::steady_clock::now();
    EDocument document;
    ESlideShow slides;
    TLegacyInStream in(&buffer);
    TDocumentFile::readLegacy(&in, &document, slides);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double readCurrentOnce(const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    const auto start = std::chrono::steady_clock::now();
    EDocument document;
    ESlideShow slides;
    EWebExportPrefs web;
    TInStream in(&buffer, true);
    TDocumentFile::read(&in, &document, slides, web);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_LegacyRead2000Paragraphs(benchmark::State& state)
{
    const Inputs& in = inputs();
    double legacy = 0;
    double current = 0;
    for (auto _ : state) {
        const double l = readLegacyOnce(in.legacy);
        const double c = readCurrentOnce(in.current);
        legacy += l;
        current += c;
        state.SetIterationTime(l);
    }
    state.counters["x_tvdc"] = current > 0 ? legacy / current : 0;
    state.counters["tvdc_ms"] = current * 1e3 / double(state.iterations());
    state.counters["bytes"] = double(in.legacy.size());
}
BENCHMARK(BM_LegacyRead2000Paragraphs)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
