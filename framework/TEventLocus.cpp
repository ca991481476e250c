// Forwarding rules of a locus: each question goes to the next handler; at the
// end of the chain it gets the not-handled answer, except install and remove,
// which let the view settle its floating palettes.
#include "framework/TEventLocus.h"

#include "framework/TView.h"

// An override that does not handle the key must call this version to pass it outward; returning
// null itself would end the search there.
TTarvolinCommand* TEventLocus::reactToKey(int key, const QString& text, bool shift, bool control)
{
    // The next handler is looked up on every call and never stored, so a change of container takes
    // effect with the next question.
    TEventHandler* next = getNextHandler();
    return next ? next->reactToKey(key, text, shift, control) : nullptr;
}

TTarvolinCommand* TEventLocus::reactToContextMenu(TView* view, const QPoint& globalPoint)
{
    TEventHandler* next = getNextHandler();
    return next ? next->reactToContextMenu(view, globalPoint) : nullptr;
}

bool TEventLocus::respondsToCommand(int commandId)
{
    TEventHandler* next = getNextHandler();
    return next ? next->respondsToCommand(commandId) : false;
}

// Takes the same path as respondsToCommand, so a class that overrides one for a command normally
// needs the other to match.
TTarvolinCommand* TEventLocus::reactToCommand(int commandId)
{
    TEventHandler* next = getNextHandler();
    return next ? next->reactToCommand(commandId) : nullptr;
}

bool TEventLocus::wantsToRecord()
{
    TEventHandler* next = getNextHandler();
    return next ? next->wantsToRecord() : false;
}

void TEventLocus::recordComputation(int recordingType, QString text, ScriptNode* expression,
                                    ScriptNode* secondExpression)
{
    if (TEventHandler* next = getNextHandler())
        next->recordComputation(recordingType, text, expression, secondExpression);
}

void TEventLocus::recordResult(ScriptNode* result)
{
    if (TEventHandler* next = getNextHandler())
        next->recordResult(result);
}

// Only the locus without a next handler updates the palettes, so an override should make its
// palette requests before it forwards here. A chain that ends in a plain TEventHandler stops at
// that class's empty install, and the view is not told.
void TEventLocus::install(TView* view, bool final)
{
    if (TEventHandler* next = getNextHandler())
        next->install(view, final);
    else if (view)
        view->updatePalettes();
}

void TEventLocus::suspend()
{
    if (TEventHandler* next = getNextHandler())
        next->suspend();
}

void TEventLocus::resume()
{
    if (TEventHandler* next = getNextHandler())
        next->resume();
}

// Mirrors install: the requests are cleared once, at the outer end of the chain, and a null view
// is tolerated there.
void TEventLocus::remove(TView* view)
{
    if (TEventHandler* next = getNextHandler())
        next->remove(view);
    else if (view)
        view->clearPaletteRequests();
}
