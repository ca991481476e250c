// A stand-in engine for the calculation tests: a gateway whose evaluator runs
// on a real worker thread and answers each computation from a table of
// handlers keyed by the computation's head name, synchronously. It can be
// made slow (it then waits, cancellably, before answering), held until the
// test lets each answer go, and can throw. Another holds every computation
// in a wait no stop cuts short until the test lets it go.
#pragma once

#include "calculation/EngineWait.h"
#include "calculation/GGateway.h"
#include "mathmodel/GEvaluator.h"
#include "mathmodel/ScriptFunctionObject.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptSymbolObject.h"
#include "tests/support/ProcessEnds.h"
#include "tests/support/WaitFor.h"

#include <QSemaphore>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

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

// What holds an engine's thread in a wait that no stop cuts short, as a
// process the kernel holds holds a cleanup that waits for its end: a pipe of
// the test's, read until the test writes to it.
struct Hold {
    Hold()
    {
        if (::pipe(ends) != 0)
            ends[0] = ends[1] = -1;
    }
    ~Hold()
    {
        for (int end : ends)
            if (end >= 0)
                ::close(end);
    }
    void release()
    {
        if (released.exchange(true))
            return;
        const char byte = 0;
        while (::write(ends[1], &byte, 1) < 0 && errno == EINTR) {}
    }
    // Runs the stop and tells whether it answered while the hold still held
    // the engine's thread. The hold goes only once the stop has answered; a
    // stop that waits for the thread would wait for ever, so a net lets it
    // go long after.
    bool answersWhileHeld(const std::function<void()>& stop)
    {
        std::promise<void> answered;
        std::future<void> asked = answered.get_future();
        std::thread net([&] {
            if (asked.wait_for(std::chrono::milliseconds(testsupport::kEndSafetyMs))
                == std::future_status::timeout)
                release();
        });
        stop();
        const bool held = !released;
        answered.set_value();
        net.join();
        return held;
    }
    int ends[2] = {-1, -1};
    std::atomic<bool> waiting{false};
    std::atomic<bool> released{false};
};

// Each computation waits on the hold, marked as a wait no stop cuts short,
// and touches nothing of the gateway's; a stopped engine's computation then
// ends in the error Maxima's evaluator throws for a cancelled request.
class HeldEvaluator : public GEvaluator {
public:
    HeldEvaluator(QSemaphore* semaphore, std::shared_ptr<Hold> hold)
        : GEvaluator(semaphore), hold_(std::move(hold))
    {}
    ScriptNode* doComputation(ScriptNode* expression) override
    {
        {
            EngineWait wait;
            hold_->waiting = true;
            char byte = 0;
            while (::read(hold_->ends[0], &byte, 1) < 0 && errno == EINTR) {}
        }
        if (isCanceled())
            throw std::runtime_error("The engine was stopped.");
        return expression;
    }

private:
    std::shared_ptr<Hold> hold_;
};

class HeldGateway : public FakeGateway {
public:
    explicit HeldGateway(std::shared_ptr<Hold> hold) : hold_(std::move(hold)) {}

protected:
    GEvaluator* makeEvaluator(QSemaphore* semaphore) override { return new HeldEvaluator(semaphore, hold_); }

private:
    std::shared_ptr<Hold> hold_;
};

} // namespace faketest
