// How a drawing answers the events the document routes to it: presses go
// to the current mouse mode (Command-press always to the selection tool),
// the first press inside makes the drawing's selection current, Backspace
// deletes what is selected, and installing shows the drawing's floaters.
#include "drawing/editor/DDrawingEnvironment.h"

#include "document/ECompList.h"
#include "document/EContainer.h"
#include "document/EDocument.h"
#include "document/EEditorSelection.h"
#include "document/SelectionTracker.h"
#include "drawing/editor/DDrawingEditCommands.h"
#include "drawing/editor/DDrawingHost.h"
#include "drawing/editor/DMouseFilter.h"
#include "drawing/editor/DStandardFilter.h"
#include "drawing/editor/DrawingSelection.h"
#include "drawing/model/DBaseLabel.h"
#include "drawing/model/DConstraintHolder.h"
#include "framework/TCursor.h"
#include "framework/TView.h"

#include <exception>

TView* DDrawingEnvironment::getView() const
{
    EDocument* document = parent_ ? parent_->getDocument() : nullptr;
    return document ? document->getView() : nullptr;
}

TTracker* DDrawingEnvironment::reactToMouse(TView* view, const QPoint& point, bool shift, bool command)
{
    const int bx = basepoint_.x(), by = basepoint_.y();
    const bool before = point.x() < bx || point.y() < by + coreAscent_;
    const bool after = !before && (point.x() > bx + coreWidth_ || point.y() > by + coreDescent_);
    if (before || after) {
        if (!container_)
            return nullptr;
        boost::shared_ptr<EEditorSelection> caret =
            container_->positionToInsertion(after ? start_ + 1 : start_);
        return caret ? new SelectionTracker(view, point, caret, false) : nullptr;
    }
    if (!active_ && view)
        view->setSelection(selectSelf(), true);
    // Nothing thrown while a tool works on the model leaves the handler.
    try {
        if (command) {
            DStandardFilter standard(this);
            return standard.resolveClick(view, point, shift, true);
        }
        return mouseFilter_->resolveClick(view, point, shift, false);
    } catch (const std::exception&) {
        return nullptr;
    }
}

boost::shared_ptr<EEditorSelection> DDrawingEnvironment::expandToRange(ECompList* list, const QPoint&)
{
    // A drag that starts in a label's text and leaves it takes the whole of
    // that text. Widening it to the drawing, as a slot of other structures
    // widens to its structure, would select the drawing as one character of
    // its paragraph and close the drawing's editor in the middle of a drag.
    const int count = list->getCount();
    return count > 0 ? list->rangeToSelection(0, count) : list->positionToInsertion(0);
}

TTarvolinCommand* DDrawingEnvironment::reactToDoubleClick(TView* view, const QPoint& point)
{
    return mouseFilter_->resolveDoubleClick(view, point);
}

TCursor DDrawingEnvironment::classifyCursor(TView* view, const QPoint& point, bool shift)
{
    const DPoint m = graphics_.logicalToModel(point);
    // Gathered now: a label taken off since the last paint is never asked.
    for (DBaseLabel* label : gatherAllLabels())
        if (label->ownsPoint(m))
            return label->classifyClick(point).kind == DClick::kLabelText ? TCursor::textCursor()
                                                                          : TCursor::arrowCursor();
    return mouseFilter_->classifyCursor(view, point, shift);
}

TTarvolinCommand* DDrawingEnvironment::reactToKey(int key, const QString& text, bool shift, bool control)
{
    if (key == Qt::Key_Backspace && hasSelection())
        return new DCAClearCommand(this);
    return TEventLocus::reactToKey(key, text, shift, control);
}

bool DDrawingEnvironment::hasSelection() const
{
    if (selectedHolders_->getCount() > 0 || selectedShapes_->getCount() > 0)
        return true;
    for (DBaseLabel* label : gatherAllLabels())
        if (label->isSelected())
            return true;
    return false;
}

boost::shared_ptr<DrawingSelection> DDrawingEnvironment::selectSelf()
{
    return boost::shared_ptr<DrawingSelection>(new DrawingSelection(this));
}

void DDrawingEnvironment::install(TView* view, bool final)
{
    active_ = true;
    if (DDrawingHost* host = DDrawingHost::of(view))
        host->requestDrawingPalettes(this);
    TEventLocus::install(view, final);
}

void DDrawingEnvironment::remove(TView* view)
{
    active_ = false;
    pictureDirty_ = true;
    if (TView* own = getView())
        own->invalidate(QRegion(getCoreLocation()));
    TEventLocus::remove(view);
}

void DDrawingEnvironment::dropStaleCaret()
{
    TView* view = getView();
    if (!view)
        return;
    auto selection = boost::dynamic_pointer_cast<EEditorSelection>(view->getSelection());
    EContainer* container = selection ? selection->getContainer() : nullptr;
    auto* list = dynamic_cast<ECompList*>(container);
    if (!list || list->getParent() != static_cast<EContainer*>(this))
        return;
    refreshLabelLists();
    for (ECompList* own : labelLists_)
        if (own == list)
            return;
    // The caret's label has left the drawing: the drawing takes the caret.
    view->setSelection(selectSelf(), true);
}

void DDrawingEnvironment::forceRedraw(bool changed, bool notify)
{
    pictureDirty_ = true;
    TView* view = getView();
    if (!view)
        return;
    dropStaleCaret();
    if (notify)
        view->selectionChanged(changed);
    view->invalidate(QRegion(getCoreLocation()));
}

void DDrawingEnvironment::setMouseState(int state)
{
    if (mouseFilter_ && state == mouseFilter_->getMouseState())
        return;
    mouseFilter_ = DMouseFilter::make(state, this);
}

void DDrawingEnvironment::setClickLock(bool locked)
{
    mouseFilter_->setLock(locked);
}
