// The selection tool: a press selects what lies under it and starts the
// drag that fits (vertices and shapes, a label, a rubber band); a press in a
// label's text goes to that text. A double click widens a selected part to
// its shape.
#pragma once

#include "drawing/editor/DMouseFilter.h"

class DStandardFilter final : public DMouseFilter {
public:
    using DMouseFilter::DMouseFilter;
    TCursor classifyCursor(TView*, const QPoint&, bool) override { return TCursor::arrowCursor(); }
    TTracker* resolveClick(TView* view, const QPoint& point, bool shift, bool control) override;
    TTarvolinCommand* resolveDoubleClick(TView* view, const QPoint& point) override;
    DMouseState getMouseState() const override { return kStandard; }
};
