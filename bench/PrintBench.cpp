// Printing: a 2,000-paragraph document of text, mathematics and plots printed
// to a PDF file, reported beside painting the same number of pages into
// QImages in the same run (x_image, goal within 3x); and page breaking of
// 100,000 bands (goal under 10 ms), beside a plain walk over the same bands
// (x_walk). The plots show a picture made here, as an engine's answer would
// be: no engine runs in a benchmark.
#include "BenchSupport.h"

#include "document/ECompList.h"
#include "document/EDocument.h"
#include "document/EParagraph.h"
#include "document/EPrintingLine.h"
#include "document/ETextFlow.h"
#include "features/E2dPlotter.h"
#include "features/EPrintingJob.h"
#include "math/Fraction.h"

#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <random>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// What an engine sends back for a plot: axes and a curve on white, in the
// size a plot window makes. A flat picture would flatter the PDF writer.
QPixmap plotPicture()
{
    QImage image(500, 375, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawLine(20, 187, 480, 187);
    painter.drawLine(250, 10, 250, 365);
    QPainterPath curve;
    for (int x = 20; x <= 480; ++x) {
        const double y = 187 - 150 * std::sin((x - 250) / 40.0) * std::exp(-std::abs(x - 250) / 300.0);
        if (x == 20)
            curve.moveTo(x, y);
        else
            curve.lineTo(x, y);
    }
    painter.setPen(QPen(Qt::blue, 2));
    painter.drawPath(curve);
    painter.end();
    return QPixmap::fromImage(image);
}

// 2,000 paragraphs: text, with every third one a line of mathematics, every
// tenth one a displayed fraction and every hundredth one a plot.
std::unique_ptr<EDocument> printedDocument()
{
    benchsupport::ensureInlineModel();
    const QPixmap picture = plotPicture();
    std::unique_ptr<EDocument> d(new EDocument);
    ETextFlow* flow = d->getFlow();
    for (int i = 0; i < 2000; ++i) {
        if (i % 100 == 50) {
            auto* p = new EParagraph(EParFormat::kText);
            flow->appendElement(p);
            auto* plot = new E2dPlotter(E2dPlotSettings(), picture, 90.0f);
            plot->addExpression(new ECompList(QStringLiteral("sin(x/%1)").arg(i)));
            p->appendComponent(plot);
        } else if (i % 10 == 9) {
            auto* p = new EParagraph(EParFormat::kDisplayed);
            flow->appendElement(p);
            p->appendComponent(new Fraction(new ECompList(QStringLiteral("x+%1").arg(i)),
                                            new ECompList(QStringLiteral("2y"))));
        } else if (i % 3 == 2) {
            auto* p = new EParagraph(EParFormat::kEquation);
            flow->appendElement(p);
            p->appendMathText(QStringLiteral("x^2+%1y-z=0").arg(i));
        } else {
            auto* p = new EParagraph(EParFormat::kText);
            flow->appendElement(p);
            p->appendPlainText(
                QStringLiteral("Paragraph %1 has a few words of plain text to wrap across the page "
                               "width so that lines break and bands form.")
                    .arg(i));
        }
    }
    return d;
}

// The baseline: the same document laid out once at the page width and the
// same number of page-sized pictures painted from it.
double paintPagesMs(EDocument* d, int pages)
{
    const auto start = Clock::now();
    const int width = 816, height = 1056; // Letter at 96 dpi
    QImage page(width, height, QImage::Format_ARGB32_Premultiplied);
    page.setDotsPerMeterX(3780);
    page.setDotsPerMeterY(3780);
    {
        QPainter painter(&page);
        EGraphics g(&page, &d->getPrefs(), &painter, nullptr);
        d->invalidateLayout();
        d->computeLayout(&g);
    }
    for (int i = 0; i < pages; ++i) {
        page.fill(Qt::white);
        QPainter painter(&page);
        painter.translate(0, -i * height);
        EGraphics g(&page, &d->getPrefs(), &painter, nullptr);
        d->draw(&g, QRect(0, i * height, width, height));
    }
    return msSince(start);
}

void BM_PrintToPdf(benchmark::State& state)
{
    std::unique_ptr<EDocument> d = printedDocument();
    QTemporaryDir dir;
    double printMs = 0, imageMs = 0;
    int pages = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("bench.pdf")));
        printer.setPageSize(QPageSize(QPageSize::Letter));
        EPrintingJob job(&printer, d.get());
        job.print();
        const double once = msSince(start);
        state.SetIterationTime(once / 1000.0);
        printMs += once;
        pages = job.getPageCount();
        imageMs += paintPagesMs(d.get(), pages);
    }
    state.counters["pages"] = pages;
    state.counters["image_ms"] = imageMs / double(state.iterations());
    state.counters["x_image"] = imageMs > 0 ? printMs / imageMs : 0;
}
BENCHMARK(BM_PrintToPdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PageBreaking(benchmark::State& state)
{
    const int n = 100000;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> heights(12, 60);
    std::vector<std::unique_ptr<EPrintingLine>> owned;
    std::vector<EPrintingLine*> bands;
    int y = 0;
    for (int i = 0; i < n; ++i) {
        const int h = heights(random);
        owned.emplace_back(new EPrintingLine(nullptr, 1, 1, y, y + h));
        bands.push_back(owned.back().get());
        y += h + 2;
    }
    double walkMs = 0, breakMs = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        long sum = 0;
        for (const EPrintingLine* b : bands)
            sum += b->getBottom() - b->getTop();
        benchmark::DoNotOptimize(sum);
        walkMs += msSince(start);
        start = Clock::now();
        std::vector<EPageSpan> pages = EPrintingJob::breakPages(bands, 9000);
        benchmark::DoNotOptimize(pages.data());
        const double once = msSince(start);
        breakMs += once;
        state.SetIterationTime(once / 1000.0);
    }
    state.counters["walk_ms"] = walkMs / double(state.iterations());
    state.counters["x_walk"] = walkMs > 0 ? breakMs / walkMs : 0;
}
BENCHMARK(BM_PageBreaking)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
