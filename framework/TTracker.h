// A mouse drag in progress. The view asks its mouse stack for a tracker at a
// press, hands it the press point at once and every later move, hands it the
// release point and deletes it. Trackers act only by posting commands to the
// view or setting its selection.
#pragma once

#include <QPoint>

class TView;

class TTracker {
public:
    TTracker(TView* view, const QPoint& pressPoint) : view_(view), lastPoint_(pressPoint) {}
    virtual ~TTracker();

    virtual void continueTracking(const QPoint& point) = 0;
    virtual void endTracking(const QPoint& point) = 0;

    TView* getView() const { return view_; }
    const QPoint& getLastPoint() const { return lastPoint_; }

protected:
    TView* view_;
    QPoint lastPoint_;
};

// Swallows a press that must do nothing (slide-show and recording selections).
class NullTracker : public TTracker {
public:
    using TTracker::TTracker;
    void continueTracking(const QPoint&) override {}
    void endTracking(const QPoint&) override {}
};
