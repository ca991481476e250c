// The rule language: globals, functions with clauses, calls, assignments,
// questions and conditionals, and the bounds on runaway recursion.
#include "mathmodel/ScriptPureFunction.h"
#include "mathmodel/ScriptAssignment.h"
#include "mathmodel/ScriptCallDepth.h"
#include "mathmodel/ScriptFunctionCall.h"
#include "mathmodel/ScriptFunctionClause.h"
#include "mathmodel/ScriptIfExpression.h"
#include "mathmodel/ScriptIfFunction.h"
#include "mathmodel/ScriptVerify.h"
#include "tests/mathmodel/ScriptNodeFixture.h"

class ScriptPureFunctionTest : public ScriptNodeFixture {
protected:
    static ScriptFunctionCall* call(const char* name, const std::vector<ScriptNode*>& args)
    {
        return new ScriptFunctionCall(new ScriptString(name), args);
    }

    static ScriptFunctionClause* clause(const char* patterns, const std::vector<ScriptNode*>& body)
    {
        return new ScriptFunctionClause(nodes(patterns), new ScriptList(body));
    }

    // Declares a function the way a rule file does: an assignment to a
    // variable, evaluated once without an engine.
    static void declare(const char* name, const std::vector<ScriptNode*>& clauses)
    {
        ScriptNode* declaration =
            new ScriptAssignment(new ScriptVariable(name), new ScriptPureFunction(clauses));
        EXPECT_EQ(declaration->eval(nullptr), ScriptAtom::undefinedNode);
    }

    static std::string evaluate(ScriptNode* node, GEvaluator* evaluator = nullptr)
    {
        return show(node->substitute(root())->eval(evaluator));
    }
};

TEST_F(ScriptPureFunctionTest, FirstApplicableClauseGivesTheResult)
{
    declare("f", {clause("[0]", {tree("1")}), clause("[x_]", {tree("x_")})});
    declare("g", {clause("[a]", {tree("b")})});
    const struct {
        ScriptNode* expression;
        const char* result;
    } cases[] = {
        {call("f", {tree("0")}), "1"},
        {call("f", {tree("5")}), "5"},
        {call("f", {tree("plus[a, 1]")}), "plus[a, 1]"},
        {call("g", {tree("c")}), "undefined"},
        // Arguments are evaluated (and spliced) before the clauses see them.
        {call("f", {call("f", {tree("0")})}), "1"},
        {call("f", {tree("[0]")}), "1"},
        // No function of that name: the call stays, arguments unevaluated.
        {call("h", {call("f", {tree("0")})}), "<call>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(evaluate(c.expression), c.result) << show(c.expression);

    auto* unevaluated = static_cast<ScriptFunctionCall*>(call("h", {call("f", {tree("0")})})->eval(nullptr));
    EXPECT_EQ(unevaluated->getFunction()->text(), "h");
    EXPECT_EQ(unevaluated->getArgs()->getHead()->getType(), "call");
}

TEST_F(ScriptPureFunctionTest, ClauseBodyStatements)
{
    // Assignments bind patterns for the rest of the body; other statements
    // before the last are skipped unevaluated.
    FakeEvaluator evaluator;
    evaluator.verifyAnswer = ScriptAtom::trueNode;
    declare("twice", {clause("[x_]", {new ScriptAssignment(tree("y_"), tree("list[x_, x_]")),
                                      new ScriptVerify(new ScriptString("never asked")), tree("y_")})});
    EXPECT_EQ(evaluate(call("twice", {tree("a")}), &evaluator), "list[a, a]");
    EXPECT_EQ(evaluator.verifies, 0);

    // A one-element list result is unwrapped, a longer one is kept.
    declare("one", {clause("[x_]", {tree("[x_]")})});
    declare("two", {clause("[x_]", {tree("[x_, x_]")})});
    EXPECT_EQ(evaluate(call("one", {tree("a")})), "a");
    EXPECT_EQ(evaluate(call("two", {tree("a")})), "[a, a]");

    // An assignment that cannot bind ends the call as undefined, without
    // trying the next clause.
    declare("strict", {clause("[x_]", {new ScriptAssignment(tree("1"), tree("x_")), tree("x_")}),
                       clause("[x_]", {tree("other")})});
    EXPECT_EQ(evaluate(call("strict", {tree("2")})), "undefined");
    EXPECT_EQ(evaluate(call("strict", {tree("1")})), "1");
}

TEST_F(ScriptPureFunctionTest, GlobalsAreDefinedAndSubstituted)
{
    (new ScriptAssignment(new ScriptVariable("g"), tree("plus[a, 1]")))->eval(nullptr);
    ScriptNode* stored = ScriptNameRegistry::getInstance()->get("g");
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->isKept());

    ScriptNode* variable = new ScriptVariable("g");
    EXPECT_EQ(show(variable->substitute(root())), "plus[a, 1]");
    EXPECT_NE(variable->substitute(root()), stored);
    EXPECT_EQ(variable->eval(nullptr)->getType(), "variable");
    EXPECT_TRUE(variable->match(tree("plus[a, 1]"), root()));
    EXPECT_FALSE(variable->match(tree("plus[a, 2]"), root()));
    EXPECT_FALSE((new ScriptVariable("nothing"))->match(tree("a"), root()));
    EXPECT_EQ((new ScriptVariable("nothing"))->substitute(root())->getType(), "variable");

    // Redefining replaces the value; the old one stays intact and kept.
    (new ScriptAssignment(new ScriptVariable("g"), tree("b")))->eval(nullptr);
    EXPECT_EQ(show(variable->substitute(root())), "b");
    ScriptNode::cleanUp();
    EXPECT_EQ(show(stored), "plus[a, 1]");

    // Assigning inside a body defines the global too.
    declare("remember",
            {clause("[x_]", {new ScriptAssignment(new ScriptVariable("last"), tree("x_")), tree("x_")})});
    evaluate(call("remember", {tree("c")}));
    EXPECT_EQ(show(ScriptNameRegistry::getInstance()->get("last")), "c");
}

TEST_F(ScriptPureFunctionTest, ContextStandsForTheRuleSetsExpression)
{
    ScriptNode* context = new ScriptVariable("context");
    EXPECT_EQ(context->substitute(root())->getType(), "variable");
    ScriptNode* expression = tree("f[a]");
    ScriptVariable::setContext(expression);
    ScriptNode* copy = context->substitute(root());
    EXPECT_EQ(show(copy), "f[a]");
    EXPECT_NE(copy, expression);
}

TEST_F(ScriptPureFunctionTest, QuestionsAndConditionals)
{
    FakeEvaluator evaluator;
    evaluator.verifyAnswer = ScriptAtom::trueNode;
    auto* verify = new ScriptVerify(new ScriptList(new ScriptString("sure?")));
    EXPECT_EQ(verify->eval(&evaluator), ScriptAtom::trueNode);
    EXPECT_EQ(show(verify->getPrompt()), "['sure?']");
    // No engine to ask: no.
    EXPECT_EQ(verify->eval(nullptr), ScriptAtom::falseNode);

    // Only the true atom takes the then branch.
    for (ScriptNode* condition : {static_cast<ScriptNode*>(ScriptAtom::falseNode),
                                  static_cast<ScriptNode*>(ScriptAtom::undefinedNode), tree("a")})
        EXPECT_EQ(show((new ScriptIfFunction(condition, tree("yes"), tree("no")))->eval(nullptr)), "no");
    EXPECT_EQ(show((new ScriptIfFunction(ScriptAtom::trueNode, tree("yes"), tree("no")))->eval(nullptr)),
              "yes");

    // The branch not taken is never evaluated: its question is not asked.
    FakeEvaluator asked;
    asked.verifyAnswer = ScriptAtom::trueNode;
    (new ScriptIfFunction(ScriptAtom::trueNode, tree("yes"), new ScriptVerify(new ScriptString("q"))))
        ->eval(&asked);
    (new ScriptIfFunction(ScriptAtom::falseNode, new ScriptVerify(new ScriptString("q")), tree("no")))
        ->eval(&asked);
    EXPECT_EQ(asked.verifies, 0);

    // The symbolic conditional evaluates every part and stays a conditional.
    declare("f", {clause("[x_]", {tree("g[x_]")})});
    auto* symbolic = static_cast<ScriptIfExpression*>(
        (new ScriptIfExpression(ScriptAtom::trueNode, call("f", {tree("a")}), call("f", {tree("b")})))
            ->eval(nullptr));
    EXPECT_EQ(symbolic->getCondition(), ScriptAtom::trueNode);
    EXPECT_EQ(show(symbolic->getThen()), "g[a]");
    EXPECT_EQ(show(symbolic->getElse()), "g[b]");
}

TEST_F(ScriptPureFunctionTest, CallPatternsMatchCallsOfTheSameName)
{
    ScriptNode* pattern = call("f", {tree("x_"), tree("y*")});
    ScriptBindingsPtr result = pattern->match(call("f", {tree("a"), tree("b"), tree("c")}), root());
    ASSERT_TRUE(result);
    EXPECT_EQ(bound(result, "y"), "[b, c]");
    EXPECT_FALSE(pattern->match(call("g", {tree("a")}), root()));
    EXPECT_FALSE(pattern->assign(call("f", {tree("a")}), root()));
}

TEST_F(ScriptPureFunctionTest, RecursionIsBounded)
{
    // walk goes down a list object one element per call: well inside the bound it
    // answers, past it the call gives up as undefined instead of overflowing.
    declare("walk", {clause("[list[]]", {tree("done")}),
                     clause("[list[h_, t*]]", {call("walk", {tree("list[t*]")})})});
    auto walkOver = [&](int length) {
        std::vector<ScriptNode*> elements;
        for (int i = 0; i < length; ++i)
            elements.push_back(new ScriptNumberObject(std::to_string(i)));
        return evaluate(call("walk", {new ScriptListObject(elements)}));
    };
    EXPECT_EQ(walkOver(ScriptCallDepth::maxDepth - 10), "done");
    EXPECT_EQ(walkOver(ScriptCallDepth::maxDepth + 10), "undefined");
    EXPECT_EQ(ScriptCallDepth::current(), 0);

    declare("forever", {clause("[x_]", {call("forever", {tree("x_")})})});
    EXPECT_EQ(evaluate(call("forever", {tree("a")})), "undefined");

    // The same inside a pattern condition on the matching thread.
    ScriptNode* guarded = tree("x_");
    guarded->attachCondition(new ScriptString("forever"), nodes("[x_]"));
    EXPECT_FALSE(guarded->match(tree("a"), root()));

    // A global whose value names itself substitutes once, the inner name left.
    (new ScriptAssignment(new ScriptVariable("n"), new ScriptSumObject(std::vector<ScriptNode*>{
                                                       new ScriptVariable("n"), new ScriptVariable("n")})))
        ->eval(nullptr);
    ScriptNode* expanded = (new ScriptVariable("n"))->substitute(root());
    auto* sum = dynamic_cast<ScriptSumObject*>(expanded);
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(sum->firstArg()->getType(), "variable");
    EXPECT_FALSE((new ScriptVariable("n"))->match(tree("a"), root()));
}
