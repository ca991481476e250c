// The plot call built from a plot's expressions and settings: explicit,
// implicit, data-point and 3-d plots, variables guessed and written back,
// the options dialog asked until the ranges are there, and the image file
// named as a string, never as Maxima code.
#include "calculation/maxima/MaximaPlotBuilder.h"
#include "calculation/GPlotTarget.h"
#include "calculation/maxima/MaximaAllowList.h"

#include "mathmodel/ScriptComparisonObject.h"
#include "mathmodel/ScriptExponentObject.h"
#include "mathmodel/ScriptFunctionObject.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptListObject.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptProductObject.h"
#include "mathmodel/ScriptSumObject.h"
#include "mathmodel/ScriptSymbolObject.h"
#include "mathmodel/ScriptTableObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The helpers from here to table() build expression trees by hand, so a case states the exact tree
// it hands to the builder and no parser stands in between.
ScriptNode* sym(const char* name)
{
    return new ScriptSymbolObject(std::string(name));
}
ScriptNode* num(const char* text)
{
    return new ScriptNumberObject(std::string(text));
}
// Each call makes its own exponent node, so two squares in one tree share no child.
ScriptNode* sq(ScriptNode* base)
{
    return new ScriptExponentObject(base, num("2"));
}
ScriptNode* sum(std::vector<ScriptNode*> terms)
{
    return new ScriptSumObject(terms);
}
ScriptNode* prod(std::vector<ScriptNode*> factors)
{
    return new ScriptProductObject(factors);
}
ScriptNode* eq(ScriptNode* left, ScriptNode* right)
{
    return new ScriptComparisonObject("=", left, right);
}
ScriptNode* fn(const char* name, ScriptNode* argument)
{
    return new ScriptFunctionObject(sym(name), argument);
}
ScriptNode* row(std::vector<ScriptNode*> cells)
{
    return new ScriptListObject(cells);
}
// The first row is the heading: its names become the plot's variables, and the rows after it
// become the points.
ScriptNode* table(std::vector<ScriptNode*> rows)
{
    return new ScriptTableObject(rows);
}

// Every expression list the tests give the builder goes through here, so it has been validated
// before build2d or build3d walks it.
ScriptList* listOf(std::vector<ScriptNode*> items)
{
    auto* list = new ScriptList(items);
    list->validate();
    return list;
}

// The fields are positional: x name, y name, x minimum, x maximum, y minimum, y maximum. An empty
// string means not given, so here the y name is left to the builder and no y range is sent.
E2dPlotSettings xFrom0To10()
{
    return E2dPlotSettings{"x", "", "0", "10", "", ""};
}

// One 2-d case: what goes in, then the call text and the two variable names expected afterwards.
struct Case2d {
    const char* what;
    // A function rather than a ready list, so the nodes are made only when the loop reaches the
    // case, inside the running test and fresh for that case.
    std::function<std::vector<ScriptNode*>()> expressions;
    E2dPlotSettings settings;
    const char* call;
    // The names expected in the settings after the build, which may differ from those put in: with
    // a heading of t and s, two empty names come back as "t" and "s".
    const char* xVar;
    const char* yVar;
};

class MaximaPlotBuilderTest : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture for each test, so this member exists before the test body
    // creates its first node and outlives the body.
    ScriptEnable nodes_;
};

// The call as the user reads it, without the labels that give Maxima's
// labels the user's spelling (MaximaNameRolesTest.cpp checks those): every
// name of a document goes to Maxima in a private form.
std::string callText(MaximaPlotBuilder::Call& call, bool translate, const QString& imageFile = QString())
{
    const std::string text = MaximaAllowList::userText(MaximaPlotBuilder::write(call, translate, imageFile));
    // Everything from the x label on is cut and the call closed again, so
    // "plot2d(sin(x),[x,0,10],[xlabel,...])" compares as "plot2d(sin(x),[x,0,10])". An option
    // written after the labels would go unseen by these tests.
    const size_t labels = text.find(",[xlabel,");
    return labels == std::string::npos ? text : text.substr(0, labels) + ")";
}

} // namespace

TEST_F(MaximaPlotBuilderTest, TwoDimensionalCalls)
{
    // A y range needs both ends: with a minimum of -1 and no maximum it is dropped from the call
    // and the plot is still built. When y is only the default name of a range, as in "a y range",
    // it appears in the call but is not written back to the settings.
    const Case2d cases[] = {
        {"one expression", [] { return std::vector<ScriptNode*>{fn("sin", sym("x"))}; }, xFrom0To10(),
         "plot2d(sin(x),[x,0,10])", "x", ""},
        {"two expressions",
         [] {
             return std::vector<ScriptNode*>{fn("sin", sym("x")), fn("cos", sym("x"))};
         },
         xFrom0To10(), "plot2d([sin(x),cos(x)],[x,0,10])", "x", ""},
        {"half a y range", [] { return std::vector<ScriptNode*>{fn("sin", sym("x"))}; },
         E2dPlotSettings{"x", "", "0", "10", "-1", ""}, "plot2d(sin(x),[x,0,10])", "x", ""},
        {"a y range", [] { return std::vector<ScriptNode*>{fn("sin", sym("x"))}; },
         E2dPlotSettings{"x", "", "0", "10", "0", "1"}, "plot2d(sin(x),[x,0,10],[y,0,1])", "x", ""},
        {"y = x^2", [] { return std::vector<ScriptNode*>{eq(sym("y"), sq(sym("x")))}; }, xFrom0To10(),
         "plot2d(x^2,[x,0,10])", "x", "y"},
        {"an implicit curve",
         [] {
             // y is squared here, so the equation is kept whole for implicit_plot, unlike y = x^2,
             // which is reduced to its right side for plot2d.
             return std::vector<ScriptNode*>{eq(sum({sq(sym("x")), sq(sym("y"))}), num("1"))};
         },
         E2dPlotSettings{"x", "", "0", "10", "0", "1"}, "implicit_plot(x^2+y^2=1,[x,0,10],[y,0,1])", "x",
         "y"},
        {"an implicit curve and an expression",
         [] {
             // One implicit curve turns the whole call into implicit_plot, so the plain x^2 beside
             // it has to become the equation y=x^2.
             return std::vector<ScriptNode*>{eq(sum({sq(sym("x")), sq(sym("y"))}), num("1")), sq(sym("x"))};
         },
         E2dPlotSettings{"x", "", "0", "10", "0", "1"}, "implicit_plot([x^2+y^2=1,y=x^2],[x,0,10],[y,0,1])",
         "x", "y"},
        {"data points",
         [] {
             return std::vector<ScriptNode*>{
                 table({row({sym("t"), sym("s")}), row({num("1"), num("2")}), row({num("3"), num("4")})})};
         },
         E2dPlotSettings{"", "", "0", "5", "", ""}, "plot2d([discrete,[[1,2],[3,4]]],[t,0,5],[style,points])",
         "t", "s"},
        {"data points and an expression",
         [] {
             // The style list has one entry for each plotted item, in the same order: points for
             // the data, lines for t^2. The expression uses the heading's t, so both share one x
             // range.
             return std::vector<ScriptNode*>{
                 table({row({sym("t"), sym("s")}), row({num("1"), num("2")}), row({num("3"), num("4")})}),
                 sq(sym("t"))};
         },
         E2dPlotSettings{"", "", "0", "5", "", ""},
         "plot2d([[discrete,[[1,2],[3,4]]],t^2],[t,0,5],[style,points,lines])", "t", "s"},
        {"names guessed in order",
         [] {
             // By appearance the first two names would be a and x; the expected a and b show that
             // the guess goes by alphabet. The x in the product then stays an ordinary symbol in
             // the call.
             return std::vector<ScriptNode*>{sum({prod({sym("a"), sym("x")}), sym("b")})};
         },
         E2dPlotSettings{"", "", "0", "10", "", ""}, "plot2d(a*x+b,[a,0,10])", "a", "b"},
    };
    for (const Case2d& c : cases) {
        SCOPED_TRACE(c.what);
        // The build writes guessed names back into the settings it is given, so it works on a copy
        // and the table stays as written.
        E2dPlotSettings settings = c.settings;
        // No dialog is passed, so each case has to bring the ranges its plot requires.
        MaximaPlotBuilder::Call call =
            MaximaPlotBuilder::build2d(&settings, listOf(c.expressions()), nullptr);
        ASSERT_TRUE(call);
        EXPECT_EQ(callText(call, false), c.call);
        EXPECT_EQ(settings.xVar.toStdString(), c.xVar);
        EXPECT_EQ(settings.yVar.toStdString(), c.yVar);
    }
}

TEST_F(MaximaPlotBuilderTest, ThreeDimensionalCalls)
{
    struct Case3d {
        const char* what;
        std::function<std::vector<ScriptNode*>()> expressions;
        E3dPlotSettings settings;
        const char* call;
        // The x, y and z names after the build, joined by single spaces. An empty z name leaves a
        // trailing space, as in "x y ".
        const char* names;
    };
    // Three names come first, then minimum and maximum for x, y and z in turn. The z range is
    // optional and left out of the call when empty.
    const E3dPlotSettings unit{"x", "y", "", "0", "1", "0", "1", "", ""};
    const Case3d cases[] = {
        {"z = x^2+y^2",
         [] {
             return std::vector<ScriptNode*>{eq(sym("z"), sum({sq(sym("x")), sq(sym("y"))}))};
         },
         unit, "plot3d(x^2+y^2,[x,0,1],[y,0,1])", "x y "},
        {"names sorted",
         [] {
             // b comes first in the product, yet a gets the first range, because the names are
             // sorted. c becomes the z name without a range, as no z bounds are given.
             return std::vector<ScriptNode*>{sum({prod({sym("b"), sym("a")}), sym("c")})};
         },
         E3dPlotSettings{"", "", "", "0", "1", "0", "1", "", ""}, "plot3d(b*a+c,[a,0,1],[b,0,1])", "a b c"},
        {"a z range",
         [] {
             return std::vector<ScriptNode*>{prod({sym("x"), sym("y")})};
         },
         E3dPlotSettings{"x", "y", "z", "0", "1", "0", "1", "-1", "1"},
         "plot3d(x*y,[x,0,1],[y,0,1],[z,-(1),1])", "x y z"}, // typed bounds keep the parser's grouping
        {"two surfaces",
         [] {
             // The left side of z = x+y is dropped, so the equation and the bare product end up as
             // two plain expressions in one list.
             return std::vector<ScriptNode*>{eq(sym("z"), sum({sym("x"), sym("y")})),
                                             prod({sym("x"), sym("y")})};
         },
         unit, "plot3d([x+y,x*y],[x,0,1],[y,0,1])", "x y "},
    };
    for (const Case3d& c : cases) {
        SCOPED_TRACE(c.what);
        E3dPlotSettings settings = c.settings;
        MaximaPlotBuilder::Call call =
            MaximaPlotBuilder::build3d(&settings, listOf(c.expressions()), nullptr);
        ASSERT_TRUE(call);
        EXPECT_EQ(callText(call, false), c.call);
        EXPECT_EQ((settings.xVar + " " + settings.yVar + " " + settings.zVar).toStdString(), c.names);
    }
}

// Each bound is sent as the plot dialogs judged it: a number with an
// exponent or a point at one end as that number, written as typed, which
// Maxima reads as the same number (1.5e-3 as its float 0.0015), on every
// range of either kind of plot. e without digits after it stays Euler's
// number.
TEST_F(MaximaPlotBuilderTest, BoundsAreSentAsTheNumbersTyped)
{
    const struct {
        const char* minimum;
        const char* maximum;
        // The text expected after the variable's name in a range, both bounds together. A leading
        // minus is set outside parentheses, so -1.5e-3 is written -(1.5e-3).
        const char* range;
    } cases[] = {
        {"-1.5e-3", "1.5e-3", "-(1.5e-3),1.5e-3"},
        {"1e-3", "2E+3", "1e-3,2E+3"},
        {"0", "1e3", "0,1e3"},
        {".5", "5.", ".5,5."},
        {"1/-2e-3", "-.5e1", "1/-(2e-3),-(.5e1)"}, // Maxima reads -500.0 and -5.0
        {"2e", "2e-1", "2*%e,2e-1"},
        {"2e - 3", "e^2", "2*%e-(3),%e^2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.minimum) + " to " + c.maximum);
        const std::string range = c.range;
        // The same pair of bounds serves each axis, so a range that treated its bounds differently
        // from the others would show in the comparison.
        E2dPlotSettings flat{"x", "", c.minimum, c.maximum, c.minimum, c.maximum};
        MaximaPlotBuilder::Call curve =
            MaximaPlotBuilder::build2d(&flat, listOf({fn("sin", sym("x"))}), nullptr);
        EXPECT_EQ(callText(curve, true), "plot2d(sin(x),[x," + range + "],[y," + range + "])");
        E2dPlotSettings implicit{"x", "y", c.minimum, c.maximum, c.minimum, c.maximum};
        MaximaPlotBuilder::Call equation = MaximaPlotBuilder::build2d(
            &implicit, listOf({eq(sum({sq(sym("x")), sq(sym("y"))}), num("1"))}), nullptr);
        EXPECT_EQ(callText(equation, true), "implicit_plot(x^2+y^2=1,[x," + range + "],[y," + range + "])");
        E3dPlotSettings solid{"x",       "y",       "z",       c.minimum, c.maximum,
                              c.minimum, c.maximum, c.minimum, c.maximum};
        MaximaPlotBuilder::Call surface =
            MaximaPlotBuilder::build3d(&solid, listOf({prod({sym("x"), sym("y")})}), nullptr);
        EXPECT_EQ(callText(surface, true),
                  "plot3d(x*y,[x," + range + "],[y," + range + "],[z," + range + "])");
        // An empty refusal means the call may be sent; otherwise the text gives the reason.
        EXPECT_TRUE(MaximaPlotBuilder::refusal(surface, true).isEmpty())
            << MaximaPlotBuilder::refusal(surface, true).toStdString();
    }
}

TEST_F(MaximaPlotBuilderTest, MissingRangesAskTheOptionsDialogUntilFilledOrCancelled)
{
    E2dPlotSettings settings{"x", "", "0", "", "", ""};
    int asked = 0;
    // The callback stands in for the options dialog, and false means cancelled. The missing x
    // maximum makes the builder ask once, and it then gives up with an empty call.
    EXPECT_FALSE(
        MaximaPlotBuilder::build2d(&settings, listOf({fn("sin", sym("x"))}), [&] { return ++asked, false; }));
    EXPECT_EQ(asked, 1);

    // The dialog filled the range on the second showing and renamed the variable.
    asked = 0;
    // The settings still lack the x maximum, since the cancelled build left it empty. The callback
    // changes the same object the builder reads, so the builder must look at names and bounds
    // again after each showing.
    MaximaPlotBuilder::Call call = MaximaPlotBuilder::build2d(&settings, listOf({fn("sin", sym("t"))}), [&] {
        if (++asked == 2) {
            settings.xVar = "t";
            settings.xMax = "3";
        }
        // True means only that the dialog was confirmed. The first showing fills nothing in, so
        // the builder has to ask a second time.
        return true;
    });
    ASSERT_TRUE(call);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(callText(call, false), "plot2d(sin(t),[t,0,3])");

    // Here the y minimum is missing. A surface needs its y range even though the expression uses
    // only x, whereas a 2-d plot simply drops half a y range.
    E3dPlotSettings flat{"x", "y", "", "0", "1", "", "1", "", ""};
    EXPECT_FALSE(MaximaPlotBuilder::build3d(&flat, listOf({sym("x")}), [] { return false; }));
}

TEST_F(MaximaPlotBuilderTest, TheImageFileAndOddVariableNamesStayStrings)
{
    E2dPlotSettings settings{"x);system(\"id\")$(", "", "0", "1", "", ""};
    MaximaPlotBuilder::Call call = MaximaPlotBuilder::build2d(&settings, listOf({sym("x")}), nullptr);
    // A variable that is no name is text, which a plot refuses.
    EXPECT_FALSE(MaximaPlotBuilder::refusal(call, false).isEmpty());
    // Writing the call does not depend on the refusal, so the text is checked as well: quotes
    // inside the name and the path are escaped, which keeps the semicolon, dollar sign and
    // parentheses within the string.
    EXPECT_EQ(callText(call, false, "/tmp/a\"b;c/plot-1.png"),
              "plot2d(x,[\"x);system(\\\"id\\\")$(\",0,1],[gnuplot_out_file,\"/tmp/a\\\"b;c/plot-1.png\"])");

    E2dPlotSettings translated = xFrom0To10();
    // With translation on, the document's e is written as Maxima's %e, while x, the plot variable,
    // keeps its name.
    MaximaPlotBuilder::Call exp = MaximaPlotBuilder::build2d(
        &translated, listOf({new ScriptExponentObject(sym("e"), sym("x"))}), nullptr);
    EXPECT_EQ(callText(exp, true), "plot2d(%e^x,[x,0,10])");
}
