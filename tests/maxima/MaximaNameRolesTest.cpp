// The writer judges each name by the role it plays where it stands: a called
// mathematical function is Maxima's, a function a document may never call
// refuses the request with a message naming it, any other of Maxima's names
// and a user's name that Maxima also defines go in their private form, a
// bound variable keeps its name under the translate setting, and the
// program's own forms (the rule's helper at the head of its computation,
// the string writer's sconcat, the plot's words) pass. No maxima program is
// needed; the real Maxima's side is in MaximaNamesWithMaximaTest.cpp.
#include "calculation/GGateway.h"
#include "calculation/maxima/MathMaximaMaker.h"
#include "calculation/maxima/MaximaAllowList.h"
#include "calculation/maxima/MaximaPlotBuilder.h"
#include "calculation/maxima/PMaximaParser.h"
#include "calculation/GPlotTarget.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptLiteralObject.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptString.h"
#include "mathmodel/ScriptSymbolObject.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

class MaximaNameRolesTest : public ::testing::Test {
protected:
    ScriptEnable nodes_;
};

struct RoleCase {
    const char* tree; // read as Maxima prints it
    bool translate;
    const char* written;
    const char* refused; // the refused function or text, or ""
};

const RoleCase roleCases[] = {
    // A user's names that Maxima also defines are the user's own.
    {"domain+domain", false, "kx_u_domain+kx_u_domain", ""},
    {"values[1]+numer*label", false, "kx_u_values[1]+kx_u_numer*kx_u_label", ""},
    {"f(first,last,float)+x*t", false, "f(first,last,kx_u_float)+x*t", ""},
    // Mathematics is called as Maxima's.
    {"rank(m)+first([a,b])+eigenvalues(m)", false, "rank(m)+first([a,b])+eigenvalues(m)", ""},
    {"quad_qags(x^2,x,0,1)", false, "quad_qags(x^2,x,0,1)", ""},
    // Never: refused, named.
    {"load(x)", false, "unknown(x)", "load"},
    {"f(system(\"id\"))", false, "f(unknown(\"id\"))", "system"},
    {"kx_cells(system,kx_table([x]))", false, "kx_cells(unknown,kx_table([x]))", "system"},
    // Maxima's other names go inert: called, or handed to a function that
    // would call them.
    {"timedate(x)+block(a)", false, "kx_u_timedate(x)+kx_u_block(a)", ""},
    {"map(system,[1])+sublist([1],load)", false, "map(kx_u_system,[1])+sublist([1],kx_u_load)", ""},
    {"map(sin,[1])+sublist([1,2],evenp)", false, "map(sin,[1])+sublist([1,2],evenp)", ""},
    {"'load(x)", false, "'kx_u_load(x)", ""},
    {"%o1+%j[1](z)", false, "kx_u_%o1+%j[1](z)", ""},
    {"%th(2)", false, "unknown(2)", "%th"},
    // The rule file's helpers are the rule's at the head of its computation,
    // and the user's own names anywhere else.
    {"kx_define(a,3)", false, "kx_define(a,3)", ""},
    {"kx_define(values,3)", false, "kx_define(kx_u_values,3)", ""},
    {"ratsimp(kx_define(a,3))", false, "ratsimp(kx_u_kx_define(a,3))", ""},
    {"kx_simplify(kx_simplify(a))", false, "kx_simplify(kx_u_kx_simplify(a))", ""},
    {"kx_cells(ratsimp,kx_table([x]))", false, "kx_cells(ratsimp,kx_table([x]))", ""},
    {"kx_cells(values,kx_table([x]))", false, "kx_cells(kx_u_values,kx_table([x]))", ""},
    // Text that Maxima would call as the function it names.
    {"sublist([1],\"system\")", false, "sublist([1],\"system\")", "system"},
    {"f(\"kx_define\")", false, "f(\"kx_define\")", "kx_define"},
    {"f(\"sin\",\"a text\",\"+\")", false, "f(\"sin\",\"a text\",\"+\")", ""},
    {"f(\"two\nlines\")", false, "f(sconcat(\"two\",ascii(10),\"lines\"))", ""},
    // Bound variables keep their names under the translate setting; free i
    // and e are the constants.
    {"30*'sum(1/i^2,i,1,inf)", true, "30*sum(1/i^2,i,1,inf)", ""},
    {"sum(i^2,i,1,3)+i", true, "sum(i^2,i,1,3)+%i", ""},
    {"lambda([i],i^2)(3)", true, "(lambda([i],i^2))(3)", ""},
    {"'product(f[i](x),i,0,n)", true, "'product(f[i](x),i,0,n)", ""},
    {"makelist(e^i,i,1,3)", true, "makelist(%e^i,i,1,3)", ""},
    {"create_list(i*j,i,[1,2],j,[i,e])", true, "create_list(i*j,i,[1,2],j,[i,%e])", ""},
    {"'integrate(e^(-i),i,0,inf)", true, "integrate(%e^(-(i)),i,0,inf)", ""},
    {"'diff(f(i),i,2)", true, "diff(f(i),i,2)", ""},
    {"'limit(sin(i)/i,i,0)", true, "'limit(sin(i)/i,i,0)", ""},
    {"lambda([values],values(2))", false, "lambda([kx_u_values],kx_u_values(2))", ""},
    // Maxima's answers hold its nouns and constants, which go back as they came.
    {"%f[2,1]([a,b],[c],z)", true, "%f[2,1]([a,b],[c],z)", ""},
    {"%determinant(m)", true, "%determinant(m)", ""},
    {"y = %c*%e^x", true, "y=%c*%e^x", ""},
    {"y = %k1*sin(x)+%k2*cos(x)", true, "y=%k1*sin(x)+%k2*cos(x)", ""},
    {"[x = 1-%r1,y = %r1]", true, "[x=1-(%r1),y=%r1]", ""},
    {"minf", false, "minf", ""},
    {"limit(f(x),x,minf)-inf", false, "limit(f(x),x,minf)+minf", ""},
    {"%gamma+%phi+und+ind+infinity+zeroa", false, "%gamma+%phi+und+ind+infinity+zeroa", ""},
};

} // namespace

TEST_F(MaximaNameRolesTest, EachNameIsWrittenForItsRole)
{
    for (const RoleCase& c : roleCases) {
        SCOPED_TRACE(c.tree);
        PMaximaParser parser(c.tree);
        ScriptNode* tree = parser.doParse();
        ASSERT_FALSE(parser.failed());
        const MathMaximaMaker::Written written = MathMaximaMaker::request(tree, c.translate);
        EXPECT_EQ(written.text, c.written);
        EXPECT_EQ(written.refusal.what, c.refused);
        EXPECT_TRUE(MathMaximaMaker::isSingleExpression(written.text)) << written.text;
    }
}

// Square brackets are how a user calls an engine function by name; the
// message names the function and says why, and never blames a variable.
TEST_F(MaximaNameRolesTest, AUsersCallOfADangerousFunctionIsRefusedWithItsCause)
{
    const struct {
        const char* typed;
        const char* message;
    } cases[] = {
        {"load[x]", "\u201cload\u201d reads files; it is not sent to Maxima."},
        {"system[x]", "\u201csystem\u201d runs programs; it is not sent to Maxima."},
        {"writefile[x]", "\u201cwritefile\u201d writes files; it is not sent to Maxima."},
        {"plot2d[x, y]", "\u201cplot2d\u201d draws plots outside the document's plots; it is not sent to Maxima."},
        {"kill[x]", "\u201ckill\u201d evaluates text or expressions as code; it is not sent to Maxima."},
        {"declare[x, y]", "\u201cdeclare\u201d changes Maxima's settings for later calculations; it is not sent to "
                          "Maxima."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ScriptNode* tree = GGateway::parseTextLine(QString::fromUtf8(c.typed));
        const MathMaximaMaker::Written written = MathMaximaMaker::request(tree, true);
        EXPECT_EQ(MaximaAllowList::message(written.refusal), QString::fromUtf8(c.message));
    }
    for (const char* typed : {"values+values", "rank[m]+domain", "kx_define[a, 3]"}) {
        SCOPED_TRACE(typed);
        EXPECT_FALSE(MathMaximaMaker::request(GGateway::parseTextLine(QString::fromUtf8(typed)), true).refusal);
    }
}

// Only a called function of a share package asks for its package; the same
// name as a variable, an index or a lambda's parameter is the user's.
TEST_F(MaximaNameRolesTest, OnlyACalledFunctionOfAPackageAsksForItsPackage)
{
    const struct {
        const char* tree;
        std::set<std::string> packages;
    } cases[] = {
        {"mean([1,2,3])", {"descriptive"}},
        {"mean+var*std", {}},
        {"f(mean,var)+mean[1]", {}},
        {"lambda([mean],mean(2))", {}},
        {"sum(var^2,var,1,3)", {}},
        {"var(mean([1]))+fourier(x,x,%pi)", {"descriptive", "fourie"}},
        {"solve_rec(a[n]=a[n-1],a[n])", {"solve_rec"}},
        {"sin(x)+ratsimp(x)", {}},
        // Maxima's own psi and rational, which packages redefine, load nothing.
        {"psi(x)+rational(x)", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tree);
        PMaximaParser parser{std::string(c.tree)};
        EXPECT_EQ(MathMaximaMaker::request(parser.doParse(), true).packages, c.packages);
    }
}

// Maxima labels a plot's axes, legend and title with the names it was given:
// where a name went in its private form, the call labels them itself with
// the user's spelling. A plot whose names are all its own is left to Maxima's
// labels.
TEST_F(MaximaNameRolesTest, APlotLabelsItsAxesWithTheUsersSpelling)
{
    auto lines = [](const char* text) {
        auto* list = new ScriptList();
        for (const QString& line : QString::fromUtf8(text).split(QLatin1Char(';')))
            list->append(GGateway::parseTextLine(line));
        return list;
    };
    struct LabelCase {
        const char* expressions;
        bool threeD;
        const char* written;
    };
    const LabelCase cases[] = {
        {"x^2", false, "plot2d(x^2,[x,0,1])"},
        {"domain^2", false, "plot2d(kx_u_domain^2,[kx_u_domain,0,1],[xlabel,\"domain\"],[ylabel,\"domain^2\"])"},
        {"domain^2;sin[domain]", false,
         "plot2d([kx_u_domain^2,sin(kx_u_domain)],[kx_u_domain,0,1],[xlabel,\"domain\"],"
         "[legend,\"domain^2\",\"sin(domain)\"])"},
        {"x*domain", false, "plot2d(x*kx_u_domain,[x,0,1],[xlabel,\"x\"],[ylabel,\"x*domain\"])"},
        {"domain^2+y^2=1", false,
         "implicit_plot(kx_u_domain^2+y^2=1,[kx_u_domain,0,1],[y,0,1],[xlabel,\"domain\"],[ylabel,\"y\"])"},
        {"domain*values", true,
         "plot3d(kx_u_domain*kx_u_values,[kx_u_domain,0,1],[kx_u_values,0,1],[xlabel,\"domain\"],"
         "[ylabel,\"values\"],[legend,false],[title,\"domain*values\"])"},
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(c.expressions);
        ScriptNode* call = nullptr;
        if (c.threeD) {
            E3dPlotSettings settings{"", "", "", "0", "1", "0", "1", "", ""};
            call = MaximaPlotBuilder::build3d(&settings, lines(c.expressions), nullptr);
        } else {
            E2dPlotSettings settings{"", "", "0", "1", "0", "1"};
            if (!QString::fromUtf8(c.expressions).contains(QLatin1Char('=')))
                settings.yMin = settings.yMax = QString();
            call = MaximaPlotBuilder::build2d(&settings, lines(c.expressions), nullptr);
        }
        ASSERT_NE(call, nullptr);
        EXPECT_TRUE(MaximaPlotBuilder::refusal(call, true).isEmpty());
        EXPECT_EQ(MaximaPlotBuilder::write(call, true, QString()), c.written);
    }
}

// The plot call's own words and its image file pass; the plotted
// mathematics is judged like any request, and a plot holds no text.
TEST_F(MaximaNameRolesTest, APlotCallPassesItsOwnWordsAndJudgesTheDocumentsParts)
{
    auto plot = [](const char* expression, const char* low, const char* high) {
        E2dPlotSettings settings{"", "", low, high, "", ""};
        auto* list = new ScriptList(GGateway::parseTextLine(QString::fromUtf8(expression)));
        return MaximaPlotBuilder::build2d(&settings, list, [] { return false; });
    };
    ScriptNode* colliding = plot("domain^2", "0", "1");
    EXPECT_TRUE(MaximaPlotBuilder::refusal(colliding, true).isEmpty());
    const std::string text = MaximaPlotBuilder::write(colliding, true, "/tmp/plot-1.png");
    EXPECT_EQ(text, "plot2d(kx_u_domain^2,[kx_u_domain,0,1],[gnuplot_out_file,\"/tmp/plot-1.png\"],"
                    "[xlabel,\"domain\"],[ylabel,\"domain^2\"])");

    EXPECT_EQ(MaximaPlotBuilder::refusal(plot("load[x]", "0", "1"), true),
              QString::fromUtf8("\u201cload\u201d reads files; it is not sent to Maxima."));
    EXPECT_EQ(MaximaPlotBuilder::refusal(plot("sin[x]", "0", "a;b"), true),
              QString::fromUtf8("A plot draws mathematics, not text: \u201ca;b\u201d is not sent to Maxima."));
}
