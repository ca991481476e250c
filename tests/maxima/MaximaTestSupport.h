// What the Maxima gateway tests share: a view that records its status line,
// a plot that records what the engine told it, waiting with the event loop
// running, and a computation run on the engine's own thread.
#pragma once

#include "calculation/GPlotTarget.h"
#include "framework/TView.h"
#include "tests/support/RealMaxima.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

class GEvaluator;
class GMaximaGateway;
class ScriptList;
class ScriptNode;

namespace maximatest {

class RecordingView : public TView {
public:
    RecordingView();
    ~RecordingView() override;
    EDocument* getDocument() const override { return nullptr; }
    boost::shared_ptr<ESelection> getSelection() const override;
    void setSelection(const boost::shared_ptr<ESelection>&, bool) override {}
    void postCommand(TTarvolinCommand* command) override;
    void setStatusMessage(const QString& text) override { messages.push_back(text); }
    void setScrollHint(const QPoint&) override {}
    void invalidate(const QRegion&) override {}
    TEventHandlerStack& handlerStack(Stack which) override;
    void updatePalettes() override {}
    void clearPaletteRequests() override {}
    QWidget* dialogParent() const override { return window_.get(); }

    std::vector<QString> messages;

private:
    std::unique_ptr<QWidget> window_;
    std::unique_ptr<TEventHandlerStack> stacks_[4];
};

class RecordingPlot : public GPlotTarget {
public:
    bool doPlotOptions() override
    {
        ++optionRuns;
        return options ? options() : false;
    }
    void replotPending() override { ++pending; }
    void replotComplete(const QString& imagePath, TView*) override { completed.push_back(imagePath); }
    void replotFailed(const QString& message, TView*) override { failures.push_back(message); }
    void replotRangeRefused(const GRangeRefusal& refusal, const QString&, TView*) override
    {
        refusals.push_back(refusal);
    }

    std::function<bool()> options;
    int optionRuns = 0;
    int pending = 0;
    std::vector<QString> completed;
    std::vector<QString> failures;
    std::vector<GRangeRefusal> refusals;
};

// The expressions of a plot of sin(x), kept, as a plot hands them over.
ScriptList* sineOfX();

// Runs the event loop until done() or the time is up, asking done() every
// pause milliseconds.
bool waitFor(const std::function<bool()>& done, int milliseconds = 60000, int pause = 1);

// What the kernel offers a confined Maxima, which a check that needs it
// cannot do without: each fails, naming what is missing, where it is not
// here. Landlock of at least the version given:
::testing::AssertionResult requireLandlock(int version = 1);
// Namespaces, a network among them, of Maxima's own:
::testing::AssertionResult requireOwnNetwork();
// For a row of a table in Maxima's own network: false, and a failure, where
// it cannot have one here.
bool ownNetworkHere();

using testsupport::haveMaxima;
using testsupport::requireMaxima;
using testsupport::usePrivateSettings;

// The outcome of one computation on the engine thread.
struct Outcome {
    bool finished = false;
    std::string tree;  // the answer in the compact tree form
    std::string error; // what the computation threw
};

// Runs the work on the engine's thread, as a calculation would, and returns
// at once; the outcome, the tree form of what the work answers or what it
// threw, fills in when the engine answers.
std::shared_ptr<Outcome> runOnEngine(GMaximaGateway* gateway, std::function<ScriptNode*(GEvaluator*)> work);

// Hands the tree to the engine's evaluator on its thread, as a calculation
// would, and returns at once; the outcome fills in when the engine answers.
std::shared_ptr<Outcome> computeOnEngine(GMaximaGateway* gateway, ScriptNode* tree);

// Applies the rule file's rule of that tag to the selected part of the whole
// as the evaluate command does (the names bound around the selection kept,
// a swap's result put in the selection's place) and evaluates the request on
// the engine's thread; the outcome's error says when the rule is not offered.
std::shared_ptr<Outcome> applyRule(GMaximaGateway* gateway, const char* tag, ScriptNode* whole,
                                   ScriptNode* selected);

// Clicks the button with the text in Maxima's question box once it shows;
// records the question and the offered answers.
struct QuestionAnswerer {
    explicit QuestionAnswerer(QString answer);
    ~QuestionAnswerer();
    QString answer;
    QString question;
    QStringList offered;

private:
    std::unique_ptr<QObject> timer_;
};

// A gateway to the real Maxima, opened for each test with the project's rule
// file and private settings, skipped where maxima is not installed; a test
// class sets its own settings in configure(), before the gateway opens.
class OpenMaximaGateway : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    virtual void configure() {}

    // The tree computed on the engine's thread, waited for.
    Outcome compute(ScriptNode* tree, int milliseconds = 120000);
    // The rule of that tag applied to the selected part of the whole.
    Outcome rule(const char* tag, ScriptNode* whole, ScriptNode* selected, int milliseconds = 120000);

    RecordingView view_;
    GMaximaGateway* gateway_ = nullptr;
};

// Marks the head of the tree's outermost application as a name the rule
// file's template wrote, as the rules' own computations are; returns the tree.
ScriptNode* asTheRulesOwn(ScriptNode* tree);

// While it lives, Maxima starts as on a kernel with the Landlock version
// given, 0 standing for none: a test of the input writer alone, whose
// controls run a command through Maxima, starts it unconfined. Without
// ownNetwork it stands for a system that lets no user make a network of its
// own, where Maxima shares the machine's.
class KernelStandIn {
public:
    explicit KernelStandIn(int abi, bool ownNetwork = true);
    ~KernelStandIn();
    KernelStandIn(const KernelStandIn&) = delete;
    KernelStandIn& operator=(const KernelStandIn&) = delete;
};

// A folder of the control group hierarchy (cgroup version 2) where this test
// may make groups and move its children into them, as a folder the system
// delegates to the user: the one the ordinary-user run hands over
// (TARVOLIN_TEST_CGROUP), or, as root, one made below this process's own
// group and removed with everything in it at the end. Empty, with the
// reason, where neither is there.
class ControlHierarchy {
public:
    ControlHierarchy();
    ~ControlHierarchy();
    ControlHierarchy(const ControlHierarchy&) = delete;
    ControlHierarchy& operator=(const ControlHierarchy&) = delete;

    QString folder() const { return folder_; }
    QString reason() const { return reason_; }
    // An ordinary user is handed a group, as the repeat of the suites as one
    // does, or has none by definition; root makes one wherever the system
    // has a version 2 hierarchy.
    bool notForThisUser() const { return folder_.isEmpty() && ::geteuid() != 0; }
    // Whether the groups made in it can be given a limit of that controller
    // ("memory", "pids").
    bool offers(const char* controller) const;
    // The folder of the group a process is in (this one's by default);
    // empty without a version 2 hierarchy.
    static QString groupOf(long long pid = -1);

private:
    QString folder_;
    QString reason_;
    bool made_ = false;
};

} // namespace maximatest
