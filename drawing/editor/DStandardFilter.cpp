// The selection tool's presses, by what the drawing finds under the point.
#include "drawing/editor/DStandardFilter.h"

#include "document/ECompList.h"
#include "drawing/editor/DDrawingEnvironment.h"
#include "drawing/editor/DDrawingStateCommand.h"
#include "drawing/editor/DLabelTracker.h"
#include "drawing/editor/DRectangleTracker.h"
#include "drawing/editor/DVertexTracker.h"

TTracker* DStandardFilter::resolveClick(TView* view, const QPoint& point, bool shift, bool control)
{
    const DClick click = drawing_->classifyClick(point);
    switch (click.kind) {
    case DClick::kShape:
        drawing_->shapeSelectClick(point, shift);
        return new DVertexTracker(drawing_, view, point);
    case DClick::kConstraint: drawing_->constraintSelectClick(point, shift); return nullptr;
    case DClick::kLabelText:
        return click.list ? click.list->reactToMouse(view, point, shift, control) : nullptr;
    case DClick::kLabelFrame:
        drawing_->labelSelectClick(click.label, shift);
        return new DLabelTracker(click.label, drawing_, view, point);
    case DClick::kNothing: break;
    }
    return new DRectangleTracker(drawing_, view, point, shift);
}

TTarvolinCommand* DStandardFilter::resolveDoubleClick(TView*, const QPoint& point)
{
    return new DDoubleClickCommand(drawing_, point);
}
