// Keys, presses and commands during playback. Every key that reaches the
// playback selection is consumed, so typing cannot change the section's text
// while its entries are on screen.
#include "features/ERecordingSelection.h"

#include "features/ERecordingSection.h"
#include "framework/ANothing.h"
#include "framework/TCommandIds.h"
#include "framework/TTracker.h"
#include "framework/TView.h"

TTarvolinCommand* ERecordingSelection::reactToKey(int key, const QString&, bool, bool)
{
    switch (key) {
    case Qt::Key_Escape: return section_->reactToCommand(CommandId::TogglePlayback);
    case Qt::Key_Right: return section_->reactToCommand(CommandId::PlaybackForward);
    case Qt::Key_Left: return section_->reactToCommand(CommandId::PlaybackBack);
    default: return new ANothing;
    }
}

TTracker* ERecordingSelection::reactToMouse(TView* view, const QPoint& point, bool, bool)
{
    return new NullTracker(view, point);
}

TTarvolinCommand* ERecordingSelection::reactToDoubleClick(TView*, const QPoint&)
{
    return nullptr;
}

TTarvolinCommand* ERecordingSelection::reactToContextMenu(TView*, const QPoint&)
{
    return new ANothing;
}

bool ERecordingSelection::respondsToCommand(int id)
{
    return id == CommandId::TogglePlayback || id == CommandId::PlaybackForward
           || id == CommandId::PlaybackBack;
}

TTarvolinCommand* ERecordingSelection::reactToCommand(int id)
{
    if (respondsToCommand(id))
        return section_->reactToCommand(id);
    return new ANothing;
}

void ERecordingSelection::install(TView* view, bool final)
{
    view_ = view;
    // The section asks for the palette and the chain ends in the view,
    // which settles the palettes.
    section_->install(view, final);
    view->addKeyHandler(this);
    view->addCommandHandler(this);
    view->addMouseHandler(this);
}

void ERecordingSelection::remove(TView* view)
{
    section_->remove(view);
    view->removeKeyHandler(this);
    view->removeCommandHandler(this);
    view->removeMouseHandler(this);
}

TEventHandler* ERecordingSelection::getNextHandler() const
{
    return section_;
}

QRect ERecordingSelection::rectForm() const
{
    return section_->getCoreLocation();
}

EContainer* ERecordingSelection::getContainer() const
{
    return section_;
}
