// The event protocol's base: anything that can turn a key, a mouse press, a
// double click, a context-menu request or a menu command into a command, or
// that takes part in recording calculation steps. Every operation answers
// "not handled" by default, so a handler overrides only what it reacts to.
#pragma once

#include <QPoint>
#include <QString>

class TView;
class TTarvolinCommand;
class TTracker;
class ScriptNode;

class TEventHandler {
public:
    virtual ~TEventHandler();

    // Commands and trackers answered here are new objects owned by the caller.
    virtual TTarvolinCommand* reactToKey(int key, const QString& text, bool shift, bool control);
    virtual TTracker* reactToMouse(TView* view, const QPoint& point, bool shift, bool control);
    virtual TTarvolinCommand* reactToDoubleClick(TView* view, const QPoint& point);
    // The point is in global screen coordinates: where a menu would pop up.
    virtual TTarvolinCommand* reactToContextMenu(TView* view, const QPoint& globalPoint);
    virtual bool respondsToCommand(int commandId);
    virtual TTarvolinCommand* reactToCommand(int commandId);

    virtual bool wantsToRecord();
    virtual void recordComputation(int recordingType, QString text, ScriptNode* expression,
                                   ScriptNode* secondExpression);
    virtual void recordResult(ScriptNode* result);

    // The final flag comes unchanged from the view's setSelection.
    virtual void install(TView* view, bool final);
    virtual void suspend();
    virtual void resume();
    virtual void remove(TView* view);
};
