// A press on a paragraph's label: the label becomes the selection at once, and
// a release outside the label falls back to a caret at the start of its
// paragraph. A paragraph answers a press inside its label with this tracker.
#pragma once

#include "framework/TTracker.h"

class ERefSource;

class ELabelTracker : public TTracker {
public:
    // Makes a new reference selection on the label current (final flag set).
    ELabelTracker(TView* view, const QPoint& point, ERefSource* label);

    // Only records the point.
    void continueTracking(const QPoint& point) override;
    // Outside the label (ERefSource::containsPoint): the caret at position 0 of
    // the label's paragraph becomes current, final flag set.
    void endTracking(const QPoint& point) override;

private:
    ERefSource* label_; // not owned
};
