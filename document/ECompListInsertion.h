// The caret inside a component list (a slot of a structure). Tab and Return
// go to the owning structure, Backspace at the slot's start leaves it, and
// the moves step through the structure's slots and out into the text around.
#pragma once

#include "document/ETextInsertion.h"

class ECompList;
class EStructComp;

class ECompListInsertion : public ETextInsertion {
public:
    ECompListInsertion(ECompList* list, int position);

    TTarvolinCommand* reactToKey(int key, const QString& text, bool shift, bool control) override;
    EEditorSelectionPtr moveLeft(bool enter) override;
    EEditorSelectionPtr moveRight(bool enter) override;
    EEditorSelectionPtr moveUp() override;
    EEditorSelectionPtr moveDown() override;
    EEditorSelectionPtr jumpForward() override;
    EEditorSelectionPtr jumpBack() override;
    EEditorSelectionPtr jumpDown() override;
    EEditorSelectionPtr jumpUp() override;
    EEditorSelectionPtr extendLeft() override;
    EEditorSelectionPtr extendRight() override;
    EEditorSelectionPtr extendDown() override;
    EEditorSelectionPtr extendUp() override;

    ECompList* getList() const;
    // The structure that owns the list, null for a detached list.
    EStructComp* getOwner() const;
    // The caret just before or after the owner in its container; null when
    // the list has no owner placed in a text container.
    static EEditorSelectionPtr besideOwner(ECompList* list, bool after);
    // The whole of a list selected, or a caret in it when it is empty.
    static EEditorSelectionPtr wholeList(ECompList* list, bool emptyAsRange);
};
