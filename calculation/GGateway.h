// The one place through which the editor talks to a computer-algebra engine.
// Exactly one gateway exists at a time, chosen by engine name from the makers
// the back-ends register at start-up. An open engine owns one worker thread
// whose evaluator evaluates the posted calculations; the GUI thread and the
// worker meet only through queued signals and the semaphore of that thread.
#pragma once

#include <QObject>
#include <QSemaphore>
#include <QString>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class GPlotTarget;
struct E2dPlotSettings;
struct E3dPlotSettings;
class GEvaluator;
class MathCalculation;
class TView;
class QWidget;
class ScriptList;
class ScriptNode;
class ScriptQueryObject;
class ScriptVerify;

class GGateway : public QObject {
    Q_OBJECT

public:
    ~GGateway() override;

    static GGateway* getInstance() { return instance_; }
    // Nothing when the current engine already has this name; otherwise the
    // current gateway is closed (when open) and deleted, and the gateway of the
    // engine registered under the name is made, closed. An unknown name (and
    // "None") leaves no gateway.
    static void setEngine(const QString& name);
    using Maker = std::function<GGateway*()>;
    // A back-end makes its gateway known under its engine name; null removes it.
    static void registerEngine(const QString& name, Maker maker);
    static bool hasEngine(const QString& name);

    virtual bool open(TView* view) = 0;
    // Clears the open flag first, then shuts the engine down; the back-ends
    // end with releaseEngine() once the engine has gone.
    virtual void close() = 0;
    virtual QString engineName() const = 0;
    virtual bool isOpen() const { return opened_; }
    // Opened and still on its way to open (an engine that starts slowly);
    // it can be stopped but takes no calculations yet.
    virtual bool isStarting() const { return false; }
    // The back-end's modal options dialog; nothing by default.
    virtual void doOptionsDialog(QWidget* parent);
    // The names the constructs around the selected part of a tree bind there
    // (the index of an enclosing sum), which a request made from that part
    // keeps bound; none by default.
    virtual std::vector<std::string> boundAround(ScriptNode* whole, ScriptNode* selected) const;
    // Takes over the kept expression list. Engines without plotting release it
    // and tell the user that plots are not available. The plot is told the
    // outcome later, on the GUI thread (GPlotTarget).
    virtual void do2dPlot(GPlotTarget* plotter, E2dPlotSettings* settings, ScriptList* expressions);
    virtual void do3dPlot(GPlotTarget* plotter, E3dPlotSettings* settings, ScriptList* expressions);
    // The plot is going: a pending request of it must not reach it any more.
    virtual void forgetPlotter(GPlotTarget* plotter);
    // Starts the worker thread with the back-end's evaluator (makeEvaluator);
    // nothing when one runs already or the back-end makes none.
    virtual void startEvaluator();
    // Ends the worker thread: a blocked request is cancelled, the thread is
    // joined, the calculations it finished are delivered and those it never
    // started are cancelled. Never hangs on an engine that does not answer,
    // nor on a wait of the thread's that no stop cuts short (EngineWait): the
    // thread is then let go, its calculations read "Canceled" at once, and
    // what it may still touch (its evaluator and semaphore, the calculations
    // it was handed) is kept until it has ended, on the GUI thread's next
    // turn of the event loop after that.
    void stopEvaluator();
    // True while the thread of an engine that was stopped so still runs; no
    // engine is opened meanwhile (its start would prepare the rule set and
    // the arena that thread may still touch).
    static bool engineEnding();
    // Runs then on the GUI thread once no such thread runs any more (at once
    // where none does): what the user asked for meanwhile, a start of the
    // engine, is done as soon as it can be. One waits at a time: a later
    // call takes the place of an earlier one's, and null drops it.
    static void whenNoEngineEnds(std::function<void()> then);

    // Hands the calculation to the worker. With no worker running the
    // calculation cannot be evaluated: its placeholder shows why at once.
    void postEvaluation(MathCalculation* calc);

    // One line of typed math (UTF-8) as a tree; unreadable text gives the
    // error symbol, never a literal of the text.
    static ScriptNode* parseTextLine(const QString& text);

    TView* getWidget() const { return widget_; }
    void setWidget(TView* view) { widget_ = view; }
    // Tells the user of a calculation that failed (a refused request, an
    // engine error), whose placeholder the document no longer shows or never
    // showed (a definition): on the status line and in a message that does
    // not wait for an answer, over the engine's current view or the given one.
    void reportFailure(const QString& message);
    static void reportFailureIn(TView* view, const QString& message);
    int plotWidth() const { return plotWidth_; }
    int plotHeight() const { return plotHeight_; }
    void setPlotSize(int width, int height);
    GEvaluator* getEvaluator() const { return evaluator_; }
    // Calculations posted and not yet handed back.
    int pendingCalculations() const { return static_cast<int>(pending_.size()); }
    // Changes whenever the engine ends, however it ends, and differs between
    // gateways: a request begun under another value belongs to an engine that
    // is gone, and so do its rules and the expressions it was handed (the
    // arena went with that engine).
    quint64 engineSession() const { return session_; }
    // The current gateway's session, 0 without one.
    static quint64 currentSession() { return instance_ ? instance_->session_ : 0; }
    // Told on the GUI thread each time a calculation's outcome (its answer,
    // failure or cancellation) has been handed to the document, and each
    // time an engine's answer to a plot (its picture, failure or a range it
    // refused) has reached the plot; null for no one. The end-to-end
    // scripts' probe waits on it.
    enum class Outcome { Calculation, Plot };
    static void setOutcomeObserver(std::function<void(Outcome)> observer);
    // For the plots, which take their answers themselves.
    static void tellPlotOutcome();

signals:
    void doEvaluation(MathCalculation* toEvaluate);
    // The engine has finished starting and takes calculations.
    void engineReady();
    // The engine ended without being stopped (it could not start, crashed or
    // lost its connection); the gateway has closed itself already.
    void engineLost(const QString& message);
    // The engine has ended (stopped, lost or its gateway replaced): whatever
    // still asks the user on its behalf (a query, a question) is withdrawn.
    void engineEnded();

public slots:
    void doQuery(ScriptQueryObject* query);
    void doVerify(ScriptVerify* verify);
    void evaluationDone(MathCalculation* result);

protected:
    GGateway();
    // Makes the gateway current, owned from now on; the one it replaces is
    // closed and deleted first. Null leaves no gateway.
    static void setInstance(GGateway* gateway);

    // The back-end's evaluator for a new worker thread, made with a null
    // parent and that thread's semaphore; null when the back-end has none.
    virtual GEvaluator* makeEvaluator(QSemaphore* semaphore);
    // The back-end's own connections between the two, made before the thread
    // starts.
    virtual void connectEvaluator(GEvaluator* evaluator);

    void setOpened(bool opened) { opened_ = opened; }
    // GUI thread: answers the asker's pending blocking request. An answer for
    // an evaluator that has been stopped meanwhile (a dialog still open while
    // the engine closed) is dropped.
    void answer(GEvaluator* asker, ScriptNode* response);
    // What every back-end does once its engine has gone: the worker stops, the
    // rule set, the name registry and the node arena are shut down, once the
    // worker has ended where it was let go.
    void releaseEngine();

    // Plot hooks of engines that cannot plot use this.
    void refusePlot(ScriptList* expressions);

private:
    class EngineThread;
    class EndingEngine;
    // Ends the worker thread as stopEvaluator says; true where it was let go.
    bool endEvaluator();

    // The worker thread's own: a blocking request's hand-over with the GUI
    // thread.
    std::unique_ptr<QSemaphore> semaphore_;
    EngineThread* evaluatorThread_ = nullptr;
    GEvaluator* evaluator_ = nullptr;
    TView* widget_ = nullptr;
    int plotWidth_ = 0;
    int plotHeight_ = 0;
    bool opened_ = false;
    quint64 session_;
    // Every calculation between postEvaluation and evaluationDone, so that a
    // stopped worker's unanswered ones are cancelled and deleted, not lost.
    std::set<MathCalculation*> pending_;

    static GGateway* instance_;
    static quint64 lastSession_;
};
