// The node arena shared by two threads: the evaluator thread builds and keeps
// its results inside the bracket that suspends sweeps while the GUI thread
// builds and sweeps all the while. Run under ThreadSanitizer in CI with the
// other threaded tests.
#include <atomic>
#include <thread>

#include "tests/mathmodel/ScriptNodeFixture.h"

namespace {

class ArenaThreadsTest : public ScriptNodeFixture {};

TEST_F(ArenaThreadsTest, NodesBuiltOnOneThreadWhileAnotherSweeps)
{
    // The evaluator thread's bracket: lock sweeps, build a result and some
    // temporaries, keep the result, unlock. The GUI thread builds and sweeps all
    // the while. Registry appends racing a sweep's pass would lose nodes or
    // crash; kept results must stay whole and the temporaries must go.
    const int rounds = 200;
    std::atomic<bool> done(false);
    std::vector<ScriptNode*> results;
    std::thread evaluator([&] {
        for (int round = 0; round < rounds; ++round) {
            ScriptNode::preventCleanUp();
            std::vector<ScriptNode*> terms;
            for (int i = 0; i < 50; ++i) {
                terms.push_back(new ScriptNumberObject(std::to_string(round * 100 + i)));
                new ScriptSymbolObject("temporary");
            }
            ScriptNode* result = new ScriptSumObject(terms);
            result->validate();
            results.push_back(result);
            ScriptNode::enableCleanUp();
        }
        done = true;
    });
    while (!done) {
        for (int i = 0; i < 20; ++i)
            new ScriptSymbolObject("gui");
        ScriptNode::cleanUp();
    }
    evaluator.join();
    ScriptNode::cleanUp();

    ASSERT_EQ(results.size(), std::size_t(rounds));
    for (int round = 0; round < rounds; ++round) {
        auto* sum = static_cast<ScriptSumObject*>(results[round]);
        std::vector<ScriptNode*> terms = sum->getArgs()->elements();
        ASSERT_EQ(terms.size(), 50u);
        EXPECT_EQ(show(terms[49]), std::to_string(round * 100 + 49));
    }
    // Atoms, names, and per result: the sum, its cells, terms and their texts.
    EXPECT_EQ(ScriptNode::nodeCount(), 18u + std::size_t(rounds) * (1 + 50 * 3));
}

} // namespace
