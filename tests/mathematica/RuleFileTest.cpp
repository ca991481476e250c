// The project's Mathematica rule file: it loads whole, its start-up strings
// define the kernel side of the system's own heads, and each user operation
// sends the kernel what its tag says (golden FullForm of every request).
#include "../mathmodel/ScriptNodeFixture.h"
#include "../support/TestPaths.h"

#include "calculation/GRule.h"
#include "calculation/GRuleFile.h"
#include "calculation/GRuleSet.h"
#include "calculation/mathematica/LinkRecorder.h"
#include "calculation/mathematica/MathematicaMaker.h"
#include "mathmodel/ScriptComparisonObject.h"
#include "mathmodel/ScriptEqnSetObject.h"
#include "mathmodel/ScriptMatrixObject.h"
#include "mathmodel/ScriptPiecewiseObject.h"
#include "mathmodel/ScriptTableObject.h"

#include <functional>

namespace {

// Records what each computation would send to the kernel.
class SendingEvaluator : public GEvaluator {
public:
    // Returns the expression itself, so evaluation goes on with the unevaluated operand. A request
    // that holds several computations therefore leaves one entry for each, in the order they are
    // evaluated.
    ScriptNode* doComputation(ScriptNode* expression) override
    {
        LinkRecorder recorder;
        std::string failure;
        // A refusal is recorded as text in place of the full form, so it appears in the comparison
        // as a readable mismatch and not as a missing entry.
        sent.push_back(MathematicaMaker::write(expression, true, &recorder, &failure)
                           ? recorder.fullForm()
                           : "refused: " + failure);
        return expression;
    }
    // Answers a query with the number 2 without asking anyone. That is where the 2 in the expected
    // Rule[KxUser`x, 2] of "Value at..." comes from.
    ScriptNode* doQuery(ScriptQueryObject*) override { return new ScriptNumberObject(std::string("2")); }
    ScriptNode* doVerify(ScriptVerify*) override { return ScriptAtom::trueNode; }

    std::vector<std::string> sent;
};

class MathematicaRules : public ScriptNodeFixture {
protected:
    void SetUp() override
    {
        ScriptNodeFixture::SetUp();
        // The rule set is shared by the whole process. Dropping what an earlier test left makes
        // sure that the rules and start-up commands come from the file loaded next.
        GRuleSet::shutDown();
        QString message;
        // A failed load ends SetUp here, and gtest then skips the test body, so no test runs
        // against a half-filled rule set.
        ASSERT_TRUE(GRuleFile::load(tarvolinTestDataPath("../../resources/Calculation/mathematica.kxs"),
                                    GRuleSet::getInstance(), &message))
            << message.toStdString();
        GRuleSet::getInstance()->doDeclarations();
        auto* defVar = new ScriptSymbolObject("x");
        defVar->validate();
        // Makes x the default variable, which the system looks up under the key defVar. The
        // requests expected below name KxUser`x as their variable.
        ScriptNameRegistry::getInstance()->put("defVar", defVar);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the rules were loaded on top of the base fixture, so they go
        // before it does.
        GRuleSet::shutDown();
        ScriptNodeFixture::TearDown();
    }

    // Returns the first rule whose tag is exactly this text, or null. The rule set keeps
    // ownership, so the pointer is good only until shutDown.
    GEvalRule* evalRule(const std::string& tag)
    {
        for (const auto& rule : GRuleSet::getInstance()->evalRules)
            if (rule->getTag() == tag)
                return rule.get();
        return nullptr;
    }

    // What applying the rule to the selection in the whole expression sends.
    std::vector<std::string> sends(const std::string& tag, ScriptNode* selected, ScriptNode* whole)
    {
        GEvalRule* rule = evalRule(tag);
        EXPECT_NE(rule, nullptr) << tag;
        // The gtest ASSERT macros need a function that returns void, so a missing rule is reported
        // by the EXPECT above and the early return keeps the null pointer from being used.
        if (!rule)
            return {};
        std::vector<GEvalRule*> matching;
        GRuleSet::getInstance()->evaluateEval(selected, whole, matching);
        // Finding a rule by its tag does not show that it applies here. The rule must also be
        // among those offered for this selection, compared by pointer so that another rule with
        // the same tag does not count. A miss is reported, but the rule is still applied.
        EXPECT_NE(std::find(matching.begin(), matching.end(), rule), matching.end())
            << tag << " is not offered";
        ScriptNode* request = GRuleSet::getInstance()->doEval(selected, whole, rule);
        SendingEvaluator evaluator;
        // doEval only builds the request; the computations reach the evaluator when the request is
        // evaluated. A null request leaves the list empty, which fails the case because each one
        // expects at least one entry.
        if (request)
            request->eval(&evaluator);
        return evaluator.sent;
    }
};

ScriptNode* equation(ScriptNode* left, ScriptNode* right)
{
    return new ScriptComparisonObject("=", left, right);
}

} // namespace

TEST_F(MathematicaRules, StartupStringsDefineTheSystemsOwnHeads)
{
    const std::vector<std::string>& commands = GRuleSet::getInstance()->startupCommands;
    ASSERT_FALSE(commands.empty());
    std::string all;
    for (const std::string& command : commands) {
        // The line break keeps the end of one command and the start of the next from joining into
        // a head that neither of them holds.
        all += command + "\n";
        // The start-up strings must be plain ASCII. The cast matters where char is signed: a byte
        // such as 0xE9 would be -23 there and pass the test for less than 128.
        for (char c : command)
            EXPECT_LT(static_cast<unsigned char>(c), 128) << command;
    }
    // The entries ending in /: are definitions attached to the named head, those ending in a
    // bracket are function heads. The search proves that the text is present, not that a kernel
    // accepts it.
    for (const char* head :
         {"OrSet /:", "EqnSet /:", "KxTable /:", "KxTwoTable /:", "KxSolve[", "KxSolveSet[", "KxDefine[",
          "KxCheck[", "KxCells[", "KxTableValues[", "KxPieces["})
        EXPECT_NE(all.find(head), std::string::npos) << head;
}

TEST_F(MathematicaRules, EachOperationSendsWhatItsTagSays)
{
    struct Case {
        const char* tag;
        // Gives the selected node first and the whole expression second. Being a function, it
        // builds its nodes when the case runs.
        std::function<std::pair<ScriptNode*, ScriptNode*>()> selection;
        std::vector<std::string> sent;
    };
    auto sumInEquation = [] {
        // The same node is both the selection and the left side of the equation, so the selection
        // really lies inside the whole. "Solve for x" depends on this: x + 3 is selected, yet the
        // request holds the full Equal[..., 5].
        ScriptNode* sum = tree("plus[x, 3]");
        return std::make_pair(sum, equation(sum, tree("5")));
    };
    auto matrix = [] {
        ScriptNode* m = new ScriptMatrixObject({tree("list[1, 2]"), tree("list[3, 4]")});
        return std::make_pair(m, m);
    };
    const std::string sum = "Plus[KxUser`x, 3]";
    const Case cases[] = {
        {"Simplify", sumInEquation, {"Simplify[" + sum + "]"}},
        {"Expand", sumInEquation, {"Expand[" + sum + "]"}},
        {"Factor", sumInEquation, {"Factor[" + sum + "]"}},
        {"Multiply out", sumInEquation, {"ExpandAll[" + sum + "]"}},
        {"Numeric value", sumInEquation, {"N[" + sum + "]"}},
        {"Differentiate", sumInEquation, {"D[" + sum + ", KxUser`x]"}},
        {"Integrate", sumInEquation, {"Integrate[" + sum + ", KxUser`x]"}},
        {"Solve for x", sumInEquation, {"KxSolve[Equal[" + sum + ", 5], KxUser`x]"}},
        {"Value at...", sumInEquation, {"ReplaceAll[" + sum + ", Rule[KxUser`x, 2]]"}},
        {"Check the equation",
         [] {
             ScriptNode* whole = equation(tree("plus[x, 3]"), tree("5"));
             return std::make_pair(whole, whole);
         },
         {"KxCheck[" + sum + ", 5]"}},
        {"Simplify both sides in place",
         [] {
             // One operation, two computations: the left side and the right side are sent
             // separately, hence two expected entries, the second being Simplify[5].
             ScriptNode* whole = equation(tree("plus[x, 3]"), tree("5"));
             return std::make_pair(whole, whole);
         },
         {"Simplify[" + sum + "]", "Simplify[5]"}},
        {"Define in the engine",
         [] {
             ScriptNode* whole = equation(tree("a"), tree("5"));
             return std::make_pair(whole, whole);
         },
         {"KxDefine[KxUser`a, 5]"}},
        {"Determinant", matrix, {"Det[List[List[1, 2], List[3, 4]]]"}},
        {"Inverse", matrix, {"Inverse[List[List[1, 2], List[3, 4]]]"}},
        {"Transpose", matrix, {"Transpose[List[List[1, 2], List[3, 4]]]"}},
        {"Simplify each cell",
         [] {
             ScriptNode* t = new ScriptTableObject({tree("list[x, 2]")});
             return std::make_pair(t, t);
         },
         {"KxCells[Simplify, KxTable[List[KxUser`x, 2]]]"}},
        {"Solve the system",
         [] {
             ScriptNode* set =
                 new ScriptEqnSetObject({equation(tree("x"), tree("1")), equation(tree("y"), tree("2"))});
             return std::make_pair(set, set);
         },
         {"KxSolveSet[EqnSet[Equal[KxUser`x, 1], Equal[KxUser`y, 2]]]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        auto selection = c.selection();
        EXPECT_EQ(sends(c.tag, selection.first, selection.second), c.sent);
    }
}
