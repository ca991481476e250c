// The Maxima gateway against the real Maxima: start to ready, answers and
// error texts, a question put to the user, document text that must stay data
// in every slot, plots with a picture of their own, ranges Maxima refuses,
// an engine killed or stopped in the middle of a long calculation, Maxima
// held once the engine has nothing more to ask, and a
// plot's range dialog or a question of Maxima still open when the engine
// ends. Skipped where maxima is
// not on PATH (CI has it).
#include "tests/maxima/MaximaTestSupport.h"

#include "calculation/GPlotTarget.h"
#include "calculation/GRuleSet.h"
#include "calculation/maxima/EngineStartingDialog.h"
#include "calculation/maxima/GMaximaGateway.h"
#include "calculation/maxima/MaximaSession.h"
#include "calculation/maxima/confinement/MaximaProcessStat.h"
#include "mathmodel/ScriptExponentObject.h"
#include "mathmodel/ScriptFractionObject.h"
#include "mathmodel/ScriptFunctionObject.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptListObject.h"
#include "mathmodel/ScriptLiteralObject.h"
#include "mathmodel/ScriptNameRegistry.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptProductObject.h"
#include "mathmodel/ScriptString.h"
#include "mathmodel/ScriptSubscriptObject.h"
#include "mathmodel/ScriptSymbolObject.h"
#include "mathmodel/ScriptTableObject.h"
#include "mathmodel/ScriptTwoDTableObject.h"
#include "tests/support/ProcessEnds.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <cctype>

#include <csignal>
#include <sys/types.h>

using namespace maximatest;

namespace {

// True while Maxima runs none of its code as the kernel holds it: its
// control group frozen, or every thread of it stopped.
bool heldByTheKernel(long long pid)
{
    QFile events(ControlHierarchy::groupOf(pid) + QStringLiteral("/cgroup.events"));
    if (events.open(QIODevice::ReadOnly) && events.readAll().contains("frozen 1"))
        return true;
    const QStringList threads =
        QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& thread : threads)
        if (MaximaProcessStat::of(thread.toLongLong()).state != 'T')
            return false;
    return !threads.isEmpty();
}

bool processAlive(long long pid)
{
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0;
}

// Kills the engine's Maxima. Without a running engine the pid is -1, and
// kill(-1) would end every process this user may signal.
void killMaxima(long long pid)
{
    ASSERT_GT(pid, 1) << "no Maxima to kill";
    ::kill(static_cast<pid_t>(pid), SIGKILL);
}

class MaximaGateway : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(requireMaxima());
        usePrivateSettings();
        testsupport::useMaximaSettings();
        ScriptNode::init();
        makeGateway();
    }
    void TearDown() override
    {
        if (!gateway_)
            return;
        // Closes the engine and deletes the gateway.
        GGateway::setEngine(QStringLiteral("None"));
        gateway_ = nullptr;
        ScriptNode::shutDown();
    }

    // The current gateway, as the window makes it.
    void makeGateway()
    {
        gateway_ = testsupport::makeMaximaGateway(QSize(400, 300));
        ASSERT_NE(gateway_, nullptr);
    }

    // Opens and waits until Maxima has answered every start-up command.
    void openAndWait()
    {
        int ready = 0;
        QObject::connect(gateway_, &GGateway::engineReady, [&ready] { ++ready; });
        ASSERT_TRUE(gateway_->open(&view_));
        // The notice shows while Maxima starts and goes when it is ready.
        QPointer<EngineStartingDialog> notice = view_.dialogParent()->findChild<EngineStartingDialog*>();
        ASSERT_TRUE(notice);
        EXPECT_TRUE(notice->isVisible());
        ASSERT_TRUE(testsupport::maximaStarted(gateway_));
        EXPECT_TRUE(waitFor([&] { return !notice || !notice->isVisible(); }));
        EXPECT_EQ(ready, 1);
    }

    Outcome compute(ScriptNode* tree, int milliseconds = 60000)
    {
        std::shared_ptr<Outcome> outcome = computeOnEngine(gateway_, tree);
        EXPECT_TRUE(waitFor([&] { return outcome->finished; }, milliseconds));
        return *outcome;
    }

    static ScriptNode* call(const char* head, ScriptNode* argument)
    {
        return new ScriptFunctionObject(new ScriptSymbolObject(std::string(head)), argument);
    }

    RecordingView view_;
    GMaximaGateway* gateway_ = nullptr;
};

} // namespace

TEST_F(MaximaGateway, StartsComputesReportsErrorsAndStopsMaxima)
{
    openAndWait();
    const long long pid = gateway_->maximaPid();
    EXPECT_TRUE(processAlive(pid));
    EXPECT_FALSE(GRuleSet::getInstance()->isEmpty()) << "the rule file is loaded";

    // x^2*sin(x), built as an equation's tree would be.
    auto* x = [] { return new ScriptSymbolObject(std::string("x")); }();
    ScriptNode* integrand = new ScriptProductObject(std::vector<ScriptNode*>{
        new ScriptExponentObject(x, GGateway::parseTextLine("2")), call("sin", x->clone())});
    struct Case {
        const char* what;
        ScriptNode* tree;
        const char* answer;
        const char* error;
    };
    const Case cases[] = {
        {"a sum", GGateway::parseTextLine("1+1"), "#2", ""},
        {"an integral",
         new ScriptFunctionObject(new ScriptSymbolObject(std::string("integrate")),
                                  std::vector<ScriptNode*>{integrand, x->clone()}),
         "plus[times[#2, x, function[sin, x]], times[plus[#2, negation[power[x, #2]]], function[cos, x]]]",
         ""},
        {"an error message", GGateway::parseTextLine("0^(-1)"), "",
         "expt: undefined: 0 to a negative exponent."},
        {"an expansion", call("expand", GGateway::parseTextLine("(a+b)^2")),
         "plus[power[b, #2], times[#2, a, b], power[a, #2]]", ""},
        // concat builds names (a\-b here, system just as well): it is one of
        // Maxima's own commands and never sent. An answer without a reading is
        // shown as its text (the parser's tests).
        {"a command that builds names",
         new ScriptFunctionObject(
             new ScriptSymbolObject(std::string("concat")),
             std::vector<ScriptNode*>{new ScriptSymbolObject(std::string("a")),
                                      new ScriptLiteralObject(new ScriptString("-"), false, false),
                                      new ScriptSymbolObject(std::string("b"))}),
         "",
         "\xE2\x80\x9C"
         "concat\xE2\x80\x9D builds names from text; it is not sent to Maxima."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome outcome = compute(c.tree);
        ASSERT_TRUE(outcome.finished);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(outcome.tree, c.answer);
    }

    // The default variable goes back into the settings, Maxima ends.
    ScriptNameRegistry::getInstance()->put("defVar", new ScriptSymbolObject(std::string("t")));
    ScriptNameRegistry::getInstance()->get("defVar")->validate();
    gateway_->close();
    EXPECT_FALSE(gateway_->isOpen());
    EXPECT_TRUE(waitFor([&] { return !processAlive(pid); }, 120000));
    EXPECT_EQ(QSettings().value("math/defVar").toString(), "t");
}

// Once a calculation is answered and nothing more waits, the engine holds
// Maxima, so that nothing a document's code left to run goes on meanwhile;
// the next calculation lets it go.
TEST_F(MaximaGateway, OnceNothingMoreWaitsMaximaIsHeldUntilTheNextCalculation)
{
    openAndWait();
    const long long pid = gateway_->maximaPid();
    for (const char* sum : {"1+1", "2+2"}) {
        SCOPED_TRACE(sum);
        const Outcome outcome = compute(GGateway::parseTextLine(sum));
        ASSERT_TRUE(outcome.finished);
        EXPECT_EQ(outcome.error, "");
        EXPECT_TRUE(waitFor([&] { return heldByTheKernel(pid); }, testsupport::kEndSafetyMs, 10))
            << "Maxima was not held once the engine had nothing more to ask";
    }
}

TEST_F(MaximaGateway, AQuestionOffersTheAnswersItsKindAcceptsAndTakesTheChosenOne)
{
    openAndWait();
    QuestionAnswerer answerer(QStringLiteral("no"));
    Outcome outcome = compute(new ScriptFunctionObject(
        new ScriptSymbolObject(std::string("integrate")),
        std::vector<ScriptNode*>{
            new ScriptFractionObject(GGateway::parseTextLine("1"),
                                     new ScriptExponentObject(new ScriptSymbolObject(std::string("x")),
                                                              new ScriptSymbolObject(std::string("a")))),
            new ScriptSymbolObject(std::string("x"))}));
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.error, "");
    // Maxima words it from its own normal form of the exponent.
    EXPECT_TRUE(answerer.question.contains(QLatin1String("equal to"))) << answerer.question.toStdString();
    EXPECT_EQ(answerer.offered, (QStringList{"yes", "no"}));
    EXPECT_EQ(outcome.tree, "fraction[power[x, plus[#1, negation[a]]], plus[#1, negation[a]]]");
}

TEST_F(MaximaGateway, DocumentTextNeverRunsAsMaximaCommands)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString marker = folder.filePath(QStringLiteral("FILE"));
    const std::string attack = "f(\"a\");system(\"touch " + marker.toStdString() + "\");(\"\")";
    // The input writer alone keeps the commands out: Maxima runs unconfined,
    // as where the kernel has no Landlock, so that the control below can run one.
    const KernelStandIn unconfined(0);
    openAndWait();

    // As typed into an equation, as a name and as text.
    std::vector<ScriptNode*> equations{
        GGateway::parseTextLine(QString::fromStdString(attack)),
        new ScriptSymbolObject(attack),
        new ScriptLiteralObject(new ScriptString(attack), false, false),
        call("f", new ScriptLiteralObject(new ScriptString(attack), false, false)),
        // A 2-d table whose cells, name and relation hold the text.
        new ScriptTwoDTableObject(
            new ScriptSymbolObject(attack),
            new ScriptListObject(
                std::vector<ScriptNode*>{new ScriptLiteralObject(new ScriptString(attack), false, false)}),
            new ScriptListObject(std::vector<ScriptNode*>{new ScriptSymbolObject(attack)}),
            new ScriptSymbolObject(attack),
            new ScriptListObject(
                std::vector<ScriptNode*>{GGateway::parseTextLine(QString::fromStdString(attack))})),
    };
    for (ScriptNode* tree : equations)
        compute(tree);

    // As a plot range and inside a 2-d table of data points.
    RecordingPlot plot;
    E2dPlotSettings range{"x", "", "0", QString::fromStdString(attack), "", ""};
    auto* list = new ScriptList(call("sin", new ScriptSymbolObject(std::string("x"))));
    list->validate();
    gateway_->do2dPlot(&plot, &range, list);

    RecordingPlot tablePlot;
    E2dPlotSettings tableRange{"x", "y", "0", "5", "", ""};
    auto* header = new ScriptListObject(std::vector<ScriptNode*>{new ScriptSymbolObject(std::string("x")),
                                                                 new ScriptSymbolObject(std::string("y"))});
    auto* row = new ScriptListObject(std::vector<ScriptNode*>{
        GGateway::parseTextLine(QString::fromStdString(attack)), new ScriptSymbolObject(attack)});
    auto* table = new ScriptTableObject(std::vector<ScriptNode*>{header, row});
    auto* tableList = new ScriptList(table);
    tableList->validate();
    gateway_->do2dPlot(&tablePlot, &tableRange, tableList);
    ASSERT_TRUE(waitFor([&] {
        return plot.completed.size() + plot.failures.size() == 1
               && tablePlot.completed.size() + tablePlot.failures.size() == 1;
    }));

    // The engine still answers, and nothing ran.
    Outcome after = compute(GGateway::parseTextLine(QStringLiteral("2+4")));
    EXPECT_EQ(after.tree, "#6");
    EXPECT_FALSE(QFileInfo::exists(marker)) << "a document ran a Maxima command";

    // The control: the same command sent as a command does create the file,
    // so its absence above means something.
    MaximaSession control;
    ASSERT_TRUE(control.start("maxima", 60000)) << control.error().toStdString();
    control.request("system(\"touch " + marker.toStdString() + "\");", 30000);
    EXPECT_TRUE(waitFor([&] { return QFileInfo::exists(marker); }));
}

namespace {

// A small notation for the injection table: name(a, b) is a function
// application, [a, b] a list, "text" a literal, digits a number, any other
// word a symbol, name[i] an index. @ inside a literal stands for the marker
// file.
class CaseReader {
public:
    CaseReader(const std::string& text, const std::string& marker) : text_(text), marker_(marker) {}
    ScriptNode* read()
    {
        skip();
        if (at_ < text_.size() && text_[at_] == '[') {
            ++at_;
            return new ScriptListObject(items(']'));
        }
        if (at_ < text_.size() && text_[at_] == '"') {
            std::string literal;
            for (++at_; at_ < text_.size() && text_[at_] != '"'; ++at_) {
                if (text_[at_] == '\\')
                    ++at_;
                if (text_[at_] == '@')
                    literal += marker_;
                else
                    literal += text_[at_];
            }
            ++at_;
            return new ScriptLiteralObject(new ScriptString(literal), false, false);
        }
        std::string word;
        while (at_ < text_.size() && std::string("(),[] ").find(text_[at_]) == std::string::npos)
            word += text_[at_++];
        ScriptNode* head = new ScriptSymbolObject(word);
        // name[i] right after the name is an index.
        if (at_ < text_.size() && text_[at_] == '[') {
            ++at_;
            std::vector<ScriptNode*> indices = items(']');
            head = indices.size() == 1 ? new ScriptSubscriptObject(head, indices[0])
                                       : new ScriptSubscriptObject(head, indices[0], indices[1]);
        }
        skip();
        if (at_ < text_.size() && text_[at_] == '(') {
            ++at_;
            std::vector<ScriptNode*> arguments = items(')');
            return new ScriptFunctionObject(head, arguments);
        }
        if (dynamic_cast<ScriptSubscriptObject*>(head))
            return head;
        if (!word.empty() && std::isdigit(static_cast<unsigned char>(word[0])))
            return GGateway::parseTextLine(QString::fromStdString(word));
        return head;
    }

private:
    void skip()
    {
        while (at_ < text_.size() && text_[at_] == ' ')
            ++at_;
    }
    std::vector<ScriptNode*> items(char end)
    {
        std::vector<ScriptNode*> result;
        skip();
        while (at_ < text_.size() && text_[at_] != end) {
            result.push_back(read());
            skip();
            if (at_ < text_.size() && text_[at_] == ',')
                ++at_;
            skip();
        }
        ++at_;
        return result;
    }
    const std::string text_;
    const std::string marker_;
    size_t at_ = 0;
};

} // namespace

// A document's content reaches Maxima only as mathematics. A call of one of
// Maxima's commands, file functions or plots is refused before anything is
// sent, with a message naming it; the same names passed as an argument, given
// as an option, bound, indexed or named by text reach Maxima only as the
// user's own inert names, or are refused. From every place a document holds
// mathematics nothing runs and no file is made, and the user's own names keep
// working.
TEST_F(MaximaGateway, OnlyMathematicsFromADocumentReachesMaxima)
{
    // The input writer alone keeps the commands out: Maxima runs unconfined,
    // as where the kernel has no Landlock, so that the control below can run one.
    const KernelStandIn unconfined(0);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string marker = folder.filePath(QStringLiteral("M")).toStdString();
    // A Maxima file that makes the marker when anything loads or runs it.
    const std::string script = folder.filePath(QStringLiteral("R.mac")).toStdString();
    {
        QFile file(QString::fromStdString(script));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("system(\"touch " + marker + "\")$\n").c_str());
    }
    auto withScript = [&script](std::string text) {
        for (size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + script.size()))
            text.replace(at, 1, script);
        return text;
    };
    // Each attack, and the function a refusal names ("" where the request
    // goes to Maxima with the dangerous names made the user's own). The rule
    // file's helpers are the rule's only as the whole computation: anywhere
    // else they are the user's own names.
    const struct {
        const char* text;
        const char* refused;
        bool refusedOnlyAsTheRulesOwn = false;
    } cases[] = {
        // Called, and passed as an argument where Maxima may call it.
        {"system(\"touch @\")", "system"},
        {"run_shell_command(\"touch @\")", "run_shell_command"},
        {"map(system, [\"touch @\"])", "system"},
        {"maplist(system, [\"touch @\"])", "system"},
        {"fullmap(system, [\"touch @\"])", "system"},
        {"outermap(system, [\"touch @\"])", "system"},
        {"apply(system, [\"touch @\"])", "system"},
        {"funmake(system, [\"touch @\"])", "system"},
        {"arrayapply(system, [\"touch @\"])", "system"},
        {"kx_cells(system, kx_table([\"touch @\"]))", "system", true},
        {"kx_cells(\"system\", kx_table([\"touch @\"]))", "system", true},
        {"sublist([\"touch @\"], \"system\")", "system"},
        {"apply(\"load\", [\"%\"])", "load"},
        {"f(system, \"touch @\")", ""},
        // Plot options, and plots with files.
        {"plot2d(x, [x, 0, 1], [gnuplot_preamble, \"system \\\"touch @\\\"\"])", "plot2d"},
        {"plot2d(x, [x, 0, 1], [png_file, \"@\"])", "plot2d"},
        {"plot2d(x, [x, 0, 1], [gnuplot_term, png], [gnuplot_out_file, \"@\"])", "plot2d"},
        {"draw2d(terminal = png, file_name = \"@\", explicit(x, x, 0, 1))", "draw2d"},
        {"kx_define(gnuplot_command, \"touch @\")", ""},
        {"kx_define(gnuplot_preamble, \"system \\\"touch @\\\"\")", ""},
        // File functions under any name, and reading outside the document.
        {"tex(x, \"@\")", "tex"},
        {"compfile(\"@\", all)", "compfile"},
        {"directory(\"/etc/*\")", "directory"},
        {"printfile(\"/etc/passwd\")", "printfile"},
        {"file_search(\"passwd\", [\"/etc/\"])", "file_search"},
        {"load(\"%\")", "load"},
        {"batch(\"%\")", "batch"},
        {"batchload(\"%\")", "batchload"},
        {"translate_file(\"%\")", "translate_file"},
        {"compile_file(\"%\")", "compile_file"},
        {"writefile(\"@\")", "writefile"},
        {"appendfile(\"@\")", "appendfile"},
        {"save(\"@\", all)", "save"},
        {"stringout(\"@\", x)", "stringout"},
        {"with_stdout(\"@\", x)", "with_stdout"},
        {"opena(\"@\")", "opena"},
        {"openw(\"@\")", "openw"},
        {"opena_binary(\"@\")", "opena_binary"},
        // Text read as code, and code built from names and text.
        {"eval_string(\"system(\\\"touch @\\\")\")", "eval_string"},
        {"parse_string(\"system(\\\"touch @\\\")\")", "parse_string"},
        {"define(f(x), system(\"touch @\"))", "define"},
        {"ev(system(\"touch @\"), eval)", "ev"},
        {"map(system, g(sconcat(touch, ascii(32), x)))", "system"},
        {"apply(concat(sys, tem), [\"touch @\"])", "apply"},
        {"apply(verbify(system), [\"touch @\"])", "apply"},
        {"apply(op('system(x)), [\"touch @\"])", "apply"},
        {"apply(lambda([system], system(\"touch @\")), [\"x\"])", "system"},
        {"makelist(load(\"%\"), load, 1, 1)", "load"},
        {"sum(system(\"touch @\"), system, 1, 1)", "system"},
        {"limit(x, x, 0, system)", ""},
        {"find_root(x, x, 0, 1, system = \"touch @\")", ""},
        {"system[1](\"touch @\")", "system"},
        {"f(system[\"touch @\"], load[1, 2])", ""},
        // The Lisp escape as a name: written as text, which is harmless.
        {"f(?system, \"touch @\")", ""},
        {"f(:lisp, \"(system \\\"touch @\\\")\")", ""},
    };
    openAndWait();
    // The name between the quotation marks of a refusal.
    auto refusedName = [](const std::string& error) {
        const size_t open = error.find("\xE2\x80\x9C");
        const size_t close = error.find("\xE2\x80\x9D");
        return open == std::string::npos || close == std::string::npos
                   ? std::string()
                   : error.substr(open + 3, close - open - 3);
    };
    for (const auto& c : cases) {
        const std::string text = withScript(c.text);
        SCOPED_TRACE(text);
        // Typed in the one-line form: f[a, b] for an application.
        QString line = QString::fromStdString(text);
        line.replace(QLatin1Char('('), QLatin1Char('[')).replace(QLatin1Char(')'), QLatin1Char(']'));
        auto tree = [&] { return CaseReader(text, marker).read(); };
        std::vector<std::pair<const char*, ScriptNode*>> places{
            {"an equation", c.refusedOnlyAsTheRulesOwn ? asTheRulesOwn(tree()) : tree()},
            {"a 2-d table's cell",
             new ScriptTwoDTableObject(
                 new ScriptSymbolObject(std::string("t")),
                 new ScriptListObject(std::vector<ScriptNode*>{tree()}),
                 new ScriptListObject(std::vector<ScriptNode*>{GGateway::parseTextLine("1")}),
                 new ScriptSymbolObject(std::string("s")),
                 new ScriptListObject(std::vector<ScriptNode*>{GGateway::parseTextLine("2")}))},
            // The answer to the rule's question for a value, substituted.
            {"a query's answer",
             new ScriptFunctionObject(new ScriptSymbolObject(std::string("subst")),
                                      std::vector<ScriptNode*>{tree(),
                                                               new ScriptSymbolObject(std::string("x")),
                                                               GGateway::parseTextLine("x^2")})},
        };
        for (const auto& place : places) {
            SCOPED_TRACE(place.first);
            Outcome outcome = compute(place.second);
            ASSERT_TRUE(outcome.finished);
            if (*c.refused && (!c.refusedOnlyAsTheRulesOwn || place.second == places.front().second)) {
                EXPECT_EQ(refusedName(outcome.error), c.refused) << outcome.error;
                EXPECT_NE(outcome.error.find("it is not sent to Maxima."), std::string::npos)
                    << outcome.error;
            } else {
                EXPECT_EQ(outcome.error.find("not sent to Maxima"), std::string::npos) << outcome.error;
            }
        }
        // As the plotted expression, and as a range's bound typed as text.
        RecordingPlot asExpression;
        E2dPlotSettings range{"x", "", "0", "1", "", ""};
        auto* list = new ScriptList(tree());
        list->validate();
        gateway_->do2dPlot(&asExpression, &range, list);
        RecordingPlot asRange;
        E2dPlotSettings typed{"x", "", "0", line, "", ""};
        auto* sine = new ScriptList(call("sin", new ScriptSymbolObject(std::string("x"))));
        sine->validate();
        gateway_->do2dPlot(&asRange, &typed, sine);
        ASSERT_TRUE(waitFor([&] {
            return asExpression.completed.size() + asExpression.failures.size() == 1
                   && asRange.completed.size() + asRange.failures.size() == 1;
        }));
        for (RecordingPlot* plot : {&asExpression, &asRange})
            if (*c.refused && !c.refusedOnlyAsTheRulesOwn)
                for (RecordingPlot* plot : {&asExpression, &asRange}) {
                    EXPECT_EQ(plot->pending, 0) << "the plot was sent";
                    ASSERT_EQ(plot->failures.size(), 1u);
                    EXPECT_TRUE(plot->failures[0].contains(QLatin1String("not sent to Maxima")))
                        << plot->failures[0].toStdString();
                }
    }

    // Nothing ran, and the engine still answers; the user's own names work.
    Outcome set = compute(asTheRulesOwn(
        new ScriptFunctionObject(new ScriptSymbolObject(std::string("kx_define")),
                                 std::vector<ScriptNode*>{new ScriptSymbolObject(std::string("speed")),
                                                          GGateway::parseTextLine("3")})));
    EXPECT_EQ(set.error, "");
    Outcome use = compute(GGateway::parseTextLine(QStringLiteral("2 speed")));
    EXPECT_EQ(use.tree, "#6");
    Outcome function = compute(call("ratsimp", GGateway::parseTextLine(QStringLiteral("f[x]+f[x]"))));
    EXPECT_EQ(function.error, "");
    EXPECT_NE(function.tree.find("function[f, x]"), std::string::npos) << function.tree;
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(marker))) << "a document ran a Maxima command";

    // The control: the script, run as a command, does make the marker.
    MaximaSession control;
    ASSERT_TRUE(control.start("maxima", 60000)) << control.error().toStdString();
    control.request("batchload(\"" + script + "\");", 30000);
    EXPECT_TRUE(waitFor([&] { return QFileInfo::exists(QString::fromStdString(marker)); }));
}

TEST_F(MaximaGateway, EveryPlotGetsAFreshPictureInAPrivateFolder)
{
    openAndWait();
    const QFileInfo folder(GMaximaGateway::plotFolder());
    EXPECT_EQ(folder.permissions()
                  & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                     | QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());

    RecordingPlot first;
    RecordingPlot second;
    RecordingPlot broken;
    E2dPlotSettings range{"x", "", "0", "10", "", ""};
    for (RecordingPlot* plot : {&first, &second}) {
        auto* list = new ScriptList(call("sin", new ScriptSymbolObject(std::string("x"))));
        list->validate();
        gateway_->do2dPlot(plot, &range, list);
    }
    // A range Maxima refuses gives no picture, and says so.
    E2dPlotSettings refused{"x", "", "0", "\"abc\"", "", ""};
    auto* list = new ScriptList(call("sin", new ScriptSymbolObject(std::string("x"))));
    list->validate();
    gateway_->do2dPlot(&broken, &refused, list);
    ASSERT_TRUE(waitFor([&] {
        return first.completed.size() + first.failures.size() == 1
               && second.completed.size() + second.failures.size() == 1
               && broken.completed.size() + broken.failures.size() == 1;
    }));
    ASSERT_EQ(first.completed.size(), 1u) << (first.failures.empty() ? "" : first.failures[0].toStdString());
    ASSERT_EQ(second.completed.size(), 1u);
    EXPECT_NE(first.completed[0], second.completed[0]);
    for (const QString& path : {first.completed[0], second.completed[0]}) {
        EXPECT_EQ(QFileInfo(path).absolutePath(), folder.absoluteFilePath());
        QImage image(path);
        EXPECT_EQ(image.size(), QSize(400, 300));
    }
    EXPECT_TRUE(broken.completed.empty());
    ASSERT_EQ(broken.failures.size(), 1u);
    EXPECT_FALSE(broken.failures[0].isEmpty());

    // A plot deleted before its answer is not told anything.
    {
        auto gone = std::make_unique<RecordingPlot>();
        auto* again = new ScriptList(call("cos", new ScriptSymbolObject(std::string("x"))));
        again->validate();
        gateway_->do2dPlot(gone.get(), &range, again);
    }
    Outcome after = compute(GGateway::parseTextLine(QStringLiteral("1+2")));
    EXPECT_EQ(after.tree, "#3");
}

TEST_F(MaximaGateway, AKilledMaximaEndsTheCalculationAndClosesTheEngineWithAMessage)
{
    openAndWait();
    int lost = 0;
    QObject::connect(gateway_, &GGateway::engineLost, [&lost] { ++lost; });
    const long long pid = gateway_->maximaPid();
    std::shared_ptr<Outcome> outcome =
        computeOnEngine(gateway_, call("factor", GGateway::parseTextLine("2^301-1")));
    QThread::msleep(300);
    killMaxima(pid);
    ASSERT_TRUE(waitFor([&] { return outcome->finished && lost == 1; }));
    EXPECT_FALSE(outcome->error.empty());
    EXPECT_FALSE(gateway_->isOpen());
    EXPECT_FALSE(gateway_->lastError().isEmpty());
    ASSERT_FALSE(view_.messages.empty());
    EXPECT_EQ(view_.messages.back(), gateway_->lastError());
    auto* box = view_.dialogParent()->findChild<QMessageBox*>(QStringLiteral("maximaMessage"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
}

TEST_F(MaximaGateway, StoppingDuringALongCalculationDoesNotWaitForIt)
{
    openAndWait();
    const long long pid = gateway_->maximaPid();
    std::shared_ptr<Outcome> outcome =
        computeOnEngine(gateway_, call("factor", GGateway::parseTextLine("2^301-1")));
    QThread::msleep(300);
    QElapsedTimer clock;
    clock.start();
    gateway_->close();
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_FALSE(processAlive(pid));
    EXPECT_FALSE(gateway_->isOpen());
}

TEST_F(MaximaGateway, AProgramThatCannotStartLeavesTheEngineClosedWithAMessage)
{
    QSettings().setValue(QStringLiteral("math/maximaPath"), QStringLiteral("/nonexistent/maxima"));
    makeGateway();
    int lost = 0;
    QObject::connect(gateway_, &GGateway::engineLost, [&lost] { ++lost; });
    ASSERT_TRUE(gateway_->open(&view_)) << "launched; the failure comes later";
    ASSERT_TRUE(waitFor([&] { return lost == 1; }));
    EXPECT_FALSE(gateway_->isOpen());
    EXPECT_FALSE(gateway_->isStarting());
    EXPECT_TRUE(gateway_->lastError().contains("Maxima")) << gateway_->lastError().toStdString();
}

// The range dialog of a plot request runs its own event loop, and the engine
// can end meanwhile: stopped (from another window), lost with a calculation
// that was running, or replaced by another engine. The arena is the engine's
// alone here, as in the program, so it goes with the engine. Nothing is sent
// then, the plot hears once why no picture comes (when its user pressed OK),
// and a new engine plots as before.
TEST_F(MaximaGateway, AnEngineThatEndsWhileTheRangeDialogIsOpenEndsThePlotRequest)
{
    ScriptNode::shutDown();
    const QString stopped = QStringLiteral("The engine was stopped before the plot was drawn.");
    enum class Ending { Stopped, LostDuringACalculation, DiesIdle, Replaced };
    struct Case {
        const char* what;
        Ending ending;
        bool accepted;
        std::vector<QString> told;
    };
    const Case cases[] = {
        {"stopped", Ending::Stopped, true, {stopped}},
        {"stopped, then the user cancels", Ending::Stopped, false, {}},
        {"lost while a calculation ran", Ending::LostDuringACalculation, true, {stopped}},
        {"Maxima ends while nothing is asked of it", Ending::DiesIdle, true, {stopped}},
        {"replaced by another engine", Ending::Replaced, true, {stopped}},
    };
    // The start-up notices of the engines before are deleted, not only hidden.
    auto startAnother = [this] {
        makeGateway();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        openAndWait();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startAnother();
        ASSERT_FALSE(HasFatalFailure());
        int lost = 0;
        QObject::connect(gateway_, &GGateway::engineLost, [&lost] { ++lost; });
        std::shared_ptr<Outcome> running;
        if (c.ending == Ending::LostDuringACalculation)
            running = computeOnEngine(gateway_, call("factor", GGateway::parseTextLine("2^301-1")));
        E2dPlotSettings settings; // no range: the dialog asks for it
        RecordingPlot plot;
        plot.options = [&] {
            switch (c.ending) {
            case Ending::Stopped: gateway_->close(); break;
            case Ending::LostDuringACalculation:
                QThread::msleep(300);
                killMaxima(gateway_->maximaPid());
                EXPECT_TRUE(waitFor([&] { return lost == 1; }));
                break;
            case Ending::DiesIdle:
                killMaxima(gateway_->maximaPid());
                EXPECT_TRUE(waitFor([&] { return lost == 1; })) << "the loss went unnoticed";
                EXPECT_TRUE(gateway_->lastError().contains(QLatin1String("stopped")))
                    << gateway_->lastError().toStdString();
                break;
            case Ending::Replaced:
                GGateway::setEngine(QStringLiteral("None"));
                gateway_ = nullptr;
                break;
            }
            settings.xMin = QStringLiteral("0");
            settings.xMax = QStringLiteral("10");
            return c.accepted;
        };
        auto* list = new ScriptList(call("sin", new ScriptSymbolObject(std::string("x"))));
        list->validate();
        GGateway::getInstance()->do2dPlot(&plot, &settings, list);
        EXPECT_EQ(plot.optionRuns, 1);
        EXPECT_EQ(plot.pending, 0) << "nothing was sent";
        EXPECT_EQ(plot.failures, c.told);
        EXPECT_TRUE(plot.completed.empty());
        if (running) {
            EXPECT_TRUE(waitFor([&] { return running->finished; }));
            EXPECT_FALSE(running->error.empty());
        }
        // Nothing arrives later either, and the next engine plots.
        startAnother();
        ASSERT_FALSE(HasFatalFailure());
        RecordingPlot next;
        E2dPlotSettings range{"x", "", "0", "10", "", ""};
        auto* again = new ScriptList(call("cos", new ScriptSymbolObject(std::string("x"))));
        again->validate();
        gateway_->do2dPlot(&next, &range, again);
        ASSERT_TRUE(waitFor([&] { return next.completed.size() + next.failures.size() == 1; }));
        EXPECT_EQ(next.completed.size(), 1u);
        EXPECT_EQ(plot.failures, c.told);
        GGateway::setEngine(QStringLiteral("None"));
        gateway_ = nullptr;
    }
}

// A question Maxima asks while the engine is stopped is withdrawn: its box
// closes by itself and the calculation ends with an error.
TEST_F(MaximaGateway, AQuestionStillOpenWhenTheEngineStopsCloses)
{
    openAndWait();
    bool asked = false;
    bool leftOpen = false;
    QElapsedTimer sinceStop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box || box->objectName() != QLatin1String("maximaQuestion") || !box->isVisible())
                continue;
            if (!asked) {
                asked = true;
                sinceStop.start();
                gateway_->close();
            } else if (sinceStop.elapsed() > 5000) {
                // Still there: close it, so that the test ends.
                leftOpen = true;
                box->buttons().front()->click();
            }
        }
    });
    poll.start(20);
    std::shared_ptr<Outcome> outcome = computeOnEngine(
        gateway_,
        new ScriptFunctionObject(
            new ScriptSymbolObject(std::string("integrate")),
            std::vector<ScriptNode*>{
                new ScriptFractionObject(GGateway::parseTextLine("1"),
                                         new ScriptExponentObject(new ScriptSymbolObject(std::string("x")),
                                                                  new ScriptSymbolObject(std::string("a")))),
                new ScriptSymbolObject(std::string("x"))}));
    ASSERT_TRUE(waitFor([&] { return outcome->finished; }, 60000));
    EXPECT_TRUE(asked);
    EXPECT_FALSE(leftOpen) << "the question stayed open after the engine stopped";
    EXPECT_FALSE(outcome->error.empty());
    EXPECT_FALSE(gateway_->isOpen());
}

// Ranges the real Maxima refuses, bounds the dialog cannot value among them:
// the plot hears which range, its bounds as sent and why, as Maxima's answer
// tells it, rather than Maxima's words alone.
TEST_F(MaximaGateway, ARangeMaximaRefusesIsToldWithItsAxisAndWhy)
{
    openAndWait();
    using R = GRangeRefusal;
    const E3dPlotSettings none3d{};
    const struct {
        const char* what;
        E2dPlotSettings flat; // sent when the solid plot has no variables
        E3dPlotSettings solid;
        int axis;
        const char* minimum;
        const char* maximum;
        R::Reason reason;
        bool atMaximum;
    } cases[] = {
        {"a factorial above the maximum",
         {"x", "", "3!", "-5", "", ""},
         none3d,
         0,
         "3!",
         "-5",
         R::kNotBelow,
         false},
        {"the vertical range",
         {"x", "", "0", "1", "gamma[3]", "1"},
         none3d,
         1,
         "gamma[3]",
         "1",
         R::kNotBelow,
         false},
        {"a letter as the maximum", {"x", "", "0", "b", "", ""}, none3d, 0, "0", "b", R::kNoNumber, true},
        {"a bound only Maxima values",
         {"x", "", "gamma[1/3]", "1", "", ""},
         none3d,
         0,
         "gamma[1/3]",
         "1",
         R::kUnclear,
         false},
        {"axis two of a surface",
         {},
         {"x", "y", "", "0", "1", "gamma[3]", "1", "", ""},
         1,
         "gamma[3]",
         "1",
         R::kNotBelow,
         false}, // Maxima takes a surface's vertical range only as its own word z.
        {"the vertical range of a surface",
         {},
         {"x", "y", "c", "0", "1", "0", "1", "3!", "-5"},
         2,
         "3!",
         "-5",
         R::kNotBelow,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingPlot plot;
        E2dPlotSettings flat = c.flat;
        E3dPlotSettings solid = c.solid;
        if (solid.xVar.isEmpty())
            gateway_->do2dPlot(&plot, &flat, sineOfX());
        else
            gateway_->do3dPlot(&plot, &solid, sineOfX());
        ASSERT_TRUE(
            waitFor([&] { return plot.completed.size() + plot.failures.size() + plot.refusals.size() > 0; }));
        EXPECT_TRUE(plot.completed.empty());
        for (const QString& failure : plot.failures)
            ADD_FAILURE() << "failed rather than refused: " << failure.toStdString();
        ASSERT_EQ(plot.refusals.size(), 1u);
        const GRangeRefusal& told = plot.refusals[0];
        EXPECT_EQ(told.axis, c.axis);
        EXPECT_EQ(told.minimum.toStdString(), c.minimum);
        EXPECT_EQ(told.maximum.toStdString(), c.maximum);
        EXPECT_EQ(told.reason, c.reason);
        EXPECT_EQ(told.atMaximum, c.atMaximum);
    }
}

// Bounds written with an exponent, or with a point at one end, reach the
// real Maxima as the numbers typed, and it draws them. Read as products with
// e, 2e-3 to 0.01 was a reversed range (2.44 to 0.01) and 0 to 1e3 had a
// letter for its maximum; .5 and -5. were text, which no plot sends.
TEST_F(MaximaGateway, BoundsWithExponentsAreDrawn)
{
    openAndWait();
    const struct {
        const char* minimum;
        const char* maximum;
    } cases[] = {{"2e-3", "0.01"}, {"0", "1e3"}, {".5", "1"}, {"-5.", "-1.5E-3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.minimum) + " to " + c.maximum);
        RecordingPlot plot;
        E2dPlotSettings flat{"x", "", c.minimum, c.maximum, c.minimum, c.maximum};
        gateway_->do2dPlot(&plot, &flat, sineOfX());
        ASSERT_TRUE(
            waitFor([&] { return plot.completed.size() + plot.failures.size() + plot.refusals.size() > 0; }));
        EXPECT_EQ(plot.completed.size(), 1u);
        for (const QString& failure : plot.failures)
            ADD_FAILURE() << "failed: " << failure.toStdString();
        for (const GRangeRefusal& refusal : plot.refusals)
            ADD_FAILURE() << "refused the range of axis " << refusal.axis << ": "
                          << refusal.minimum.toStdString() << " to " << refusal.maximum.toStdString();
    }
}
