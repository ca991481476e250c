// Keys and moves of the caret inside a slot. A list without an owning
// structure has nowhere to leave to: its moves out of the list stay put.
#include "document/ECompListInsertion.h"

#include "document/AEDeleteFirst.h"
#include "document/AETyping.h"
#include "document/ASelectionAction.h"
#include "document/ECompList.h"
#include "document/EStructComp.h"
#include "document/ETextContainer.h"

// Turns keys and caret moves inside one slot into commands or new selections. Moves left and right
// first step within the list; the other moves and the jumps go straight to the owning structure,
// which names the neighbouring slot. When it names none, besideOwner places the caret next to the
// owner in the surrounding text, and failing that the caret answers with itself. Moves land on a
// caret, while jumps go through wholeList to take in the slot's content.
ECompListInsertion::ECompListInsertion(ECompList* list, int at) : ETextInsertion(list, at) {}

ECompList* ECompListInsertion::getList() const
{
    return static_cast<ECompList*>(container_);
}

EStructComp* ECompListInsertion::getOwner() const
{
    // The cast gives null for a missing parent and also for a parent that is no structure, so
    // callers have to test the result.
    return dynamic_cast<EStructComp*>(getList()->getParent());
}

EEditorSelectionPtr ECompListInsertion::besideOwner(ECompList* list, bool after)
{
    auto* owner = dynamic_cast<EStructComp*>(list->getParent());
    auto* holder = owner ? dynamic_cast<ETextContainer*>(owner->getParent()) : nullptr;
    if (!holder)
        return {};
    // Component i lies between positions i and i + 1. An owner at index 3 therefore gives position
    // 3 before it and position 4 after it.
    const int i = holder->indexOf(owner);
    return holder->positionToInsertion(after ? i + 1 : i);
}

EEditorSelectionPtr ECompListInsertion::wholeList(ECompList* list, bool emptyAsRange)
{
    // With emptyAsRange an empty list is asked for the range 0 to 0 instead of a caret. The
    // caret's own jumpForward is the one caller here that passes false.
    if (list->getCount() == 0 && !emptyAsRange)
        return list->positionToInsertion(0);
    return list->rangeToSelection(0, list->getCount());
}

TTarvolinCommand* ECompListInsertion::reactToKey(int key, const QString& text, bool shift, bool control)
{
    // The base class goes first; a command from it ends the handling.
    if (TTarvolinCommand* c = EEditorSelection::reactToKey(key, text, shift, control))
        return c;
    // If the owner returns null, the key falls through to the tests below. A tab character can
    // then still be typed, while a carriage return is not printable and ends in null.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter)
        if (EStructComp* owner = getOwner())
            if (TTarvolinCommand* c = owner->reactToInternalKey(self(), key, shift, control))
                return c;
    if (key == Qt::Key_Backspace) {
        // This test must precede the next one, which reads the component at position_ - 1.
        if (position_ == 0)
            return new ASJumpBack(self());
        // A reducible component, such as a component group, is not deleted straight from the
        // caret. ECompListRange answers Backspace with AEReduce once such a component is selected
        // alone.
        if (container_->getComponent(position_ - 1)->canReduce())
            return new ASExtendLeft(self());
        return new AEDelete(self());
    }
    // The empty test guards at(0). The first character alone decides; character 9, the tab, is let
    // through although it is not printable.
    if (text.isEmpty() || (!text.at(0).isPrint() && text.at(0) != QChar(9)))
        return nullptr;
    return new AETyping(text, self());
}

EEditorSelectionPtr ECompListInsertion::moveRight(bool enter)
{
    if (position_ < container_->getCount()) {
        // With enter set, a structure to the right is asked for its slot with a null list, and the
        // caret goes to that slot's start. A component without such a slot is stepped over like
        // plain text.
        if (enter)
            if (auto* s = dynamic_cast<EStructComp*>(container_->getComponent(position_)))
                if (ECompList* l = s->after(nullptr))
                    return l->positionToInsertion(0);
        return container_->positionToInsertion(position_ + 1);
    }
    // At the list's end the owner is asked for the slot after this one. A component group returns
    // null here, so the caret leaves to the position after the group.
    if (EStructComp* owner = getOwner())
        if (ECompList* next = owner->after(getList()))
            return next->positionToInsertion(0);
    EEditorSelectionPtr out = besideOwner(getList(), true);
    return out ? out : self();
}

EEditorSelectionPtr ECompListInsertion::moveLeft(bool enter)
{
    // Mirrors moveRight with the component before the caret. From position 3 the caret enters
    // component 2 at the end of its slot, or lands at position 2.
    if (position_ > 0) {
        if (enter)
            if (auto* s = dynamic_cast<EStructComp*>(container_->getComponent(position_ - 1)))
                if (ECompList* l = s->before(nullptr))
                    return l->positionToInsertion(l->getCount());
        return container_->positionToInsertion(position_ - 1);
    }
    if (EStructComp* owner = getOwner())
        if (ECompList* prev = owner->before(getList()))
            return prev->positionToInsertion(prev->getCount());
    EEditorSelectionPtr out = besideOwner(getList(), false);
    return out ? out : self();
}

EEditorSelectionPtr ECompListInsertion::moveUp()
{
    // Going up lands at the end of the upper slot and going down at the start of the lower one.
    // With no slot above, the caret goes before the owner.
    if (EStructComp* owner = getOwner())
        if (ECompList* l = owner->above(getList()))
            return l->positionToInsertion(l->getCount());
    EEditorSelectionPtr out = besideOwner(getList(), false);
    return out ? out : self();
}

EEditorSelectionPtr ECompListInsertion::moveDown()
{
    if (EStructComp* owner = getOwner())
        if (ECompList* l = owner->below(getList()))
            return l->positionToInsertion(0);
    EEditorSelectionPtr out = besideOwner(getList(), true);
    return out ? out : self();
}

EEditorSelectionPtr ECompListInsertion::jumpForward()
{
    // The caret's position within the list plays no part, so a jump leaves the slot even from its
    // middle.
    if (EStructComp* owner = getOwner())
        if (ECompList* l = owner->after(getList()))
            return wholeList(l, false);
    EEditorSelectionPtr out = besideOwner(getList(), true);
    return out ? out : self();
}

EEditorSelectionPtr ECompListInsertion::jumpBack()
{
    if (EStructComp* owner = getOwner())
        if (ECompList* l = owner->before(getList()))
            return wholeList(l, true);
    EEditorSelectionPtr out = besideOwner(getList(), false);
    return out ? out : self();
}

EEditorSelectionPtr ECompListInsertion::jumpDown()
{
    if (EStructComp* owner = getOwner())
        if (ECompList* l = owner->below(getList()))
            return wholeList(l, true);
    EEditorSelectionPtr out = besideOwner(getList(), true);
    return out ? out : self();
}

EEditorSelectionPtr ECompListInsertion::jumpUp()
{
    if (EStructComp* owner = getOwner())
        if (ECompList* l = owner->above(getList()))
            return wholeList(l, true);
    EEditorSelectionPtr out = besideOwner(getList(), false);
    return out ? out : self();
}

EEditorSelectionPtr ECompListInsertion::extendLeft()
{
    // Selects the single component before the caret: position 3 gives the range 2 to 3. At
    // position 0 the caret stays as it is.
    return position_ > 0 ? container_->rangeToSelection(position_ - 1, position_) : self();
}

EEditorSelectionPtr ECompListInsertion::extendRight()
{
    return position_ < container_->getCount() ? container_->rangeToSelection(position_, position_ + 1)
                                              : self();
}

// Shift+Up and Shift+Down select the whole structure that holds the slot.
EEditorSelectionPtr ECompListInsertion::extendDown()
{
    auto* owner = getOwner();
    auto* holder = owner ? dynamic_cast<ETextContainer*>(owner->getParent()) : nullptr;
    if (!holder)
        return self();
    // The range i to i + 1 covers exactly the owner in its container.
    const int i = holder->indexOf(owner);
    return holder->rangeToSelection(i, i + 1);
}

EEditorSelectionPtr ECompListInsertion::extendUp()
{
    return extendDown();
}
