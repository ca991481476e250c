// The common interface of every laid-out box: hit-testing, its location,
// layout and drawing. Inline boxes (ELineLayout) and stacked blocks
// (EBlockLayout) refine it.
#pragma once

#include <QPoint>
#include <QRect>

class EGraphics;
class TView;
class TTracker;

class ELayout {
public:
    virtual ~ELayout() = default;
    // The tracker of a press on the box, or null when the press is not handled.
    virtual TTracker* reactToMouse(TView* view, const QPoint& point, bool shift, bool command) = 0;
    virtual QRect getCoreLocation() const = 0;
    virtual QRect getExtendedLocation() const { return getCoreLocation(); }
    virtual bool containsPoint(const QPoint& p) const = 0;
    virtual bool needsLayout() = 0;
    virtual void computeLayout(EGraphics* g) = 0;
    virtual void draw(EGraphics* g) = 0;
};
