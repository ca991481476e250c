// The current mouse mode of a drawing: what a press starts, what a double
// click makes and which cursor shows over the drawing. The drawing owns one
// mode at a time; the modes that start freehand strokes, zoom or draw
// transitions register their makers here, so the drawing can switch to them
// without knowing their classes.
#pragma once

#include "framework/TCursor.h"

#include <QPoint>
#include <memory>

class DDrawingEnvironment;
class TTarvolinCommand;
class TTracker;
class TView;

class DMouseFilter {
public:
    // The mouse tool with command id 970 + n selects state n.
    enum DMouseState { kStandard = 0, kPencil = 1, kHand = 2, kMagnifier = 3, kTransition = 4 };
    using Maker = std::unique_ptr<DMouseFilter> (*)(DDrawingEnvironment*);

    explicit DMouseFilter(DDrawingEnvironment* drawing) : drawing_(drawing) {}
    DMouseFilter(const DMouseFilter&) = delete;
    DMouseFilter& operator=(const DMouseFilter&) = delete;
    virtual ~DMouseFilter();

    virtual TCursor classifyCursor(TView* view, const QPoint& point, bool shift) = 0;
    // A new tracker for the press, or null.
    virtual TTracker* resolveClick(TView* view, const QPoint& point, bool shift, bool control) = 0;
    virtual TTarvolinCommand* resolveDoubleClick(TView*, const QPoint&) { return nullptr; }
    virtual DMouseState getMouseState() const = 0;

    // A tracker that must not start twice holds the lock while it runs.
    void setLock(bool locked) { lock_ = locked; }
    bool isLocked() const { return lock_; }
    DDrawingEnvironment* getDrawing() const { return drawing_; }

    // The mode of a state for the drawing; a state without a registered
    // maker (or outside 0-4) gives the standard mode.
    static std::unique_ptr<DMouseFilter> make(int state, DDrawingEnvironment* drawing);
    static void registerMaker(DMouseState state, Maker maker);

protected:
    DDrawingEnvironment* drawing_; // not owned
    bool lock_ = false;
};
