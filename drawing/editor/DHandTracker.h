// Panning with the hand tool. The view moves with the mouse; the document
// counts as changed once the hand lets go, and nothing goes on the undo
// stack.
#pragma once

#include "framework/TTracker.h"

class DDrawingEnvironment;

class DHandTracker final : public TTracker {
public:
    DHandTracker(DDrawingEnvironment* drawing, TView* view, const QPoint& point);
    void continueTracking(const QPoint& point) override;
    void endTracking(const QPoint& point) override;

private:
    DDrawingEnvironment* drawing_;
};
