// An ordered list of event handlers asked from the most recently added down;
// the first real answer wins. The view keeps four of them (mouse, key, command,
// context menu). The stack never owns its handlers: a handler must be removed
// from every stack before it is destroyed.
#pragma once

#include <QPoint>
#include <QString>
#include <vector>

class TEventHandler;
class TView;
class TTarvolinCommand;
class TTracker;

class TEventHandlerStack {
public:
    // No duplicate check: a handler added twice is asked twice and must be
    // removed twice.
    void addHandler(TEventHandler* handler);
    // Removes the lowest occurrence; a handler not on the stack is ignored.
    void removeHandler(TEventHandler* handler);

    TTarvolinCommand* reactToKey(int key, const QString& text, bool shift, bool control);
    TTracker* reactToMouse(TView* view, const QPoint& point, bool shift, bool control);
    TTarvolinCommand* reactToDoubleClick(TView* view, const QPoint& point);
    TTarvolinCommand* reactToContextMenu(TView* view, const QPoint& globalPoint);
    TTarvolinCommand* reactToCommand(int commandId);
    bool respondsToCommand(int commandId);
    void suspend();
    void resume();

    int size() const { return int(handlers_.size()); }
    bool contains(const TEventHandler* handler) const;
    TEventHandler* at(int index) const { return handlers_[size_t(index)]; }

private:
    template <typename Answer, typename Ask>
    Answer askFromTop(Ask ask);

    std::vector<TEventHandler*> handlers_; // bottom first
};
