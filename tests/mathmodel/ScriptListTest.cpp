// Cons lists and the rule language's text, comparison and attribute nodes:
// the empty forms, in-place appends, copies, and the splicing of nested lists
// by substitution and evaluation.
#include "mathmodel/ScriptAttribute.h"
#include "mathmodel/ScriptConcatenation.h"
#include "mathmodel/ScriptEquality.h"
#include "mathmodel/ScriptLiteralObject.h"
#include "tests/mathmodel/ScriptNodeFixture.h"

class ScriptListTest : public ScriptNodeFixture {};

TEST_F(ScriptListTest, EmptyForms)
{
    for (ScriptList* list : {new ScriptList(), new ScriptList(static_cast<ScriptNode*>(nullptr)),
                             new ScriptList(std::vector<ScriptNode*>())}) {
        EXPECT_TRUE(list->isEmpty());
        EXPECT_EQ(list->getLength()->getValue(), 0);
        EXPECT_EQ(show(list->clone()), "[]");
    }
}

TEST_F(ScriptListTest, AppendWorksInPlace)
{
    auto* list = new ScriptList();
    list->append(tree("a"));
    EXPECT_EQ(list->getLength()->getValue(), 1);
    list->append(tree("b"));
    EXPECT_EQ(show(list), "[a, b]");

    // Appending an empty list leaves a cell without element: counted, but not
    // seen by substitution, evaluation or copies.
    ScriptList* withEmpty = nodes("[a]");
    withEmpty->append(new ScriptList());
    EXPECT_EQ(withEmpty->getLength()->getValue(), 2);
    EXPECT_EQ(show(withEmpty->substitute(root())), "[a]");
    EXPECT_EQ(show(withEmpty->eval(nullptr)), "[a]");

    // Appended cells are shared, so a change through either holder shows in both.
    ScriptList* tail = nodes("[c]");
    ScriptList* head = nodes("[a, b]");
    head->append(tail);
    tail->setHead(tree("d"));
    EXPECT_EQ(show(head), "[a, b, d]");
}

TEST_F(ScriptListTest, SubstitutionAndEvaluationSpliceNestedLists)
{
    const struct {
        const char* list;
        const char* spliced;
    } cases[] = {
        {"[a, [b, c], [], [[d]]]", "[a, b, c, d]"},
        {"[[], []]", "[]"},
        {"[[[a]]]", "[a]"},
        // A list object is an element, not a list to splice.
        {"[list[a, b], [c]]", "[list[a, b], c]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(show(tree(c.list)->substitute(root())), c.spliced) << c.list;
        EXPECT_EQ(show(tree(c.list)->eval(nullptr)), c.spliced) << c.list;
    }
}

TEST_F(ScriptListTest, CopiesAreDeep)
{
    ScriptList* list = nodes("[a, f[b]]");
    auto* copy = static_cast<ScriptList*>(list->clone());
    EXPECT_EQ(show(copy), "[a, f[b]]");
    EXPECT_NE(copy->getHead(), list->getHead());
    EXPECT_NE(copy->getTail()->getHead(), list->getTail()->getHead());
}

TEST_F(ScriptListTest, TextComparisonAndAttributeOperations)
{
    auto concat = [](ScriptNode* a, ScriptNode* b) {
        return show((new ScriptConcatenation(a, b))->eval(nullptr));
    };
    EXPECT_EQ(concat(new ScriptString("ab"), new ScriptString("cd")), "'abcd'");
    EXPECT_EQ(concat(new ScriptString("ab"), tree("2")), "''");
    // A literal evaluates to its text, so it joins like a string.
    EXPECT_EQ(concat(new ScriptLiteralObject(new ScriptString("x="), false, false), new ScriptString("1")),
              "'x=1'");

    auto equal = [](ScriptNode* a, ScriptNode* b) { return (new ScriptEquality(a, b))->eval(nullptr); };
    EXPECT_EQ(equal(new ScriptInteger(3), new ScriptInteger(3)), ScriptAtom::trueNode);
    EXPECT_EQ(equal(new ScriptInteger(3), new ScriptString("3")), ScriptAtom::falseNode);
    EXPECT_EQ(equal(new ScriptString("a"), new ScriptString("a")), ScriptAtom::trueNode);
    EXPECT_EQ(equal(ScriptAtom::trueNode, ScriptAtom::trueNode), ScriptAtom::falseNode);
    EXPECT_EQ(equal(tree("a"), tree("a")), ScriptAtom::falseNode);

    auto attribute = [](ScriptNode* node, const char* name) {
        return (new ScriptAttribute(node, new ScriptString(name)))->eval(nullptr);
    };
    EXPECT_EQ(show(attribute(new ScriptString("t"), "args")), "list[]");
    EXPECT_EQ(attribute(new ScriptString("t"), "value"), ScriptAtom::undefinedNode);
    EXPECT_EQ(show(attribute(tree("f[a, b]"), "args")), "list[f, a, b]");
    EXPECT_EQ(show(attribute(tree("list[a, b]"), "length")), "#2");
    EXPECT_EQ(attribute(tree("a"), "mover"), ScriptAtom::falseNode);

    // None of the three operations matches anything.
    for (ScriptNode* operation : {static_cast<ScriptNode*>(new ScriptConcatenation(tree("a"), tree("b"))),
                                  static_cast<ScriptNode*>(new ScriptEquality(tree("a"), tree("b")))})
        EXPECT_FALSE(operation->match(operation, root()));
}

TEST_F(ScriptListTest, SubstitutionReachesInsideOperations)
{
    ScriptBindingsPtr bindings =
        root()->set("x", new ScriptString("left"))->set("y", new ScriptString("right"));
    ScriptNode* joined = (new ScriptConcatenation(tree("x_"), tree("y_")))->substitute(bindings);
    EXPECT_EQ(show(joined->eval(nullptr)), "'leftright'");
    ScriptNode* same = (new ScriptEquality(tree("x_"), tree("x_")))->substitute(bindings);
    EXPECT_EQ(same->eval(nullptr), ScriptAtom::trueNode);
}
