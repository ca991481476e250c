// Asking order of a handler stack. The handler count is taken when a query
// starts and each position is checked against the current size, so a handler
// that takes itself or another off the stack while answering cannot make the
// query read past the end.
#include "framework/TEventHandlerStack.h"

#include "framework/TEventHandler.h"

#include <algorithm>

// The back of the vector is the top of the stack, so the newest handler is the first one asked.
void TEventHandlerStack::addHandler(TEventHandler* handler)
{
    handlers_.push_back(handler);
}

void TEventHandlerStack::removeHandler(TEventHandler* handler)
{
    // The search compares pointers from the bottom up, so of two equal entries the one asked later
    // goes and the one nearer the top keeps its place.
    auto it = std::find(handlers_.begin(), handlers_.end(), handler);
    if (it != handlers_.end())
        handlers_.erase(it);
}

bool TEventHandlerStack::contains(const TEventHandler* handler) const
{
    return std::find(handlers_.begin(), handlers_.end(), handler) != handlers_.end();
}

// Shared walk behind every query and notification here. An answer that tests false (null or false)
// means "not handled" and passes the question to the handler below.
template <typename Answer, typename Ask>
Answer TEventHandlerStack::askFromTop(Ask ask)
{
    for (int i = int(handlers_.size()) - 1; i >= 0; --i) {
        // With A, B, C on the stack, if C removes itself and B while answering, position 1 is no
        // longer below the size of 1 and is skipped, and A is asked next.
        if (size_t(i) >= handlers_.size())
            continue;
        if (Answer answer = ask(handlers_[size_t(i)]))
            return answer;
    }
    return Answer();
}

TTarvolinCommand* TEventHandlerStack::reactToKey(int key, const QString& text, bool shift, bool control)
{
    return askFromTop<TTarvolinCommand*>(
        [&](TEventHandler* h) { return h->reactToKey(key, text, shift, control); });
}

TTracker* TEventHandlerStack::reactToMouse(TView* view, const QPoint& point, bool shift, bool control)
{
    return askFromTop<TTracker*>(
        [&](TEventHandler* h) { return h->reactToMouse(view, point, shift, control); });
}

TTarvolinCommand* TEventHandlerStack::reactToDoubleClick(TView* view, const QPoint& point)
{
    return askFromTop<TTarvolinCommand*>(
        [&](TEventHandler* h) { return h->reactToDoubleClick(view, point); });
}

TTarvolinCommand* TEventHandlerStack::reactToContextMenu(TView* view, const QPoint& globalPoint)
{
    return askFromTop<TTarvolinCommand*>(
        [&](TEventHandler* h) { return h->reactToContextMenu(view, globalPoint); });
}

TTarvolinCommand* TEventHandlerStack::reactToCommand(int commandId)
{
    return askFromTop<TTarvolinCommand*>([&](TEventHandler* h) { return h->reactToCommand(commandId); });
}

bool TEventHandlerStack::respondsToCommand(int commandId)
{
    // A false from one handler cannot veto those below it; the result is false only when no
    // handler asked says true.
    return askFromTop<bool>([&](TEventHandler* h) { return h->respondsToCommand(commandId); });
}

void TEventHandlerStack::suspend()
{
    // Answering false keeps the walk going, so the notification does not stop at the first handler
    // as a command would.
    askFromTop<bool>([](TEventHandler* h) {
        h->suspend();
        return false;
    });
}

void TEventHandlerStack::resume()
{
    // Runs from the top down as suspend does, not in reverse order.
    askFromTop<bool>([](TEventHandler* h) {
        h->resume();
        return false;
    });
}
