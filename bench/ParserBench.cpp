// Parser speed: a paragraph of many terms through the document-math parser and
// through the one-line parser (both should grow linearly with the input), and
// 200-deep nesting of parentheses and of fractions. The baseline walks the
// same components once, reading each value, so the ratio shows what the
// grammar costs per component.
#include "document/EInlineModel.h"
#include "mathmodel/PComponentIterator.h"
#include "mathmodel/ScriptNode.h"
#include "parsers/PLineParser.h"
#include "parsers/PMathParser.h"

// The stand-in fraction of the parser tests.
#include "tests/parsers/StandInConstructs.cpp"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

void startModel()
{
    static bool started = [] {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "tarvolin_bench";
            static char* argv[] = {name, nullptr};
            qputenv("QT_QPA_PLATFORM", "offscreen");
            new QGuiApplication(argc, argv);
        }
        EInlineModel::startUp();
        if (!ScriptNode::isActive())
            ScriptNode::init();
        return true;
    }();
    (void)started;
}

// Terms of a few kinds in turn: products, powers, fractions, differences.
std::string termsText(int count)
{
    static const char* const terms[] = {"2x", "y^2", "a/b", "sin t", "3.5", "(u + v)"};
    std::string text = "z";
    for (int i = 1; i < count; ++i) {
        text += i % 3 ? " + " : " - ";
        text += terms[i % 6];
    }
    return text;
}

void parseTopLevel(ECompList* list)
{
    PMathParser parser(list, true);
    ScriptNode* tree = parser.doParse();
    // The sweep an editor makes after each parse belongs to the cost.
    parser.sweep();
    benchmark::DoNotOptimize(tree);
    tree->free();
    ScriptNode::cleanUp();
}

void BM_ParserComponentScanBaseline(benchmark::State& state)
{
    startModel();
    std::unique_ptr<ECompList> list(math({termsText(int(state.range(0))).c_str()}));
    for (auto _ : state) {
        int sum = 0;
        for (PComponentIterator it(list.get(), 0), end = PComponentIterator::endOf(list.get()); it != end;
             ++it)
            sum += *it;
        benchmark::DoNotOptimize(sum);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParserComponentScanBaseline)->RangeMultiplier(10)->Range(100, 10000)->Complexity(benchmark::oN);

void BM_MathParserTerms(benchmark::State& state)
{
    startModel();
    std::unique_ptr<ECompList> list(math({termsText(int(state.range(0))).c_str()}));
    for (auto _ : state)
        parseTopLevel(list.get());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_MathParserTerms)
    ->RangeMultiplier(10)
    ->Range(100, 10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void BM_LineParserTerms(benchmark::State& state)
{
    startModel();
    std::string text = termsText(int(state.range(0)));
    for (auto _ : state) {
        PLineParser parser(text);
        benchmark::DoNotOptimize(parser.doParse());
        ScriptNode::cleanUp();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LineParserTerms)
    ->RangeMultiplier(10)
    ->Range(100, 10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void BM_MathParserNestedParentheses(benchmark::State& state)
{
    startModel();
    std::string text = std::string(200, '(') + "x + 1" + std::string(200, ')');
    std::unique_ptr<ECompList> list(math({text.c_str()}));
    for (auto _ : state)
        parseTopLevel(list.get());
}
BENCHMARK(BM_MathParserNestedParentheses)->Unit(benchmark::kMicrosecond);

void BM_MathParserNestedFractions(benchmark::State& state)
{
    startModel();
    ECompList* list = math({"x"});
    for (int i = 0; i < 200; ++i)
        list = math({"1 + ", fraction(list, math({"2"}))});
    std::unique_ptr<ECompList> top(list);
    for (auto _ : state)
        parseTopLevel(top.get());
}
BENCHMARK(BM_MathParserNestedFractions)->Unit(benchmark::kMicrosecond);

} // namespace
