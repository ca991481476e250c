// The hand tool: every press pans the drawing's view.
#pragma once

#include "drawing/editor/DMouseFilter.h"

class DHandFilter final : public DMouseFilter {
public:
    using DMouseFilter::DMouseFilter;
    TCursor classifyCursor(TView*, const QPoint&, bool) override { return TCursor::handCursor(); }
    TTracker* resolveClick(TView* view, const QPoint& point, bool shift, bool control) override;
    DMouseState getMouseState() const override { return kHand; }
};
