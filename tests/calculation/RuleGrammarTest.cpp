// The rule-file grammar read by tables: every statement kind, the pattern and
// template forms with their failures, and the line and column of errors, with
// a refused file leaving the rule set as it was.
#include "RuleTreeText.h"

#include "../mathmodel/ScriptNodeFixture.h"

#include "calculation/GRule.h"
#include "calculation/GRuleFile.h"
#include "calculation/GRuleSet.h"
#include "calculation/PRuleGrammar.h"
#include "calculation/PRuleParser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>

#include <functional>
#include <sstream>

using ruletext::show;

namespace {

// Reads short rule texts and compares the trees that land in the shared GRuleSet with the compact
// text ruletext::show makes of them. The fixture wraps a single pattern or template in one eval
// statement, so a table can list fragments instead of whole files. The set is one instance reached
// through rules(), so a test that counts results must empty it with shutDown before each text.
// Tests that look at messages, or at a set left untouched, go through GRuleFile::loadText, and the
// one that measures work drives PRuleGrammar directly.
class RuleGrammar : public ScriptNodeFixture {
protected:
    void TearDown() override
    {
        // The rules hold script trees, so they are let go while the base fixture is still set up.
        GRuleSet::shutDown();
        ScriptNodeFixture::TearDown();
    }

    GRuleSet* rules() { return GRuleSet::getInstance(); }

    // Starts from an empty set, so that counts and indexes afterwards refer to this text alone.
    // The parser gets no set as an argument: it fills the shared one, which is why the rules
    // outlive it. A false answer does not mean an empty set, since statements read before the
    // failing one stay in it.
    bool parse(const std::string& text)
    {
        GRuleSet::shutDown();
        PRuleParser parser(text);
        return parser.doParse();
    }

    // The pattern of a one-rule file, or "FAIL" when the rule is not read.
    std::string patternOf(const std::string& pattern)
    {
        // The fragment takes the first place and the rest is fixed and valid, so a refusal comes
        // from the fragment: "plus[X, Y*]" is read as eval(plus[X, Y*], X, "t", new). The size
        // check also guards the index below.
        if (!parse("eval(" + pattern + ", X, \"t\", new)") || rules()->evalRules.size() != 1)
            return "FAIL";
        return ruletext::show(rules()->evalRules[0]->getPattern());
    }

    std::string templateOf(const std::string& result)
    {
        // Here the fragment takes the second place, behind the plain pattern X. The two places
        // have different grammars: "mover[X]" is a tree as a pattern and FAIL as a template, while
        // "sqrt[f(X)]" is the other way round.
        if (!parse("eval(X, " + result + ", \"t\", new)") || rules()->evalRules.size() != 1)
            return "FAIL";
        return ruletext::show(rules()->evalRules[0]->getResultTemplate());
    }

    // The tokens the grammar tries on a text, read with the given nesting
    // bound: its work, whatever the machine's speed.
    std::size_t tokensTried(const std::string& text, int maxDepth = PRuleGrammar::maxDepth_)
    {
        GRuleSet::shutDown();
        PRuleGrammar grammar(text, rules(), maxDepth);
        // The answer is ignored on purpose, because most of the texts measured are broken and
        // their work counts just the same.
        grammar.ruleFile();
        // Driving the grammar without PRuleParser also goes without its sweep at the end of the
        // parse, so the nodes are cleaned up here. The count is kept by the grammar and can still
        // be read afterwards.
        ScriptNode::cleanUp();
        return grammar.tokensTried();
    }
};

// One row of a table: the text to read and what show() must give for it, or "FAIL" when the text
// must be refused.
struct Case {
    const char* text;
    const char* tree;
};

} // namespace

TEST_F(RuleGrammar, PatternsBuildTheirTrees)
{
    // Many rows are near pairs that fix one rule. A capital starts a pattern variable and a small
    // letter a plain name, so F gives F_ and f gives $f. Blanks inside a name drop out, so "X Y"
    // is the one variable XY, but "list[ ]" is not the empty list. Digits do not belong to names.
    // An integral takes two or four parts, not three, and a limit without a side is stored with
    // the side undefined.
    const Case cases[] = {
        {"X", "X_"},
        {"X?", "X?"},
        {"X ?", "X?"},
        {"X+", "X+"},
        {"X*", "X*"},
        {"X_y", "X_y_"},
        {"plus[X Y]", "plus[XY_]"},
        {"plus[X1]", "FAIL"},
        {"minus[X*]", "FAIL"},
        {"plus[X, Y*]", "plus[X_, Y*]"},
        {"times[number[N], X*]", "times[N_number, X*]"},
        {"function[\"sin\", X]", "function[sin, X_]"},
        {"function[F, X]", "function[F_, X_]"},
        {"function[f, X]", "function[$f, X_]"},
        {"X : c(X)", "X_ : c(X_)"},
        {"plus[X : c(X), Y*]", "plus[X_ : c(X_), Y*]"},
        {"X : c()", "FAIL"},
        {"X : c", "FAIL"},
        {"plus[X, Y*] : c(X)", "plus[X_, Y*] : c(X_)"},
        {"X* : c(X)", "X* : c(X_)"},
        {"literal[\"a\"] : c(X)", "FAIL"},
        {"list[]", "list[]"},
        {"list[ ]", "FAIL"},
        {"plus[]", "FAIL"},
        {"matrix[list[]]", "FAIL"},
        {"matrix[list[A, B], R*]", "matrix[list[A_, B_], R*]"},
        {"table[R]", "table[R_]"},
        {"piecewise[P+]", "Piecewise[P+]"},
        {"subscript[A, B]", "subscript[A_, B_]"},
        {"subscript[A, B, C]", "subscript[A_, B_, C_]"},
        {"integral[F, X, A]", "FAIL"},
        {"integral[F, X]", "integral[F_, X_]"},
        {"integral[F, X, A, B]", "integral[F_, X_, A_, B_]"},
        {"limit[F, X, A, above]", "limit[F_, limit_params(above)[X_, A_]]"},
        {"limit[F, X, A, below]", "limit[F_, limit_params(below)[X_, A_]]"},
        {"limit[F, X, A]", "limit[F_, limit_params(undefined)[X_, A_]]"},
        {"equals[A, B]", "compare=[A_, B_]"},
        {"derivative[F, X, N]", "derivative[F_, X_, N_]"},
        {"prime[F, N]", "prime[F_, N_]"},
        {"sum[F, I, A, B]", "summation[F_, I_, A_, B_]"},
        {"root[X, N]", "root[X_, N_]"},
        {"power[X, N]", "power[X_, N_]"},
        {"divide[A, B]", "fraction[A_, B_]"},
        {"sqrt[X]", "sqrt[X_]"},
        {"abs[X]", "abs[X_]"},
        {"factorial[N]", "factorial[N_]"},
        {"marker[X]", "mark[X_]"},
        {"mover[X]", "mover[X_]"},
        {"target[symbol[S]]", "target[S_symbol]"},
        {"or[A, B]", "or[A_, B_]"},
        {"dot[A, B]", "dot[A_, B_]"},
        {"eqnset[E+]", "eqnset[E+]"},
        {"twoDTable[V, R, C, K*, T*]", "table2d[V_, R_, C_, K*, T*]"},
        {"Plus[X]", "FAIL"},
        {"trueValue", "FAIL"},
        {"plusOne", "$plusOne"},
        {"true", "true"},
        {"context", "$context"},
        {"number[\"2\"]", "n:2"},
        {"literal[X]", "X_literal"},
        {"equals[plus[X, Y+], Z]", "compare=[plus[X_, Y+], Z_]"},
        {"sqrt[f(X)]", "FAIL"},
        {"power[X, compute(N)]", "FAIL"},
        {"limit[F, X, A, sideways]", "FAIL"},
        {"integral[f(X), X]", "FAIL"},
    };
    // EXPECT lets the remaining rows run after a mismatch, and the text printed with it tells
    // which row failed.
    for (const Case& c : cases)
        EXPECT_EQ(patternOf(c.text), c.tree) << c.text;
}

TEST_F(RuleGrammar, TemplatesBuildTheirTrees)
{
    // Templates take what patterns refuse, such as calls, attributes and ==, and refuse repeats
    // like X* as well as mover, target and conditions. Joining with + groups to the left, so "a" +
    // "b" + f(X) becomes (("a" + "b") + f(X)), while == does not chain. A bare variable cannot be
    // joined to a text, but its .value can. The words if(...) and if[...] build two different
    // nodes, shown as if and ifelse.
    const Case cases[] = {
        {"plus[X, Y]", "plus[X_, Y_]"},
        {"mover[X]", "FAIL"},
        {"target[X]", "FAIL"},
        {"if[A, B]", "FAIL"},
        {"if[A, B, C]", "ifelse[A_, B_, C_]"},
        {"if(A, B, C)", "if(A_, B_, C_)"},
        {"subscript[A, B]", "subscript[A_, B_]"},
        {"subscript[A, B, C]", "subscript[A_, B_, C_]"},
        {"matrix[list[A, B], list[C, D]]", "matrix[list[A_, B_], list[C_, D_]]"},
        {"matrix[X*]", "FAIL"},
        {"matrix[X]", "matrix[X_]"},
        {"twoDTable[A == B, R, S, T, U]", "FAIL"},
        {"twoDTable[A, R, S, T, list[U, V]]", "table2d[A_, R_, S_, T_, list[U_, V_]]"},
        {"limit[F, X, A]", "limit[F_, limit_params(undefined)[X_, A_]]"},
        {"limit[F, X, A, above]", "limit[F_, limit_params(above)[X_, A_]]"},
        {"plus[X, Y] : c(X)", "FAIL"},
        {"times[compute(X), Y]", "times[calculation[X_], Y_]"},
        {"x.value", "FAIL"},
        {"A == B == C", "FAIL"},
        {"A == B", "(A_ == B_)"},
        {"X.args.length", "X_.args.length"},
        {"X.size", "FAIL"},
        {"f()", "FAIL"},
        {"f(X)", "f(X_)"},
        {"my Func(X)", "myFunc(X_)"},
        {"Foo Bar", "FooBar_"},
        {"X1", "FAIL"},
        {"query(\"a\" + X.value, X)", "query((\"a\" + X_.value), X_)"},
        {"query(\"a\" + X, X)", "FAIL"},
        {"query(\"a\" + \"b\" + f(X), X)", "query(((\"a\" + \"b\") + f(X_)), X_)"},
        {"verify(\"ok?\")", "verify(\"ok?\")"},
        {"computeSum(X)", "computeSum(X_)"},
        {"compute(X)", "calculation[X_]"},
        {"literal[X]", "X_literal"},
        {"literal[\"a\"]", "\"a\""},
        {"symbol[\"x\"]", "x"},
        {"function[\"f\", X, Y]", "function[f, X_, Y_]"},
        {"function[F]", "function[F_]"},
        {"list[]", "list[]"},
        {"context", "$context"},
        {"number[\"3\"]", "n:3"},
        {"equals[X, minus[Y]]", "compare=[X_, negation[Y_]]"},
        {"root[f(X), N]", "root[f(X_), N_]"},
        {"power[X, compute(N)]", "power[X_, calculation[N_]]"},
        {"divide[A == B, C]", "fraction[(A_ == B_), C_]"},
        {"subscript[X.value, I]", "subscript[X_.value, I_]"},
        {"sqrt[f(X)]", "sqrt[f(X_)]"},
        {"abs[X]", "abs[X_]"},
        {"factorial[N]", "factorial[N_]"},
        {"marker[compute(X)]", "mark[calculation[X_]]"},
        {"minus[X, Y]", "FAIL"},
        {"limit[f(X), X, A, below]", "limit[f(X_), limit_params(below)[X_, A_]]"},
        {"limit[F, X, A, sideways]", "FAIL"},
        {"prime[F, N]", "prime[F_, N_]"},
        {"integral[f(X), X]", "integral[f(X_), X_]"},
        {"integral[F, X, A, compute(B)]", "integral[F_, X_, A_, calculation[B_]]"},
        {"sum[F, I, A, B]", "summation[F_, I_, A_, B_]"},
        {"derivative[F, X, number[\"1\"]]", "derivative[F_, X_, n:1]"},
        {"trueValue", "FAIL"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(templateOf(c.text), c.tree) << c.text;
}

TEST_F(RuleGrammar, EveryStatementKindFillsItsList)
{
    // Put in before the parse to show that load statements append to the commands already there.
    // The parse() helper would empty the set first, so the parser is used directly here.
    rules()->startupCommands.push_back("engine's own");
    PRuleParser parser(R"(
        load("first;")
        eval(X, compute(X), "Simplify", new)
        eval(X, X, "Same pattern", swap)
        eval(X, X, "Replace", replace)
        eval(X, X, "Quietly", none)
        shuffle(plus[A*, mover[B], C*], plus[A, C, B], "Move")
        drop(equals[symbol[V], E], target[symbol[W]], E, "Substitute")
        load("second")
        loader = true;
        twice = (X) => { plus[X, X] };
    )");
    // ASSERT, because the lines below index into lists that a failed parse may leave short.
    ASSERT_TRUE(parser.doParse());
    GRuleSet* set = rules();
    // Load commands keep their order in the text although other statements stand between them, and
    // the semicolon inside the quotes belongs to the command.
    EXPECT_EQ(set->startupCommands, (std::vector<std::string>{"engine's own", "first;", "second"}));
    ASSERT_EQ(set->evalRules.size(), 4u);
    EXPECT_EQ(set->evalRules[0]->getTag(), "Simplify");
    EXPECT_EQ(set->evalRules[0]->getKind(), ScriptAtom::newNode);
    EXPECT_EQ(set->evalRules[1]->getKind(), ScriptAtom::swapNode);
    EXPECT_EQ(set->evalRules[2]->getKind(), ScriptAtom::replaceNode);
    EXPECT_EQ(set->evalRules[3]->getKind(), ScriptAtom::noneNode);
    ASSERT_EQ(set->shuffleRules.size(), 1u);
    EXPECT_EQ(ruletext::show(set->shuffleRules[0]->getPattern()), "plus[A*, mover[B_], C*]");
    ASSERT_EQ(set->dropRules.size(), 1u);
    // A drop takes the mover pattern, the target pattern, the result and the tag, in that order;
    // the three trees differ here so that a mix-up would show.
    EXPECT_EQ(ruletext::show(set->dropRules[0]->getMoverPattern()), "compare=[V_symbol, E_]");
    EXPECT_EQ(ruletext::show(set->dropRules[0]->getTargetPattern()), "target[W_symbol]");
    EXPECT_EQ(ruletext::show(set->dropRules[0]->getResultTemplate()), "E_");
    ASSERT_EQ(set->declarations.size(), 2u);
    EXPECT_EQ(ruletext::show(set->declarations[0]), "$loader = true");
    EXPECT_EQ(ruletext::show(set->declarations[1]), "$twice = fn{(X_) => {[plus[X_, X_]]}}");
    // What the rules hold survived the sweep at the end of the parse.
    EXPECT_TRUE(set->evalRules[0]->getPattern()->isKept());
    EXPECT_TRUE(set->declarations[1]->isKept());
}

TEST_F(RuleGrammar, DefinitionsBuildFunctionsOfClauses)
{
    // In a body the assignments come first and the closing expressions form a list, shown in
    // brackets of its own: {Z_ = X_, W_ = Y_, [list[Z_, W_]]}. A body that is empty or ends with
    // an assignment is refused, as is a clause without parameters. Clauses are joined with |, and
    // the semicolon ends the definition, so "(Y) => {Y};" after it cannot continue f. The defined
    // name starts with a small letter.
    const Case cases[] = {
        {"f = (X) => {X};", "$f = fn{(X_) => {[X_]}}"},
        {"f = (X, Y*) => {Z = X; W = Y; list[Z, W]};",
         "$f = fn{(X_, Y*) => {Z_ = X_, W_ = Y_, [list[Z_, W_]]}}"},
        {"f = (number[N]) => {true} | (X) => {false};",
         "$f = fn{(N_number) => {[true]} | (X_) => {[false]}}"},
        {"f = (X) => {X, X};", "$f = fn{(X_) => {[X_, X_]}}"},
        {"f = (X) => {X}; (Y) => {Y};", "FAIL"},
        {"f = () => {X};", "FAIL"},
        {"f = (X) => {};", "FAIL"},
        {"f = (X) => {Y = X};", "FAIL"},
        {"f = (X) => {X} |;", "FAIL"},
        {"F = true;", "FAIL"},
        {"my Name = true;", "$myName = true"},
        {"v = plus[number[\"1\"], symbol[\"x\"]];", "$v = plus[n:1, x]"},
        {"v = true", "FAIL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        GRuleSet::shutDown();
        QString message;
        // loadText rather than parse(), because a refused text must leave no declaration behind.
        // In "f = (X) => {X}; (Y) => {Y};" the first definition is good by itself, and it must not
        // stay either.
        if (!GRuleFile::loadText(c.text, "test.kxs", rules(), &message)) {
            // STREQ compares the characters; EXPECT_EQ on two char pointers would compare
            // addresses. A row that was meant to load prints the reason it was refused.
            EXPECT_STREQ(c.tree, "FAIL") << message.toStdString();
            EXPECT_TRUE(rules()->declarations.empty());
            continue;
        }
        // A row marked FAIL that loads after all ends up here too, and then fails on this count or
        // on the comparison below.
        ASSERT_EQ(rules()->declarations.size(), 1u);
        EXPECT_EQ(ruletext::show(rules()->declarations[0]), c.tree);
    }
}

TEST_F(RuleGrammar, AnErrorNamesFileLineAndColumnAndLoadsNothing)
{
    // Lines and columns count from 1, and the place is where reading could not go on, not where
    // the statement began. "x = plus[X, Y]" has 14 characters and lacks its semicolon, hence
    // column 15. In "newer" the word new is read and the error is at the second e, column 20.
    // "junk load" reads as one name with a blank in it, so the error is at the parenthesis after
    // it, column 22. A tab is one column, and a carriage return with its line feed is one line
    // break.
    const struct {
        const char* text;
        int line, column;
    } cases[] = {
        {"eval(X, X, \"t\", new)\neval (X, X, \"t\", new)", 2, 6},
        {"Eval(X, X, \"t\", new)", 1, 1},
        {"x = plus[X, Y]", 1, 15},
        {"eval(X, X, \"t\", newer)", 1, 20},
        {"load(\"\")", 1, 7},
        {"load(\"one\") junk load(\"two\")", 1, 22},
        {"f = () => {X};", 1, 6},
        {"f = (X) => {};", 1, 13},
        {"x = 1;", 1, 5},
        {"load(\"a\")\n\neval(X,\n  plus[X Y,\n  \"t\", new)", 5, 3},
        {"load(\"caf\xC3\xA9\")", 1, 10},
        {"shuffle(X, X, \"t\", new)", 1, 18},
        {"drop(X, X, \"t\")", 1, 12},
        {"eval(X, X, \"t\", new)\r\n\tshuffle(X, X)", 2, 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        GRuleSet::shutDown();
        // A command from before the load, which a refused text must neither remove nor add to;
        // several rows hold a good load before the error.
        rules()->startupCommands.push_back("kept");
        QString message;
        EXPECT_FALSE(GRuleFile::loadText(c.text, "/rules/broken.kxs", rules(), &message));
        EXPECT_TRUE(message.contains("/rules/broken.kxs")) << message.toStdString();
        EXPECT_TRUE(message.contains(QString("line %1, column %2").arg(c.line).arg(c.column)))
            << message.toStdString();
        // The first row has a complete eval on its first line, so an empty list here shows that
        // good statements ahead of the error are dropped as well.
        EXPECT_TRUE(rules()->evalRules.empty());
        EXPECT_TRUE(rules()->shuffleRules.empty());
        EXPECT_EQ(rules()->startupCommands, std::vector<std::string>{"kept"});
    }
}

TEST_F(RuleGrammar, TheParseStopsAtTheFirstStatementItCannotRead)
{
    PRuleParser parser("load(\"a\")\nload(\"b\"\nload(\"c\")");
    EXPECT_FALSE(parser.doParse());
    EXPECT_EQ(rules()->startupCommands, std::vector<std::string>{"a"});
    EXPECT_EQ(parser.errorLine(), 3);

    // A text of nothing but blanks is a valid rule file without rules. Its error line is 0, which
    // cannot be mistaken for a real line since those start at 1.
    for (const char* blank : {"", " \n\t\r\v\f "}) {
        GRuleSet::shutDown();
        PRuleParser empty(blank);
        EXPECT_TRUE(empty.doParse());
        EXPECT_TRUE(rules()->isEmpty());
        EXPECT_EQ(empty.errorLine(), 0);
    }
}

TEST_F(RuleGrammar, QuotedTextIsTakenAsWrittenAcrossLines)
{
    // A backslash in a rule text is no escape: the command read here is a, backslash, b, a line
    // break, c and a semicolon. The two statements also need no separator between them.
    ASSERT_TRUE(parse("load(\"a\\b\nc;\") eval(X, X, \"Tag\twith tab\", new)"));
    EXPECT_EQ(rules()->startupCommands, std::vector<std::string>{"a\\b\nc;"});
    EXPECT_EQ(rules()->evalRules[0]->getTag(), "Tag\twith tab");
}

TEST_F(RuleGrammar, NestingDeeperThanTheBoundIsRefusedNotOverflowed)
{
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "minus[";
    deep += "X";
    for (int i = 0; i < 5000; ++i)
        deep += "]";
    QString message;
    // The brackets are balanced, so the depth is the one thing wrong with this text.
    EXPECT_FALSE(GRuleFile::loadText("eval(" + deep + ", X, \"t\", new)", "deep.kxs", rules(), &message));
    EXPECT_TRUE(message.contains("nested too deeply")) << message.toStdString();
    // Prompts inside prompts and tables inside tables nest without an
    // expression between them, and are bounded all the same.
    for (const char* level : {"query(", "verify(", "twoDTable["}) {
        SCOPED_TRACE(level);
        std::string nested;
        for (int i = 0; i < 5000; ++i)
            nested += level;
        // These texts are left unclosed and would be refused at any depth, so it is the message
        // below that shows the bound was what stopped them.
        EXPECT_FALSE(GRuleFile::loadText("eval(X, " + nested + "X", "deep.kxs", rules(), &message));
        EXPECT_TRUE(message.contains("nested too deeply")) << message.toStdString();
    }

    // Fifty levels must still load, in the pattern as well as in the template, so the bound cannot
    // be lowered below what this needs.
    std::string fine = "plus[X]";
    for (int i = 0; i < 50; ++i)
        fine = "minus[" + fine + "]";
    EXPECT_TRUE(
        GRuleFile::loadText("eval(" + fine + ", " + fine + ", \"t\", new)", "ok.kxs", rules(), &message));

    // Forms that share their first parts with a longer form are read again
    // after it fails; nested, that must not multiply without end.
    std::string limits = "X";
    std::string subscripts = "X";
    // A three-part limit shares its start with the four-part one, and a two-part subscript with
    // the three-part one. If each level were read twice, 60 levels would mean 2 to the power of 60
    // readings, and the test would not end.
    for (int i = 0; i < 60; ++i) {
        limits = "limit[" + limits + ", X, A]";
        subscripts = "subscript[" + subscripts + ", X]";
    }
    EXPECT_TRUE(GRuleFile::loadText("eval(" + subscripts + ", " + limits + ", \"t\", new)", "wide.kxs",
                                    rules(), &message));
}

TEST_F(RuleGrammar, TheWorkGrowsWithTheTextNotWithItsNesting)
{
    auto repeat = [](const char* piece, int times) {
        std::string out;
        for (int i = 0; i < times; ++i)
            out += piece;
        return out;
    };
    const struct {
        const char* name;
        // The text for a nesting of n levels, the nesting bound it is read
        // with (none: the usual one), and the levels to compare with twice as
        // many.
        std::function<std::string(int)> text;
        std::function<int(int)> bound;
        int n;
    } shapes[] = {
        // A prompt's call is read as a prompt, then as a function call whose
        // argument is again a prompt: broken off, every level read all the
        // levels inside it once more.
        {"unclosed prompts", [&](int n) { return "shuffle(X, " + repeat("query(", n) + "X"; }, {}, 40},
        {"unclosed prompts after a call",
         [&](int n) { return "shuffle(X, " + repeat("f(X, query(", n) + "X"; },
         {},
         40},
        {"closed prompts",
         [&](int n) {
             return "eval(X, " + repeat("verify(", n) + "\"t\"" + repeat(")", n) + ", \"t\", new)";
         },
         {},
         40},
        {"unclosed limits", [&](int n) { return "eval(X, " + repeat("limit[", n) + "X"; }, {}, 40},
        {"unclosed pattern limits", [&](int n) { return "eval(" + repeat("limit[", n) + "X"; }, {}, 40},
        {"unclosed tables", [&](int n) { return "eval(X, " + repeat("twoDTable[", n) + "X"; }, {}, 40},
        // Past the bound nothing read is remembered: going on read every
        // level above it again for each alternative of the level outside it.
        {"limits past the bound", [&](int n) { return "eval(X, " + repeat("limit[", n) + "X"; },
         [](int n) { return n / 2; }, 12},
        {"pattern limits past the bound", [&](int n) { return "eval(" + repeat("limit[", n) + "X"; },
         [](int n) { return n / 2; }, 12},
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.name);
        const int n = shape.n;
        // The bound is worked out from the levels of the run. With n = 12 the first run reads 12
        // levels with a bound of 6 and the second 24 with a bound of 12, so both go past it by the
        // same share and stay comparable.
        auto work = [&](int levels) {
            return static_cast<double>(
                tokensTried(shape.text(levels), shape.bound ? shape.bound(levels) : PRuleGrammar::maxDepth_));
        };
        const double once = work(n);
        const double twice = work(2 * n);
        EXPECT_GT(once, 0);
        // Twice the levels, about twice the work; work growing with the
        // square of the nesting or faster would be four times or more.
        EXPECT_LT(twice, 2.5 * once) << once << " tokens for " << n << " levels, " << twice << " for "
                                     << 2 * n;
    }
}

TEST_F(RuleGrammar, ExportedRulesAreJsonInsideTheScriptStrings)
{
    ASSERT_TRUE(parse("x = true; eval(X, X, \"a\", replace) eval(X, X, \"b\", none) shuffle(X, X, \"c\") "
                      "drop(X, Y, X, \"d\")"));
    // Each of these characters has a meaning in one of the layers around the tag: the quotes, the
    // backslash and the line break in a script or JSON string, and the closing tag in a page.
    const std::string tricky = "It's \"q\" \\ </script>\n";
    // Added by hand, because a double quote ends a quoted text in the rule grammar and this tag
    // could not be written there.
    rules()->evalRules.push_back(
        std::make_unique<GEvalRule>(tree("x"), tree("y"), new ScriptString(tricky), ScriptAtom::newNode));
    std::ostringstream out;
    rules()->exportAll(out);
    std::istringstream lines(out.str());
    std::string line;
    std::vector<QJsonObject> objects;
    while (std::getline(lines, line)) {
        // Undo the script string's escapes, then the rest must be JSON.
        const std::size_t open = line.find("('");
        const std::size_t close = line.rfind("');");
        ASSERT_NE(open, std::string::npos) << line;
        // The closing mark is three characters long, so this requires the line to end right behind
        // it.
        ASSERT_EQ(close + 3, line.size()) << line;
        std::string inner;
        for (std::size_t i = open + 2; i < close; ++i) {
            if (line[i] != '\\') {
                ASSERT_NE(line[i], '\'') << "an unescaped quote ends the string early: " << line;
                inner += line[i];
                continue;
            }
            const char next = line[++i];
            if (next == 'x') {
                // Two hex digits follow the x: \x27 gives 39, the single quote. The index then
                // moves over both digits, and the loop steps on from there.
                inner += static_cast<char>(std::stoi(line.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                inner += next == 'n' ? '\n' : next;
            }
        }
        QJsonParseError error;
        QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(inner), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << inner;
        // Each line must hold valid JSON, but a line whose value is not an object is not counted
        // as a rule.
        if (document.isObject())
            objects.push_back(document.object());
    }
    // The declaration, the three evaluate rules, the shuffle and the drop.
    ASSERT_EQ(objects.size(), 6u);
    // Index 0 is the declaration, so the evaluate rules are at 1 to 3, the shuffle at 4 and the
    // drop at 5.
    EXPECT_EQ(objects[1]["action"].toString(), "swap") << "replace exports as swap";
    EXPECT_EQ(objects[2]["action"].toString(), "new") << "none exports as new";
    EXPECT_EQ(objects[3]["tag"].toString().toStdString(), tricky);
    EXPECT_TRUE(objects[5].contains("mover"));
}

TEST_F(RuleGrammar, RuleFilesComeFromTheInstallationOrAnAbsolutePathTheUserChose)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString chosen = dir.filePath("mine.kxs");
    {
        // The inner block closes the file, which writes its content out before the path is looked
        // up.
        QFile file(chosen);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("load(\"x\")");
    }
    QSettings settings;
    const QString key = "test/rulesPath";
    settings.setValue(key, chosen);
    // The canonical path is compared because a temporary folder may be reached through a link. It
    // is empty for a missing file, so the file has to exist by now.
    EXPECT_EQ(GRuleFile::locate("maxima.kxs", key), QFileInfo(chosen).canonicalFilePath());

    // A relative name would be looked up in the working directory: never.
    const QString previous = QDir::currentPath();
    // The working directory now holds a mine.kxs, so a lookup by relative name would find it and
    // the checks below would fail.
    QDir::setCurrent(dir.path());
    settings.setValue(key, "mine.kxs");
    const QString found = GRuleFile::locate("mine.kxs", key);
    EXPECT_NE(found, QFileInfo(chosen).canonicalFilePath());
    EXPECT_TRUE(found.isEmpty() || found.startsWith(GRuleFile::installedFolder()));
    QString message;
    EXPECT_FALSE(GRuleFile::load("mine.kxs", rules(), &message));
    // The working directory belongs to the whole process and must be put back before the temporary
    // folder goes. The checks since the change are EXPECT, so a failure still reaches this line
    // and the removal of the setting.
    QDir::setCurrent(previous);
    settings.remove(key);
}
