// Names and values against the real Maxima, on the road a computation takes
// (the tree written as a request, refused or sent, the answer read back): a
// user's variable that Maxima also names comes back as itself, one function
// of each kind of mathematics answers what plain Maxima answers, Maxima's
// answers holding its nouns and constants can be sent again, bound
// variables keep their values under the translate setting, and the rule
// file's helpers are reached only as the rule's own computation. One Maxima,
// with the editor's start-up lines and the rule file's helpers, serves each
// table. Skipped where maxima is not on PATH (CI has it).
#include "calculation/GRuleFile.h"
#include "calculation/GRuleSet.h"
#include "calculation/maxima/MathMaximaMaker.h"
#include "calculation/maxima/MaximaAllowList.h"
#include "calculation/maxima/MaximaSession.h"
#include "calculation/maxima/MaximaStartup.h"
#include "calculation/maxima/PMaximaParser.h"
#include "mathmodel/ScriptFunctionObject.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptListObject.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptSumObject.h"
#include "mathmodel/ScriptSymbolObject.h"
#include "tests/maxima/MaximaTestSupport.h"
#include "tests/parsers/TreeForm.h"
#include "tests/support/TestPaths.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = MaximaReply::Kind;
using maximatest::asTheRulesOwn;

const int kNamesRequestMs = 60000;

ScriptNode* symbolNamed(const std::string& name)
{
    return new ScriptSymbolObject(name);
}

ScriptNode* applied(const char* head, std::vector<ScriptNode*> args)
{
    return new ScriptFunctionObject(symbolNamed(head), args);
}

class MaximaNamesWithMaxima : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(maximatest::requireMaxima());
        ASSERT_TRUE(session_.start("maxima", 120000)) << session_.error().toStdString();
        for (const std::string& line : MaximaStartup::commands(400, 300))
            session_.request(line, kNamesRequestMs);
        // The rule file's helper functions, as the gateway defines them.
        QString message;
        ASSERT_TRUE(
            GRuleFile::load(tarvolinTestDataPath(QStringLiteral("../../resources/Calculation/maxima.kxs")),
                            GRuleSet::getInstance(), &message))
            << message.toStdString();
        const std::vector<std::string> helpers = GRuleSet::getInstance()->startupCommands;
        GRuleSet::shutDown();
        ASSERT_FALSE(helpers.empty());
        for (const std::string& line : helpers)
            ASSERT_NE(static_cast<int>(session_.request(line, kNamesRequestMs).kind),
                      static_cast<int>(Kind::Incomplete));
    }

    struct Computed {
        std::string refused; // the user's message, or empty when sent
        std::string sent;
        std::string answer; // Maxima's text
        std::string tree;   // the answer read back
    };

    // What the engine's evaluator does with a tree.
    Computed compute(ScriptNode* tree, bool translate = true)
    {
        Computed computed;
        const MathMaximaMaker::Written request = MathMaximaMaker::request(tree, translate);
        computed.sent = request.text;
        if (request.refusal) {
            computed.refused = MaximaAllowList::message(request.refusal).toStdString();
            return computed;
        }
        EXPECT_TRUE(MathMaximaMaker::isSingleExpression(request.text)) << request.text;
        MaximaReply reply = session_.request(request.text + ";", kNamesRequestMs);
        EXPECT_EQ(static_cast<int>(reply.kind), static_cast<int>(Kind::Answer))
            << request.text << ": " << reply.text;
        computed.answer = reply.text;
        computed.tree = treeForm(PMaximaParser(reply.text).doParse());
        return computed;
    }

    Computed compute(const std::string& maximaText, bool translate = true)
    {
        PMaximaParser parser(maximaText);
        ScriptNode* tree = parser.doParse();
        EXPECT_FALSE(parser.failed()) << maximaText;
        return compute(tree, translate);
    }

    // Plain Maxima's answer to the same text, in the same Maxima.
    std::string plain(const std::string& maximaText)
    {
        return session_.request(maximaText + ";", kNamesRequestMs).text;
    }

    ScriptEnable nodes_;
    MaximaSession session_;
};

} // namespace

// A user's variable that shares its name with an option, a system variable,
// a keyword or a function of Maxima's is the user's own: it evaluates to
// itself, adds up with itself, and holds what the rule's helper defines.
TEST_F(MaximaNamesWithMaxima, EverydayNamesThatMaximaAlsoUsesComeBackAsThemselves)
{
    const char* const names[] = {
        "row",    "col",   "rank",  "first", "last",  "real",   "integer", "vector", "label",     "domain",
        "values", "numer", "trace", "km",    "var",   "std",    "in",      "from",   "next",      "new",
        "step",   "thru",  "do",    "while", "float", "expand", "set",     "list",   "system",    "load",
        "kill",   "print", "done",  "all",   "sum",   "lambda", "x",       "t",      "kx_define", "kx_u_a",
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        ScriptNode* twice =
            new ScriptSumObject(std::vector<ScriptNode*>{symbolNamed(name), symbolNamed(name)});
        Computed computed = compute(new ScriptListObject(
            std::vector<ScriptNode*>{symbolNamed(name), twice, applied("f", {symbolNamed(name)})}));
        EXPECT_EQ(computed.refused, "");
        EXPECT_EQ(computed.tree,
                  "list[" + std::string(name) + ", times[#2, " + name + "], function[f, " + name + "]]")
            << computed.sent << " answered " << computed.answer;
    }
    // Defined in the engine (the rule's helper), then used.
    for (const char* name : {"domain", "values", "numer", "in", "rank", "kx_define"}) {
        SCOPED_TRACE(name);
        Computed defined = compute(asTheRulesOwn(
            applied("kx_define", {symbolNamed(name), new ScriptNumberObject(std::string("3"))})));
        EXPECT_EQ(defined.refused, "");
        Computed used = compute(new ScriptSumObject(
            std::vector<ScriptNode*>{symbolNamed(name), new ScriptNumberObject(std::string("1"))}));
        EXPECT_EQ(used.tree, "#4") << used.sent;
    }
    // Maxima's own option is untouched by the user's variable of its name.
    EXPECT_EQ(plain("domain"), "real");
    EXPECT_EQ(plain("numer"), "false");
}

// One function of each kind of mathematics, called as a document calls it,
// answers exactly what plain Maxima answers in the same Maxima.
TEST_F(MaximaNamesWithMaxima, OneFunctionOfEachKindAnswersAsPlainMaxima)
{
    // The statistics of the descriptive package, loaded as a user of plain
    // Maxima would.
    // Its first load on a machine compiles part of Maxima's draw package into
    // the user's cache, which can take a minute on a busy machine.
    ASSERT_NE(static_cast<int>(session_.request("load(descriptive)$", 4 * kNamesRequestMs).kind),
              static_cast<int>(Kind::Incomplete));
    const char* const calls[] = {
        // Calculus, series and transforms.
        "niceindices(powerseries(sin(x),x,0))",
        "tlimit(sin(x)/x,x,0)",
        "laplace(sin(t),t,s)",
        "taylor(exp(x),x,0,3)",
        // Differential and recurrence equations.
        "ode2('diff(y,x) = y,y,x)",
        "desolve(diff(f(x),x) = f(x),f(x))",
        "ic1(y = %c*%e^x,x = 0,y = 2)",
        // Numerical methods and optimisation.
        "find_root(cos(x) = x,x,0,1)",
        "quad_qags(x^2,x,0,1)",
        "romberg(x^2,x,0,1)",
        "allroots(x^2-2)",
        // Algebra, polynomials, Groebner bases.
        "coeff(x^2+3*x,x,1)",
        "linsolve([x+y = 3,x-y = 1],[x,y])",
        "rectform(exp(%i*x))",
        "algsys([x^2 = y,y = 4],[x,y])",
        "grobner_basis([x^2-y,x*y-1])",
        // Number theory and combinatorics.
        "divisors(12)",
        "primep(97)",
        "ifactors(60)",
        "binomial(5,2)",
        // Sets.
        "cardinality({1,2,3})",
        "powerset({1,2})",
        // Linear algebra.
        "eigenvalues(matrix([2,0],[0,3]))",
        "rank(matrix([1,2],[2,4]))",
        "charpoly(matrix([1,2],[3,4]),x)",
        "nullspace(matrix([1,2],[2,4]))",
        // Special functions and orthogonal polynomials.
        "pochhammer(x,3)",
        "jacobi_sc(0.5,0.3)",
        "inverse_jacobi_sn(0.5,0.3)",
        "legendre_p(2,x)",
        "hgfred([a,b],[c],z)",
        // Statistics.
        "mean([1,2,3])",
        "std([1,2,3,4])",
        // Lists and predicates.
        "makelist(i^2,i,1,4)",
        "first([a,b])",
        "part(f(a,b),2)",
        "sort([3,1,2])",
        "sublist([1,2,3,4],evenp)",
        "map(sin,[0,a])",
        "integerp(4)",
    };
    for (const char* call : calls) {
        SCOPED_TRACE(call);
        Computed computed = compute(std::string(call));
        EXPECT_EQ(computed.refused, "");
        EXPECT_EQ(MaximaAllowList::userText(computed.answer), plain(call)) << "sent " << computed.sent;
    }
}

// Maxima's answers that hold its nouns (%f, %determinant), its constants of
// integration and solution (%c, %k1, %r1) and minus infinity are read and
// sent again, unrefused and with the same value: ic1 still finds %c.
TEST_F(MaximaNamesWithMaxima, AnswersHoldingMaximasNounsAndConstantsCanBeSentAgain)
{
    const char* const producers[] = {
        "hgfred([a,b],[c],z)",
        "factor(determinant(m))",
        "ode2('diff(y,x) = y,y,x)",
        "ode2('diff(y,x,2)+y = 0,y,x)",
        "linsolve([x+y = 1,2*x+2*y = 2],[x,y])",
        "limit(-1/x,x,0,plus)",
        "limit(x,x,minf)",
    };
    for (const char* producer : producers) {
        SCOPED_TRACE(producer);
        const std::string answer = plain(producer);
        Computed again = compute(answer);
        EXPECT_EQ(again.refused, "");
        EXPECT_EQ(MaximaAllowList::userText(again.answer), plain(answer)) << "sent " << again.sent;
    }
    // The answer's %f, %m, %j, %r1, %c and %k1 themselves, written back.
    for (const char* answer : {"%f[2,1]([a,b],[c],z)", "%m[k,u](z)", "%j[n](z)", "%determinant(m)",
                               "[x = 1-%r1,y = %r1]", "y = %c*%e^x", "y = %k1*sin(x)+%k2*cos(x)", "minf"}) {
        SCOPED_TRACE(answer);
        Computed again = compute(std::string(answer));
        EXPECT_EQ(again.refused, "");
        EXPECT_EQ(MaximaAllowList::userText(again.answer), plain(answer)) << "sent " << again.sent;
    }
    // The constant goes on meaning Maxima's: the initial value solves for it.
    Computed solved =
        compute(applied("ic1", {PMaximaParser(plain("ode2('diff(y,x) = y,y,x)")).doParse(),
                                PMaximaParser("x = 0").doParse(), PMaximaParser("y = 2").doParse()}));
    EXPECT_EQ(MaximaAllowList::userText(solved.answer), "y = 2*%e^x");
    // Minus infinity: read as the negation of infinity and written as minf.
    Computed limit = compute(std::string("limit(-1/x,x,0,plus)"));
    EXPECT_EQ(limit.tree, "negation[kxInfinity]");
    EXPECT_EQ(compute(PMaximaParser(limit.answer).doParse()).answer, "minf");
}

// The translate setting makes a free e or i Euler's number or the imaginary
// unit; a bound variable and every place that refers to it keep the name, so
// the values are what the answers meant.
TEST_F(MaximaNamesWithMaxima, BoundVariablesKeepTheirValuesUnderTheTranslateSetting)
{
    auto value = [this](const std::string& sent) {
        return MaximaAllowList::userText(
            session_.request("ev(" + sent + ",nouns,simpsum);", kNamesRequestMs).text);
    };
    Computed basel = compute(std::string("30*'sum(1/i^2,i,1,inf)"));
    EXPECT_EQ(basel.sent, "30*'sum(1/kx_u_i^2,kx_u_i,1,inf)");
    EXPECT_EQ(value(basel.sent), "5*%pi^2");
    EXPECT_EQ(compute(std::string("sum(i^2,i,1,3)")).answer, "14");
    EXPECT_EQ(compute(std::string("lambda([i],i^2)(3)")).answer, "9");
    EXPECT_EQ(compute(std::string("makelist(i^2,i,1,3)")).answer, "[1,4,9]");
    EXPECT_EQ(value(compute(std::string("'integrate(e^(-i),i,0,1)")).sent), "1-%e^-1");
    EXPECT_EQ(value(compute(std::string("'diff(i^3,i,1)")).sent), "3*i^2");
    Computed product = compute(std::string("'product(f[i](x),i,0,n)"));
    EXPECT_EQ(product.sent, "'product(kx_f_f[kx_u_i](kx_u_x),kx_u_i,0,kx_u_n)");
    // Its verb, for n = 2, multiplies the subscripted functions.
    EXPECT_EQ(
        MaximaAllowList::userText(
            session_.request("block([kx_u_n:2]," + product.sent.substr(1) + ");", kNamesRequestMs).text),
        "f[0](x)*f[1](x)*f[2](x)");
    // The rule's evaluation of a sum names the index as bound too, and
    // works the sum out.
    Computed evaluated = compute(
        asTheRulesOwn(applied("kx_free", {symbolNamed("i"), PMaximaParser("'sum(i,i,1,n)").doParse()})));
    EXPECT_EQ(evaluated.sent, "kx_free(kx_u_i,sum(kx_u_i,kx_u_i,1,kx_u_n))");
    EXPECT_EQ(value(evaluated.answer), "(n^2+n)/2");
    // A free i is still the imaginary unit.
    EXPECT_EQ(compute(std::string("i^2+e^0")).answer, "0");
}

// The rule file's helpers are the rule's own computation only: a user's
// function of the same name is the user's, and defines nothing in Maxima.
TEST_F(MaximaNamesWithMaxima, TheRuleFilesHelpersAreOnlyTheRulesOwn)
{
    Computed users = compute(applied(
        "ratsimp", {applied("kx_define", {symbolNamed("a"), new ScriptNumberObject(std::string("5"))})}));
    EXPECT_EQ(users.refused, "");
    EXPECT_EQ(users.tree, "function[kx_define, a, #5]");
    EXPECT_EQ(compute(symbolNamed("a")).tree, "a");
    // The whole computation a document's call of that name, as a rule that
    // computes a call the document holds sends it.
    Computed whole =
        compute(applied("kx_define", {symbolNamed("a"), new ScriptNumberObject(std::string("5"))}));
    EXPECT_EQ(whole.refused, "");
    EXPECT_EQ(whole.tree, "function[kx_define, a, #5]");
    EXPECT_EQ(compute(symbolNamed("a")).tree, "a");
    Computed rules = compute(
        asTheRulesOwn(applied("kx_define", {symbolNamed("a"), new ScriptNumberObject(std::string("5"))})));
    EXPECT_EQ(rules.refused, "");
    EXPECT_EQ(compute(symbolNamed("a")).tree, "#5");
}
