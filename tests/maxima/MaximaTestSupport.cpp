// The shared pieces of the Maxima gateway tests.
#include "tests/maxima/MaximaTestSupport.h"

#include "calculation/AMRuleAction.h"
#include "calculation/GRule.h"
#include "calculation/GRuleSet.h"
#include "calculation/maxima/GMaximaGateway.h"
#include "calculation/maxima/confinement/MaximaConfinement.h"
#include "calculation/maxima/confinement/MaximaOwnNetwork.h"
#include "framework/TEventHandlerStack.h"
#include "framework/TTarvolinCommand.h"
#include "mathmodel/GEvaluator.h"
#include "mathmodel/ReplaceVisitor.h"
#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptFunctionObject.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptSymbolObject.h"
#include "tests/parsers/TreeForm.h"
#include "tests/support/WaitFor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace maximatest {

RecordingView::RecordingView() : window_(std::make_unique<QWidget>())
{
    // Each slot is filled here because handlerStack dereferences its slot without a check.
    for (auto& stack : stacks_)
        stack = std::make_unique<TEventHandlerStack>();
}

RecordingView::~RecordingView() = default;

boost::shared_ptr<ESelection> RecordingView::getSelection() const
{
    return boost::shared_ptr<ESelection>();
}

void RecordingView::postCommand(TTarvolinCommand* command)
{
    // The view owns a command posted to it and drops it without running it, so a posted command
    // changes nothing in a test.
    delete command;
}

TEventHandlerStack& RecordingView::handlerStack(Stack which)
{
    // The enum value is the index itself, so it must stay below the four slots of the array.
    return *stacks_[static_cast<int>(which)];
}

ScriptList* sineOfX()
{
    auto* list = new ScriptList(new ScriptFunctionObject(new ScriptSymbolObject(std::string("sin")),
                                                         new ScriptSymbolObject(std::string("x"))));
    list->validate();
    return list;
}

bool waitFor(const std::function<bool()>& done, int milliseconds, int pause)
{
    return testsupport::waitFor(done, milliseconds, pause);
}

std::shared_ptr<Outcome> runOnEngine(GMaximaGateway* gateway, std::function<ScriptNode*(GEvaluator*)> work)
{
    // The caller, the queued work and the posted answer each hold a reference, so a caller that
    // stops waiting leaves the late answer a valid place to write to.
    auto outcome = std::make_shared<Outcome>();
    GEvaluator* evaluator = gateway->getEvaluator();
    // Without an evaluator the outcome is finished at once, so a waiting test sees the error
    // instead of running into its time limit.
    if (!evaluator) {
        outcome->finished = true;
        outcome->error = "no engine thread";
        return outcome;
    }
    // Runs on the engine thread like a calculation: sweeps are held off while
    // the answer is built, and its tree form is taken there.
    QMetaObject::invokeMethod(
        evaluator,
        [evaluator, work = std::move(work), outcome] {
            // This must be paired with enableCleanUp below; catching the exception in between lets
            // a computation that throws still reach it.
            ScriptNode::preventCleanUp();
            std::string tree_form;
            std::string error;
            try {
                // Only the text leaves this thread: once sweeps are allowed again the node may be
                // gone, while a string can be carried over to the waiting thread.
                tree_form = treeForm(work(evaluator));
            } catch (const std::exception& e) {
                error = e.what();
            }
            ScriptNode::enableCleanUp();
            // Called from the engine's thread, this is queued to the application's thread, the one
            // that polls the outcome, so the fields need no lock. The flag is set last, after the
            // text and the error are in place.
            QMetaObject::invokeMethod(qApp, [outcome, tree_form, error] {
                outcome->tree = tree_form;
                outcome->error = error;
                outcome->finished = true;
            });
        },
        Qt::QueuedConnection);
    return outcome;
}

std::shared_ptr<Outcome> computeOnEngine(GMaximaGateway* gateway, ScriptNode* tree)
{
    // Validated on the calling thread before the hand-over; afterwards the engine works on this
    // same tree, not on a copy, so the caller should leave it alone until the outcome is finished.
    tree->validate();
    return runOnEngine(gateway, [tree](GEvaluator* evaluator) { return evaluator->doComputation(tree); });
}

std::shared_ptr<Outcome> applyRule(GMaximaGateway* gateway, const char* tag, ScriptNode* whole,
                                   ScriptNode* selected)
{
    std::vector<GEvalRule*> offered;
    GRuleSet::getInstance()->evaluateEval(selected, whole, offered);
    for (GEvalRule* rule : offered) {
        // The first offered rule with the tag is applied and the loop ends there; later ones with
        // the same tag are not tried.
        if (rule->getTag() != tag)
            continue;
        ScriptNode* request = GRuleSet::getInstance()->doEval(selected, whole, rule);
        // Done while the selection still sits in the whole, since the replacement below alters the
        // whole.
        AMRuleAction::keepBoundNames(request, whole, selected);
        ScriptAtom* kind = rule->getKind();
        // For these two kinds the whole is evaluated with the result in place: with sin(x)
        // selected in sin(x) + 1, the engine gets the entire sum. For other kinds, or when the
        // selection is the whole, the rule's request is evaluated by itself.
        if ((kind == ScriptAtom::swapNode || kind == ScriptAtom::replaceNode) && whole != selected) {
            ReplaceVisitor replace(selected, request);
            whole->accept(&replace);
            request = whole;
        }
        request->validate();
        return runOnEngine(gateway, [request](GEvaluator* evaluator) { return request->eval(evaluator); });
    }
    // A rule that is not offered counts as finished, so waiting for it succeeds; the test has to
    // look at the error to notice.
    auto none = std::make_shared<Outcome>();
    none->finished = true;
    none->error = std::string(tag) + " is not offered for " + treeForm(selected);
    return none;
}

QuestionAnswerer::QuestionAnswerer(QString answerWord) : answer(std::move(answerWord))
{
    // A modal box runs an event loop of its own, in which timers still fire, so polling can answer
    // a question while the code that asked it is blocked.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [this] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box || box->objectName() != QLatin1String("maximaQuestion") || !box->isVisible())
                continue;
            question = box->text();
            // The same box may be seen on several ticks, so the list is rebuilt each time rather
            // than growing.
            offered.clear();
            QAbstractButton* wanted = nullptr;
            for (QAbstractButton* button : box->buttons()) {
                // The ampersand marks a keyboard shortcut: "&Yes" is recorded, and compared, as
                // "Yes".
                offered << button->text().remove('&');
                if (offered.back() == answer)
                    wanted = button;
            }
            // Where no button matches, the box stays open, with its question and answers already
            // recorded for the test to report.
            if (wanted)
                wanted->click();
        }
    });
    timer->start();
    // The callback uses this object, so the timer is owned by it and ends with it.
    timer_.reset(timer);
}

QuestionAnswerer::~QuestionAnswerer() = default;

#if !defined(TARVOLIN_ORDINARY_USER_SUITES) || !defined(TARVOLIN_SAME_FOR_EVERY_USER_SUITES)
#error "CMakeLists.txt defines TARVOLIN_ORDINARY_USER_SUITES and TARVOLIN_SAME_FOR_EVERY_USER_SUITES"
#endif

namespace {

// What the kernel may let a process do to another (its limits, signals,
// keys, shared memory) depends on who asks: every suite that starts a
// confined program also runs as an ordinary user, unless it is listed as one
// whose outcome is the same for every user (CMakeLists.txt, which hands both
// lists to this file, says why of each). A confined start asks which
// Landlock version the kernel offers before anything else; so the tests ask
// through a probe of their own, which fails the test whose suite starts one
// without being on either list, whichever way the start was reached.
void checkRunsAsOrdinaryUser()
{
    // Null when no test is running, in which case there is no suite to look up.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!test)
        return;
    // The two macros are string literals, joined by the blank between them into one list of names;
    // empty pieces from extra blanks are skipped.
    static const QStringList listed =
        QStringLiteral(TARVOLIN_ORDINARY_USER_SUITES " " TARVOLIN_SAME_FOR_EVERY_USER_SUITES)
            .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Whole names are compared, so a listed suite does not cover another whose name merely begins
    // the same way. The failure is recorded without stopping the test.
    if (!listed.contains(QLatin1String(test->test_suite_name())))
        ADD_FAILURE()
            << test->test_suite_name()
            << " starts a confined program, so it must run as an ordinary user too: its name "
               "belongs in TARVOLIN_ORDINARY_USER_SUITES in CMakeLists.txt (or, with the reason, "
               "in TARVOLIN_SAME_FOR_EVERY_USER_SUITES where its outcome is the same for every user)";
}

// The kernel's answer, asked as the confinement asks it (the call's number
// is the same on every architecture; older headers lack it).
int kernelsAbi()
{
#ifdef SYS_landlock_create_ruleset
    constexpr long kCreateRuleset = SYS_landlock_create_ruleset;
#else
    constexpr long kCreateRuleset = 444;
#endif
    constexpr unsigned kCreateRulesetVersion = 1U << 0;
    // With no attributes, size zero and the version flag, the call only reports the version and
    // creates no ruleset.
    const long version = ::syscall(kCreateRuleset, nullptr, 0, kCreateRulesetVersion);
    // A failed call returns -1, which becomes 0, the value used here for no Landlock.
    return version > 0 ? int(version) : 0;
}

int checkedKernelAbi()
{
    const int abi = kernelsAbi();
    // The check is a side effect only; the version passes through unchanged, and with none offered
    // no suite is checked.
    if (abi > 0)
        checkRunsAsOrdinaryUser();
    return abi;
}

// Asked through from the start of the test program, set as this file's
// constants are.
const bool gKernelChecked = (MaximaConfinement::setAbiProbe(&checkedKernelAbi), true);

// The probe is a plain function without arguments, so the version it should answer has to be kept
// outside it.
std::atomic<int> gStandInAbi{0};

int standInAbi()
{
    const int abi = gStandInAbi;
    if (abi > 0)
        checkRunsAsOrdinaryUser();
    return abi;
}

} // namespace

KernelStandIn::KernelStandIn(int abi, bool ownNetwork)
{
    gStandInAbi = abi;
    MaximaConfinement::setAbiProbe(&standInAbi);
    if (!ownNetwork)
        MaximaOwnNetwork::setProbe([] { return false; });
}

KernelStandIn::~KernelStandIn()
{
    MaximaConfinement::setAbiProbe(gKernelChecked ? &checkedKernelAbi : nullptr);
    MaximaOwnNetwork::setProbe(nullptr);
}

void OpenMaximaGateway::SetUp()
{
    // A failed assertion leaves SetUp at once with the gateway still null, which TearDown relies
    // on.
    ASSERT_TRUE(requireMaxima());
    usePrivateSettings();
    testsupport::useMaximaSettings();
    // Comes after the default settings, so that a test class's own values win, and before the
    // gateway is made.
    configure();
    ScriptNode::init();
    gateway_ = testsupport::makeMaximaGateway(QSize(400, 300));
    ASSERT_NE(gateway_, nullptr);
    ASSERT_TRUE(testsupport::openMaxima(gateway_, &view_, 120000));
}

void OpenMaximaGateway::TearDown()
{
    // TearDown also runs after a SetUp that failed early, when there is no engine to stop.
    if (!gateway_)
        return;
    // The engine is switched off before the nodes are shut down, as its thread works on them. The
    // pointer is then only forgotten, not deleted here.
    GGateway::setEngine(QStringLiteral("None"));
    gateway_ = nullptr;
    ScriptNode::shutDown();
}

Outcome OpenMaximaGateway::compute(ScriptNode* tree, int milliseconds)
{
    std::shared_ptr<Outcome> outcome = computeOnEngine(gateway_, tree);
    // Running out of time records a failure but does not stop the test: the copy returned then has
    // finished false and empty texts.
    EXPECT_TRUE(waitFor([&] { return outcome->finished; }, milliseconds));
    return *outcome;
}

Outcome OpenMaximaGateway::rule(const char* tag, ScriptNode* whole, ScriptNode* selected, int milliseconds)
{
    std::shared_ptr<Outcome> outcome = applyRule(gateway_, tag, whole, selected);
    EXPECT_TRUE(waitFor([&] { return outcome->finished; }, milliseconds)) << tag;
    return *outcome;
}

ScriptNode* asTheRulesOwn(ScriptNode* tree)
{
    // Only an application whose head is a symbol is marked; any other tree comes back unchanged,
    // and applications nested inside are not visited.
    if (auto* function = dynamic_cast<ScriptFunctionObject*>(tree))
        if (auto* head = dynamic_cast<ScriptSymbolObject*>(function->getHead()))
            head->markRulesOwn();
    return tree;
}

::testing::AssertionResult requireLandlock(int version)
{
    const int offered = MaximaConfinement::kernelAbi();
    if (offered >= version)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << (offered == 0 ? std::string("the kernel offers no Landlock")
                            : "the kernel offers Landlock " + std::to_string(offered))
           << ", where this check needs version " << version << ": Maxima cannot be confined as it needs";
}

::testing::AssertionResult requireOwnNetwork()
{
    if (MaximaOwnNetwork::available())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "Maxima cannot have namespaces of its own here: "
                                         << MaximaOwnNetwork::unavailableReason().toStdString();
}

bool ownNetworkHere()
{
    // The one result is both recorded as a failure and returned, so a table test can pass over
    // this row and go on with the rest.
    const ::testing::AssertionResult here = requireOwnNetwork();
    EXPECT_TRUE(here);
    return bool(here);
}

ControlHierarchy::ControlHierarchy()
{
    const QString given = qEnvironmentVariable("TARVOLIN_TEST_CGROUP");
    if (!given.isEmpty()) {
        // A folder handed over is used as it is, and made_ stays false, so the destructor leaves
        // it in place.
        folder_ = QDir::cleanPath(given);
        return;
    }
    const QString own = groupOf();
    if (own.isEmpty()) {
        reason_ = QStringLiteral("the system mounts no control group hierarchy of version 2");
        return;
    }
    if (::geteuid() != 0) {
        reason_ = QStringLiteral("only root may make a group below %1 and no group was handed over "
                                 "(TARVOLIN_TEST_CGROUP, as tests/scripts/escapes_ordinary_user.sh does)")
                      .arg(own);
        return;
    }
    // The process number and eight random hexadecimal digits, as in tarvolin-test-4321-00ab12cd,
    // keep test programs running side by side apart.
    const QString folder = QStringLiteral("%1/tarvolin-test-%2-%3")
                               .arg(own)
                               .arg(::getpid())
                               .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    if (::mkdir(QFile::encodeName(folder).constData(), 0755) != 0) {
        reason_ = QStringLiteral("%1 could not be made: %2")
                      .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    folder_ = folder;
    // Set only once the folder exists, because it is what entitles the destructor to kill and
    // remove.
    made_ = true;
    // What the parent hands on, the test's folder hands on to its groups.
    QFile offered(folder_ + QStringLiteral("/cgroup.controllers"));
    // Builds the line the kernel expects: from "cpu memory pids" it makes "+memory +pids".
    QByteArray handed;
    if (offered.open(QIODevice::ReadOnly))
        for (const QByteArray& controller : offered.readAll().simplified().split(' '))
            if (controller == "memory" || controller == "pids")
                handed += (handed.isEmpty() ? "+" : " +") + controller;
    // Controllers enabled in this file become available to the groups below. A failure here goes
    // unreported; offers() reads the file back and shows what took effect.
    QFile subtree(folder_ + QStringLiteral("/cgroup.subtree_control"));
    if (!handed.isEmpty() && subtree.open(QIODevice::WriteOnly))
        subtree.write(handed);
}

ControlHierarchy::~ControlHierarchy()
{
    if (!made_)
        return;
    // Deepest first: what a failed test left in a group ends with it.
    std::vector<QString> groups;
    // The folders are gathered before any is removed, so the walk does not run over a tree that is
    // changing.
    QDirIterator each(folder_, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (each.hasNext())
        groups.push_back(each.next());
    // A group's path is always longer than its parent's, so sorting by length puts children first;
    // a group that still has children cannot be removed.
    std::sort(groups.begin(), groups.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    groups.push_back(folder_);
    for (const QString& group : groups) {
        QFile kill(group + QStringLiteral("/cgroup.kill"));
        if (kill.open(QIODevice::WriteOnly))
            kill.write("1");
        kill.close();
        // Killed processes take a moment to go, and a group still holding any cannot be removed. A
        // file that no longer opens counts as empty, and after five seconds the removal is tried
        // regardless.
        waitFor(
            [&] {
                QFile events(group + QStringLiteral("/cgroup.events"));
                return !events.open(QIODevice::ReadOnly) || events.readAll().contains("populated 0");
            },
            5000);
        ::rmdir(QFile::encodeName(group).constData());
    }
}

bool ControlHierarchy::offers(const char* controller) const
{
    // Reads what is passed on to child groups, not what this folder itself has, since limits are
    // set on the groups made in it.
    QFile subtree(folder_ + QStringLiteral("/cgroup.subtree_control"));
    return subtree.open(QIODevice::ReadOnly)
           && subtree.readAll().simplified().split(' ').contains(controller);
}

QString ControlHierarchy::groupOf(long long pid)
{
    // Zero or a negative number, the default among them, means this process.
    QFile groups(pid > 0 ? QStringLiteral("/proc/%1/cgroup").arg(pid) : QStringLiteral("/proc/self/cgroup"));
    QString group;
    // The version 2 entry begins with "0::", so "0::/user.slice" gives "/user.slice"; without such
    // an entry the group stays empty and so does the answer.
    if (groups.open(QIODevice::ReadOnly))
        for (const QByteArray& line : groups.readAll().split('\n'))
            if (line.startsWith("0::"))
                group = QString::fromLocal8Bit(line.mid(3));
    QFile mounts(QStringLiteral("/proc/self/mountinfo"));
    if (group.isEmpty() || !mounts.open(QIODevice::ReadOnly))
        return QString();
    for (const QByteArray& line : mounts.readAll().split('\n')) {
        // The file system type follows the dash; before it, the fourth field is the mounted root
        // and the fifth the mount point. From "35 24 0:30 / /sys/fs/cgroup rw - cgroup2 cgroup2
        // rw" and the group "/user.slice" comes "/sys/fs/cgroup/user.slice"; the root group adds
        // nothing, which avoids a trailing slash.
        const int dash = line.indexOf(" - ");
        const QList<QByteArray> fields = line.left(dash).split(' ');
        // Only a mount of the whole hierarchy, as the machines the tests run
        // on have it.
        if (dash > 0 && line.mid(dash + 3).startsWith("cgroup2 ") && fields.size() >= 5 && fields[3] == "/")
            return QString::fromLocal8Bit(fields[4]) + (group == QLatin1String("/") ? QString() : group);
    }
    return QString();
}

} // namespace maximatest
