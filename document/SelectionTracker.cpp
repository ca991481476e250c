// Selection drags: intermediate selections are set without the final flag,
// and the view is told to scroll to the mouse rather than to the selection.
#include "document/SelectionTracker.h"

#include "document/ESelection.h"
#include "framework/TView.h"

SelectionTracker::SelectionTracker(TView* view, const QPoint& point,
                                   const boost::shared_ptr<ESelection>& anchor, bool extendNow)
    : TTracker(view, point), anchor_(anchor)
{
    current_ = extendNow ? anchor_->extend(point) : anchor_;
    view_->setSelection(current_, false);
    view_->setScrollHint(point);
}

SelectionTracker::~SelectionTracker() = default;

void SelectionTracker::continueTracking(const QPoint& point)
{
    if (point == lastPoint_)
        return;
    lastPoint_ = point;
    current_ = anchor_->extend(point);
    view_->setSelection(current_, false);
    view_->setScrollHint(point);
}

void SelectionTracker::endTracking(const QPoint& point)
{
    if (point != lastPoint_)
        current_ = anchor_->extend(point);
    view_->setSelection(current_, true);
    view_->setScrollHint(point);
}
