// The moves compute their result again on every redo, from the selection they
// started from, so Redo after Undo lands where the first run landed.
#include "document/ASelectionAction.h"

#include "document/EContainer.h"
#include "document/EDocument.h"
#include "document/ETextContainer.h"
#include "document/ETextFlowRange.h"
#include "document/ETextInsertion.h"
#include "document/ETextRange.h"
#include "framework/TCommandIds.h"

// Runs selection moves as commands that leave the text alone. Redo asks the subclass's moveIt for
// a new selection, computed from the stored starting one; undo reinstalls that one. The moves
// written out below need more than a single call on the selection.
ASelectionAction::ASelectionAction(EEditorSelectionPtr s)
    : TTarvolinCommand(QStringLiteral("Typing"), s), selection(s)
{}

void ASelectionAction::redo()
{
    EEditorSelectionPtr moved = moveIt();
    // A move that yields null leaves the selection where it started.
    setSelection(moved ? moved : selection);
}

void ASelectionAction::undo()
{
    setSelection(selection);
}

int ASelectionAction::id() const
{
    return UndoId::SelectionMove;
}

EEditorSelectionPtr ASPreviousSlot::moveIt()
{
    EEditorSelectionPtr back = selection->jumpBack();
    if (auto* range = dynamic_cast<ETextRange*>(back.get()))
        if (range->getFrom() == range->getTo())
            if (auto* container = dynamic_cast<ETextContainer*>(range->getContainer()))
                return container->positionToInsertion(range->getFrom());
    return back;
}

TTarvolinCommand* stepOutOfWholeObject(const EEditorSelectionPtr& selected, int key)
{
    switch (key) {
    case Qt::Key_Right:
    // False keeps the move from stepping into the object's own slots.
    case Qt::Key_Down: return new ASMoveRight(selected, false);
    case Qt::Key_Left:
    case Qt::Key_Up: return new ASMoveLeft(selected, false);
    default: return nullptr;
    }
}

EEditorSelectionPtr ASSelectWord::moveIt()
{
    // Only a text caret can select a word, so a range is first reduced by a move to the left; if
    // no text caret results, the selection stays.
    EEditorSelectionPtr caret = selection->isExtended() ? selection->moveLeft(false) : selection;
    if (auto* text = dynamic_cast<ETextInsertion*>(caret.get()))
        return text->selectWord();
    return selection;
}

EEditorSelectionPtr ASSelectAll::moveIt()
{
    EContainer* c = selection->getContainer();
    EDocument* doc = c ? c->getDocument() : nullptr;
    // With no document or main flow to cover, the selection stays unchanged.
    if (!doc || !doc->getFlow())
        return selection;
    return ETextFlowRange::coveringSelection(doc->getFlow());
}
