// A handler that forwards what it does not answer to the next handler of its
// chain (its container), so that a question the innermost element ignores
// travels outward to the document. Presses and double clicks are deliberately
// not forwarded: a click belongs to the element under the mouse, never to the
// containers around it.
#pragma once

#include "framework/TEventHandler.h"

class TEventLocus : public TEventHandler {
public:
    TTarvolinCommand* reactToKey(int key, const QString& text, bool shift, bool control) override;
    TTarvolinCommand* reactToContextMenu(TView* view, const QPoint& globalPoint) override;
    bool respondsToCommand(int commandId) override;
    TTarvolinCommand* reactToCommand(int commandId) override;
    bool wantsToRecord() override;
    void recordComputation(int recordingType, QString text, ScriptNode* expression,
                           ScriptNode* secondExpression) override;
    void recordResult(ScriptNode* result) override;
    // At the end of the chain these let the view show or hide the floating
    // palettes that handlers on the chain asked for while installing.
    void install(TView* view, bool final) override;
    void suspend() override;
    void resume() override;
    void remove(TView* view) override;

    // The next handler of the chain (not owned), or null at its end.
    virtual TEventHandler* getNextHandler() const = 0;
};
