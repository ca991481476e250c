// The selection tool's presses, by what the drawing finds under the point.
#include "drawing/editor/DStandardFilter.h"

#include "document/ECompList.h"
#include "drawing/editor/DDrawingEnvironment.h"
#include "drawing/editor/DDrawingStateCommand.h"
#include "drawing/editor/DLabelTracker.h"
#include "drawing/editor/DRectangleTracker.h"
#include "drawing/editor/DVertexTracker.h"
#include "drawing/editor/DrawingSelection.h"
#include "drawing/model/DCircle.h"
#include "framework/TView.h"

#include <memory>

namespace {
// A press on the name of a state: it stays in the name while the mouse does,
// so a click places the caret and a drag inside the name selects its text;
// once the mouse leaves the name the press becomes a drag of the state, as a
// press anywhere else on the state is.
class DStateNameTracker final : public TTracker {
public:
    DStateNameTracker(DDrawingEnvironment* drawing, TView* view, const QPoint& point, bool shift,
                      DCircle* state, ECompList* name, TTracker* text)
        : TTracker(view, point), drawing_(drawing), press_(point), shift_(shift), state_(state), name_(name),
          text_(text)
    {}
    void continueTracking(const QPoint& point) override
    {
        lastPoint_ = point;
        if (!drag_ && !name_->getCoreLocation().contains(point))
            startDrag();
        if (drag_)
            drag_->continueTracking(point);
        else
            text_->continueTracking(point);
    }
    void endTracking(const QPoint& point) override
    {
        if (!drag_ && !name_->getCoreLocation().contains(point))
            startDrag();
        if (drag_)
            drag_->endTracking(point);
        else
            text_->endTracking(point);
    }

private:
    void startDrag()
    {
        // The caret the press put into the name gives way to the drawing.
        text_.reset();
        if (view_)
            view_->setSelection(drawing_->selectSelf(), true);
        drawing_->selectShape(state_, shift_, true);
        drag_ = std::make_unique<DVertexTracker>(drawing_, view_, press_);
    }

    DDrawingEnvironment* drawing_;
    QPoint press_;
    bool shift_;
    DCircle* state_;
    ECompList* name_;
    std::unique_ptr<TTracker> text_;
    std::unique_ptr<TTracker> drag_;
};
} // namespace

TTracker* DStandardFilter::resolveClick(TView* view, const QPoint& point, bool shift, bool control)
{
    const DClick click = drawing_->classifyClick(point);
    // A filled circle is a state of a state diagram: its whole disc takes a
    // press, not only its rim and centre, over the shapes behind it (the
    // transitions, which start at its centre) and the frame of a label lying
    // on it (its name hangs on its centre).
    DCircle* state = drawing_->getStateUnder(drawing_->getDrawingGraphics().logicalToModel(point));
    switch (click.kind) {
    case DClick::kShape:
        if (state)
            break;
        drawing_->shapeSelectClick(point, shift);
        return new DVertexTracker(drawing_, view, point);
    case DClick::kConstraint: drawing_->constraintSelectClick(point, shift); return nullptr;
    case DClick::kLabelText: {
        TTracker* text = click.list ? click.list->reactToMouse(view, point, shift, control) : nullptr;
        if (text && state)
            return new DStateNameTracker(drawing_, view, point, shift, state, click.list, text);
        return text;
    }
    case DClick::kLabelFrame:
        if (state)
            break;
        drawing_->labelSelectClick(click.label, shift);
        return new DLabelTracker(click.label, drawing_, view, point);
    case DClick::kNothing: break;
    }
    if (state) {
        drawing_->selectShape(state, shift, true);
        return new DVertexTracker(drawing_, view, point);
    }
    return new DRectangleTracker(drawing_, view, point, shift);
}

TTarvolinCommand* DStandardFilter::resolveDoubleClick(TView*, const QPoint& point)
{
    return new DDoubleClickCommand(drawing_, point);
}
