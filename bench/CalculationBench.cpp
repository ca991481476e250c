// Speed of the calculation core with the project's Maxima rule file loaded:
// the rule menu for a selected term of a 200-term equation (every evaluate
// rule matched, the mover marked), the shuffle-rule search a drag makes per
// mouse move on the same equation, the result builder laying a tree of about
// a thousand nodes into components and laying them out, loading the rule
// file, and refusing a rule broken off deep inside nested forms. Each reports
// "x_baseline": its time over that of a plain walk of the same tree (or a
// plain scan of the same bytes) measured in the same run.
// Goals: 5 ms, 1 ms, 2 ms, 20 ms and 20 ms.
#include "BenchSupport.h"

#include "calculation/GRule.h"
#include "calculation/GRuleFile.h"
#include "calculation/GRuleSet.h"
#include "calculation/MathCompMaker.h"
#include "calculation/MathRuleFilter.h"
#include "document/ECompList.h"
#include "document/EParagraph.h"
#include "mathmodel/ScriptCompositeObject.h"
#include "mathmodel/ScriptExponentObject.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptNameRegistry.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptProductObject.h"
#include "mathmodel/ScriptSumObject.h"
#include "mathmodel/ScriptSymbolObject.h"
#include "parsers/PMathParser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

namespace {

std::string ruleText()
{
    QString path = GRuleFile::locate(QStringLiteral("maxima.kxs"), QString());
    if (path.isEmpty())
        path = QDir(QStringLiteral(__FILE__ "/../../resources/Calculation"))
                   .filePath(QStringLiteral("maxima.kxs"));
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll().toStdString();
}

// The engine's side of an open engine: arena, rules, definitions, defVar.
void openRules()
{
    static bool open = false;
    if (open)
        return;
    benchsupport::ensureInlineModel();
    ScriptNode::init();
    GRuleFile::loadText(ruleText(), QStringLiteral("maxima.kxs"), GRuleSet::getInstance(), nullptr);
    GRuleSet::getInstance()->doDeclarations();
    auto* defVar = new ScriptSymbolObject("x");
    defVar->validate();
    ScriptNameRegistry::getInstance()->put("defVar", defVar);
    open = true;
}

int walk(ScriptNode* node)
{
    int n = 1;
    if (auto* composite = dynamic_cast<ScriptCompositeObject*>(node))
        for (ScriptNode* child : composite->getArgs()->elements())
            n += walk(child);
    return n;
}

// Seconds per call of the plain walk, measured now.
double baselineSeconds(const std::function<void()>& plain)
{
    const int rounds = 200;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        plain();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

void reportAgainst(benchmark::State& state, double seconds, double baseline)
{
    state.counters["x_baseline"] = baseline > 0 ? seconds / baseline : 0;
    state.counters["baseline_us"] = baseline * 1e6;
}

// The 200-term equation "x + x + ... = 0" parsed from a paragraph, kept.
struct Equation {
    Equation()
    {
        openRules();
        QString text;
        for (int i = 0; i < 200; ++i)
            text += i ? QStringLiteral("+x") : QStringLiteral("x");
        paragraph = new EParagraph(EParFormat::kDisplayed);
        paragraph->appendPlainText(text + QStringLiteral("=0"));
        PMathParser parser(paragraph, true);
        root = static_cast<ScriptObject*>(parser.doParse());
        root->validate();
    }
    EParagraph* paragraph;
    ScriptObject* root;
};

Equation& equation()
{
    static Equation e;
    return e;
}

void BM_RuleMenuFor200TermEquation(benchmark::State& state)
{
    Equation& e = equation();
    // The filter releases its equation when it goes; sweeps wait meanwhile.
    ScriptNode::preventCleanUp();
    std::size_t rules = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        MathRuleFilter filter(e.root, e.paragraph, 200, 201);
        rules = filter.getRules().size();
        benchmark::DoNotOptimize(rules);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / state.iterations();
    e.root->validate();
    ScriptNode::enableCleanUp();
    state.counters["rules"] = static_cast<double>(rules);
    reportAgainst(state, seconds, baselineSeconds([&] { benchmark::DoNotOptimize(walk(e.root)); }));
}
BENCHMARK(BM_RuleMenuFor200TermEquation)->Unit(benchmark::kMillisecond);

void BM_DragTargetSearchPerMove(benchmark::State& state)
{
    Equation& e = equation();
    auto* sum = static_cast<ScriptCompositeObject*>(static_cast<ScriptCompositeObject*>(e.root)->firstArg());
    auto* mover = static_cast<ScriptObject*>(sum->argAt(3));
    auto* target = static_cast<ScriptObject*>(static_cast<ScriptCompositeObject*>(e.root)->secondArg());
    mover->setMover(true);
    std::vector<GShuffleRule*> matches;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // The pointer's object, then the equation, tried as a tracker does.
        target->setTarget(true);
        GRuleSet::getInstance()->evaluateShuffle(e.root, matches);
        target->setTarget(false);
        benchmark::DoNotOptimize(matches.size());
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / state.iterations();
    state.counters["matches"] = static_cast<double>(matches.size());
    reportAgainst(state, seconds, baselineSeconds([&] { benchmark::DoNotOptimize(walk(e.root)); }));
    mover->setMover(false);
}
BENCHMARK(BM_DragTargetSearchPerMove)->Unit(benchmark::kMillisecond);

void BM_ResultBuilderThousandNodes(benchmark::State& state)
{
    openRules();
    std::vector<ScriptNode*> terms;
    for (int i = 0; i < 250; ++i)
        terms.push_back(new ScriptProductObject(std::vector<ScriptNode*>{
            new ScriptNumberObject(std::to_string(i + 2)),
            new ScriptExponentObject(new ScriptSymbolObject("x"), new ScriptNumberObject("2"))}));
    ScriptNode* tree = new ScriptSumObject(terms);
    tree->validate();
    benchsupport::Canvas canvas(800, 600);
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        ECompList list;
        MathCompMaker::build(tree, &list);
        list.computeLayout(canvas.g.get());
        benchmark::DoNotOptimize(list.getWidth());
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / state.iterations();
    state.counters["nodes"] = walk(tree);
    reportAgainst(state, seconds, baselineSeconds([&] { benchmark::DoNotOptimize(walk(tree)); }));
    tree->free();
    ScriptNode::cleanUp();
}
BENCHMARK(BM_ResultBuilderThousandNodes)->Unit(benchmark::kMillisecond);

void BM_LoadRuleFile(benchmark::State& state)
{
    openRules();
    const std::string text = ruleText();
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        GRuleSet::getInstance()->clearAll();
        GRuleFile::loadText(text, QStringLiteral("maxima.kxs"), GRuleSet::getInstance(), nullptr);
        GRuleSet::getInstance()->doDeclarations();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / state.iterations();
    state.counters["bytes"] = static_cast<double>(text.size());
    reportAgainst(state, seconds, baselineSeconds([&] {
                      int lines = 0;
                      for (char c : text)
                          lines += c == '\n';
                      benchmark::DoNotOptimize(lines);
                  }));
}
BENCHMARK(BM_LoadRuleFile)->Unit(benchmark::kMillisecond);

// A rule broken off inside prompts, calls and limits nested past the bound:
// every alternative at every level fails, which is where backtracking costs
// most. It must cost about what a rule file of its size does.
void BM_RefuseBrokenDeepRule(benchmark::State& state)
{
    openRules();
    std::string text = "shuffle(X, ";
    for (int i = 0; i < 300; ++i)
        text += "query(f(X, limit[";
    text += "X";
    auto start = std::chrono::steady_clock::now();
    // A refused file leaves the engine's rules as they were.
    for (auto _ : state)
        benchmark::DoNotOptimize(
            GRuleFile::loadText(text, QStringLiteral("broken.kxs"), GRuleSet::getInstance(), nullptr));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / state.iterations();
    state.counters["bytes"] = static_cast<double>(text.size());
    reportAgainst(state, seconds, baselineSeconds([&] {
                      int opened = 0;
                      for (char c : text)
                          opened += c == '(';
                      benchmark::DoNotOptimize(opened);
                  }));
}
BENCHMARK(BM_RefuseBrokenDeepRule)->Unit(benchmark::kMillisecond);

} // namespace
