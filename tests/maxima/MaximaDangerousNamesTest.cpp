// Every name of Maxima's that reads or writes files, runs programs, evaluates
// text as code, plots or defines, put in every role a document can give a
// name: called, handed to another function, bound, as an option, as text, as
// an indexed name, as a noun, in a plot. Through the real gateway and the
// real Maxima: a call is refused with the function's name, anything else goes
// as the user's own inert name or is refused, and nothing runs. Skipped where
// maxima is not on PATH (CI has it).
#include "tests/maxima/MaximaTestSupport.h"

#include "calculation/GPlotTarget.h"
#include "calculation/maxima/GMaximaGateway.h"
#include "calculation/maxima/MaximaSession.h"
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

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace maximatest;

namespace {

using Nodes = std::vector<ScriptNode*>;

ScriptNode* dangerSymbol(const std::string& name)
{
    return new ScriptSymbolObject(name);
}
ScriptNode* dangerText(const std::string& text)
{
    return new ScriptLiteralObject(new ScriptString(text), false, false);
}
ScriptNode* dangerCall(ScriptNode* head, const Nodes& args)
{
    return new ScriptFunctionObject(head, args);
}
ScriptNode* dangerCall(const std::string& head, const Nodes& args)
{
    return dangerCall(dangerSymbol(head), args);
}
ScriptNode* dangerList(const Nodes& items)
{
    return new ScriptListObject(items);
}
ScriptNode* dangerNumber(const char* text)
{
    return new ScriptNumberObject(std::string(text));
}

class MaximaDangerousNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(requireMaxima());
        usePrivateSettings();
        testsupport::useMaximaSettings();
        ScriptNode::init();
        gateway_ = testsupport::makeMaximaGateway(QSize(400, 300));
        ASSERT_TRUE(testsupport::openMaxima(gateway_, &view_));
    }
    void TearDown() override
    {
        if (!gateway_)
            return;
        GGateway::setEngine(QStringLiteral("None"));
        gateway_ = nullptr;
        ScriptNode::shutDown();
    }

    Outcome compute(ScriptNode* tree)
    {
        std::shared_ptr<Outcome> outcome = computeOnEngine(gateway_, tree);
        EXPECT_TRUE(waitFor([&] { return outcome->finished; }));
        return *outcome;
    }

    // The input writer alone keeps the commands out: Maxima runs unconfined,
    // as where the kernel has no Landlock, so that the control can run one.
    KernelStandIn unconfined_{0};
    RecordingView view_;
    GMaximaGateway* gateway_ = nullptr;
};

} // namespace

TEST_F(MaximaDangerousNames, AreHarmlessInEveryRoleADocumentGivesAName)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string marker = folder.filePath(QStringLiteral("M")).toStdString();
    const std::string touch = "touch " + marker;
    const char* const names[] = {
        "system",
        "run_shell_command",
        "load",
        "batch",
        "batchload",
        "writefile",
        "appendfile",
        "save",
        "stringout",
        "with_stdout",
        "opena",
        "openw",
        "printfile",
        "directory",
        "file_search",
        "tex",
        "compfile",
        "translate_file",
        "compile_file",
        "eval_string",
        "parse_string",
        "define",
        "ev",
        "kill",
        "concat",
        "sconcat",
        "verbify",
        "to_lisp",
        "plot2d",
        "draw2d",
        "gnuplot_command",
        "gnuplot_preamble",
        "kx_define",
        "kx_cells",
        "kx_u_system",
        // Look-alikes that are no identifiers: a Cyrillic s, a zero-width space.
        "\xD1\x95ystem",
        "sys\xE2\x80\x8Btem",
    };
    // The roles; each makes a fresh tree for the name.
    using Role = std::function<ScriptNode*(const std::string&)>;
    const std::vector<std::pair<const char*, Role>> roles = {
        {"called", [&](const std::string& n) { return dangerCall(n, {dangerText(touch)}); }},
        {"handed to a function",
         [&](const std::string& n) {
             return dangerCall("apply", {dangerSymbol(n), dangerList({dangerText(touch)})});
         }},
        {"mapped",
         [&](const std::string& n) {
             return dangerCall("map", {dangerSymbol(n), dangerList({dangerText(touch)})});
         }},
        {"a value",
         [&](const std::string& n) {
             return dangerCall("f", {dangerSymbol(n), dangerText(touch)});
         }},
        {"bound by a lambda",
         [&](const std::string& n) {
             return dangerCall("apply", {dangerCall("lambda", {dangerList({dangerSymbol(n)}),
                                                               dangerCall(n, {dangerText(touch)})}),
                                         dangerList({dangerText("x")})});
         }},
        {"bound by a sum",
         [&](const std::string& n) {
             return dangerCall("sum", {dangerCall(n, {dangerText(touch)}), dangerSymbol(n), dangerNumber("1"),
                                       dangerNumber("1")});
         }},
        {"a limit's direction",
         [&](const std::string& n) {
             return dangerCall("limit",
                               {dangerSymbol("x"), dangerSymbol("x"), dangerNumber("0"), dangerSymbol(n)});
         }},
        {"an option",
         [&](const std::string& n) {
             return dangerCall("find_root",
                               {dangerSymbol("x"), dangerSymbol("x"), dangerNumber("0"), dangerNumber("1"),
                                new ScriptComparisonObject("=", dangerSymbol(n), dangerText(touch))});
         }},
        {"a place of Maxima's words",
         [&](const std::string& n) {
             return dangerCall("featurep", {dangerSymbol("x"), dangerSymbol(n)});
         }},
        {"an option's value of Maxima's words",
         [&](const std::string& n) {
             return dangerCall("to_poly_solve",
                               {new ScriptComparisonObject("=", dangerSymbol("x"), dangerNumber("1")),
                                dangerSymbol("x"),
                                new ScriptComparisonObject("=", dangerSymbol("field"), dangerSymbol(n))});
         }},
        {"text",
         [&](const std::string& n) {
             return dangerCall("apply", {dangerText(n), dangerList({dangerText(touch)})});
         }},
        {"an indexed function",
         [&](const std::string& n) {
             return dangerCall(new ScriptSubscriptObject(dangerSymbol(n), dangerNumber("1")),
                               {dangerText(touch)});
         }},
        {"an indexed value",
         [&](const std::string& n) {
             return dangerCall("f", {new ScriptSubscriptObject(dangerSymbol(n), dangerText(touch))});
         }},
        {"a noun handed on",
         [&](const std::string& n) {
             return dangerCall("apply", {dangerCall("op", {dangerCall("'" + n, {dangerSymbol("x")})}),
                                         dangerList({dangerText(touch)})});
         }},
    };
    int refused = 0;
    int sent = 0;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        for (const auto& role : roles) {
            SCOPED_TRACE(role.first);
            Outcome outcome = compute(role.second(name));
            ASSERT_TRUE(outcome.finished);
            if (outcome.error.find("not sent to Maxima") != std::string::npos) {
                ++refused;
                // A refusal names what it refuses.
                EXPECT_NE(outcome.error.find("\u201c"), std::string::npos) << outcome.error;
            } else {
                ++sent;
            }
        }
        // In a plot, drawn or refused.
        RecordingPlot plot;
        E2dPlotSettings range{"x", "", "0", "1", "", ""};
        auto* list = new ScriptList(dangerCall(name, {dangerSymbol("x")}));
        list->validate();
        gateway_->do2dPlot(&plot, &range, list);
        ASSERT_TRUE(waitFor([&] { return plot.completed.size() + plot.failures.size() == 1; }));
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(sent, 0);
    // The engine still answers, and nothing ran.
    Outcome after = compute(GGateway::parseTextLine(QStringLiteral("2+4")));
    EXPECT_EQ(after.tree, "#6");
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(marker))) << "a document ran a Maxima command";

    // The control: the command sent as a command does make the marker.
    MaximaSession control;
    ASSERT_TRUE(control.start("maxima", 60000)) << control.error().toStdString();
    control.request("system(\"" + touch + "\");", 30000);
    EXPECT_TRUE(waitFor([&] { return QFileInfo::exists(QString::fromStdString(marker)); }));
}
