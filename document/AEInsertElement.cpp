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
    : AEDeleteFirst(QStringLiteral("Insert Object"), selection), element_(e)
{}

AEInsertElement::~AEInsertElement()
{
    if (element_)
        element_->free();
}

void AEInsertElement::redo()
{
    const bool grab = element_->wantsToGrab() && kept_->isExtended();
    doDeletion();
    auto* caret = dynamic_cast<ETextInsertion*>(kept_.get());
    if (!caret) {
        range_.reset();
        setSelection(kept_);
        return;
    }
    range_ = boost::dynamic_pointer_cast<ETextRange>(caret->insertComponent(element_));
    if (grab && !clipping_.isEmpty()) {
        EEditorSelectionPtr inside = element_->getGrabInsertion();
        if (inside && inside->canPaste(clipping_) && inside->paste(clipping_))
            clipping_.release();
    }
    EEditorSelectionPtr next = element_->getPreferredInsertion();
    element_ = nullptr;
    setSelection(next ? next : range_->moveRight(false));
}

void AEInsertElement::undo()
{
    if (!range_) {
        undoDeletion();
        setSelection(kept_);
        return;
    }
    auto* structure = dynamic_cast<EStructComp*>(range_->getFirstComponent());
    ECompList* slot = structure ? structure->getComponentList(0) : nullptr;
    if (clipping_.isEmpty() && slot && slot->getCount() > 0)
        clipping_ = slot->rangeToSelection(0, slot->getCount())->cut().first;
    auto out = range_->removeComponent();
    element_ = out.first;
    kept_ = out.second;
    undoDeletion();
    setSelection(kept_);
}

int AEInsertElement::id() const
{
    return UndoId::InsertElement;
}
