// Layout and painting of one long line: a component list of 10,000
// characters mixed with 500 parenthesis groups. The figure that matters is a
// single re-layout after one character is typed into the line, set against
// laying out the same line from nothing (the ratio counter); the goal is that
// the edit costs no more than that and stays under a millisecond.
#include "bench/BenchSupport.h"
#include "document/ECharacterComp.h"
#include "document/ECompList.h"
#include "document/EComponentGroup.h"
#include "document/EStyleDictionary.h"
#include "document/EStyleEntry.h"
#include "document/SpaceLayout.h"
#include "document/WordLayout.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

namespace {

// 500 times: 20 characters of math and text, then a group around x+1.
ECompList* makeLongLine()
{
    const QString math = "ab+cd=sin y, x2 -f ";
    ECompList* line = new ECompList;
    for (int i = 0; i < 500; ++i) {
        for (int k = 0; k < 20; ++k) {
            const QChar c = math[(i + k) % math.size()];
            EStyleEntry* style =
                gStyles->findEntry(k < 14 ? EStyleDictionary::kMath : EStyleDictionary::kText);
            line->appendElement(style->getComponent(c));
        }
        ECompList* inside = new ECompList;
        for (QChar c : QString("x+1"))
            inside->appendElement(gStyles->getMathStyle()->getComponent(c));
        line->appendElement(new ParenthesisGroup(inside));
    }
    return line;
}

struct Scene : benchsupport::Canvas {
    Scene() : Canvas(4000, 120) { line.reset(makeLongLine()); }
    void layout()
    {
        line->computeLayout(g.get());
        line->setBasepoint(QPoint(0, 60));
    }
    std::unique_ptr<ECompList> line;
};

// One typed character in the middle of the line, or its removal: the list
// changes, drops its units and is laid out again.
void editOnce(Scene& s, bool insert)
{
    const int middle = s.line->getCount() / 2;
    if (insert)
        s.line->insertComponent(middle, gStyles->getMathStyle()->getComponent('q'));
    else
        s.line->takeComponent(middle);
    s.line->markChanged(true);
    s.layout();
}

void BM_InlineLayoutLineFromNothing(benchmark::State& state)
{
    Scene s;
    for (auto _ : state) {
        s.line->invalidateLayout();
        s.layout();
    }
    state.SetItemsProcessed(state.iterations() * s.line->getCount());
}
BENCHMARK(BM_InlineLayoutLineFromNothing)->Unit(benchmark::kMillisecond);

void BM_InlineLayoutLineColdFonts(benchmark::State& state)
{
    Scene s;
    for (auto _ : state) {
        WordLayout::clearMeasureCache();
        SpaceLayout::clearMeasureCache();
        s.line->invalidateLayout();
        s.layout();
    }
}
BENCHMARK(BM_InlineLayoutLineColdFonts)->Unit(benchmark::kMillisecond);

void BM_InlineRelayoutAfterOneCharacter(benchmark::State& state)
{
    Scene s;
    s.layout();
    bool insert = true;
    for (auto _ : state) {
        editOnce(s, insert);
        insert = !insert;
    }
}
BENCHMARK(BM_InlineRelayoutAfterOneCharacter)->Unit(benchmark::kMicrosecond);

void BM_InlinePaintLine(benchmark::State& state)
{
    Scene s;
    s.layout();
    for (auto _ : state)
        s.line->draw(s.g.get());
}
BENCHMARK(BM_InlinePaintLine)->Unit(benchmark::kMillisecond);

// Both figures measured in the same run; the ratio compares across machines.
void BM_InlineRelayoutRatio(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    Scene s;
    s.layout();
    double edit = 0;
    double full = 0;
    long rounds = 0;
    bool insert = true;
    for (auto _ : state) {
        auto t0 = Clock::now();
        editOnce(s, insert);
        auto t1 = Clock::now();
        s.line->invalidateLayout();
        s.layout();
        auto t2 = Clock::now();
        insert = !insert;
        edit += std::chrono::duration<double, std::milli>(t1 - t0).count();
        full += std::chrono::duration<double, std::milli>(t2 - t1).count();
        ++rounds;
    }
    state.counters["edit_ms"] = edit / rounds;
    state.counters["line_ms"] = full / rounds;
    state.counters["edit_over_line"] = edit / full;
}
BENCHMARK(BM_InlineRelayoutRatio)->Unit(benchmark::kMillisecond);

} // namespace
