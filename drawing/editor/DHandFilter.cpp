// The hand tool's press.
#include "drawing/editor/DHandFilter.h"

#include "drawing/editor/DHandTracker.h"

// Answers a press with a new pan tracker, ignoring shift and control.
TTracker* DHandFilter::resolveClick(TView* view, const QPoint& point, bool, bool)
{
    return new DHandTracker(drawing_, view, point);
}
