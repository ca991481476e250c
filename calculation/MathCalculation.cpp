// A calculation's three outcomes reach its placeholder on the GUI thread:
// a result becomes the show-result command, an error and a cancellation
// become the placeholder's text.
#include "calculation/MathCalculation.h"

#include "mathmodel/ScriptNode.h"

MathCalculation::MathCalculation(ScriptNode* request, ECalculationPlaceholder::Handle placeholder)
    : request_(request), placeholder_(std::move(placeholder))
{}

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
    releaseRequest();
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
        placeholder_.calculationFailed(error_);
    } else if (result_) {
        if (placeholder_.isAlive() && placeholder_.get()->isWorking())
            placeholder_.calculationDone(result_);
        else if (ScriptNode::isActive())
            result_->free();
    }
}

void MathCalculation::cancel()
{
    canceled_ = true;
    placeholder_.calculationCanceled();
}
