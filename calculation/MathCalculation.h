// One calculation request on its way from a rule command to the engine's
// worker thread and back: the kept request tree, then the result, an error
// text or the cancellation, and the placeholder in the document that waits
// for it (reached only through its handle, which dies with the placeholder).
#pragma once

#include "math/ECalculationPlaceholder.h"

#include <QString>

#include <functional>

class ScriptNode;

class GEvaluator;

class MathCalculation {
public:
    // The request must be kept (validated); the calculation releases it.
    MathCalculation(ScriptNode* request, ECalculationPlaceholder::Handle placeholder);
    ~MathCalculation();
    // Worker thread: evaluates one calculation in the evaluator's engine and
    // records its result, error or cancellation. Whatever the evaluation throws
    // becomes the calculation's error text.
    static void evaluateIn(GEvaluator& evaluator, MathCalculation* calc);
    MathCalculation(const MathCalculation&) = delete;
    MathCalculation& operator=(const MathCalculation&) = delete;

    ScriptNode* getCalculationRequest() const { return request_; }
    ScriptNode* getResult() const { return result_; }
    const QString& getError() const { return error_; }
    bool isCanceled() const { return canceled_; }
    bool hasPlaceholder() const { return placeholder_.isAlive(); }

    // Worker thread: releases the request, then marks the result kept and
    // stores it.
    void setCalculationResult(ScriptNode* result);
    void setCalculationError(const QString& message);
    void setCanceled();

    // GUI thread: shows the outcome in the placeholder. A result nobody will
    // show (no placeholder, or one that no longer waits) is released; one
    // whose placeholder has left the document is kept there, built.
    void postResult();
    // GUI thread: the placeholder reads "Canceled".
    void cancel();
    // GUI thread: the placeholder reads "Canceled", while the worker thread
    // may still evaluate the calculation, which this leaves as it is.
    void withdraw() const { placeholder_.calculationCanceled(); }
    // A calculation whose result has no place in the document (a definition)
    // tells of a failure here instead, on the GUI thread.
    void setFailureReport(std::function<void(const QString&)> report) { failureReport_ = std::move(report); }

private:
    void releaseRequest();
    // Builds the result into the answer the placeholder holds.
    void holdAnswer(ECalculationPlaceholder* placeholder);

    ScriptNode* request_;
    ScriptNode* result_ = nullptr;
    QString error_;
    bool canceled_ = false;
    ECalculationPlaceholder::Handle placeholder_;
    std::function<void(const QString&)> failureReport_;
};
