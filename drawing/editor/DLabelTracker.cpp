// The label drag.
#include "drawing/editor/DLabelTracker.h"

#include "drawing/editor/DDrawingEnvironment.h"
#include "drawing/model/DBaseLabel.h"

// Drags a label by the difference between successive mouse points, each converted to model units
// before subtracting. lastModel_ starts at the press, so a press at model (2, 1) followed by a
// point at (2.5, 1) moves the label by (0.5, 0).
DLabelTracker::DLabelTracker(DBaseLabel* label, DDrawingEnvironment* drawing, TView* view,
                             const QPoint& point)
    : TTracker(view, point), drawing_(drawing), label_(label),
      lastModel_(drawing->getDrawingGraphics().logicalToModel(point))
{}

void DLabelTracker::moveTo(const QPoint& point)
{
    lastPoint_ = point;
    const DPoint m = drawing_->getDrawingGraphics().logicalToModel(point);
    label_->moveBy(m - lastModel_);
    lastModel_ = m;
}

void DLabelTracker::continueTracking(const QPoint& point)
{
    if (point == lastPoint_)
        return;
    moveTo(point);
    drawing_->forceRedraw(false, true);
}

void DLabelTracker::endTracking(const QPoint& point)
{
    if (point != lastPoint_)
        moveTo(point);
    // Runs even when the release brought no further move, since the drag steps redrew with the
    // first flag false.
    drawing_->forceRedraw(true, true);
}
