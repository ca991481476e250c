// Plots asked of a Maxima gateway whose engine is not running: neither kind
// is sent, the expressions are let go, and the plot hears why, once. No
// maxima program is needed.
#include "tests/maxima/MaximaTestSupport.h"

#include "calculation/maxima/GMaximaGateway.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptSymbolObject.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <functional>

using namespace maximatest;

TEST(MaximaPlotRefusal, WithoutARunningEngineNoPlotIsSentAndThePlotIsToldWhy)
{
    usePrivateSettings();
    QSettings().remove(QStringLiteral("math"));
    ScriptNode::init();
    {
        GMaximaGateway gateway;
        E2dPlotSettings flat;
        E3dPlotSettings solid;
        using Ask = std::function<void(GPlotTarget*, ScriptList*)>;
        const struct {
            const char* name;
            Ask ask;
            int messages;
        } cases[] = {
            {"2-d", [&](GPlotTarget* p, ScriptList* e) { gateway.do2dPlot(p, &flat, e); }, 1},
            {"3-d", [&](GPlotTarget* p, ScriptList* e) { gateway.do3dPlot(p, &solid, e); }, 1},
            {"2-d without settings", [&](GPlotTarget* p, ScriptList* e) { gateway.do2dPlot(p, nullptr, e); },
             1},
            {"3-d without a plot", [&](GPlotTarget*, ScriptList* e) { gateway.do3dPlot(nullptr, &solid, e); },
             0},
        };
        for (const auto& c : cases) {
            RecordingPlot plot;
            auto* list = new ScriptList(new ScriptSymbolObject(std::string("x")));
            list->validate();
            c.ask(&plot, list);
            // Unmarked: the next sweep of the arena takes them.
            EXPECT_FALSE(list->isKept()) << c.name << ": the expressions are let go";
            EXPECT_EQ(plot.pending, 0) << c.name;
            EXPECT_EQ(plot.optionRuns, 0) << c.name;
            ASSERT_EQ(int(plot.failures.size()), c.messages) << c.name;
            if (c.messages)
                EXPECT_EQ(plot.failures[0].toStdString(), "Plots need a running engine.") << c.name;
        }
    }
    ScriptNode::shutDown();
    QSettings().remove(QStringLiteral("math"));
}
