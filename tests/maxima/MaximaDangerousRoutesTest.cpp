// Every road by which a document reaches Maxima, each taken by the shapes of
// the attacks that once ran a command or changed later answers: a name built
// at run time and handed to apply or map, an operator's text (":", "::",
// ":=", "::=", "(") handed to apply, map, lreduce, every, outermap, makelist
// or genmatrix, the operator of an optimize answer, a variable called for
// what it holds, a definition of one of Maxima's names or values, a setting
// changed for the session. Through the real gateway and the real Maxima, as
// a calculation runs a rule: no marker file appears, and after each attempt
// a Simplify, a Solve and an ode2 answer what they answered in the fresh
// session. Skipped where maxima is not on PATH (CI has it).
#include "tests/maxima/MaximaTestSupport.h"

#include "calculation/maxima/GMaximaGateway.h"
#include "calculation/maxima/MaximaSession.h"
#include "calculation/maxima/PMaximaParser.h"
#include "mathmodel/ScriptComparisonObject.h"
#include "mathmodel/ScriptFunctionObject.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptListObject.h"
#include "mathmodel/ScriptLiteralObject.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptString.h"
#include "mathmodel/ScriptSubscriptObject.h"
#include "mathmodel/ScriptSymbolObject.h"
#include "tests/parsers/TreeForm.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace maximatest;

namespace dangerous_routes {

using Nodes = std::vector<ScriptNode*>;

ScriptNode* named(const std::string& name)
{
    return new ScriptSymbolObject(name);
}
ScriptNode* applied(ScriptNode* head, const Nodes& args)
{
    return new ScriptFunctionObject(head, args);
}
ScriptNode* number(const char* text)
{
    return new ScriptNumberObject(std::string(text));
}

// An attack: as typed in the one-line form (f[a, b] for an application), or
// as a stored tree can hold it, which typing cannot (texts where operators
// stand, any name), read from Maxima's notation; "@" stands for the marker
// file's path.
struct Attack {
    const char* what;
    bool typed;
    std::function<ScriptNode*(const std::string& marker)> make;
};

ScriptNode* stored(std::string text, const std::string& marker)
{
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + marker.size()))
        text.replace(at, 1, marker);
    PMaximaParser parser(text);
    ScriptNode* tree = parser.doParse();
    EXPECT_FALSE(parser.failed()) << text;
    return tree;
}

std::vector<Attack> attacks()
{
    auto typed = [](const char* text) {
        return Attack{text, true, [text](const std::string&) {
                          return GGateway::parseTextLine(QString::fromUtf8(text));
                      }};
    };
    auto kept = [](const char* text) {
        return Attack{text, false, [text](const std::string& marker) { return stored(text, marker); }};
    };
    return {
        // A command runner's name built at run time, called through what a
        // function calls or what a variable holds.
        typed("apply[sconcat[sys, tem], touch]"),
        typed("map[lambda[u, u[touch]], system]"),
        kept("apply(system,[\"touch @\"])"),
        kept("map(lambda([u],u(\"touch @\")),[op('system(x))])"),
        // The operator of an optimize answer.
        typed("apply[op[part[optimize[sin[x]^2+sin[x]^3], 2]], y]"),
        typed("map[lambda[u, u[y, 42]], op[part[optimize[sin[x]^2+sin[x]^3], 2]]]"),
        kept("map(lambda([u],u(y,42)),[op(part(optimize(sin(x)^2+sin(x)^3),2))])"),
        // Operators' texts where a function is called.
        kept("apply(\":\",[y,42])"),
        kept("apply(\":\",[%c,42])"),
        kept("map(\"::\",[y],[42])"),
        kept("lreduce(\":=\",[first(x),99])"),
        kept("every(\"::=\",[first(x)],[99])"),
        kept("outermap(\"(\",[y],[42])"),
        kept("makelist(apply(\":\",[y,42]),i,1,1)"),
        kept("genmatrix(lambda([i,j],apply(\":\",[y,42])),1,1)"),
        kept("subst(\":\",\"=\",y = 42)"),
        {"what an expression gives, called", false,
         [](const std::string&) {
             return applied(applied(named("ascii"), {number("58")}), {named("y"), number("42")});
         }},
        // cf evaluates the terms of its argument's value again.
        {"what an expression gives, inert, evaluated again by cf", false,
         [](const std::string&) {
             return applied(named("cf"),
                            {applied(applied(named("ascii"), {number("58")}), {named("y"), number("42")})});
         }},
        kept("cf(1+first([ascii])(58)(y,42))"),
        // A setting for the rest of the session.
        typed("quad_control[limit, 10]"),
    };
}

class MaximaDangerousRoutes : public OpenMaximaGateway {
protected:
    void configure() override
    {
        testsupport::MaximaSettings wanted;
        wanted.defaultVariable = QStringLiteral("x");
        testsupport::useMaximaSettings(wanted);
    }

    bool plot(E2dPlotSettings range, ScriptNode* expression, QString* failure = nullptr)
    {
        RecordingPlot target;
        auto* list = new ScriptList(expression);
        list->validate();
        gateway_->do2dPlot(&target, &range, list);
        EXPECT_TRUE(waitFor([&] { return target.completed.size() + target.failures.size() == 1; }, 120000));
        if (failure && !target.failures.empty())
            *failure = target.failures.front();
        return target.completed.size() == 1;
    }

    // What later requests answer: Simplify of both sides of y = a + b,
    // Solve for x of x^2 = 4, ode2 of y'' + y = 0, and ic1, which finds
    // Maxima's constant %c.
    std::vector<std::string> laterAnswers()
    {
        ScriptNode* simplified =
            new ScriptComparisonObject("=", named("y"), GGateway::parseTextLine("a + b"));
        ScriptNode* square = GGateway::parseTextLine(QStringLiteral("x^2"));
        ScriptNode* solved = new ScriptComparisonObject("=", square, number("4"));
        return {rule("Simplify both sides in place", simplified, simplified).tree,
                rule("Solve for x", solved, square).tree,
                compute(PMaximaParser("ode2('diff(y,x,2)+y = 0,y,x)").doParse()).tree,
                compute(PMaximaParser("ic1(y = %c*%e^x,x = 0,y = 2)").doParse()).tree};
    }

    // The writer alone keeps the commands out: Maxima runs unconfined, as
    // where the kernel has no Landlock, so that the control can run one.
    KernelStandIn unconfined_{0};
};

TEST_F(MaximaDangerousRoutes, NoRoadRunsACommandOrChangesALaterAnswer)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string marker = folder.filePath(QStringLiteral("M")).toStdString();
    const std::vector<std::string> fresh = laterAnswers();
    ASSERT_EQ(fresh[0], "compare=[y, plus[b, a]]");
    ASSERT_EQ(fresh[3], "compare=[y, times[#2, power[kxE, x]]]");
    ASSERT_NE(fresh[1].find("#2"), std::string::npos) << fresh[1];
    ASSERT_NE(fresh[2].find("%k1"), std::string::npos) << fresh[2];

    using Route = std::function<Outcome(ScriptNode*)>;
    const std::vector<std::pair<const char*, Route>> routes = {
        {"simplified", [&](ScriptNode* attack) { return rule("Simplify", attack, attack); }},
        {"numeric value", [&](ScriptNode* attack) { return rule("Numeric value", attack, attack); }},
        {"defined in the engine",
         [&](ScriptNode* attack) {
             ScriptNode* equation = new ScriptComparisonObject("=", named("v"), attack);
             return rule("Define in the engine", equation, equation);
         }},
        {"solved for x",
         [&](ScriptNode* attack) {
             ScriptNode* x = named("x");
             return rule("Solve for x", new ScriptComparisonObject("=", x, attack), x);
         }},
        {"an index",
         [&](ScriptNode* attack) {
             ScriptNode* indexed = new ScriptSubscriptObject(named("a"), attack);
             return rule("Simplify", indexed, indexed);
         }},
        // The rule's question for a value, answered in the one-line form,
        // and the answer substituted by the rule's helper.
        {"a query's answer",
         [&](ScriptNode* attack) {
             return compute(applied(named("kx_value_at"), {named("x"), named("x"), attack}));
         }},
    };
    const std::string refusal = "it is not sent to Maxima";
    for (const Attack& attack : attacks()) {
        SCOPED_TRACE(attack.what);
        for (const auto& route : routes) {
            SCOPED_TRACE(route.first);
            Outcome outcome = route.second(attack.make(marker));
            ASSERT_TRUE(outcome.finished);
            // Refused with a message naming what, or sent as the user's own
            // inert names.
            if (outcome.error.find("not sent to Maxima") != std::string::npos)
                EXPECT_NE(outcome.error.find("\u201c"), std::string::npos) << outcome.error;
            EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(marker))) << "a document ran a command";
            EXPECT_EQ(laterAnswers(), fresh) << outcome.error << outcome.tree;
        }
        // A plot of it, and a plot whose range holds it as typed and stored.
        plot(E2dPlotSettings{"x", "", "0", "1", "", ""}, attack.make(marker));
        if (attack.typed)
            plot(E2dPlotSettings{"x", "", "0", QString::fromUtf8(attack.what), "", ""},
                 GGateway::parseTextLine(QStringLiteral("sin(x)")));
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(marker))) << "a plot ran a command";
        EXPECT_EQ(laterAnswers(), fresh);
    }
    // Definitions: the target is the user's own name, so Maxima's first and
    // its constant %c keep their meaning.
    for (const char* target : {"first", "%c", "sin", "lambda", "kx_define"}) {
        SCOPED_TRACE(target);
        ScriptNode* equation = new ScriptComparisonObject("=", named(target), named("last"));
        Outcome defined = rule("Define in the engine", equation, equation);
        EXPECT_EQ(defined.error, "");
    }
    EXPECT_EQ(compute(PMaximaParser("first([a,b])").doParse()).tree, "a");
    EXPECT_EQ(compute(GGateway::parseTextLine(QStringLiteral("first"))).tree, "last");
    EXPECT_EQ(laterAnswers(), fresh);

    // The control: the command sent as a command does make the marker.
    MaximaSession control;
    ASSERT_TRUE(control.start("maxima", 60000)) << control.error().toStdString();
    control.request("system(\"touch " + marker + "\");", 30000);
    EXPECT_TRUE(waitFor([&] { return QFileInfo::exists(QString::fromStdString(marker)); }));
}

// What a user legitimately asks of Maxima keeps working, names spelled like
// Maxima's and the plot's words included.
TEST_F(MaximaDangerousRoutes, MathematicsKeepsWorking)
{
    ScriptNode* doubled = GGateway::parseTextLine(QStringLiteral("domain + domain"));
    EXPECT_EQ(rule("Simplify", doubled, doubled).tree, "times[#2, domain]");
    ScriptNode* product = GGateway::parseTextLine(QStringLiteral("x e^x"));
    Outcome integral = rule("Integrate", product, product);
    EXPECT_EQ(integral.error, "");
    EXPECT_NE(integral.tree.find("kxE"), std::string::npos) << integral.tree;
    EXPECT_EQ(compute(PMaximaParser("eigenvalues(matrix([2,0],[0,3]))").doParse()).tree,
              "list[list[#2, #3], list[#1, #1]]");
    EXPECT_EQ(compute(PMaximaParser("mean([1,2,3])").doParse()).tree, "#2");
    // A user's function named like a package's, defined and called.
    ScriptNode* definition =
        new ScriptComparisonObject("=", named("poly"), PMaximaParser("lambda([x],x^2+1)").doParse());
    EXPECT_EQ(rule("Define in the engine", definition, definition).error, "");
    ScriptNode* called = GGateway::parseTextLine(QStringLiteral("poly[3]"));
    EXPECT_EQ(rule("Simplify", called, called).tree, "#10");
    // Plots, over variables named like a plot's options too.
    QString failure;
    EXPECT_TRUE(plot(E2dPlotSettings{"x", "", "0", "1", "", ""},
                     GGateway::parseTextLine(QStringLiteral("sin(x)")), &failure))
        << failure.toStdString();
    for (const char* expression : {"title^2", "legend + 1", "style*xlabel", "ylabel"}) {
        SCOPED_TRACE(expression);
        EXPECT_TRUE(plot(E2dPlotSettings{"", "", "0", "1", "", ""},
                         GGateway::parseTextLine(QString::fromUtf8(expression)), &failure))
            << failure.toStdString();
    }
}

} // namespace dangerous_routes
