// Engine selection by registered name, the worker thread's start and stop,
// the GUI thread's answers to the worker's blocking requests, and the
// delivery of finished calculations.
#include "calculation/GGateway.h"

#include "calculation/GRuleSet.h"
#include "calculation/MathCalculation.h"
#include "calculation/RangeFilter.h"
#include "document/ETextRange.h"
#include "mathmodel/GEvaluator.h"
#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptNameRegistry.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptQueryObject.h"
#include "mathmodel/ScriptString.h"
#include "mathmodel/ScriptVerify.h"
#include "parsers/PLineParser.h"

#include "framework/TView.h"

#include <QCoreApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QThread>

#include <map>

GGateway* GGateway::instance_ = nullptr;
quint64 GGateway::lastSession_ = 0;

namespace {
std::map<QString, GGateway::Maker>& engineMakers()
{
    static std::map<QString, GGateway::Maker> makers;
    return makers;
}

std::function<void(GGateway::Outcome)>& outcomeObserver()
{
    static std::function<void(GGateway::Outcome)> observer;
    return observer;
}

void tellOutcome(GGateway::Outcome outcome = GGateway::Outcome::Calculation)
{
    if (outcomeObserver())
        outcomeObserver()(outcome);
}

// The prompt of a query or question, when it is text.
ScriptString* promptText(ScriptNode* prompt)
{
    return dynamic_cast<ScriptString*>(prompt);
}
} // namespace

GGateway::GGateway() : QObject(nullptr), semaphore_(0), session_(++lastSession_) {}

GGateway::~GGateway()
{
    // A back-end that did not stop its worker: the thread must not outlive us.
    stopEvaluator();
}

void GGateway::setEngine(const QString& name)
{
    if (instance_ && instance_->engineName() == name)
        return;
    setInstance(nullptr);
    auto found = engineMakers().find(name);
    if (found != engineMakers().end() && found->second)
        setInstance(found->second());
}

void GGateway::setOutcomeObserver(std::function<void(Outcome)> observer)
{
    outcomeObserver() = std::move(observer);
}

void GGateway::tellPlotOutcome()
{
    tellOutcome(Outcome::Plot);
}

void GGateway::registerEngine(const QString& name, Maker maker)
{
    if (maker)
        engineMakers()[name] = std::move(maker);
    else
        engineMakers().erase(name);
}

bool GGateway::hasEngine(const QString& name)
{
    return engineMakers().count(name) > 0;
}

void GGateway::setInstance(GGateway* gateway)
{
    if (gateway == instance_)
        return;
    if (instance_) {
        GGateway* old = instance_;
        instance_ = nullptr;
        if (old->isOpen())
            old->close();
        delete old;
    }
    instance_ = gateway;
    // A range settled in an equation asks the engine's side for its filter.
    if (gateway)
        ETextRange::setFilterMaker(&RangeFilter::make);
}

void GGateway::doOptionsDialog(QWidget*) {}

std::vector<std::string> GGateway::boundAround(ScriptNode*, ScriptNode*) const
{
    return {};
}

void GGateway::refusePlot(ScriptList* expressions)
{
    if (expressions && ScriptNode::isActive())
        expressions->free();
    if (widget_)
        widget_->setStatusMessage(tr("Plotting is not available with this engine"));
}

void GGateway::do2dPlot(GPlotTarget*, E2dPlotSettings*, ScriptList* expressions)
{
    refusePlot(expressions);
}

void GGateway::do3dPlot(GPlotTarget*, E3dPlotSettings*, ScriptList* expressions)
{
    refusePlot(expressions);
}

void GGateway::forgetPlotter(GPlotTarget*) {}

GEvaluator* GGateway::makeEvaluator(QSemaphore*)
{
    return nullptr;
}

void GGateway::connectEvaluator(GEvaluator*) {}

void GGateway::setPlotSize(int width, int height)
{
    plotWidth_ = width;
    plotHeight_ = height;
}

void GGateway::startEvaluator()
{
    if (evaluator_)
        return;
    GEvaluator* evaluator = makeEvaluator(&semaphore_);
    if (!evaluator)
        return;
    auto* thread = new QThread();
    evaluator->moveToThread(thread);
    connect(this, &GGateway::doEvaluation, evaluator, &GEvaluator::doEvaluation);
    connect(evaluator, &GEvaluator::evaluationDone, this, &GGateway::evaluationDone);
    connect(evaluator, &GEvaluator::hasQuery, this, &GGateway::doQuery);
    connect(evaluator, &GEvaluator::hasVerify, this, &GGateway::doVerify);
    connectEvaluator(evaluator);
    evaluatorThread_ = thread;
    evaluator_ = evaluator;
    thread->start(QThread::InheritPriority);
}

void GGateway::stopEvaluator()
{
    session_ = ++lastSession_;
    emit engineEnded();
    if (!evaluator_)
        return;
    GEvaluator* evaluator = evaluator_;
    QThread* thread = evaluatorThread_;
    evaluator_ = nullptr;
    evaluatorThread_ = nullptr;
    // Wake a request that waits for an answer that will never come, then let
    // the running evaluation finish (every later request answers at once).
    evaluator->cancel();
    thread->quit();
    thread->wait();
    // The thread has ended: the evaluator is touched by no one else now, and
    // deleting it drops the calculations still queued to it.
    delete evaluator;
    delete thread;
    // Permits released for answers nobody took any more.
    while (semaphore_.tryAcquire())
        ;
    // Finished calculations whose hand-back is still queued arrive now, so
    // that they show before the arena goes with the engine.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    std::set<MathCalculation*> unanswered;
    unanswered.swap(pending_);
    for (MathCalculation* calc : unanswered) {
        calc->cancel();
        delete calc;
        tellOutcome();
    }
}

void GGateway::releaseEngine()
{
    stopEvaluator();
    GRuleSet::shutDown();
    ScriptNameRegistry::shutDown();
    ScriptNode::shutDown();
}

void GGateway::postEvaluation(MathCalculation* calc)
{
    if (!calc)
        return;
    if (!evaluator_) {
        calc->setCalculationError(tr("No engine is running"));
        calc->postResult();
        delete calc;
        tellOutcome();
        return;
    }
    pending_.insert(calc);
    emit doEvaluation(calc);
}

ScriptNode* GGateway::parseTextLine(const QString& text)
{
    PLineParser parser(text.toUtf8().toStdString());
    return parser.doParse();
}

void GGateway::answer(GEvaluator* asker, ScriptNode* response)
{
    if (!asker || asker != evaluator_)
        return;
    asker->setResponse(response);
    semaphore_.release();
}

void GGateway::doQuery(ScriptQueryObject* query)
{
    QPointer<GEvaluator> asker = evaluator_;
    ScriptNode* response = ScriptAtom::undefinedNode;
    if (ScriptString* prompt = query ? promptText(query->getPrompt()) : nullptr) {
        QInputDialog dialog(widget_ ? widget_->dialogParent() : nullptr);
        dialog.setWindowTitle(tr("Enter Expression"));
        dialog.setLabelText(QString::fromStdString(prompt->text()));
        dialog.resize(400, 100);
        // An answer to an engine that has ended goes nowhere: do not keep asking.
        connect(this, &GGateway::engineEnded, &dialog, &QDialog::reject);
        const bool accepted = dialog.exec() == QDialog::Accepted;
        // The engine may have been closed while the dialog was open: the
        // query's nodes are gone with its arena.
        if (!asker || asker != evaluator_)
            return;
        if (accepted) {
            const QString text = dialog.textValue();
            if (!text.isEmpty())
                response = parseTextLine(text);
            else if (query->getDefault())
                response = query->getDefault()->clone();
        }
    }
    answer(asker.data(), response);
}

void GGateway::doVerify(ScriptVerify* verify)
{
    QPointer<GEvaluator> asker = evaluator_;
    ScriptNode* response = ScriptAtom::falseNode;
    if (ScriptString* prompt = verify ? promptText(verify->getPrompt()) : nullptr) {
        QMessageBox box(QMessageBox::Question, tr("Question"), QString::fromStdString(prompt->text()),
                        QMessageBox::Yes | QMessageBox::No, widget_ ? widget_->dialogParent() : nullptr);
        connect(this, &GGateway::engineEnded, &box, &QDialog::reject);
        const int button = box.exec();
        if (!asker || asker != evaluator_)
            return;
        if (button == QMessageBox::Yes)
            response = ScriptAtom::trueNode;
    }
    answer(asker.data(), response);
}

void GGateway::reportFailure(const QString& message)
{
    reportFailureIn(widget_, message);
}

void GGateway::reportFailureIn(TView* view, const QString& message)
{
    if (!view)
        return;
    view->setStatusMessage(message);
    // When the engine itself ended, its own message says why, once: the
    // calculations it took with it add no box of their own, and a box that
    // came just before the engine's end was noticed gives way to that message.
    if (instance_ && !instance_->isOpen())
        return;
    auto* box = new QMessageBox(QMessageBox::Warning, tr("Calculation"), message, QMessageBox::Ok,
                                view->dialogParent());
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("calculationMessage"));
    if (instance_)
        connect(instance_, &GGateway::engineLost, box, &QWidget::close);
    box->open();
}

void GGateway::evaluationDone(MathCalculation* result)
{
    if (!result)
        return;
    pending_.erase(result);
    result->postResult();
    delete result;
    tellOutcome();
}
