// The evaluator declared beside the expression trees: the worker's evaluation
// loop body and the one-permit hand-over with the GUI
// thread. The arena's clean-up lock is held for the whole evaluation, because
// the GUI thread sweeps the arena whenever a selection changes.
#include "mathmodel/GEvaluator.h"

#include "calculation/MathCalculation.h"
#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptNode.h"

#include <QSemaphore>

#include <exception>

namespace {
// Sweeps stay locked while the worker builds nodes, and are unlocked again
// however the evaluation ends.
class CleanUpLock {
public:
    CleanUpLock() { ScriptNode::preventCleanUp(); }
    ~CleanUpLock() { ScriptNode::enableCleanUp(); }
    CleanUpLock(const CleanUpLock&) = delete;
    CleanUpLock& operator=(const CleanUpLock&) = delete;
};
} // namespace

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
    {
        CleanUpLock lock;
        try {
            ScriptNode* request = calc->getCalculationRequest();
            if (canceled_) {
                calc->setCanceled();
            } else if (!request) {
                calc->setCalculationError(tr("Nothing to calculate"));
            } else {
                ScriptNode* result = request->eval(this);
                if (canceled_) {
                    calc->setCanceled();
                } else if (!result) {
                    calc->setCalculationError(tr("The engine gave no answer"));
                } else if (result == ScriptAtom::undefinedNode) {
                    // A template that refers to what its pattern did not bind,
                    // or a definition that does not apply: no mathematics.
                    calc->setCalculationError(tr("The rule could not build a result"));
                } else {
                    result->validate();
                    calc->setCalculationResult(result);
                }
            }
        } catch (const std::exception& e) {
            calc->setCalculationError(QString::fromUtf8(e.what()));
        } catch (...) {
            calc->setCalculationError(tr("The calculation failed"));
        }
    }
    emit evaluationDone(calc);
}
