// A calculation's three outcomes reach its placeholder on the GUI thread:
// a result becomes the show-result command (or, for a placeholder out of the
// document, the answer it holds until it is back), an error and a
// cancellation become the placeholder's text.
#include "calculation/MathCalculation.h"

#include "calculation/MathCompMaker.h"
#include "document/ECompList.h"
#include "mathmodel/GEvaluator.h"
#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptNameRegistry.h"
#include "mathmodel/ScriptNode.h"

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

MathCalculation::MathCalculation(ScriptNode* request, ECalculationPlaceholder::Handle placeholder)
    : request_(request), placeholder_(std::move(placeholder))
{
    // Whatever worker takes this calculation evaluates it the calculation's way.
    GEvaluator::setRunner(&MathCalculation::evaluateIn);
}

MathCalculation::~MathCalculation()
{
    // The arena may have been shut down with the engine; its nodes are gone.
    if (ScriptNode::isActive())
        releaseRequest();
}

void MathCalculation::releaseRequest()
{
    if (request_)
        request_->free();
    request_ = nullptr;
}

void MathCalculation::setCalculationResult(ScriptNode* result)
{
    // An evaluation may answer nodes of its request (a quoted text answers its
    // own value node, also as a term of the sum or list built around it): the
    // request lets them go first and the result marks them again, both before
    // sweeps resume.
    releaseRequest();
    if (result)
        result->validate();
    result_ = result;
}

void MathCalculation::setCalculationError(const QString& message)
{
    releaseRequest();
    error_ = message.isEmpty() ? QStringLiteral("The calculation failed") : message;
}

void MathCalculation::setCanceled()
{
    releaseRequest();
    canceled_ = true;
}

void MathCalculation::postResult()
{
    if (canceled_) {
        cancel();
    } else if (!error_.isEmpty()) {
        if (failureReport_)
            failureReport_(error_);
        else
            placeholder_.calculationFailed(error_);
    } else if (result_) {
        ECalculationPlaceholder* placeholder = placeholder_.get();
        if (placeholder && placeholder->isWorking()) {
            if (!placeholder->calculationDone(result_))
                holdAnswer(placeholder);
        } else if (ScriptNode::isActive()) {
            result_->free();
        }
    }
}

void MathCalculation::holdAnswer(ECalculationPlaceholder* placeholder)
{
    // The placeholder is out of the document now, and an Undo or Redo may
    // bring it back any time later, when the engine and the arena that holds
    // the result's tree may be gone: the answer is built now.
    if (!ScriptNode::isActive()) {
        result_ = nullptr;
        placeholder->calculationCanceled();
        return;
    }
    auto* answer = new ECompList();
    MathCompMaker::build(result_, answer);
    result_->free();
    result_ = nullptr;
    placeholder->holdAnswer(answer);
}

void MathCalculation::cancel()
{
    canceled_ = true;
    placeholder_.calculationCanceled();
}

void MathCalculation::evaluateIn(GEvaluator& evaluator, MathCalculation* calc)
{
    {
        // The arena's clean-up lock is held for the whole evaluation, because
        // the GUI thread sweeps the arena whenever a selection changes.
        CleanUpLock lock;
        try {
            ScriptNode* request = calc->getCalculationRequest();
            if (evaluator.isCanceled()) {
                calc->setCanceled();
            } else if (!request) {
                calc->setCalculationError(GEvaluator::tr("Nothing to calculate"));
            } else {
                ScriptNode* result = request->eval(&evaluator);
                if (evaluator.isCanceled()) {
                    calc->setCanceled();
                } else if (!result) {
                    calc->setCalculationError(GEvaluator::tr("The engine gave no answer"));
                } else if (result == ScriptAtom::undefinedNode) {
                    // A template that refers to what its pattern did not bind,
                    // or a definition that does not apply: no mathematics.
                    calc->setCalculationError(GEvaluator::tr("The rule could not build a result"));
                } else {
                    calc->setCalculationResult(result);
                }
            }
        } catch (const std::exception& e) {
            // A stopping engine cuts its request off, and the back-end ends
            // it with an error: the calculation was cancelled, not refused.
            if (evaluator.isCanceled())
                calc->setCanceled();
            else
                calc->setCalculationError(QString::fromUtf8(e.what()));
        } catch (...) {
            if (evaluator.isCanceled())
                calc->setCanceled();
            else
                calc->setCalculationError(GEvaluator::tr("The calculation failed"));
        }
        // The released request may have held what an assignment in it stored.
        ScriptNameRegistry::getInstance()->keepAll();
    }
}
