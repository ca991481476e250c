// The handler-stack conveniences every view shares: each is a push or a pull
// on one of the four stacks the view keeps.
#include "framework/TView.h"

#include "framework/TEventHandlerStack.h"

TView::~TView() = default;

void TView::addMouseHandler(TEventHandler* handler)
{
    handlerStack(Stack::Mouse).addHandler(handler);
}
void TView::removeMouseHandler(TEventHandler* handler)
{
    handlerStack(Stack::Mouse).removeHandler(handler);
}
void TView::addKeyHandler(TEventHandler* handler)
{
    handlerStack(Stack::Key).addHandler(handler);
}
void TView::removeKeyHandler(TEventHandler* handler)
{
    handlerStack(Stack::Key).removeHandler(handler);
}
void TView::addCommandHandler(TEventHandler* handler)
{
    handlerStack(Stack::Command).addHandler(handler);
}
void TView::removeCommandHandler(TEventHandler* handler)
{
    handlerStack(Stack::Command).removeHandler(handler);
}

void TView::addContextMenuHandler(TEventHandler* handler)
{
    handlerStack(Stack::ContextMenu).addHandler(handler);
}

void TView::removeContextMenuHandler(TEventHandler* handler)
{
    handlerStack(Stack::ContextMenu).removeHandler(handler);
}
