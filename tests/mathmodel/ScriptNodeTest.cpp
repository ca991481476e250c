// The node arena: start and stop, the keyword atoms, keep marks and sweeps, the
// sweep lock, private registries, ScriptEnable and the node defaults. Node
// creation on one thread racing sweeps on another is in tests/threads.
#include "mathmodel/ScriptObject.h"
#include "tests/mathmodel/ScriptNodeFixture.h"

class ScriptNodeTest : public ScriptNodeFixture {};

TEST_F(ScriptNodeTest, StartMakesNineSharedAtomsThatSurviveEverySweep)
{
    EXPECT_EQ(ScriptNode::nodeCount(), 18u);
    ScriptAtom* atoms[] = {ScriptAtom::trueNode,  ScriptAtom::falseNode,   ScriptAtom::undefinedNode,
                           ScriptAtom::aboveNode, ScriptAtom::belowNode,   ScriptAtom::newNode,
                           ScriptAtom::swapNode,  ScriptAtom::replaceNode, ScriptAtom::noneNode};
    const char* names[] = {"true", "false", "undefined", "above", "below", "new", "swap", "replace", "none"};
    for (int i = 0; i < 9; ++i) {
        ASSERT_NE(atoms[i], nullptr);
        EXPECT_EQ(atoms[i]->getName()->text(), names[i]);
        // Every rewriting of an atom is the atom itself, so identity tests hold.
        EXPECT_EQ(atoms[i]->clone(), atoms[i]);
        EXPECT_EQ(atoms[i]->substitute(root()), atoms[i]);
        EXPECT_EQ(atoms[i]->eval(nullptr), atoms[i]);
    }
    tree("f[a, b, [c]]");
    ScriptAtom::trueNode->free();
    ScriptNode::cleanUp();
    EXPECT_EQ(ScriptNode::nodeCount(), 18u);
    EXPECT_EQ(show(ScriptAtom::trueNode), "true");
}

TEST_F(ScriptNodeTest, ValidatedTreeSurvivesSweepsUntilFreed)
{
    ScriptNode* kept = tree("f[a, plus[b, 2]]");
    kept->validate();
    tree("g[x, y]");
    std::size_t before = ScriptNode::nodeCount();
    ScriptNode::cleanUp();
    ScriptNode::cleanUp();
    EXPECT_LT(ScriptNode::nodeCount(), before);
    EXPECT_EQ(show(kept), "f[a, plus[b, 2]]");
    kept->free();
    ScriptNode::cleanUp();
    EXPECT_EQ(ScriptNode::nodeCount(), 18u);
}

TEST_F(ScriptNodeTest, MarksBelongToNodesNotTrees)
{
    // A node shared by two kept trees loses its mark when one tree is freed.
    ScriptNode* shared = tree("s");
    auto* first = new ScriptList(shared);
    auto* second = new ScriptList(std::vector<ScriptNode*>{tree("t"), shared});
    first->validate();
    second->validate();
    first->free();
    EXPECT_FALSE(shared->isKept());
    EXPECT_TRUE(second->isKept());
    second->validate();
    EXPECT_TRUE(shared->isKept());

    // Freeing a list unmarks its cells and elements, but atoms stay marked.
    auto* withAtom = new ScriptList(std::vector<ScriptNode*>{ScriptAtom::trueNode, tree("u")});
    withAtom->validate();
    withAtom->free();
    EXPECT_FALSE(withAtom->isKept());
    EXPECT_FALSE(withAtom->getTail()->isKept());
    EXPECT_FALSE(withAtom->getTail()->getHead()->isKept());
    EXPECT_TRUE(ScriptAtom::trueNode->isKept());
}

TEST_F(ScriptNodeTest, LockedSweepChangesNothingNotEvenTheParseCache)
{
    auto* component = reinterpret_cast<EStructComp*>(0x1000);
    auto* parsed = static_cast<ScriptObject*>(tree("a"));
    ScriptObject::setCachedParse(component, parsed);
    std::size_t before = ScriptNode::nodeCount();

    ScriptNode::preventCleanUp();
    ScriptNode::cleanUp();
    EXPECT_EQ(ScriptNode::nodeCount(), before);
    EXPECT_EQ(ScriptObject::getCachedParse(component), parsed);

    // Any sweep empties the cache, even when the cached tree was kept.
    parsed->validate();
    ScriptNode::enableCleanUp();
    ScriptNode::cleanUp();
    EXPECT_EQ(ScriptObject::getCachedParse(component), nullptr);
    EXPECT_EQ(ScriptNode::nodeCount(), 18u + 2u);
}

TEST_F(ScriptNodeTest, PrivateRegistryIsUntouchedBySweepsOfTheMainOne)
{
    ScriptNodeRegistry own;
    ScriptNodeRegistry* main = ScriptNode::swapRegistry(&own);
    ScriptNode* recorded = tree("f[a, b]"); // the function, three cells, three symbols, three names
    EXPECT_EQ(ScriptNode::swapRegistry(main), &own);
    EXPECT_EQ(own.size(), 10u);

    ScriptNode::cleanUp();
    EXPECT_EQ(show(recorded), "f[a, b]");
    EXPECT_EQ(own.size(), 10u);

    main = ScriptNode::swapRegistry(&own);
    ScriptNode::deleteAll();
    EXPECT_TRUE(own.empty());
    ScriptNode::swapRegistry(main);
    EXPECT_EQ(ScriptNode::nodeCount(), 18u);
}

TEST(ScriptEnableTest, OutermostGuardStartsAndStopsNestedGuardsOnlySweep)
{
    ASSERT_FALSE(ScriptNode::isActive());
    {
        ScriptEnable outer;
        EXPECT_TRUE(ScriptNode::isActive());
        ScriptNode* kept = new ScriptSymbolObject("k");
        kept->validate();
        {
            ScriptEnable inner;
            new ScriptSymbolObject("temporary");
            EXPECT_EQ(ScriptNode::nodeCount(), 18u + 4u);
        }
        EXPECT_TRUE(ScriptNode::isActive());
        EXPECT_EQ(ScriptNode::nodeCount(), 18u + 2u);
    }
    EXPECT_FALSE(ScriptNode::isActive());
    EXPECT_EQ(ScriptNode::nodeCount(), 0u);
}

TEST_F(ScriptNodeTest, SecondStartWhileRunningKeepsTheRunningSystem)
{
    // A web-export pass starts and stops the node system while an engine that
    // holds kept rule trees has it running.
    ScriptNode* rules = tree("f[x_, y*]");
    rules->validate();
    ScriptAtom* truth = ScriptAtom::trueNode;
    ScriptNode::init();
    EXPECT_EQ(ScriptAtom::trueNode, truth);
    tree("pass[1]");
    ScriptNode::shutDown();
    EXPECT_TRUE(ScriptNode::isActive());
    EXPECT_EQ(show(rules), "f[x_, y*]");
    EXPECT_EQ(ScriptNode::nodeCount(), 18u + 10u);
}

TEST_F(ScriptNodeTest, NodeDefaults)
{
    ScriptNode* string = new ScriptString("t");
    EXPECT_TRUE(string->hasAttribute("args"));
    EXPECT_FALSE(string->hasAttribute("value"));
    EXPECT_EQ(show(string->getAttribute("args")), "list[]");
    EXPECT_EQ(string->getAttribute("value"), ScriptAtom::undefinedNode);

    // The default assign succeeds on the same type text without binding.
    ScriptBindingsPtr start = root();
    EXPECT_EQ(string->assign(new ScriptString("other"), start), start);
    EXPECT_EQ(string->assign(new ScriptInteger(1), start), ScriptBindings::fail);
    EXPECT_EQ(string->assign(nullptr, start), ScriptBindings::fail);

    // Without a condition, or with one naming nothing or no function, the check passes.
    EXPECT_TRUE(string->checkCondition(start));
    ScriptNode* pattern = tree("x_");
    pattern->attachCondition(new ScriptString("nothing"), nodes("[x_]"));
    EXPECT_TRUE(pattern->checkCondition(start->set("x", tree("a"))));
    ScriptNameRegistry::getInstance()->put("nothing", tree("a"));
    EXPECT_TRUE(pattern->checkCondition(start->set("x", tree("a"))));
}
