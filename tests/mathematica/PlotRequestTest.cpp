// Plot requests: the variables and ranges settled from the expressions and
// the settings, the plot expression for each kind of list, the options
// dialog while a range is missing, the image width, and the hand-over of the
// picture (only a fresh readable image in the private folder is shown).
#include "calculation/GGateway.h"
#include "calculation/GPlotTarget.h"
#include "calculation/mathematica/LinkRecorder.h"
#include "calculation/mathematica/MathematicaGateway.h"
#include "calculation/mathematica/MathematicaMaker.h"
#include "mathmodel/ScriptComparisonObject.h"
#include "mathmodel/ScriptExponentObject.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptListObject.h"
#include "mathmodel/ScriptNameRegistry.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptProductObject.h"
#include "mathmodel/ScriptSumObject.h"
#include "mathmodel/ScriptSymbolObject.h"
#include "mathmodel/ScriptTableObject.h"
#include "tests/mathematica/MathematicaTestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSettings>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Expression trees and a settings object go into make2dPlot or make3dPlot, and the request that
// comes back is written by MathematicaMaker into a LinkRecorder and compared as text, so no kernel
// is needed. The settings work in both directions: they give the ranges, and the variables settled
// from the expressions are written back into them. The plot object records what it is told and
// answers the options dialog through a function the test supplies. Expected ranges are mostly
// built with the fixture's b(), and one test pins down the exact form of a bound.
class FakePlot : public GPlotTarget {
public:
    bool doPlotOptions() override
    {
        ++optionRuns;
        // With no function set the dialog counts as cancelled, so a test that should not need it
        // gets no request if it is asked for after all.
        return options ? options() : false;
    }
    void replotPending() override { ++pending; }
    void replotComplete(const QString& imagePath, TView*) override { completed.push_back(imagePath); }
    void replotFailed(const QString& message, TView*) override { failed.push_back(message); }

    // The test's answer to the options dialog: true means accepted, false cancelled. Accepting
    // does not promise that the ranges were filled in.
    std::function<bool()> options;
    int optionRuns = 0;
    int pending = 0;
    std::vector<QString> completed;
    std::vector<QString> failed;
};

ScriptNode* sym(const char* name)
{
    return new ScriptSymbolObject(std::string(name));
}
ScriptNode* num(const char* text)
{
    return new ScriptNumberObject(std::string(text));
}
ScriptNode* sq(ScriptNode* base)
{
    return new ScriptExponentObject(base, num("2"));
}
ScriptNode* eq(ScriptNode* left, ScriptNode* right)
{
    return new ScriptComparisonObject("=", left, right);
}
ScriptList* expressions(std::vector<ScriptNode*> nodes)
{
    return new ScriptList(nodes);
}

class PlotRequestTest : public ::testing::Test {
protected:
    // The gateway is made after ScriptNode::init and released before shutDown, so it lives wholly
    // within the time in which nodes can be used.
    void SetUp() override
    {
        ScriptNode::init();
        gateway_ = std::make_unique<MathematicaGateway>();
        gateway_->setPlotSize(300, 225);
    }
    void TearDown() override
    {
        gateway_.reset();
        ScriptNode::shutDown();
    }

    // Gives the request as text. A missing request and one the maker refuses get texts of their
    // own, so a failed comparison shows which of the two happened.
    static std::string form(ScriptNode* tree)
    {
        if (!tree)
            return "no request";
        LinkRecorder recorder;
        std::string failure;
        if (!MathematicaMaker::write(tree, true, &recorder, &failure))
            return "refused: " + failure;
        return recorder.fullForm();
    }

    // The settings are taken by reference so that the caller can look at the variables the request
    // wrote into them.
    std::string plot2d(std::vector<ScriptNode*> nodes, E2dPlotSettings& settings)
    {
        return form(gateway_->make2dPlot(&plot_, &settings, expressions(nodes)));
    }

    // A bound as the request carries it: parsed by the line parser.
    static std::string b(const char* text)
    {
        return form(MathematicaGateway::bound(QString::fromUtf8(text)));
    }

    std::unique_ptr<MathematicaGateway> gateway_;
    FakePlot plot_;
};

// Sets the horizontal range alone. That is enough for a plot without the options dialog, and with
// the vertical bounds unset no PlotRange is added.
E2dPlotSettings range2d(const char* lo = "-2", const char* hi = "2")
{
    E2dPlotSettings settings;
    settings.xMin = lo;
    settings.xMax = hi;
    return settings;
}

TEST_F(PlotRequestTest, TwoDimensionalPlotsByKindOfList)
{
    const std::string x = "KxUser`x";
    const std::string range = "List[" + x + ", " + b("-2") + ", " + b("2") + "]";
    const std::string x2 = "Power[" + x + ", 2]";
    const std::string y2 = "Power[KxUser`y, 2]";
    struct Case {
        std::function<std::vector<ScriptNode*>()> list;
        std::string plot;
        const char* xVar;
        const char* yVar;
    };
    // Each case holds a function, so its nodes are made just before the request that takes them.
    // An equation with y alone on the left, such as y = x^2, is plotted by its right side and
    // gives yVar; the bare x^2 makes the same plot but leaves yVar empty.
    const Case cases[] = {
        {[] { return std::vector<ScriptNode*>{eq(sym("y"), sq(sym("x")))}; },
         "Plot[" + x2 + ", " + range + "]", "x", "y"},
        {[] { return std::vector<ScriptNode*>{sq(sym("x"))}; }, "Plot[" + x2 + ", " + range + "]", "x", ""},
        {[] {
             // Curves that are functions of x share one Plot as a list, and a single equation
             // among them is enough to settle y.
             return std::vector<ScriptNode*>{sq(sym("x")), eq(sym("y"), sym("x"))};
         },
         "Plot[List[" + x2 + ", " + x + "], " + range + "]", "x", "y"},
        {[] {
             // With x and y mixed on one side there is no right side to plot, so the whole
             // equation goes into a ContourPlot. The second variable then needs a range entry of
             // its own, and the request is made although the settings hold no y bounds.
             return std::vector<ScriptNode*>{eq(new ScriptSumObject({sq(sym("x")), sq(sym("y"))}), num("1"))};
         },
         "ContourPlot[Equal[Plus[" + x2 + ", " + y2 + "], 1], " + range + ", List[KxUser`y, \"\", \"\"]]",
         "x", "y"},
        {[] {
             // One such equation turns the whole list into a ContourPlot. The bare x has to become
             // an equation to fit in, so it is sent as y = x.
             return std::vector<ScriptNode*>{eq(new ScriptSumObject({sq(sym("x")), sq(sym("y"))}), num("1")),
                                             sym("x")};
         },
         "ContourPlot[List[Equal[Plus[" + x2 + ", " + y2 + "], 1], Equal[KxUser`y, " + x + "]], " + range
             + ", List[KxUser`y, \"\", \"\"]]",
         "x", "y"},
        // y = a x + b plots over x: the default variable wins, and y from the
        // equation's left side is kept.
        {[] {
             return std::vector<ScriptNode*>{eq(
                 sym("y"), new ScriptSumObject({new ScriptProductObject({sym("a"), sym("x")}), sym("b")}))};
         },
         "Plot[Plus[Times[KxUser`a, " + x + "], KxUser`b], " + range + "]", "x", "y"},
        {[] { return std::vector<ScriptNode*>{sq(sym("t"))}; },
         "Plot[Power[KxUser`t, 2], List[KxUser`t, " + b("-2") + ", " + b("2") + "]]", "t", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plot);
        // Fresh settings for each case: the request writes its variables into them, and a y left
        // over from one case could reach the next, which may expect none.
        E2dPlotSettings settings = range2d();
        EXPECT_EQ(plot2d(c.list(), settings), c.plot);
        EXPECT_EQ(settings.xVar.toStdString(), c.xVar);
        EXPECT_EQ(settings.yVar.toStdString(), c.yVar);
    }
}

TEST_F(PlotRequestTest, TablesGiveListPlotsAndShowCombinesThem)
{
    // The first row holds the column headings, u and v, and the second the data. The headings
    // settle the plot variables, and they are also sent as part of the rows.
    auto table = [] {
        return new ScriptTableObject({new ScriptListObject({new ScriptSymbolObject(std::string("u")),
                                                            new ScriptSymbolObject(std::string("v"))}),
                                      new ScriptListObject({new ScriptNumberObject(std::string("1")),
                                                            new ScriptNumberObject(std::string("2"))})});
    };
    const std::string rows = "List[List[KxUser`u, KxUser`v], List[1, 2]]";
    E2dPlotSettings alone = range2d("0", "1");
    EXPECT_EQ(form(gateway_->make2dPlot(&plot_, &alone, new ScriptList(std::vector<ScriptNode*>{table()}))),
              "ListPlot[" + rows + "]");
    EXPECT_EQ(alone.xVar, "u");
    EXPECT_EQ(alone.yVar, "v");

    // The vertical variable v comes from the table's heading, so with both y bounds set the
    // condition for PlotRange is met.
    E2dPlotSettings mixed = range2d("0", "1");
    mixed.yMin = "-1";
    mixed.yMax = "5";
    // The expression is in u, the table's first column, so the points and the curve share the
    // horizontal variable. The two kinds of plot cannot go into one call and are wrapped in Show.
    ScriptNode* request =
        gateway_->make2dPlot(&plot_, &mixed, new ScriptList(std::vector<ScriptNode*>{table(), sq(sym("u"))}));
    // The option is repeated inside both plots and is not given to Show. The horizontal range, 0
    // to 1, appears in the Plot alone.
    const std::string option = "Rule[PlotRange, List[" + b("-1") + ", " + b("5") + "]]";
    EXPECT_EQ(form(request), "Show[ListPlot[" + rows + ", " + option
                                 + "], Plot[Power[KxUser`u, 2], List[KxUser`u, " + b("0") + ", " + b("1")
                                 + "], " + option + "]]");
}

TEST_F(PlotRequestTest, PlotRangeNeedsTheVerticalVariableAndBothBounds)
{
    // Each pair is a change to the settings and whether PlotRange must then appear. The plotted
    // x^2 names no vertical variable, so yVar has to come from the settings; in the second case it
    // is missing and both bounds are ignored.
    const std::pair<std::function<void(E2dPlotSettings&)>, bool> cases[] = {
        {[](E2dPlotSettings& s) { s.yVar = "y", s.yMin = "0", s.yMax = "4"; }, true},
        {[](E2dPlotSettings& s) { s.yMin = "0", s.yMax = "4"; }, false},
        {[](E2dPlotSettings& s) { s.yVar = "y", s.yMin = "0"; }, false},
        {[](E2dPlotSettings& s) { s.yVar = "y", s.yMax = "4"; }, false},
    };
    for (const auto& c : cases) {
        E2dPlotSettings settings = range2d("0", "1");
        c.first(settings);
        const std::string plot = plot2d({sq(sym("x"))}, settings);
        EXPECT_EQ(plot.find("PlotRange") != std::string::npos, c.second) << plot;
    }
}

TEST_F(PlotRequestTest, AMissingRangeAsksTheOptionsDialogUntilAnsweredOrCancelled)
{
    E2dPlotSettings settings;
    // A cancelled dialog ends the request after one run, and no tree comes back.
    plot_.options = [] { return false; };
    EXPECT_EQ(plot2d({sq(sym("x"))}, settings), "no request");
    EXPECT_EQ(plot_.optionRuns, 1);

    int runs = 0;
    // The first run accepts without filling anything in, so the range is still missing and the
    // dialog is asked again; the second run supplies 0 to 3. The lambda changes the very settings
    // object the request is reading, which is how the answer gets through. It keeps its own count
    // because optionRuns already stands at 1.
    plot_.options = [&] {
        if (++runs == 2) {
            settings.xMin = "0";
            settings.xMax = "3";
            settings.xVar = "x";
        }
        return true;
    };
    EXPECT_EQ(plot2d({sq(sym("x"))}, settings),
              "Plot[Power[KxUser`x, 2], List[KxUser`x, " + b("0") + ", " + b("3") + "]]");
    EXPECT_EQ(runs, 2);
}

TEST_F(PlotRequestTest, ThreeDimensionalVariablesAndRanges)
{
    E3dPlotSettings settings;
    settings.xMin = "0";
    settings.xMax = "1";
    settings.yMin = "0";
    settings.yMax = "2";
    // The left side z becomes the vertical variable, and x and y from the product take the two
    // ranges.
    ScriptNode* request = gateway_->make3dPlot(
        &plot_, &settings, expressions({eq(sym("z"), new ScriptProductObject({sym("x"), sym("y")}))}));
    EXPECT_EQ(settings.xVar, "x");
    EXPECT_EQ(settings.yVar, "y");
    EXPECT_EQ(settings.zVar, "z");
    EXPECT_EQ(form(request), "Plot3D[Times[KxUser`x, KxUser`y], List[KxUser`x, " + b("0") + ", " + b("1")
                                 + "], List[KxUser`y, " + b("0") + ", " + b("2") + "]]");

    // Neither x + y nor x names z, but the settings still hold the zVar settled by the first
    // request, and with both z bounds now set the PlotRange is added.
    settings.zMin = "-1";
    settings.zMax = "1";
    request = gateway_->make3dPlot(&plot_, &settings,
                                   expressions({new ScriptSumObject({sym("x"), sym("y")}), sym("x")}));
    const std::string plot = form(request);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // request begins with a list of surfaces.
    EXPECT_EQ(plot.rfind("Plot3D[List[", 0), 0u) << plot;
    EXPECT_NE(plot.find("Rule[PlotRange"), std::string::npos) << plot;
}

TEST_F(PlotRequestTest, TheImageIsHalfThePlotWidth)
{
    // An odd width keeps its half, 301 giving 150.5, while 300 gives 150 with no decimal point.
    // The height has no part in the option.
    const std::pair<int, const char*> cases[] = {{301, "Rule[ImageSize, 150.5]"},
                                                 {300, "Rule[ImageSize, 150]"}};
    for (const auto& c : cases) {
        gateway_->setPlotSize(c.first, c.first * 3 / 4);
        EXPECT_EQ(form(gateway_->imageSizeOption()), c.second);
    }
}

// Each bound is sent as the plot dialogs judged it: a number with an
// exponent or a point at one end as that number, a real of the link, never
// a product with E; e without digits after it stays E.
TEST_F(PlotRequestTest, BoundsAreSentAsTheNumbersTyped)
{
    // The digits stay as typed, so 2E+3 is not rewritten as 2000. A leading minus becomes a factor
    // of its own, as in Times[-1, Times[1.5e-3]], while the minus of the exponent remains inside
    // the number.
    const struct {
        const char* bound;
        const char* sent;
    } cases[] = {
        {"1.5e-3", "Plus[Times[1.5e-3]]"},
        {"-1.5e-3", "Plus[Times[-1, Times[1.5e-3]]]"},
        {"2E+3", "Plus[Times[2E+3]]"},
        {"1e3", "Plus[Times[1e3]]"},
        {".5", "Plus[Times[.5]]"},
        {"5.", "Plus[Times[5.]]"},
        {"1/-2e-3", "Plus[Times[Divide[1, Times[-1, 2e-3]]]]"},
        {"2e", "Plus[Times[2, E]]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bound);
        EXPECT_EQ(b(c.bound), c.sent);
        // The same bound fills both ends of both ranges, so its form must turn up four times in
        // the request, alike in the horizontal range and in PlotRange.
        E2dPlotSettings settings = range2d(c.bound, c.bound);
        // The plotted x gives no vertical variable, and without one PlotRange would be left out.
        settings.yVar = "y";
        settings.yMin = settings.xMin;
        settings.yMax = settings.xMax;
        EXPECT_EQ(plot2d({sym("x")}, settings), std::string("Plot[KxUser`x, List[KxUser`x, ") + c.sent + ", "
                                                    + c.sent + "], Rule[PlotRange, List[" + c.sent + ", "
                                                    + c.sent + "]]]");
    }
}

// Bounds the line parser cannot read go as literal text, so a bound is never
// missing.
TEST_F(PlotRequestTest, UnreadableBoundsGoAsText)
{
    // The product in 2* has no second factor, so the upper bound goes out in quotes as typed,
    // while the readable 0 beside it is still sent as a number.
    E2dPlotSettings settings = range2d("0", "2*");
    EXPECT_EQ(plot2d({sym("x")}, settings), "Plot[KxUser`x, List[KxUser`x, " + b("0") + ", \"2*\"]]");
}

// Without a kernel no plot of either kind is sent: the plot hears why, once,
// and nothing waits for a picture. Without settings nothing happens at all.
TEST_F(PlotRequestTest, WithoutAKernelNoPlotIsSentAndThePlotIsToldWhy)
{
    // The 3-d settings hold no ranges at all, yet the options dialog must not run: the missing
    // kernel is noticed before a range is asked for.
    E2dPlotSettings flat = range2d();
    E3dPlotSettings solid;
    // Some cases ignore the list they are handed and pass null or an empty one, which changes
    // nothing about the message. Null settings give no message even though the kernel is missing
    // here too, so they are dealt with first.
    const struct {
        const char* name;
        std::function<void(GPlotTarget*, ScriptList*)> ask;
        int messages;
    } cases[] = {
        {"2-d", [&](GPlotTarget* p, ScriptList* e) { gateway_->do2dPlot(p, &flat, e); }, 1},
        {"3-d", [&](GPlotTarget* p, ScriptList* e) { gateway_->do3dPlot(p, &solid, e); }, 1},
        {"2-d, no expressions", [&](GPlotTarget* p, ScriptList*) { gateway_->do2dPlot(p, &flat, nullptr); },
         1},
        {"3-d, empty list",
         [&](GPlotTarget* p, ScriptList*) { gateway_->do3dPlot(p, &solid, expressions({})); }, 1},
        {"2-d, no settings", [&](GPlotTarget* p, ScriptList*) { gateway_->do2dPlot(p, nullptr, nullptr); },
         0},
    };
    for (const auto& c : cases) {
        FakePlot plot;
        ScriptList* list = expressions({sym("x")});
        c.ask(&plot, list);
        EXPECT_EQ(plot.pending, 0) << c.name;
        EXPECT_EQ(plot.optionRuns, 0) << c.name;
        // This must stop the test on a mismatch, because the first message is read by index below.
        ASSERT_EQ(int(plot.failed.size()), c.messages) << c.name;
        if (c.messages)
            EXPECT_EQ(plot.failed[0].toStdString(), "Mathematica is not running.") << c.name;
    }
}

} // namespace
