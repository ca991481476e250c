// The mouse modes beyond selecting and panning: the pencil (strokes and
// vertices), the magnifier (zoom about the press) and the transition tool.
#pragma once

#include "drawing/editor/DMouseFilter.h"

class DPencilFilter : public DMouseFilter {
public:
    using DMouseFilter::DMouseFilter;
    TCursor classifyCursor(TView* view, const QPoint& point, bool shift) override;
    TTracker* resolveClick(TView* view, const QPoint& point, bool shift, bool control) override;
    DMouseState getMouseState() const override { return kPencil; }
};

class DMagnifierFilter : public DMouseFilter {
public:
    // The zoom of one press: in by halving the scale, out with shift.
    static constexpr double kZoomIn = 2.0;
    static constexpr double kZoomOut = 0.5;

    using DMouseFilter::DMouseFilter;
    TCursor classifyCursor(TView* view, const QPoint& point, bool shift) override;
    TTracker* resolveClick(TView* view, const QPoint& point, bool shift, bool control) override;
    DMouseState getMouseState() const override { return kMagnifier; }
};

class DTransitionFilter : public DMouseFilter {
public:
    using DMouseFilter::DMouseFilter;
    TCursor classifyCursor(TView* view, const QPoint& point, bool shift) override;
    TTracker* resolveClick(TView* view, const QPoint& point, bool shift, bool control) override;
    DMouseState getMouseState() const override { return kTransition; }
};
