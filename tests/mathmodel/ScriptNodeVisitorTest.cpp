// Visitor dispatch along each class's chain of interfaces, and the model's own
// visitors: list splicing, variable collection, mover and target ranges, and
// in-place replacement.
#include "mathmodel/MoverVisitor.h"
#include "mathmodel/NodeCollectionVisitor.h"
#include "mathmodel/ReplaceVisitor.h"
#include "mathmodel/ScriptPairObject.h"
#include "mathmodel/ScriptPosition.h"
#include "mathmodel/TargetVisitor.h"
#include "mathmodel/VarsVisitor.h"
#include "tests/mathmodel/ScriptNodeFixture.h"

namespace {

// Records which operation each node reached.
class ChainVisitor : public ScriptNodeVisitor,
                     public ScriptNumberVisitor,
                     public ScriptObjectVisitor,
                     public ScriptCompositeVisitor,
                     public ScriptPatternVisitor,
                     public ScriptZeroMorePatternVisitor {
public:
    // Each operation overwrites the same string, so after an accept it names the last one called.
    void visitScriptNode(ScriptNode*) override { reached = "node"; }
    void visitNumber(ScriptNumberObject*) override { reached = "number"; }
    void visitObject(ScriptObject*) override { reached = "object"; }
    void visitComposite(ScriptCompositeObject*) override { reached = "composite"; }
    void visitPattern(ScriptPattern*) override { reached = "pattern"; }
    void visitZeroMorePattern(ScriptZeroMorePattern*) override { reached = "zeroMore"; }
    // Stays empty until an operation runs, so a node that dispatched nowhere would fail the
    // comparison with its expected name.
    std::string reached;
};

} // namespace

class ScriptNodeVisitorTest : public ScriptNodeFixture {
protected:
    // The iterator has an index but no container, which is enough here because the range tests
    // compare position pointers and read nothing from a document.
    static ScriptPosition* at(int index) { return new ScriptPosition(PComponentIterator(nullptr, index)); }
};

// A node reaches the narrowest operation that both its class and the visitor know. Sums and
// function applications both end at composite, as ChainVisitor has nothing narrower for them, and
// a pair ends at the plain node operation even though visitObject is available.
TEST_F(ScriptNodeVisitorTest, DispatchFallsBackAlongTheChain)
{
    const struct {
        ScriptNode* node;
        const char* reached;
    } cases[] = {
        {tree("2"), "number"},
        {tree("a"), "object"},
        {tree("plus[a, b]"), "composite"},
        {tree("f[a]"), "composite"},
        {tree("x*"), "zeroMore"},
        {tree("x+"), "pattern"},
        {tree("x_number"), "pattern"},
        {tree("[a]"), "node"},
        {ScriptAtom::trueNode, "node"},
        {new ScriptPairObject(tree("a"), tree("b")), "node"},
    };
    for (const auto& c : cases) {
        // A new visitor for each row keeps an earlier result from hiding a node that reaches no
        // operation.
        ChainVisitor visitor;
        c.node->accept(&visitor);
        EXPECT_EQ(visitor.reached, c.reached) << show(c.node);
    }
}

TEST_F(ScriptNodeVisitorTest, NodeCollectionSplicesLists)
{
    NodeCollectionVisitor collector;
    tree("[a, [b, [c]], [], d]")->accept(&collector);
    EXPECT_EQ(show(collector.getNodes()), "[a, b, c, d]");

    // Only cell lists are spliced. A list[...] is an object, so it is collected whole and its
    // inner [b] stays nested.
    NodeCollectionVisitor objects;
    tree("list[a, [b]]")->accept(&objects);
    EXPECT_EQ(show(objects.getNodes()), "[list[a, [b]]]");
}

TEST_F(ScriptNodeVisitorTest, VariablesInOrderOfFirstOccurrence)
{
    // Repeats are listed once: in plus[f[x, y], x] the second x adds nothing. [b, [a, b]] gives b
    // before a, which rules out alphabetical order.
    const struct {
        const char* expression;
        const char* variables;
    } cases[] = {
        {"plus[f[x, y], x]", "[x, y]"},
        {"sin[2]", "[]"},
        // The head of an application is a name; the same symbol elsewhere is a variable.
        {"plus[f[x], f]", "[x, f]"},
        {"list[]", "[]"},
        {"[b, [a, b]]", "[b, a]"},
        {"times[2, group[z]]", "[z]"},
    };
    for (const auto& c : cases) {
        VarsVisitor visitor;
        tree(c.expression)->accept(&visitor);
        EXPECT_EQ(show(visitor.getVariables()), c.variables) << c.expression;
    }
}

TEST_F(ScriptNodeVisitorTest, MoverAndTargetRanges)
{
    auto* inner = new ScriptSymbolObject(at(1), new ScriptString("a"));
    auto* sum = new ScriptSumObject(at(0), std::vector<ScriptNode*>{inner, tree("b")});
    inner->setMover(true);
    sum->setMover(true);
    // The search passes through the unflagged function and settles on the sum, although the symbol
    // inside it is a mover too. Comparing pointers shows that the sum's own position node comes
    // back, not a merged copy.
    MoverVisitor outermost;
    (new ScriptFunctionObject(tree("f"), sum))->accept(&outermost);
    EXPECT_EQ(outermost.getPosition(), sum->getPosition());

    // With two flagged siblings at 4 and 6 the later one wins; the result is its position alone,
    // not a range from 4 onwards.
    auto* first = new ScriptSymbolObject(at(4), new ScriptString("c"));
    auto* second = new ScriptSymbolObject(at(6), new ScriptString("d"));
    first->setTarget(true);
    second->setTarget(true);
    TargetVisitor last;
    (new ScriptProductObject(std::vector<ScriptNode*>{first, second}))->accept(&last);
    EXPECT_EQ(last.getPosition(), second->getPosition());

    // Without a flagged node the position stays null, so a caller has to test for that.
    MoverVisitor none;
    tree("plus[a, b]")->accept(&none);
    EXPECT_EQ(none.getPosition(), nullptr);
}

TEST_F(ScriptNodeVisitorTest, ReplaceInsideArgumentLists)
{
    ScriptNode* old = tree("a");
    old->validate();
    ScriptNode* root = new ScriptSumObject(std::vector<ScriptNode*>{tree("f[b]"), tree("times[c, d]")});
    auto* product =
        static_cast<ScriptCompositeObject*>(static_cast<ScriptCompositeObject*>(root)->secondArg());
    // Puts the very node held in old where d was, giving times[c, a], so the visitor is handed the
    // same instance that sits in the tree.
    product->getArgs()->getTail()->setHead(old);

    ReplaceVisitor replace(old, tree("e"));
    root->accept(&replace);
    EXPECT_EQ(show(root), "plus[f[b], times[c, e]]");
    // Replacement also takes the keep mark off the node it removes, which leaves that node to the
    // next sweep.
    EXPECT_FALSE(old->isKept());

    ReplaceVisitor nowhere(tree("z"), tree("e"));
    root->accept(&nowhere);
    EXPECT_EQ(show(root), "plus[f[b], times[c, e]]");

    // The root sits in no argument list, so there is no cell to rewrite and the tree stays as it
    // was. Replacing a whole expression is up to whoever holds the pointer to it.
    ReplaceVisitor atRoot(root, tree("e"));
    root->accept(&atRoot);
    EXPECT_EQ(show(root), "plus[f[b], times[c, e]]");
}
