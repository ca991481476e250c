// The rubber band.
#include "drawing/editor/DRectangleTracker.h"

#include "drawing/editor/DDrawingEnvironment.h"
#include "drawing/editor/DrawingSelection.h"
#include "framework/TView.h"

#include <algorithm>

// Selects what lies in a band stretched from the press point to the pointer, updating the
// selection during the drag. continueTracking does this for each new position; endTracking runs it
// once more for the release, removes the band and passes the drawing's selection to the view.
DRectangleTracker::DRectangleTracker(DDrawingEnvironment* drawing, TView* view, const QPoint& point,
                                     bool extend)
    : TTracker(view, point), drawing_(drawing), anchor_(point), extend_(extend)
{
    if (!extend_)
        drawing_->unselectAll(true);
    drawing_->forceRedraw(false, true);
}

void DRectangleTracker::continueTracking(const QPoint& point)
{
    if (point == lastPoint_)
        return;
    lastPoint_ = point;
    // Comes before the return below, so a band shrunk back to the anchor leaves nothing selected
    // when not extending.
    if (!extend_)
        drawing_->unselectAll(true);
    if (point == anchor_)
        return;
    const QRect frame = drawing_->getCoreLocation();
    // Orders the corners and clips them to the frame: an anchor at x = 50 and a pointer at -20
    // with the frame's left at 0 give 0 to 50.
    const int left = std::max(std::min(anchor_.x(), point.x()), frame.left());
    const int right = std::min(std::max(anchor_.x(), point.x()), frame.right());
    const int top = std::max(std::min(anchor_.y(), point.y()), frame.top());
    const int bottom = std::min(std::max(anchor_.y(), point.y()), frame.bottom());
    const DDrawingGraphics& g = drawing_->getDrawingGraphics();
    drawing_->selectInRect(g.logicalToModel(QPoint(left, top)), g.logicalToModel(QPoint(right, bottom)),
                           extend_);
    drawing_->drawSelectionRect(QRect(QPoint(left, top), QPoint(right, bottom)));
    drawing_->forceRedraw(false, true);
}

void DRectangleTracker::endTracking(const QPoint& point)
{
    continueTracking(point);
    drawing_->clearSelectionRect();
    drawing_->forceRedraw(false, true);
    if (view_)
        view_->setSelection(drawing_->selectSelf(), true);
}
