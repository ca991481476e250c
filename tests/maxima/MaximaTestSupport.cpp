// The shared pieces of the Maxima gateway tests.
#include "tests/maxima/MaximaTestSupport.h"

#include "calculation/AMRuleAction.h"
#include "calculation/GRule.h"
#include "calculation/GRuleSet.h"
#include "calculation/maxima/GMaximaGateway.h"
#include "calculation/maxima/MaximaConfinement.h"
#include "calculation/maxima/MaximaOwnNetwork.h"
#include "mathmodel/ReplaceVisitor.h"
#include "mathmodel/ScriptAtom.h"
#include "framework/TEventHandlerStack.h"
#include "framework/TTarvolinCommand.h"
#include "mathmodel/GEvaluator.h"
#include "mathmodel/ScriptFunctionObject.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptSymbolObject.h"
#include "tests/parsers/TreeForm.h"
#include "tests/support/WaitFor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <atomic>
#include <exception>
#include <utility>

namespace maximatest {

RecordingView::RecordingView() : window_(std::make_unique<QWidget>())
{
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
    delete command;
}

TEventHandlerStack& RecordingView::handlerStack(Stack which)
{
    return *stacks_[static_cast<int>(which)];
}

bool waitFor(const std::function<bool()>& done, int milliseconds)
{
    return testsupport::waitFor(done, milliseconds);
}

std::shared_ptr<Outcome> runOnEngine(GMaximaGateway* gateway, std::function<ScriptNode*(GEvaluator*)> work)
{
    auto outcome = std::make_shared<Outcome>();
    GEvaluator* evaluator = gateway->getEvaluator();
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
            ScriptNode::preventCleanUp();
            std::string tree_form;
            std::string error;
            try {
                tree_form = treeForm(work(evaluator));
            } catch (const std::exception& e) {
                error = e.what();
            }
            ScriptNode::enableCleanUp();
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
    tree->validate();
    return runOnEngine(gateway, [tree](GEvaluator* evaluator) { return evaluator->doComputation(tree); });
}

std::shared_ptr<Outcome> applyRule(GMaximaGateway* gateway, const char* tag, ScriptNode* whole, ScriptNode* selected)
{
    std::vector<GEvalRule*> offered;
    GRuleSet::getInstance()->evaluateEval(selected, whole, offered);
    for (GEvalRule* rule : offered) {
        if (rule->getTag() != tag)
            continue;
        ScriptNode* request = GRuleSet::getInstance()->doEval(selected, whole, rule);
        AMRuleAction::keepBoundNames(request, whole, selected);
        ScriptAtom* kind = rule->getKind();
        if ((kind == ScriptAtom::swapNode || kind == ScriptAtom::replaceNode) && whole != selected) {
            ReplaceVisitor replace(selected, request);
            whole->accept(&replace);
            request = whole;
        }
        request->validate();
        return runOnEngine(gateway, [request](GEvaluator* evaluator) { return request->eval(evaluator); });
    }
    auto none = std::make_shared<Outcome>();
    none->finished = true;
    none->error = std::string(tag) + " is not offered for " + treeForm(selected);
    return none;
}

QuestionAnswerer::QuestionAnswerer(QString answerWord) : answer(std::move(answerWord))
{
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [this] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box || box->objectName() != QLatin1String("maximaQuestion") || !box->isVisible())
                continue;
            question = box->text();
            offered.clear();
            QAbstractButton* wanted = nullptr;
            for (QAbstractButton* button : box->buttons()) {
                offered << button->text().remove('&');
                if (offered.back() == answer)
                    wanted = button;
            }
            if (wanted)
                wanted->click();
        }
    });
    timer->start();
    timer_.reset(timer);
}

QuestionAnswerer::~QuestionAnswerer() = default;

namespace {

std::atomic<int> gStandInAbi{0};

int standInAbi()
{
    return gStandInAbi;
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
    MaximaConfinement::setAbiProbe(nullptr);
    MaximaOwnNetwork::setProbe(nullptr);
}

void OpenMaximaGateway::SetUp()
{
    if (!haveMaxima())
        GTEST_SKIP() << "maxima is not installed";
    usePrivateSettings();
    testsupport::useMaximaSettings();
    configure();
    ScriptNode::init();
    gateway_ = testsupport::makeMaximaGateway(QSize(400, 300));
    ASSERT_NE(gateway_, nullptr);
    ASSERT_TRUE(testsupport::openMaxima(gateway_, &view_, 120000));
}

void OpenMaximaGateway::TearDown()
{
    if (!gateway_)
        return;
    GGateway::setEngine(QStringLiteral("None"));
    gateway_ = nullptr;
    ScriptNode::shutDown();
}

Outcome OpenMaximaGateway::compute(ScriptNode* tree, int milliseconds)
{
    std::shared_ptr<Outcome> outcome = computeOnEngine(gateway_, tree);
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
    if (auto* function = dynamic_cast<ScriptFunctionObject*>(tree))
        if (auto* head = dynamic_cast<ScriptSymbolObject*>(function->getHead()))
            head->markRulesOwn();
    return tree;
}

} // namespace maximatest
