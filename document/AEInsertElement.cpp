// On undo whatever the element's first slot holds goes back into the text, so
// a grabbed range returns to its place, selected. Content that the slot cannot
// take (blocks cut from several paragraphs) is not grabbed: the command keeps
// it, and undo pastes that back instead.
#include "document/AEInsertElement.h"

#include "document/ECompList.h"
#include "document/EStructComp.h"
#include "document/ETextInsertion.h"
#include "document/ETextRange.h"
#include "framework/TCommandIds.h"

AEInsertElement::AEInsertElement(ETextComp* e, EEditorSelectionPtr selection)
    : AEDeleteFirst(QStringLiteral("Insert Object"), selection), element(e)
{}

AEInsertElement::~AEInsertElement()
{
    if (element)
        element->free();
}

void AEInsertElement::redo()
{
    const bool grab = element->wantsToGrab() && kept->isExtended();
    doDeletion();
    auto* caret = dynamic_cast<ETextInsertion*>(kept.get());
    if (!caret) {
        range.reset();
        setSelection(kept);
        return;
    }
    range = boost::dynamic_pointer_cast<ETextRange>(caret->insertComponent(element));
    if (grab && !clipping.isEmpty()) {
        EEditorSelectionPtr inside = element->getGrabInsertion();
        if (inside && inside->canPaste(clipping) && inside->paste(clipping))
            clipping.release();
    }
    EEditorSelectionPtr next = element->getPreferredInsertion();
    element = nullptr;
    setSelection(next ? next : range->moveRight(false));
}

void AEInsertElement::undo()
{
    if (!range) {
        undoDeletion();
        setSelection(kept);
        return;
    }
    auto* structure = dynamic_cast<EStructComp*>(range->getFirstComponent());
    ECompList* slot = structure ? structure->getComponentList(0) : nullptr;
    if (clipping.isEmpty() && slot && slot->getCount() > 0)
        clipping = slot->rangeToSelection(0, slot->getCount())->cut().first;
    auto out = range->removeComponent();
    element = out.first;
    kept = out.second;
    undoDeletion();
    setSelection(kept);
}

int AEInsertElement::id() const
{
    return UndoId::InsertElement;
}
