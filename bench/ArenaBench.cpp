// Speed of the node arena and of sequence-pattern matching. Creating and
// sweeping nodes is set beside plain new and delete of objects of the same size
// (the baseline), and matching plus[X*, a, Y*] against sums of growing length
// reports its growth; the goal for both is linear in the number of nodes.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "mathmodel/ScriptBindings.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptString.h"
#include "mathmodel/ScriptSumObject.h"
#include "mathmodel/ScriptSymbolObject.h"
#include "mathmodel/ScriptZeroMorePattern.h"

namespace {

struct PlainNode {
    virtual ~PlainNode() = default;
    void* next = nullptr;
    bool keep = false;
    std::string text;
};

void BM_ArenaBaselineNewDelete(benchmark::State& state)
{
    const int count = int(state.range(0));
    std::vector<PlainNode*> nodes;
    nodes.reserve(count);
    for (auto _ : state) {
        for (int i = 0; i < count; ++i)
            nodes.push_back(new PlainNode());
        for (PlainNode* node : nodes)
            delete node;
        nodes.clear();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetComplexityN(count);
}
BENCHMARK(BM_ArenaBaselineNewDelete)->RangeMultiplier(4)->Range(1 << 14, 1 << 20)->Complexity(benchmark::oN);

// Creates the nodes (every tenth kept) and sweeps them away.
void BM_ArenaCreateAndSweep(benchmark::State& state)
{
    const int count = int(state.range(0));
    ScriptNode::init();
    for (auto _ : state) {
        std::vector<ScriptNode*> kept;
        for (int i = 0; i < count; ++i) {
            ScriptNode* node = new ScriptString("n");
            if (i % 10 == 0) {
                node->validate();
                kept.push_back(node);
            }
        }
        ScriptNode::cleanUp();
        for (ScriptNode* node : kept)
            node->free();
        ScriptNode::cleanUp();
    }
    ScriptNode::shutDown();
    state.SetItemsProcessed(state.iterations() * count);
    state.SetComplexityN(count);
}
BENCHMARK(BM_ArenaCreateAndSweep)->RangeMultiplier(4)->Range(1 << 14, 1 << 20)->Complexity(benchmark::oN);

// The wanted term stands last, so the X* run grows through the whole sum.
void BM_PatternMatchSumSequence(benchmark::State& state)
{
    const int terms = int(state.range(0));
    ScriptNode::init();
    std::vector<ScriptNode*> subjectTerms;
    for (int i = 0; i < terms - 1; ++i)
        subjectTerms.push_back(new ScriptSymbolObject("t" + std::to_string(i)));
    subjectTerms.push_back(new ScriptSymbolObject("a"));
    ScriptNode* subject = new ScriptSumObject(subjectTerms);
    ScriptNode* pattern = new ScriptSumObject(std::vector<ScriptNode*>{
        new ScriptZeroMorePattern(new ScriptString("X")), new ScriptSymbolObject("a"),
        new ScriptZeroMorePattern(new ScriptString("Y"))});
    subject->validate();
    pattern->validate();
    for (auto _ : state) {
        ScriptBindingsPtr result = pattern->match(subject, ScriptBindingsPtr(new ScriptBindings()));
        if (!result || result->countOf("X") != std::size_t(terms - 1))
            state.SkipWithError("plus[X*, a, Y*] did not match");
        benchmark::DoNotOptimize(result);
    }
    ScriptNode::shutDown();
    state.SetItemsProcessed(state.iterations() * terms);
    state.SetComplexityN(terms);
}
BENCHMARK(BM_PatternMatchSumSequence)->RangeMultiplier(4)->Range(64, 1 << 14)->Complexity(benchmark::oN);

} // namespace
