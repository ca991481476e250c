// The worker side of an open engine: one evaluator lives in the engine's own
// thread and evaluates posted calculations there, one at a time. Expression
// trees reach the engine through it: a computation, a query to the user or a
// yes/no question blocks the worker until the GUI thread has answered.
// Without a gateway behind it (tests, declarations) it is a plain evaluator.
// Trees see only the three requests; the calculation core implements the
// rest (calculation/GEvaluator.cpp) and the back-ends derive from it.
#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>

class MathCalculation;
class QSemaphore;
class ScriptNode;
class ScriptQueryObject;
class ScriptVerify;

class GEvaluator : public QObject {
    Q_OBJECT

public:
    // The semaphore is the gateway's; null for an evaluator that no GUI
    // thread answers (its queries and questions then answer undefined/false).
    explicit GEvaluator(QSemaphore* semaphore = nullptr, QObject* parent = nullptr);
    ~GEvaluator() override;

    // Writes the already evaluated tree in the engine's language, waits for the
    // reply and answers it as a new tree.
    virtual ScriptNode* doComputation(ScriptNode* expression) = 0;
    // The user's answer to the query, as a tree; asked on the GUI thread.
    virtual ScriptNode* doQuery(ScriptQueryObject* query);
    // The true or the false atom, never null; asked on the GUI thread.
    virtual ScriptNode* doVerify(ScriptVerify* verify);

    // GUI thread: stores the answer to the pending request, just before the
    // one permit of that answer is released.
    void setResponse(ScriptNode* response) { response_ = response; }

    // Any thread: ends the waiting of a blocked request and makes every later
    // request answer at once, so that the thread can be stopped. Releases one
    // permit; the gateway drains what is left once the thread has ended.
    void cancel();
    bool isCanceled() const { return canceled_; }

    // What evaluating one calculation means belongs to the calculation layer,
    // which installs it whenever it makes a calculation; the worker's slot
    // runs it and hands the calculation back.
    using Runner = void (*)(GEvaluator& evaluator, MathCalculation* calc);
    static void setRunner(Runner runner);

signals:
    void hasQuery(ScriptQueryObject* query);
    void hasVerify(ScriptVerify* verify);
    void evaluationDone(MathCalculation* calc);

public slots:
    // Worker thread: evaluates one calculation and hands it back. Whatever the
    // evaluation throws becomes the calculation's error text.
    void doEvaluation(MathCalculation* toEvaluate);

protected:
    // The hand-over of one blocking request: the response is cleared, the
    // request emitted (a queued signal) and exactly one permit taken, so every
    // request consumes the permit of its own answer and no other. Answers the
    // undefined atom when the evaluator is cancelled meanwhile or has no
    // semaphore.
    ScriptNode* awaitResponse(const std::function<void()>& emitRequest);
    // Waits up to the time given; false when cancelled before it ran out. For
    // engines that poll, and for slow test engines.
    bool pause(int milliseconds);

    QSemaphore* semaphore_;

private:
    // Written by the GUI thread before its release, read by the worker after
    // its acquire: the semaphore orders the two.
    ScriptNode* response_ = nullptr;
    std::atomic<bool> canceled_{false};
};
