// The handler at the bottom of every view's mouse stack: decides where an
// ordinary press goes once nothing above it (slide show, recording, rule
// menu) has taken it.
#pragma once

#include "framework/TEventHandler.h"

class EMouseHandler : public TEventHandler {
public:
    // Shift-press on an extendable selection extends it; anything else goes to
    // the document's main text flow.
    TTracker* reactToMouse(TView* view, const QPoint& point, bool shift, bool control) override;
    // The view's current selection decides what a double click does.
    TTarvolinCommand* reactToDoubleClick(TView* view, const QPoint& point) override;
};
