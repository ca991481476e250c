// The rubber band of the selection tool: without Shift the band's content
// replaces the selection on every move; with Shift whatever the band passed
// over stays selected. The band is clipped to the drawing's frame.
#pragma once

#include "framework/TTracker.h"

class DDrawingEnvironment;

class DRectangleTracker final : public TTracker {
public:
    DRectangleTracker(DDrawingEnvironment* drawing, TView* view, const QPoint& point, bool extend);
    void continueTracking(const QPoint& point) override;
    void endTracking(const QPoint& point) override;

private:
    DDrawingEnvironment* drawing_;
    QPoint anchor_;
    bool extend_;
};
