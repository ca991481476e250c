// The rules, the answers and the evaluator of the edit runs' engine. The
// answers grow fractions, roots and exponents where they land; an error takes
// the road of a refused request.
#include "EditRunEngine.h"

#include "calculation/GRuleFile.h"
#include "calculation/GRuleSet.h"
#include "mathmodel/GEvaluator.h"
#include "mathmodel/ScriptNode.h"

#include <stdexcept>

namespace editrun {

namespace {

// In a new paragraph below, swapped into the equation below, in place of the
// equation, or nowhere.
const char* const kRules = R"(
eval(X, compute(function["answer", X]), "Answer below", new)
eval(X, compute(function["answer", X]), "Answer swapped in below", swap)
eval(X, compute(function["answer", X]), "Answer in place", replace)
eval(X, compute(function["answer", X]), "Answer not shown", none)
)";

const char* const kAnswers[] = {"(x^2+1)/(2*y)", "sqrt(z)+3", "a/(b+c/d)", "x^3-2*x", "q"};

class RunEvaluator final : public GEvaluator {
public:
    RunEvaluator(QSemaphore* semaphore, RunEngine* engine) : GEvaluator(semaphore), engine_(engine) {}

    ScriptNode* doComputation(ScriptNode* expression) override
    {
        const int answer = engine_->takePlan();
        if (!engine_->waitForGo(*this))
            return expression;
        if (answer < 0 || answer >= answerCount())
            throw std::runtime_error("the engine refused the request");
        return GGateway::parseTextLine(QString::fromUtf8(kAnswers[answer]));
    }

private:
    RunEngine* engine_;
};

} // namespace

int answerCount()
{
    return int(sizeof(kAnswers) / sizeof(kAnswers[0]));
}

const char* answerText(int answer)
{
    return answer >= 0 && answer < answerCount() ? kAnswers[answer] : "an error";
}

RunEngine* RunEngine::install()
{
    auto* engine = new RunEngine;
    setInstance(engine);
    return engine;
}

bool RunEngine::open(TView* view)
{
    ScriptNode::init();
    GRuleSet::getInstance()->clearAll();
    QString message;
    if (!GRuleFile::loadText(kRules, QStringLiteral("edit-run.kxs"), GRuleSet::getInstance(), &message))
        return false;
    setWidget(view);
    startEvaluator();
    setOpened(true);
    return true;
}

void RunEngine::close()
{
    setOpened(false);
    stopEvaluator();
    releaseEngine();
}

void RunEngine::plan(int answer)
{
    std::lock_guard<std::mutex> guard(mutex_);
    plans_.push_back(answer);
}

void RunEngine::unplan()
{
    std::lock_guard<std::mutex> guard(mutex_);
    if (!plans_.empty())
        plans_.pop_back();
}

int RunEngine::takePlan()
{
    std::lock_guard<std::mutex> guard(mutex_);
    if (plans_.empty())
        return 0;
    const int answer = plans_.front();
    plans_.pop_front();
    return answer;
}

bool RunEngine::waitForGo(const GEvaluator& evaluator)
{
    // The wait is cut short by polling: a stopping engine cancels its
    // evaluator, which then must not hang on an answer the run never lets go.
    while (!go_.tryAcquire(1, 20))
        if (evaluator.isCanceled())
            return false;
    return true;
}

GEvaluator* RunEngine::makeEvaluator(QSemaphore* semaphore)
{
    return new RunEvaluator(semaphore, this);
}

} // namespace editrun
