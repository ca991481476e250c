// Installation of a selection in a view and the edit-command answers common to
// all selections.
#include "document/ESelection.h"

#include "document/EEditorSelection.h"
#include "document/EGraphics.h"
#include "framework/TClipboard.h"
#include "framework/TCommandIds.h"
#include "framework/TView.h"

// Joins a selection to a view and answers the edit commands from what canCopy and canPaste say,
// which subclasses refine. The view's stacks are given this object's bare pointer, so each install
// needs its remove before the selection dies.
ESelection::~ESelection() = default;

void ESelection::install(TView* view, bool final)
{
    view->addKeyHandler(this);
    view->addCommandHandler(this);
    view->addContextMenuHandler(this);
    view_ = view;
    TEventLocus::install(view, final);
}

void ESelection::remove(TView* view)
{
    view->removeKeyHandler(this);
    view->removeCommandHandler(this);
    view->removeContextMenuHandler(this);
    TEventLocus::remove(view);
}

bool ESelection::respondsToCommand(int commandId)
{
    switch (commandId) {
    case CommandId::Cut:
    case CommandId::Copy:
    case CommandId::CopyPicture: return canCopy();
    // Asked of the clipboard at each call, so the answer follows its present content.
    case CommandId::Paste: return canPaste(TClipboard::getInstance()->getClipping());
    case CommandId::SelectAll: return true;
    default: return TEventLocus::respondsToCommand(commandId);
    }
}

void ESelection::draw(EGraphics* g) const
{
    g->highlightRegion(regionForm(), !active_);
}

TTarvolinCommand* ESelection::reactToDoubleClick(TView*, const QPoint&)
{
    return nullptr;
}

boost::shared_ptr<EEditorSelection> ESelection::paste(TClipping&)
{
    return {};
}

QPoint ESelection::interiorPoint() const
{
    const QRect r = regionForm().boundingRect();
    // QRect's right edge is its last pixel: left 10 and right 19 give 14. An empty region has
    // edges 0 and -1, which gives the point (0, 0).
    return QPoint((r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2);
}
