// Selection moves as undo steps: every change of the selection by key, double
// click or Select All remembers where it started, installs the new selection
// on redo and the remembered one on undo, under the undo text "Typing".
#pragma once

#include "document/EEditorSelection.h"
#include "framework/TTarvolinCommand.h"

class ASelectionAction : public TTarvolinCommand {
public:
    explicit ASelectionAction(EEditorSelectionPtr selection);
    void redo() override;
    void undo() override;
    int id() const override;

protected:
    virtual EEditorSelectionPtr moveIt() = 0;
    EEditorSelectionPtr selection;
};

#define TARVOLIN_SELECTION_ACTION(Name, call)                                                                \
    class Name : public ASelectionAction {                                                                   \
    public:                                                                                                  \
        using ASelectionAction::ASelectionAction;                                                            \
                                                                                                             \
    protected:                                                                                               \
        EEditorSelectionPtr moveIt() override { return selection->call; }                                    \
    };

TARVOLIN_SELECTION_ACTION(ASHome, moveToHome())
TARVOLIN_SELECTION_ACTION(ASEnd, moveToEnd())
TARVOLIN_SELECTION_ACTION(ASMoveUp, moveUp())
TARVOLIN_SELECTION_ACTION(ASMoveDown, moveDown())
TARVOLIN_SELECTION_ACTION(ASExtendLeft, extendLeft())
TARVOLIN_SELECTION_ACTION(ASExtendRight, extendRight())
TARVOLIN_SELECTION_ACTION(ASExtendUp, extendUp())
TARVOLIN_SELECTION_ACTION(ASExtendDown, extendDown())
TARVOLIN_SELECTION_ACTION(ASJumpForward, jumpForward())
TARVOLIN_SELECTION_ACTION(ASJumpBack, jumpBack())

#undef TARVOLIN_SELECTION_ACTION

class ASMoveLeft : public ASelectionAction {
public:
    ASMoveLeft(EEditorSelectionPtr moved, bool intoConstructs)
        : ASelectionAction(moved), stepInto_(intoConstructs)
    {}

protected:
    EEditorSelectionPtr moveIt() override { return selection->moveLeft(stepInto_); }
    bool stepInto_;
};

class ASMoveRight : public ASelectionAction {
public:
    ASMoveRight(EEditorSelectionPtr moved, bool intoConstructs)
        : ASelectionAction(moved), stepInto_(intoConstructs)
    {}

protected:
    EEditorSelectionPtr moveIt() override { return selection->moveRight(stepInto_); }
    bool stepInto_;
};

// Shift+Tab: back to the previous slot of a construct (before it from the
// first), the slot's content selected as Tab selects the next slot's; an
// empty slot gets a caret, since an empty range shows nothing.
class ASPreviousSlot : public ASelectionAction {
public:
    using ASelectionAction::ASelectionAction;

protected:
    EEditorSelectionPtr moveIt() override;
};

// The arrow keys on an object selected whole (a reference, a picture): Right
// and Down step out after it, Left and Up before it; null for other keys.
TTarvolinCommand* stepOutOfWholeObject(const EEditorSelectionPtr& selected, int key);

// The word at a text caret (a double click).
class ASSelectWord : public ASelectionAction {
public:
    using ASelectionAction::ASelectionAction;

protected:
    EEditorSelectionPtr moveIt() override;
};

// Everything in the document's main flow.
class ASSelectAll : public ASelectionAction {
public:
    using ASelectionAction::ASelectionAction;

protected:
    EEditorSelectionPtr moveIt() override;
};
