// Layout and painting of math constructs: a page of 200 mixed constructs, and
// a continued fraction 40 levels deep. The figure that matters is the
// re-layout after one character typed into the deepest slot, which should grow
// with the depth of that slot and not with the size of the page (goal: under
// 2 ms); it is printed beside laying out the same page from nothing.
#include "bench/BenchSupport.h"
#include "document/ECharacterComp.h"
#include "document/ECompList.h"
#include "document/EStyleDictionary.h"
#include "document/EStyleEntry.h"
#include "math/BoundedSymbol.h"
#include "math/Delta.h"
#include "math/EqnSet.h"
#include "math/Exponent.h"
#include "math/Fraction.h"
#include "math/Integral.h"
#include "math/Limit.h"
#include "math/MConstructs.h"
#include "math/MMatrix.h"
#include "math/PartialDerivative.h"
#include "math/SquareRoot.h"
#include "math/Subscript.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

namespace {

void ensureConstructs()
{
    static bool started = false;
    if (started)
        return;
    // The Canvas constructor has already made this call by the time a Page gets here; the repeat
    // returns at once and keeps the function usable alone.
    benchsupport::ensureInlineModel();
    MConstructs::registerMakers();
    started = true;
}

ETextComp* ch(QChar c)
{
    return gStyles->getMathStyle()->getComponent(c);
}

ECompList* text(QString const& s)
{
    return new ECompList(s);
}

// One of eight kinds of construct, each with a little content.
EStructComp* construct(int i)
{
    // The kinds repeat every eight indices, so the 200 constructs of a page hold 25 of each.
    switch (i % 8) {
    case 0: return new Fraction(text("a+b"), text("c"));
    case 1: return new Exponent(text("2"));
    case 2: return new SquareRoot(text("x+1"), text("3"));
    case 3: return new Integral(text("f"), text("x"), text("1"), text("0"));
    case 4: return new Summation(text("n"), text("i=1"));
    case 5: return new Subscript(text("ij"));
    case 6: {
        auto* m = new MMatrix(2, 2);
        for (int c = 0; c < 2; ++c)
            for (int r = 0; r < 2; ++r)
                m->getList(c, r)->appendElement(ch(QChar('a' + c + 2 * r)));
        return m;
    }
    default: return new PartialDerivative(text("f"), new PartialDelta(text("x"), text("2")));
    }
}

// 1 / (1 + 1 / (1 + ...)), depth levels; deepest is the innermost denominator.
Fraction* continuedFraction(int depth, ECompList*& deepest)
{
    // The caller's pointer and the innermost fraction share this one list, so an edit through the
    // pointer changes the fraction itself.
    deepest = text("x");
    ECompList* denominator = deepest;
    Fraction* f = new Fraction(text("1"), denominator);
    // Counting starts at 1 because the innermost fraction is already one level: a depth of 40
    // wraps it 39 times, and a depth of 2 gives 1/(1+1/x).
    for (int level = 1; level < depth; ++level) {
        ECompList* next = text("1+");
        next->appendElement(f);
        f = new Fraction(text("1"), next);
    }
    return f;
}

// The page all benchmarks here work on: ten lines of twenty constructs, each followed by a plus
// sign, then the deep fraction on an eleventh line. Changes made by one pass stay for the next, so
// each benchmark builds its own page.
struct Page : benchsupport::Canvas {
    Page() : Canvas(1600, 2400)
    {
        ensureConstructs();
        for (int line = 0; line < 10; ++line) {
            auto* list = new ECompList();
            for (int i = 0; i < 20; ++i) {
                list->appendElement(construct(line * 20 + i));
                list->appendElement(ch('+'));
            }
            lines.emplace_back(list);
        }
        auto* deep = new ECompList();
        deep->appendElement(continuedFraction(40, deepest));
        lines.emplace_back(deep);
    }
    void layout()
    {
        int y = 40;
        for (auto& line : lines) {
            // The layout must come first, since the ascent and descent read below place this line
            // and the next. Every line is visited, even when only one slot was edited.
            line->computeLayout(g.get());
            y -= line->getAscent();
            line->setBasepoint(QPoint(10, y));
            y += line->getDescent() + 10;
        }
    }
    void draw()
    {
        for (auto& line : lines)
            line->draw(g.get());
    }
    // Inserting appends a q to the deepest slot and the other case takes the last component off.
    // Callers alternate, starting with an insert, so the slot goes from x to xq and back and is
    // never emptied.
    void keystroke(bool insert)
    {
        if (insert)
            deepest->insertComponent(deepest->getCount(), ch('q'));
        else
            deepest->takeComponent(deepest->getCount() - 1);
        // Only the edited list is marked and no line is invalidated, which is what sets this apart
        // from a layout from nothing.
        deepest->markChanged(true);
        layout();
    }

    std::vector<std::unique_ptr<ECompList>> lines;
    // Points into the last line, which holds the fraction, so it is valid only as long as that
    // line is.
    ECompList* deepest = nullptr;
};

void BM_ConstructPageLayoutFromNothing(benchmark::State& state)
{
    Page page;
    for (auto _ : state) {
        // Done in every pass, or the passes after the first would meet a page that is already laid
        // out.
        for (auto& line : page.lines)
            line->invalidateLayout();
        page.layout();
    }
}
BENCHMARK(BM_ConstructPageLayoutFromNothing)->Unit(benchmark::kMillisecond);

void BM_ConstructPagePaint(benchmark::State& state)
{
    Page page;
    // Laid out once before the loop, so that the passes time painting alone.
    page.layout();
    for (auto _ : state)
        page.draw();
}
BENCHMARK(BM_ConstructPagePaint)->Unit(benchmark::kMillisecond);

void BM_ConstructKeystrokeInDeepestSlot(benchmark::State& state)
{
    Page page;
    page.layout();
    bool insert = true;
    for (auto _ : state) {
        page.keystroke(insert);
        // Taking turns keeps the page the same size however many passes run; inserting each time
        // would make later passes slower.
        insert = !insert;
    }
}
BENCHMARK(BM_ConstructKeystrokeInDeepestSlot)->Unit(benchmark::kMicrosecond);

// Both figures in one run: the keystroke's share of a full layout.
void BM_ConstructKeystrokeRatio(benchmark::State& state)
{
    Page page;
    page.layout();
    using Clock = std::chrono::steady_clock;
    double full = 0, edit = 0;
    bool insert = true;
    for (auto _ : state) {
        auto t0 = Clock::now();
        // The full layout comes first in each pass, so the keystroke after it always edits a page
        // whose layout is complete.
        for (auto& line : page.lines)
            line->invalidateLayout();
        page.layout();
        auto t1 = Clock::now();
        page.keystroke(insert);
        insert = !insert;
        auto t2 = Clock::now();
        full += std::chrono::duration<double>(t1 - t0).count();
        edit += std::chrono::duration<double>(t2 - t1).count();
    }
    // The benchmark's own time covers both halves of a pass, so the split is reported here. With 2
    // s of full layouts and 0.1 s of keystrokes over 100 passes, the ratio is 0.05 and a keystroke
    // takes 1 ms.
    state.counters["keystroke_over_full"] = full > 0 ? edit / full : 0;
    state.counters["keystroke_ms"] = 1000.0 * edit / double(state.iterations());
}
BENCHMARK(BM_ConstructKeystrokeRatio)->Unit(benchmark::kMillisecond);

} // namespace
