// Parsing on two threads at once: the GUI thread parses and sweeps the main
// node registry while a second thread (an evaluator's) parses document math
// and one-line text into a registry of its own and sweeps that. Each parse
// keeps its errors, depth and stack to itself, so the trees and error lists
// of one thread never show what the other did. Run under ThreadSanitizer in
// CI, where any shared state the parsers still touch is reported.
#include "document/EInlineModel.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptNodeStoreScope.h"
#include "mathmodel/ScriptObject.h"
#include "mathmodel/ScriptPosition.h"
#include "parsers/PLineParser.h"
#include "parsers/PMathParser.h"
#include "tests/parsers/StandInConstructs.h"
#include "tests/parsers/TreeForm.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

const int rounds = 150;

// A paragraph's math, the tree it must give and, for math with a syntax
// error, the container and index where the error must stand.
struct MathCase {
    std::unique_ptr<ECompList> list;
    std::string tree;
    ECompList* errorIn = nullptr;
    int errorAt = -1;
};

// One thread's own set of paragraphs: slots parsed by nested parses, an
// operand met by several alternatives (the parse cache), a slot that fails
// and nesting deep enough to reach the depth guard.
std::vector<MathCase> mathCases()
{
    std::vector<MathCase> cases;
    auto add = [&](ECompList* list, const char* tree) {
        cases.push_back(MathCase{std::unique_ptr<ECompList>(list), tree});
    };
    add(math({"2x + ", fraction(math({"a + 1"}), math({"b c"})), " - y"}),
        "plus[times[#2, x], fraction[plus[a, #1], times[b, c]], negation[y]]");
    add(math({"sin t + (u + v)", exponent(math({"2"}))}),
        "plus[function[sin, t], power[group[plus[u, v]], #2]]");
    add(math({(std::string(120, '(') + "x" + std::string(120, ')')).c_str()}), "");
    ECompList* failing = math({"1 +"});
    add(math({"y", exponent(failing), " + ", fraction(math({"p"}), math({"q"}))}), "Error");
    cases.back().errorIn = failing;
    cases.back().errorAt = 2;
    ECompList* unread = math({"x + 1 )"});
    add(unread, "Error");
    cases.back().errorIn = unread;
    cases.back().errorAt = 6;
    return cases;
}

struct LineCase {
    const char* text;
    const char* tree;
    int errorOffset;
};

const LineCase lineCases[] = {
    {"2x^2+3", "plus[times[#2, power[x, #2]], times[#3]]", -1},
    {"f[x, sqrt[y]] <= 1", "", -1},
    {"x + 1 )", "Error", 6},
    {"(((a)))/b!", "", -1},
};

// Parses every case once into the thread's current registry (or the given
// one) and reports the first difference; the tree forms are read before the
// sweep, which takes every tree but the kept result.
std::string parseAll(std::vector<MathCase>& cases, ScriptNodeRegistry* store)
{
    for (MathCase& c : cases) {
        PMathParser parser(c.list.get(), true, store);
        ScriptNode* tree = parser.doParse();
        std::string form = treeForm(tree);
        if (!c.tree.empty() && form != c.tree)
            return "tree " + form + " instead of " + c.tree;
        if (c.errorIn) {
            if (parser.errors().empty() || parser.errors().front() != tree)
                return "error list does not start with the result";
            ScriptPosition* at = static_cast<ScriptObject*>(tree)->getPosition();
            if (at->getStart().getContainer() != c.errorIn || at->getStart().getIndex() != c.errorAt)
                return "error at " + std::to_string(at->getStart().getIndex());
        } else if (parser.hasErrors()) {
            return "unexpected error in " + form;
        }
        if (!tree->isKept())
            return "the result is not kept";
        tree->free();
        parser.sweep();
        if (parser.errors().size() > 1)
            return "swept error symbols are still listed";
    }
    for (const LineCase& c : lineCases) {
        PLineParser parser(c.text, store);
        std::string form = treeForm(parser.doParse());
        if (*c.tree && form != c.tree)
            return std::string("line tree ") + form + " instead of " + c.tree;
        if (parser.errorOffset() != c.errorOffset)
            return std::string("line error offset for ") + c.text;
    }
    ScriptNodeStoreScope scope(store);
    ScriptNode::cleanUp();
    return "";
}

class ParseThreadsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EInlineModel::startUp(); }

    ScriptEnable nodes_;
};

TEST_F(ParseThreadsTest, TwoThreadsParseIntoTheirOwnRegistries)
{
    // The lists are made here: only parsing runs on the threads.
    std::vector<MathCase> mine = mathCases();
    std::vector<MathCase> theirs = mathCases();
    ScriptNodeRegistry own;
    std::string theirFault;
    std::thread evaluator([&] {
        for (int round = 0; round < rounds && theirFault.empty(); ++round)
            theirFault = parseAll(theirs, &own);
    });
    std::string myFault;
    for (int round = 0; round < rounds && myFault.empty(); ++round)
        myFault = parseAll(mine, nullptr);
    evaluator.join();
    EXPECT_EQ(myFault, "");
    EXPECT_EQ(theirFault, "");

    // Every sweep of either thread reclaimed its own nodes: only the atoms
    // stay in the main registry, nothing in the private one.
    EXPECT_EQ(ScriptNode::nodeCount(), 18u);
    EXPECT_TRUE(own.empty());
}

TEST_F(ParseThreadsTest, ASweepOfTheMainRegistrySparesATreeBuiltInAnother)
{
    // One thread builds a tree into its registry and keeps it unmarked while
    // the other sweeps the main registry over and over; then the first reads
    // its tree whole and empties its registry.
    std::vector<MathCase> theirs = mathCases();
    std::vector<MathCase> mine = mathCases();
    ScriptNodeRegistry own;
    std::string theirForm;
    std::thread evaluator([&] {
        ScriptNodeStoreScope scope(&own);
        ScriptNode* tree = PMathParser(theirs.front().list.get(), false).doParse();
        for (int round = 0; round < rounds; ++round)
            PLineParser("x^2 + y").doParse();
        theirForm = treeForm(tree);
        ScriptNode::deleteAll();
    });
    std::string myFault;
    for (int round = 0; round < rounds && myFault.empty(); ++round)
        myFault = parseAll(mine, nullptr);
    evaluator.join();
    EXPECT_EQ(myFault, "");
    EXPECT_EQ(theirForm, theirs.front().tree);
    EXPECT_TRUE(own.empty());
    EXPECT_EQ(ScriptNode::nodeCount(), 18u);
}

TEST_F(ParseThreadsTest, ARegistryScopeEndsWithTheThreadsPreviousRegistry)
{
    ScriptNodeRegistry outer, inner;
    ScriptNodeRegistry* main = ScriptNode::currentRegistry();
    {
        ScriptNodeStoreScope first(&outer);
        EXPECT_EQ(ScriptNode::currentRegistry(), &outer);
        {
            ScriptNodeStoreScope second(&inner);
            PLineParser("a").doParse();
            ScriptNodeStoreScope unchanged(nullptr);
            EXPECT_EQ(unchanged.store(), &inner);
        }
        EXPECT_EQ(ScriptNode::currentRegistry(), &outer);
        // Another thread never sees this thread's registry.
        std::thread other([&] { EXPECT_EQ(ScriptNode::currentRegistry(), main); });
        other.join();
    }
    EXPECT_EQ(ScriptNode::currentRegistry(), main);
    EXPECT_TRUE(outer.empty());
    EXPECT_FALSE(inner.empty());
    ScriptNodeStoreScope scope(&inner);
    ScriptNode::deleteAll();
}

} // namespace
