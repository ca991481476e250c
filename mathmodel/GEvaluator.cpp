// The evaluator declared beside the expression trees: the one-permit hand-over
// with the GUI thread, and the worker's slot that runs the calculation layer's
// evaluation of one calculation.
#include "mathmodel/GEvaluator.h"

#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptNode.h"

#include <QSemaphore>

#include <atomic>

namespace {
std::atomic<GEvaluator::Runner> gRunner{nullptr};
} // namespace

void GEvaluator::setRunner(Runner runner)
{
    gRunner = runner;
}

GEvaluator::GEvaluator(QSemaphore* semaphore, QObject* parent) : QObject(parent), semaphore_(semaphore) {}

GEvaluator::~GEvaluator() = default;

ScriptNode* GEvaluator::doQuery(ScriptQueryObject* query)
{
    return awaitResponse([this, query] { emit hasQuery(query); });
}

ScriptNode* GEvaluator::doVerify(ScriptVerify* verify)
{
    ScriptNode* answer = awaitResponse([this, verify] { emit hasVerify(verify); });
    return answer == ScriptAtom::trueNode ? ScriptAtom::trueNode : ScriptAtom::falseNode;
}

void GEvaluator::cancel()
{
    canceled_ = true;
    if (semaphore_)
        semaphore_->release();
}

ScriptNode* GEvaluator::awaitResponse(const std::function<void()>& emitRequest)
{
    if (canceled_ || !semaphore_)
        return ScriptAtom::undefinedNode;
    response_ = nullptr;
    emitRequest();
    // Always exactly one acquire: testing the response first would race with
    // the GUI thread's write and leave its permit behind for the next request.
    semaphore_->acquire();
    if (canceled_ || !response_)
        return ScriptAtom::undefinedNode;
    return response_;
}

bool GEvaluator::pause(int milliseconds)
{
    if (canceled_)
        return false;
    if (!semaphore_)
        return true;
    // A permit can only be the cancel's: no request is pending while we wait.
    return !semaphore_->tryAcquire(1, milliseconds) && !canceled_;
}

void GEvaluator::doEvaluation(MathCalculation* calc)
{
    if (Runner run = gRunner.load())
        run(*this, calc);
    emit evaluationDone(calc);
}
