// A stand-in engine for the calculation tests: a gateway whose evaluator runs
// on a real worker thread and answers each computation from a table of
// handlers keyed by the computation's head name, synchronously. It can be
// made slow (it then waits, cancellably, before answering), held until the
// test lets each answer go, and can throw.
#pragma once

#include "calculation/GGateway.h"
#include "mathmodel/GEvaluator.h"
#include "mathmodel/ScriptFunctionObject.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptSymbolObject.h"
#include "tests/support/WaitFor.h"

#include <QSemaphore>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace faketest {

// The calculation tests wait as every other test does.
using testsupport::waitFor;

// What the fake answers: a handler per head name of the computed function
// application; any other computation comes back unchanged.
struct AnswerTable {
    std::map<std::string, std::function<ScriptNode*(ScriptNode*)>> handlers;
    int delayMs = 0;
    // When set, each computation waits for a permit of it before it answers.
    std::shared_ptr<QSemaphore> gate;
    // A wait cut short by the engine's stop ends in the error Maxima's
    // evaluator throws for a cancelled request, instead of handing the
    // computation back.
    bool stopThrows = false;
};

class FakeEngineEvaluator : public GEvaluator {
public:
    FakeEngineEvaluator(QSemaphore* semaphore, const AnswerTable* table, std::vector<std::string>* log,
                        std::mutex* logMutex)
        : GEvaluator(semaphore), table_(table), log_(log), logMutex_(logMutex)
    {}

    ScriptNode* doComputation(ScriptNode* expression) override
    {
        std::string head = headName(expression);
        {
            std::lock_guard<std::mutex> guard(*logMutex_);
            log_->push_back(head);
        }
        if (table_->delayMs > 0 && !pause(table_->delayMs))
            return stopped(expression);
        // Polled, so that a stopping engine never waits on the test.
        if (table_->gate)
            while (!table_->gate->tryAcquire(1, 10))
                if (isCanceled())
                    return stopped(expression);
        auto found = table_->handlers.find(head);
        if (found == table_->handlers.end())
            return expression;
        return found->second(expression);
    }

    static std::string headName(ScriptNode* expression)
    {
        if (auto* function = dynamic_cast<ScriptFunctionObject*>(expression))
            if (auto* symbol = dynamic_cast<ScriptSymbolObject*>(function->getHead()))
                return symbol->text();
        return std::string();
    }

private:
    ScriptNode* stopped(ScriptNode* expression) const
    {
        if (table_->stopThrows)
            throw std::runtime_error("The engine was stopped.");
        return expression;
    }

    const AnswerTable* table_;
    std::vector<std::string>* log_;
    std::mutex* logMutex_;
};

class FakeGateway : public GGateway {
public:
    explicit FakeGateway(const QString& name = QStringLiteral("Fake")) : name_(name) {}
    ~FakeGateway() override
    {
        // Stop before our members go: the worker reads the table.
        stopEvaluator();
    }

    bool open(TView* view) override
    {
        setWidget(view);
        startEvaluator();
        setOpened(true);
        ++opens;
        return true;
    }
    void close() override
    {
        setOpened(false);
        ++closes;
        stopEvaluator();
    }
    QString engineName() const override { return name_; }

    // The engine ends by itself, as a crashed engine does: the gateway closes
    // and says so, and the running calculation is left to fail on its own.
    void loseEngine(const QString& message)
    {
        setOpened(false);
        emit engineLost(message);
    }

    // Lets a test make its gateway current.
    static void install(FakeGateway* gateway) { setInstance(gateway); }

    std::vector<std::string> computations()
    {
        std::lock_guard<std::mutex> guard(logMutex_);
        return log_;
    }

    AnswerTable table;
    int opens = 0;
    int closes = 0;

protected:
    GEvaluator* makeEvaluator(QSemaphore* semaphore) override
    {
        return new FakeEngineEvaluator(semaphore, &table, &log_, &logMutex_);
    }

private:
    QString name_;
    std::vector<std::string> log_;
    std::mutex logMutex_;
};

} // namespace faketest
