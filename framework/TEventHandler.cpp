// Default answers of the event protocol: every question is "not handled"
// (null command, null tracker, false), every notification is ignored.
#include "framework/TEventHandler.h"

TEventHandler::~TEventHandler() = default;

TTarvolinCommand* TEventHandler::reactToKey(int, const QString&, bool, bool)
{
    return nullptr;
}
TTracker* TEventHandler::reactToMouse(TView*, const QPoint&, bool, bool)
{
    return nullptr;
}
TTarvolinCommand* TEventHandler::reactToDoubleClick(TView*, const QPoint&)
{
    return nullptr;
}
TTarvolinCommand* TEventHandler::reactToContextMenu(TView*, const QPoint&)
{
    return nullptr;
}
bool TEventHandler::respondsToCommand(int)
{
    return false;
}
TTarvolinCommand* TEventHandler::reactToCommand(int)
{
    return nullptr;
}
bool TEventHandler::wantsToRecord()
{
    return false;
}
void TEventHandler::recordComputation(int, QString, ScriptNode*, ScriptNode*) {}
void TEventHandler::recordResult(ScriptNode*) {}
void TEventHandler::install(TView*, bool) {}
void TEventHandler::suspend() {}
void TEventHandler::resume() {}
void TEventHandler::remove(TView*) {}
