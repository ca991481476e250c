// Keys, presses and menu commands during a slide show.
#include "features/ESlideShowSelection.h"

#include "document/EDocument.h"
#include "features/ASlideCommands.h"
#include "framework/ANothing.h"
#include "framework/TCommandIds.h"
#include "framework/TTracker.h"
#include "framework/TView.h"

// The commands are built on view_, which install sets, so the selection must be installed before
// keys reach it. Other keys get an ANothing, which keeps them from changing text during the show.
TTarvolinCommand* ESlideShowSelection::reactToKey(int key, const QString&, bool, bool)
{
    switch (key) {
    case Qt::Key_Right: return new ASlideNextSlide(view_);
    case Qt::Key_Left: return new ASlidePreviousSlide(view_);
    case Qt::Key_Escape: return new ASlideEndSlideShow(view_);
    default: return new ANothing;
    }
}

TTracker* ESlideShowSelection::reactToMouse(TView* view, const QPoint& point, bool, bool)
{
    return new NullTracker(view, point);
}

TTarvolinCommand* ESlideShowSelection::reactToDoubleClick(TView*, const QPoint&)
{
    return nullptr;
}

TTarvolinCommand* ESlideShowSelection::reactToContextMenu(TView*, const QPoint&)
{
    return new ANothing;
}

// Lists the same three ids that reactToCommand turns into commands; a new show command has to be
// added in both places.
bool ESlideShowSelection::respondsToCommand(int commandId)
{
    return commandId == CommandId::NextSlide || commandId == CommandId::PreviousSlide
           || commandId == CommandId::EndSlideShow;
}

TTarvolinCommand* ESlideShowSelection::reactToCommand(int commandId)
{
    switch (commandId) {
    case CommandId::NextSlide: return new ASlideNextSlide(view_);
    case CommandId::PreviousSlide: return new ASlidePreviousSlide(view_);
    case CommandId::EndSlideShow: return new ASlideEndSlideShow(view_);
    default: return new ANothing;
    }
}

void ESlideShowSelection::install(TView* view, bool final)
{
    // Kept for the key and menu commands and for getContainer, none of which is passed a view.
    view_ = view;
    view->addKeyHandler(this);
    view->addCommandHandler(this);
    view->addMouseHandler(this);
    // The chain ends here and asks for no palette, so the floaters hide.
    TEventLocus::install(view, final);
}

// Undoes install: each of the three handlers added there is taken off here, then the base class
// does its part. view_ is not cleared, so getContainer still answers with the document afterwards.
void ESlideShowSelection::remove(TView* view)
{
    view->removeKeyHandler(this);
    view->removeCommandHandler(this);
    view->removeMouseHandler(this);
    TEventLocus::remove(view);
}

EContainer* ESlideShowSelection::getContainer() const
{
    // Without a view there is no document to ask, so the answer is null.
    return view_ ? view_->getDocument() : nullptr;
}
