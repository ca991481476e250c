// The engine of the edit runs: a gateway whose evaluator runs on a thread of
// its own, as a real engine's does, with four rules that match any selection
// and place their answer each way a rule can. Each computation answers what
// the run planned for it when it was posted, and only once the run lets it
// go: at once, or at a later step.
#pragma once

#include "calculation/GGateway.h"

#include <QSemaphore>

#include <deque>
#include <mutex>

class GEvaluator;

namespace editrun {

// The answers, as one-line expressions, by index.
int answerCount();
const char* answerText(int answer);

class RunEngine final : public GGateway {
public:
    // A new engine, made the current gateway; closed.
    static RunEngine* install();

    // False when its rules do not load.
    bool open(TView* view) override;
    void close() override;
    QString engineName() const override { return QStringLiteral("Edit run"); }

    // GUI thread: the answer of the next calculation posted, an index of the
    // answers or -1 for an error; and its withdrawal when nothing was posted.
    void plan(int answer);
    void unplan();
    // GUI thread: so many of the held calculations may answer, oldest first.
    void letGo(int count) { go_.release(count); }

    // Worker thread: the planned answer of the calculation begun, and the wait
    // until it may answer; false when the engine stops meanwhile.
    int takePlan();
    bool waitForGo(const GEvaluator& evaluator);

protected:
    GEvaluator* makeEvaluator(QSemaphore* semaphore) override;

private:
    RunEngine() = default;

    std::mutex mutex_;
    std::deque<int> plans_;
    QSemaphore go_;
};

} // namespace editrun
