// Drags out a selection from an anchor: every move that changes the point
// extends the anchor to it; the release sets the result with the final flag, so
// only a finished selection gets to react (for instance by offering rules).
#pragma once

#include "framework/TTracker.h"

#include <boost/shared_ptr.hpp>

class ESelection;

class SelectionTracker : public TTracker {
public:
    // With extendNow the drag starts already extended to the point (shift-click).
    SelectionTracker(TView* view, const QPoint& point, const boost::shared_ptr<ESelection>& anchor,
                     bool extendNow);
    ~SelectionTracker() override;

    void continueTracking(const QPoint& point) override;
    void endTracking(const QPoint& point) override;

    boost::shared_ptr<ESelection> getCurrentSelection() const { return current_; }

private:
    boost::shared_ptr<ESelection> current_;
    boost::shared_ptr<ESelection> anchor_;
};
