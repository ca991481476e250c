// A press on a label selects it at once, so that Copy is ready before the
// button comes up; letting go elsewhere is read as a press on the paragraph
// that missed its text, and leaves the caret at the paragraph's start.
#include "document/ELabelTracker.h"

#include "document/EParagraph.h"
#include "document/ERefSource.h"
#include "document/EReferenceSelection.h"
#include "framework/TView.h"

ELabelTracker::ELabelTracker(TView* view, const QPoint& point, ERefSource* label)
    : TTracker(view, point), label_(label)
{
    view_->setSelection(boost::shared_ptr<ESelection>(new EReferenceSelection(label_)), true);
}

void ELabelTracker::continueTracking(const QPoint& point)
{
    lastPoint_ = point;
}

void ELabelTracker::endTracking(const QPoint& point)
{
    lastPoint_ = point;
    if (label_->containsPoint(point))
        return;
    if (EParagraph* p = label_->getParagraph())
        view_->setSelection(p->positionToInsertion(0), true);
}
