// The project's Maxima rule file: it loads whole, every result kind is used,
// its start-up texts are single Maxima statements the engine can take one per
// prompt, and its rules do what their tags say on the model's trees.
#include "RuleTreeText.h"

#include "../mathmodel/ScriptNodeFixture.h"
#include "../support/TestPaths.h"

#include "calculation/GRule.h"
#include "calculation/GRuleFile.h"
#include "calculation/GRuleSet.h"
#include "mathmodel/ScriptComparisonObject.h"
#include "mathmodel/ScriptMoverObject.h"
#include "mathmodel/ScriptNegationObject.h"
#include "mathmodel/ScriptTargetObject.h"

#include <set>

namespace {

// Each test gets the rule file loaded afresh into the shared GRuleSet and dropped again
// afterwards. Tests build small trees, pass them to the set's matching or applying calls, and
// compare the result as the text ruletext::show makes of it, so no engine is needed.
class MaximaRules : public ScriptNodeFixture {
protected:
    void SetUp() override
    {
        ScriptNodeFixture::SetUp();
        // The rule set is a singleton: rules left by an earlier test would otherwise mix with the
        // ones loaded here.
        GRuleSet::shutDown();
        QString message;
        loaded_ = GRuleFile::load(tarvolinTestDataPath("../../resources/Calculation/maxima.kxs"),
                                  GRuleSet::getInstance(), &message);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // half-loaded set; TearDown still runs.
        ASSERT_TRUE(loaded_) << message.toStdString();
        GRuleSet::getInstance()->doDeclarations();
        // Binds defVar to x, the variable the expectations below name, as in "Solve for x".
        auto* defVar = new ScriptSymbolObject("x");
        defVar->validate();
        ScriptNameRegistry::getInstance()->put("defVar", defVar);
    }
    void TearDown() override
    {
        GRuleSet::shutDown();
        ScriptNodeFixture::TearDown();
    }

    GRuleSet* rules() { return GRuleSet::getInstance(); }

    // Keeps the tags in the order the rules matched, because a test checks which one comes first.
    std::vector<std::string> evalTags(ScriptNode* selected, ScriptNode* whole)
    {
        std::vector<GEvalRule*> matching;
        rules()->evaluateEval(selected, whole, matching);
        std::vector<std::string> tags;
        for (GEvalRule* rule : matching)
            tags.push_back(rule->getTag());
        return tags;
    }

    // Finds a rule by its exact tag, whether or not it would be offered for a selection. The set
    // keeps ownership; an unknown tag gives null, so callers assert before using the result.
    GEvalRule* evalRule(const std::string& tag)
    {
        for (const auto& rule : rules()->evalRules)
            if (rule->getTag() == tag)
                return rule.get();
        return nullptr;
    }

    bool loaded_ = false;
};

// Takes the side nodes themselves, so a test can keep a pointer to one side and select or mark it
// inside the equation.
ScriptNode* equation(ScriptNode* left, ScriptNode* right)
{
    return new ScriptComparisonObject("=", left, right);
}

} // namespace

TEST_F(MaximaRules, TheFileIsPlainAsciiAndUsesEveryResultKind)
{
    // The set drops duplicates, so the equality demands that each of the four kinds occurs and
    // that no other does.
    std::set<ScriptAtom*> kinds;
    for (const auto& rule : rules()->evalRules)
        kinds.insert(rule->getKind());
    EXPECT_EQ(kinds, (std::set<ScriptAtom*>{ScriptAtom::newNode, ScriptAtom::swapNode,
                                            ScriptAtom::replaceNode, ScriptAtom::noneNode}));
    EXPECT_FALSE(rules()->shuffleRules.empty());
    EXPECT_FALSE(rules()->dropRules.empty());
    // With no commands the loop below would pass without checking anything.
    ASSERT_FALSE(rules()->startupCommands.empty());
    for (const std::string& command : rules()->startupCommands) {
        SCOPED_TRACE(command);
        // One statement per prompt: exactly one terminator, at the end.
        EXPECT_TRUE(command.back() == '$' || command.back() == ';');
        // The first terminator must also be the last character: "a:1$b:2$" has its first at index
        // 3 but ends at index 7, and fails.
        EXPECT_EQ(command.find_first_of("$;"), command.size() - 1);
        EXPECT_EQ(command.find('"'), std::string::npos);
        // Where char is signed, a byte of 128 or more is negative and would pass the comparison
        // without the cast.
        for (char c : command)
            EXPECT_LT(static_cast<unsigned char>(c), 128);
    }
}

TEST_F(MaximaRules, ASumInAnEquationIsOfferedTheEverydayRulesWithSimplifyFirst)
{
    // The selection is the very node that forms the left side, so the rules see x + 3 with x + 3 =
    // 5 around it; that is how "Solve for x" can be offered for a mere sum.
    ScriptNode* sum = tree("plus[x, 3]");
    ScriptNode* whole = equation(sum, tree("5"));
    std::vector<std::string> tags = evalTags(sum, whole);
    ASSERT_FALSE(tags.empty());
    EXPECT_EQ(tags.front(), "Simplify");
    for (const char* expected :
         {"Expand", "Factor", "Numeric value", "Differentiate", "Integrate", "Solve for x"})
        EXPECT_NE(std::find(tags.begin(), tags.end(), expected), tags.end()) << expected;
    EXPECT_EQ(ScriptVariable::getContext(), nullptr) << "context is cleared after matching";

    // The whole equation offers the equation rules, a bare number no numeric value.
    std::vector<std::string> equationTags = evalTags(whole, whole);
    EXPECT_NE(std::find(equationTags.begin(), equationTags.end(), "Check the equation"), equationTags.end());
    EXPECT_EQ(std::find(equationTags.begin(), equationTags.end(), "Simplify"), equationTags.end());
    std::vector<std::string> numberTags = evalTags(tree("5"), whole);
    EXPECT_EQ(std::find(numberTags.begin(), numberTags.end(), "Numeric value"), numberTags.end());
}

TEST_F(MaximaRules, SolveHandsTheWholeEquationAndTheDefaultVariableToTheEngine)
{
    ScriptNode* sum = tree("plus[x, 3]");
    ScriptNode* whole = equation(sum, tree("5"));
    GEvalRule* solve = evalRule("Solve for x");
    ASSERT_NE(solve, nullptr);
    // Only x + 3 is selected, yet the request's first argument must be the whole equation.
    ScriptNode* request = rules()->doEval(sum, whole, solve);
    EXPECT_EQ(ruletext::show(request), "calculation[function[kx_solve, compare=[plus[x, n:3], n:5], x]]");
}

// Simplify goes through the rule file's own helper, which also tries the
// trigonometric identities; as the head of the request it is the program's,
// not a name of the document.
TEST_F(MaximaRules, SimplifyHandsTheExpressionToTheFilesOwnSimplifier)
{
    ScriptNode* sum = tree("plus[x, 3]");
    GEvalRule* simplify = evalRule("Simplify");
    ASSERT_NE(simplify, nullptr);
    // Passing the sum as both arguments stands for an expression with no equation around it.
    EXPECT_EQ(ruletext::show(rules()->doEval(sum, sum, simplify)),
              "calculation[function[kx_simplify, plus[x, n:3]]]");

    ScriptNode* whole = equation(tree("plus[x, 3]"), tree("5"));
    GEvalRule* bothSides = evalRule("Simplify both sides in place");
    ASSERT_NE(bothSides, nullptr);
    // The comparison stays in place and each side becomes a calculation of its own: one request
    // for x + 3, another for 5.
    EXPECT_EQ(ruletext::show(rules()->doEval(whole, whole, bothSides)),
              "compare=[calculation[function[kx_simplify, plus[x, n:3]]], "
              "calculation[function[kx_simplify, n:5]]]");
}

TEST_F(MaximaRules, DraggingATermAcrossTheEquationMovesItWithTheOppositeSign)
{
    // These pointers are kept because the marks below must be set on the exact nodes that stand in
    // the equation.
    ScriptNode* three = tree("3");
    ScriptNode* five = tree("5");
    auto* sum = new ScriptSumObject(std::vector<ScriptNode*>{tree("x"), three});
    ScriptNode* whole = equation(sum, five);
    // The marks tell the shuffle rules which term is dragged and where it is dropped: here 3 onto
    // 5.
    static_cast<ScriptObject*>(three)->setMover(true);
    static_cast<ScriptObject*>(five)->setTarget(true);
    std::vector<GShuffleRule*> matching;
    rules()->evaluateShuffle(whole, matching);
    ASSERT_FALSE(matching.empty());
    EXPECT_EQ(matching[0]->getTag(), "Move to the other side");
    // x + 3 = 5 becomes x = 5 + (-3). The sum left with one term shows as plain x, and the right
    // side is not worked out to 2.
    ScriptNode* moved = rules()->doShuffle(whole, matching[0])->eval(nullptr);
    EXPECT_EQ(ruletext::show(moved), "compare=[x, plus[n:5, negation[n:3]]]");
}

TEST_F(MaximaRules, DroppingAnEquationOntoItsVariableSubstitutesTheOtherSide)
{
    // The dragged equation is a separate tree, handed over as its own argument, so only the target
    // carries a mark. Dropping y = x + 1 onto y yields x + 1.
    ScriptNode* mover = equation(tree("y"), tree("plus[x, 1]"));
    ScriptNode* target = tree("y");
    static_cast<ScriptObject*>(target)->setTarget(true);
    std::vector<GDropRule*> matching;
    rules()->evaluateDrop(mover, target, matching);
    ASSERT_EQ(matching.size(), 1u);
    EXPECT_EQ(matching[0]->getTag(), "Substitute");
    EXPECT_EQ(ruletext::show(rules()->doDrop(mover, target, matching[0])), "plus[x, n:1]");

    ScriptNode* other = tree("z");
    static_cast<ScriptObject*>(other)->setTarget(true);
    // The list still holds the Substitute match, so finding it empty also requires evaluateDrop to
    // clear what it is given.
    rules()->evaluateDrop(mover, other, matching);
    EXPECT_TRUE(matching.empty()) << "only the variable the equation defines";
}
