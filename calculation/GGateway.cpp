// Engine selection by registered name, the worker thread's start and stop,
// the GUI thread's answers to the worker's blocking requests, and the
// delivery of finished calculations.
#include "calculation/GGateway.h"

#include "calculation/EngineWait.h"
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
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QWaitCondition>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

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

// The worker thread: it tells the GUI thread when it has ended, its
// back-end's last acts on it (connected to finished) included, and when it
// waits on what no stop cuts short.
class GGateway::EngineThread : public QThread, public EngineWait::Watcher {
public:
    void waitBegins() override
    {
        QMutexLocker lock(&mutex_);
        ++waits_;
        changed_.wakeAll();
    }
    void waitEnds() override
    {
        QMutexLocker lock(&mutex_);
        --waits_;
    }
    // On this thread, after the back-end's last acts.
    void markEnded()
    {
        QMutexLocker lock(&mutex_);
        ended_ = true;
        changed_.wakeAll();
    }
    // GUI thread: waits until the thread has ended, true, or waits on what
    // no stop cuts short, false.
    bool endsOrWaits()
    {
        QMutexLocker lock(&mutex_);
        while (!ended_ && waits_ == 0)
            changed_.wait(&mutex_);
        return ended_;
    }

protected:
    void run() override
    {
        EngineWait::watchThisThread(this);
        exec();
    }

private:
    QMutex mutex_;
    QWaitCondition changed_;
    int waits_ = 0;
    bool ended_ = false;
};

// A worker thread let go while it waited on what no stop cuts short: what it
// may still touch once the wait is over is kept until it has ended, then
// deleted on the GUI thread. Once the last such thread has ended, the rule
// set, the name registry and the node arena of an engine released meanwhile
// are shut down, which that thread's calculation used.
class GGateway::EndingEngine : public QObject {
public:
    EndingEngine(EngineThread* thread, GEvaluator* evaluator, std::unique_ptr<QSemaphore> semaphore,
                 std::set<MathCalculation*> calculations)
        : thread_(thread), evaluator_(evaluator), semaphore_(std::move(semaphore)),
          calculations_(std::move(calculations))
    {
        all().push_back(this);
        connect(thread_, &QThread::finished, this, &EndingEngine::finish, Qt::QueuedConnection);
        if (thread_->isFinished())
            QMetaObject::invokeMethod(this, &EndingEngine::finish, Qt::QueuedConnection);
    }

    static bool any() { return !all().empty(); }
    // The engine's state waits for the ending threads.
    static void releaseStateAtEnd() { releasesState() = true; }
    // What waits for the last of them to end.
    static std::function<void()>& then()
    {
        static std::function<void()> waiting;
        return waiting;
    }

private:
    static std::vector<EndingEngine*>& all()
    {
        static std::vector<EndingEngine*> ending;
        return ending;
    }
    static bool& releasesState()
    {
        static bool releases = false;
        return releases;
    }

    void finish()
    {
        if (!thread_)
            return;
        thread_->wait();
        delete evaluator_;
        delete thread_;
        thread_ = nullptr;
        semaphore_.reset();
        for (MathCalculation* calc : calculations_)
            delete calc;
        all().erase(std::remove(all().begin(), all().end(), this), all().end());
        if (all().empty() && releasesState()) {
            releasesState() = false;
            GRuleSet::shutDown();
            ScriptNameRegistry::shutDown();
            ScriptNode::shutDown();
        }
        // On the next turn of the loop, out of this one's way: a start makes
        // threads, and may find another engine ending by then.
        if (all().empty() && then())
            QMetaObject::invokeMethod(QCoreApplication::instance(), std::exchange(then(), nullptr),
                                      Qt::QueuedConnection);
        deleteLater();
    }

    EngineThread* thread_;
    GEvaluator* evaluator_;
    std::unique_ptr<QSemaphore> semaphore_;
    std::set<MathCalculation*> calculations_;
};

GGateway::GGateway() : QObject(nullptr), session_(++lastSession_) {}

bool GGateway::engineEnding()
{
    return EndingEngine::any();
}

void GGateway::whenNoEngineEnds(std::function<void()> then)
{
    if (then && !EndingEngine::any()) {
        EndingEngine::then() = nullptr;
        then();
        return;
    }
    EndingEngine::then() = std::move(then);
}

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
    auto semaphore = std::make_unique<QSemaphore>(0);
    GEvaluator* evaluator = makeEvaluator(semaphore.get());
    if (!evaluator)
        return;
    auto* thread = new EngineThread();
    evaluator->moveToThread(thread);
    connect(this, &GGateway::doEvaluation, evaluator, &GEvaluator::doEvaluation);
    connect(evaluator, &GEvaluator::evaluationDone, this, &GGateway::evaluationDone);
    connect(evaluator, &GEvaluator::hasQuery, this, &GGateway::doQuery);
    connect(evaluator, &GEvaluator::hasVerify, this, &GGateway::doVerify);
    connectEvaluator(evaluator);
    // After the back-end's own last acts on the thread.
    connect(
        thread, &QThread::finished, thread, [thread] { thread->markEnded(); }, Qt::DirectConnection);
    semaphore_ = std::move(semaphore);
    evaluatorThread_ = thread;
    evaluator_ = evaluator;
    thread->start(QThread::InheritPriority);
}

void GGateway::stopEvaluator()
{
    endEvaluator();
}

bool GGateway::endEvaluator()
{
    session_ = ++lastSession_;
    emit engineEnded();
    if (!evaluator_)
        return false;
    GEvaluator* evaluator = evaluator_;
    EngineThread* thread = evaluatorThread_;
    evaluator_ = nullptr;
    evaluatorThread_ = nullptr;
    // Wake a request that waits for an answer that will never come, then let
    // the running evaluation finish (every later request answers at once).
    evaluator->cancel();
    thread->quit();
    if (!thread->endsOrWaits()) {
        // The thread waits on what no stop cuts short. Nothing of it reaches
        // this gateway any more, and what it handed back already finds no
        // calculation pending: each reads "Canceled" now, and goes with the
        // thread.
        disconnect(evaluator, nullptr, this, nullptr);
        disconnect(this, nullptr, evaluator, nullptr);
        std::set<MathCalculation*> unanswered;
        unanswered.swap(pending_);
        for (MathCalculation* calc : unanswered) {
            calc->withdraw();
            tellOutcome();
        }
        new EndingEngine(thread, evaluator, std::move(semaphore_), std::move(unanswered));
        return true;
    }
    thread->wait();
    // The thread has ended: the evaluator is touched by no one else now, and
    // deleting it drops the calculations still queued to it.
    delete evaluator;
    delete thread;
    // Permits released for answers nobody took any more.
    semaphore_.reset();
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
    return false;
}

void GGateway::releaseEngine()
{
    if (endEvaluator()) {
        EndingEngine::releaseStateAtEnd();
        return;
    }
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
    semaphore_->release();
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
    // One handed back by a thread that was let go as it stopped is that
    // thread's to delete.
    if (!result || pending_.erase(result) == 0)
        return;
    result->postResult();
    delete result;
    tellOutcome();
}
