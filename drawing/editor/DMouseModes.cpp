// The pencil and transition modes start nothing while a stroke holds the
// click lock; the magnifier zooms at once and starts no drag.
#include "drawing/editor/DMouseModes.h"

#include "document/EDocument.h"
#include "drawing/editor/DDrawingEnvironment.h"
#include "drawing/editor/DPencilTracker.h"
#include "drawing/editor/DTransitionTracker.h"
#include "framework/TView.h"

TCursor DPencilFilter::classifyCursor(TView*, const QPoint&, bool)
{
    return TCursor::pencilCursor();
}

TTracker* DPencilFilter::resolveClick(TView* view, const QPoint& point, bool shift, bool)
{
    if (isLocked())
        return nullptr;
    if (shift)
        return new DCurveTracker(drawing_, view, point);
    return new DPencilTracker(drawing_, view, point);
}

TCursor DMagnifierFilter::classifyCursor(TView*, const QPoint&, bool shift)
{
    return shift ? TCursor::shrinkerCursor() : TCursor::magnifierCursor();
}

TTracker* DMagnifierFilter::resolveClick(TView* view, const QPoint& point, bool shift, bool)
{
    const double before = drawing_->getDrawingGraphics().getScale();
    drawing_->rescaleAround(point, shift ? kZoomOut : kZoomIn);
    // A zoom refused at a scale bound changes nothing and marks nothing.
    if (drawing_->getDrawingGraphics().getScale() == before)
        return nullptr;
    drawing_->forceRedraw(true, true);
    EDocument* document = view ? view->getDocument() : drawing_->getDocument();
    if (document)
        document->setModified(true);
    return nullptr;
}

TCursor DTransitionFilter::classifyCursor(TView*, const QPoint&, bool)
{
    return TCursor::pencilCursor();
}

TTracker* DTransitionFilter::resolveClick(TView* view, const QPoint& point, bool, bool)
{
    if (isLocked())
        return nullptr;
    return new DTransitionTracker(drawing_, view, point);
}
