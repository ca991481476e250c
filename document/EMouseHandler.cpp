// Routing of ordinary presses and double clicks in the view.
#include "document/EMouseHandler.h"

#include "document/EDocument.h"
#include "document/ESelection.h"
#include "document/SelectionTracker.h"
#include "framework/TView.h"

// Sends a press either to a tracker that extends the view's current selection or to the document,
// and hands a double click to the selection alone.
TTracker* EMouseHandler::reactToMouse(TView* view, const QPoint& point, bool shift, bool control)
{
    boost::shared_ptr<ESelection> current = view->getSelection();
    if (shift && current && current->canExtend())
        return new SelectionTracker(view, point, current, true);
    // Also reached with shift down when the selection is missing or cannot be extended; a view
    // without a document yields null.
    EDocument* document = view->getDocument();
    return document ? document->reactToMouse(view, point, shift, control) : nullptr;
}

TTarvolinCommand* EMouseHandler::reactToDoubleClick(TView* view, const QPoint& point)
{
    boost::shared_ptr<ESelection> current = view->getSelection();
    return current ? current->reactToDoubleClick(view, point) : nullptr;
}
