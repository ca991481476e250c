// The pan.
#include "drawing/editor/DHandTracker.h"

#include "drawing/editor/DDrawingEnvironment.h"

// Pans the drawing by the step between successive mouse points, so the steps add up to the whole
// drag. The inherited lastPoint_ must advance after each step, or the same distance would be
// counted again.
DHandTracker::DHandTracker(DDrawingEnvironment* drawing, TView* view, const QPoint& point)
    : TTracker(view, point), drawing_(drawing)
{}

void DHandTracker::continueTracking(const QPoint& point)
{
    if (point == lastPoint_)
        return;
    drawing_->moveCanvas(point - lastPoint_);
    lastPoint_ = point;
    drawing_->forceRedraw(false, true);
}

void DHandTracker::endTracking(const QPoint& point)
{
    // Takes in the last stretch of the drag; it does nothing if the mouse has not moved since the
    // previous step.
    continueTracking(point);
    drawing_->markChanged(true);
}
