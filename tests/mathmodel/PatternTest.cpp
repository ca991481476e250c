// Pattern matching: single and typed pattern variables, the sequence patterns
// with backtracking, conditions that call rule-language functions, assignment
// and substitution of the bindings.
#include "mathmodel/ScriptFunctionClause.h"
#include "mathmodel/ScriptPureFunction.h"
#include "tests/mathmodel/ScriptNodeFixture.h"

namespace {

struct MatchCase {
    const char* pattern;
    const char* subject;
    // "fail", or the bindings of the listed names: "x=[a]; y=[b, c]".
    const char* expected;
};

} // namespace

class PatternTest : public ScriptNodeFixture {
protected:
    std::string matchText(const char* pattern, const char* subject)
    {
        ScriptBindingsPtr result = tree(pattern)->match(tree(subject), root());
        return result ? describe(result, pattern) : "fail";
    }

    // The bindings of every pattern name that occurs in the pattern text, in
    // order of first occurrence.
    std::string describe(const ScriptBindingsPtr& bindings, const std::string& pattern)
    {
        std::string text;
        std::vector<std::string> seen;
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            char mark = pattern[i];
            if (mark != '_' && mark != '*' && mark != '+' && mark != '?')
                continue;
            std::size_t start = i;
            while (start > 0 && std::isalnum(static_cast<unsigned char>(pattern[start - 1])))
                --start;
            std::string name = pattern.substr(start, i - start);
            if (name.empty() || std::find(seen.begin(), seen.end(), name) != seen.end())
                continue;
            seen.push_back(name);
            text += (text.empty() ? "" : "; ") + name + "=" + bound(bindings, name);
        }
        return text;
    }

    // Defines a function from clauses written as (argument patterns, result).
    void define(const std::string& name, const std::vector<std::pair<const char*, const char*>>& clauses)
    {
        std::vector<ScriptNode*> made;
        for (const auto& clause : clauses)
            made.push_back(
                new ScriptFunctionClause(nodes(clause.first), new ScriptList(tree(clause.second))));
        ScriptNode* function = new ScriptPureFunction(made);
        function->validate();
        ScriptNameRegistry::getInstance()->put(name, function);
    }

    ScriptNode* withCondition(const char* pattern, const char* condition, const char* args)
    {
        ScriptNode* node = tree(pattern);
        node->attachCondition(new ScriptString(condition), nodes(args));
        return node;
    }
};

TEST_F(PatternTest, StructuralAndSequenceMatching)
{
    const MatchCase cases[] = {
        // A name bound once compares structurally afterwards.
        {"f[x_, x_]", "f[a, a]", "x=[a]"},
        {"f[x_, x_]", "f[a, b]", "fail"},
        {"f[x_, x_]", "f[2, 2]", "x=[2]"},
        {"f[x_, x_]", "f[2, 2.0]", "fail"},
        {"f[x_]", "g[a]", "fail"},
        {"f[x_]", "f[a, b]", "fail"},
        // Zero or more: shortest run first, longer runs when the rest fails.
        {"list[x*, y*]", "list[a, b]", "x=[]; y=[a, b]"},
        {"list[x*, 1]", "list[a, b, 1]", "x=[a, b]"},
        {"list[x*, 1]", "list[a, b]", "fail"},
        {"list[x*]", "list[]", "x=[]"},
        {"list[x*, y_]", "list[]", "fail"},
        {"plus[X*, a, Y*]", "plus[b, c, a, d]", "X=[b, c]; Y=[d]"},
        {"plus[X*, a, Y*]", "plus[a]", "X=[]; Y=[]"},
        {"plus[X*, a, Y*]", "plus[b, c]", "fail"},
        // One or more.
        {"list[x+]", "list[]", "fail"},
        {"list[x+]", "list[a, b]", "x=[a, b]"},
        {"plus[X+, a, Y+]", "plus[a, b, a, c]", "X=[a, b]; Y=[c]"},
        {"plus[X+, a, Y+]", "plus[a, c]", "fail"},
        // Zero or one.
        {"list[x?]", "list[a, b]", "fail"},
        {"list[x?]", "list[a]", "x=[a]"},
        {"list[x?]", "list[]", "x=[]"},
        {"list[x?, b]", "list[a, b]", "x=[a]"},
        {"list[x?, y*]", "list[a, b]", "x=[]; y=[a, b]"},
        {"list[x?, b, y?]", "list[b]", "x=[]; y=[]"},
        // A later sequence binding of the same name hides the earlier one.
        {"list[x*, a, x*]", "list[b, a, c, d]", "x=[c, d]"},
        // A name bound to the empty run has nothing to compare with.
        {"list[x*, a, x_]", "list[a, b]", "fail"},
        {"list[x?, a, x_number]", "list[a, 2]", "fail"},
        // Typed patterns.
        {"list[x_number]", "list[2]", "x=[2]"},
        {"list[x_number]", "list[a]", "fail"},
        {"list[x_symbol, x_]", "list[a, a]", "x=[a]"},
        {"list[x_fraction]", "list[f[a]]", "fail"},
        {"list[x_function]", "list[f[a]]", "x=[f[a]]"},
        // Groups are transparent to single patterns, not to sequence runs.
        {"list[x_number]", "list[group[2]]", "x=[2]"},
        {"list[x_]", "list[group[a]]", "x=[a]"},
        {"list[x*]", "list[group[2]]", "x=[group[2]]"},
        // Plain node lists.
        {"[x_, y*]", "[a, b, c]", "x=[a]; y=[b, c]"},
        {"[]", "[]", ""},
        {"[]", "[a]", "fail"},
        {"[x*]", "[]", "x=[]"},
        {"[x_]", "[]", "fail"},
    };
    for (const MatchCase& c : cases)
        EXPECT_EQ(matchText(c.pattern, c.subject), c.expected) << c.pattern << " against " << c.subject;
}

TEST_F(PatternTest, SubjectListHoldingOneNodeTwice)
{
    // Trees share nodes freely; a node that stands twice in one list still
    // matches as two elements.
    ScriptNode* shared = tree("a");
    auto* subject = new ScriptFunctionObject(tree("f"), std::vector<ScriptNode*>{shared, shared});
    ScriptBindingsPtr result = tree("f[x_, y_]")->match(subject, root());
    ASSERT_TRUE(result);
    EXPECT_EQ(bound(result, "y"), "[a]");

    ScriptNode* pattern = tree("x_");
    auto* patternList = new ScriptList(std::vector<ScriptNode*>{pattern, pattern});
    EXPECT_TRUE(patternList->match(nodes("[b, b]"), root()));
    EXPECT_FALSE(patternList->match(nodes("[b, c]"), root()));
}

TEST_F(PatternTest, ConditionsCallDefinedFunctions)
{
    define("isTwo", {{"[2]", "true"}, {"[x_]", "false"}});
    define("single", {{"[z_]", "true"}});
    define("onlyA", {{"[a]", "true"}});

    const struct {
        const char* condition;
        const char* subject;
        bool matches;
    } cases[] = {
        {"isTwo", "2", true},
        {"isTwo", "3", false},
        {"single", "f[a]", true},
        // No clause applies: the undefined atom fails the condition.
        {"onlyA", "a", true},
        {"onlyA", "b", false},
        // A name without a definition does not constrain.
        {"unknown", "3", true},
    };
    for (const auto& c : cases) {
        ScriptNode* pattern = withCondition("x_", c.condition, "[x_]");
        EXPECT_EQ(bool(pattern->match(tree(c.subject), root())), c.matches)
            << c.condition << " " << c.subject;
    }

    // A failing condition makes a sequence pattern try its next run; the run
    // is spliced into the condition's arguments, so single() sees each element.
    auto* pattern =
        new ScriptListObject(std::vector<ScriptNode*>{withCondition("x*", "single", "[x*]"), tree("y*")});
    ScriptBindingsPtr result = pattern->match(tree("list[a, b, c]"), root());
    ASSERT_TRUE(result);
    EXPECT_EQ(bound(result, "x"), "[a]");
    EXPECT_EQ(bound(result, "y"), "[b, c]");

    // The condition of a typed pattern runs after the class test.
    ScriptNode* typed = tree("n_number");
    typed->attachCondition(new ScriptString("isTwo"), nodes("[n_]"));
    EXPECT_TRUE(typed->match(tree("2"), root()));
    EXPECT_FALSE(typed->match(tree("3"), root()));
}

TEST_F(PatternTest, SubstitutionOfBindings)
{
    ScriptBindingsPtr bindings = root()->set("x", nodes("[a, b]")->elements())->set("y", tree("c"));
    EXPECT_EQ(show(nodes("[x*, y_]")->substitute(bindings)), "[a, b, c]");
    EXPECT_EQ(show(tree("f[x*, y_]")->substitute(bindings)), "f[a, b, c]");

    ScriptBindingsPtr emptyRun = root()->set("x", std::vector<ScriptNode*>())->set("y", tree("c"));
    EXPECT_EQ(show(nodes("[x*, y_]")->substitute(emptyRun)), "[c]");
    EXPECT_EQ(tree("z_")->substitute(bindings), ScriptAtom::undefinedNode);

    // The substituted node is a fresh copy of the bound one.
    ScriptNode* bound = tree("f[a]");
    ScriptNode* copy = tree("x_")->substitute(root()->set("x", bound));
    EXPECT_NE(copy, bound);
    EXPECT_EQ(show(copy), "f[a]");
    EXPECT_EQ(tree("x_")->eval(nullptr), ScriptAtom::undefinedNode);
}

TEST_F(PatternTest, BindingsChain)
{
    ScriptBindingsPtr first = root()->set("x", tree("a"));
    ScriptBindingsPtr second = first->set("x", tree("b"));
    EXPECT_EQ(bound(second, "x"), "[b]");
    EXPECT_EQ(bound(first, "x"), "[a]");
    EXPECT_TRUE(second->contains("x"));
    EXPECT_FALSE(second->contains("y"));
    EXPECT_TRUE(second->get("y").empty());
    // A null node binds the name to nothing.
    ScriptBindingsPtr none = root()->set("x", static_cast<ScriptNode*>(nullptr));
    EXPECT_TRUE(none->contains("x"));
    EXPECT_EQ(none->countOf("x"), 0u);
    EXPECT_EQ(none->firstOf("x"), nullptr);
}

TEST_F(PatternTest, AssignmentBindsOnlyPlainPatterns)
{
    ScriptNode* value = tree("group[a]");
    ScriptBindingsPtr result = tree("x_")->assign(value, root());
    ASSERT_TRUE(result);
    // The value itself, without looking through the group.
    EXPECT_EQ(result->firstOf("x"), value);
    for (const char* pattern : {"x*", "x+", "x?", "x_symbol"})
        EXPECT_FALSE(tree(pattern)->assign(tree("a"), root())) << pattern;
}

TEST_F(PatternTest, CopiesKeepTheConditionExceptForTypedPatterns)
{
    ScriptNode* pattern = withCondition("x*", "single", "[x*]");
    ScriptNode* copy = pattern->clone();
    EXPECT_EQ(show(copy), "x*");
    ASSERT_NE(copy->getCondition(), nullptr);
    EXPECT_NE(copy->getCondition(), pattern->getCondition());
    EXPECT_EQ(copy->getCondition()->text(), "single");
    EXPECT_EQ(show(copy->getConditionArgs()), "[x*]");

    ScriptNode* typed = withCondition("n_number", "single", "[n_]");
    ScriptNode* typedCopy = typed->clone();
    EXPECT_EQ(show(typedCopy), "n_number");
    EXPECT_EQ(typedCopy->getCondition(), nullptr);
    EXPECT_EQ(show(typedCopy->getAttribute("class")), "'number'");
    EXPECT_EQ(show(typedCopy->getAttribute("value")), "'n'");
}
