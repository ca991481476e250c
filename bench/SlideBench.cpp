// Next Slide in a 2,000-paragraph document with 50 slides: hiding every block,
// showing the slide, laying the document out again and painting the view's
// picture; the median step is reported (goal under 16 ms) beside a repaint of
// the same view without the step in the same run (x_repaint).
#include "BenchSupport.h"

#include "document/EDocument.h"
#include "document/EParagraph.h"
#include "document/ETextFlow.h"
#include "features/ESlideOperations.h"
#include "features/ESlideShow.h"
#include "framework/TEventHandlerStack.h"
#include "framework/TView.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// A view without a window: the slide operations need only the interface.
class BenchView : public TView {
public:
    // The document is borrowed, not owned: BM_NextSlide declares its unique_ptr before the view,
    // so the document outlives it.
    explicit BenchView(EDocument* d) : document_(d) {}
    EDocument* getDocument() const override { return document_; }
    boost::shared_ptr<ESelection> getSelection() const override { return selection_; }
    void setSelection(const boost::shared_ptr<ESelection>& s, bool) override { selection_ = s; }
    void postCommand(TTarvolinCommand*) override {}
    void setStatusMessage(const QString&) override {}
    void setScrollHint(const QPoint&) override {}
    // Repaint requests are dropped, so drawing happens only where the benchmark calls paint()
    // itself and no stray repaint enters a timed span.
    void invalidate(const QRegion& = QRegion()) override {}
    // The requested stack kind is ignored: callers get the same single stack whichever they ask
    // for.
    TEventHandlerStack& handlerStack(Stack) override { return stack_; }
    void updatePalettes() override {}
    void clearPaletteRequests() override {}
    QWidget* dialogParent() const override { return nullptr; }

private:
    EDocument* document_;
    boost::shared_ptr<ESelection> selection_;
    TEventHandlerStack stack_;
};

// The view's paint: layout when needed, then the visible part drawn.
void paint(EDocument* d, QImage& screen)
{
    screen.fill(Qt::white);
    QPainter painter(&screen);
    EGraphics g(&screen, &d->getPrefs(), &painter, nullptr);
    // Layout is charged only when the document asks for it. A slide step that leaves the layout
    // stale pays for it here, inside the step's time.
    if (d->needsLayout())
        d->computeLayout(&g);
    d->draw(&g, screen.rect());
}

void BM_NextSlide(benchmark::State& state)
{
    benchsupport::ensureInlineModel();
    std::unique_ptr<EDocument> d(new EDocument);
    ETextFlow* flow = d->getFlow();
    for (int i = 0; i < 2000; ++i) {
        auto* p = new EParagraph(i % 3 == 2 ? EParFormat::kEquation : EParFormat::kText);
        flow->appendElement(p);
        if (i % 3 == 2)
            p->appendMathText(QStringLiteral("x^2+%1y=0").arg(i));
        else
            p->appendPlainText(
                QStringLiteral("Paragraph %1 of the presentation, with words to wrap.").arg(i));
    }
    BenchView view(d.get());
    ESlideShow show;
    // Slide s takes the four blocks from s * 40: slide 0 has blocks 0 to 3, slide 1 has 40 to 43
    // and slide 49 has 1960 to 1963, so the indexes stay below 2,000. The cast is unchecked and
    // relies on those blocks being EParagraphs.
    for (int s = 0; s < 50; ++s) {
        ESlide* slide = show.addEmptySlide();
        for (int i = 0; i < 4; ++i)
            slide->appendID(
                uint32_t(static_cast<EParagraph*>(flow->getBlocks()[size_t(s * 40 + i)])->makeParagraphID()));
    }
    QImage screen(1000, 800, QImage::Format_ARGB32_Premultiplied);
    // The first layout and the start of the show are painted before the loop, which keeps their
    // cost out of the first timed step.
    paint(d.get(), screen);
    ESlideOperations::startSlideShow(&view, show);
    paint(d.get(), screen);

    std::vector<double> steps, repaints;
    for (auto _ : state) {
        auto start = Clock::now();
        // With 50 slides, index 49 gives 50 >= 50 and the show starts again, so nextSlide is
        // called only while a further slide remains. A restart counts as a step like the others.
        if (show.getIndex() + 1 >= show.getSlideCount())
            ESlideOperations::startSlideShow(&view, show);
        else
            ESlideOperations::nextSlide(&view, show);
        paint(d.get(), screen);
        const double step = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        steps.push_back(step);
        // The library wants seconds, so a step of 16 ms is passed as 0.016. The repaint below is
        // left out of this time.
        state.SetIterationTime(step / 1000.0);
        start = Clock::now();
        paint(d.get(), screen);
        repaints.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    // Takes its vector by value because nth_element reorders it. For 100 values it answers index
    // 50, the upper of the two middle ones; the vector must not be empty.
    auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const double m = median(steps), r = median(repaints);
    state.counters["median_ms"] = m;
    state.counters["repaint_ms"] = r;
    state.counters["x_repaint"] = r > 0 ? m / r : 0;
}
BENCHMARK(BM_NextSlide)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

} // namespace
