// Dragging a label by its frame: the label's offset follows the mouse in
// model units. Label moves are not undoable, as in a layout tool.
#pragma once

#include "drawing/model/DPoint.h"
#include "framework/TTracker.h"

class DBaseLabel;
class DDrawingEnvironment;

class DLabelTracker final : public TTracker {
public:
    DLabelTracker(DBaseLabel* label, DDrawingEnvironment* drawing, TView* view, const QPoint& point);
    void continueTracking(const QPoint& point) override;
    void endTracking(const QPoint& point) override;

private:
    void moveTo(const QPoint& point);

    DDrawingEnvironment* drawing_;
    DBaseLabel* label_;
    DPoint lastModel_;
};
