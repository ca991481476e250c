// The structure is held by the command while it is out of the document.
#include "document/AEReduce.h"

#include "document/ECompList.h"
#include "document/EStructComp.h"
#include "document/ETextInsertion.h"
#include "document/ETextRange.h"
#include "framework/TCommandIds.h"

// Takes a component out of the text and moves the content of its first slot to the caret left
// behind, by cut and paste. Undo cuts that content, refills the slot and reinserts the component.
// removed_ is set only while the component is out of the text, and the destructor frees it then.
AEReduce::AEReduce(boost::shared_ptr<ETextRange> r) : TTarvolinCommand(QStringLiteral("Reduce"), r), range_(r)
{}

AEReduce::~AEReduce()
{
    if (removed_)
        removed_->free();
}

void AEReduce::redo()
{
    auto out = range_->removeComponent();
    removed_ = out.first;
    caret_ = out.second;
    auto* structure = dynamic_cast<EStructComp*>(removed_);
    ECompList* slot = structure ? structure->getComponentList(0) : nullptr;
    // If the slot is empty this time, a selection left from an earlier run would make undo cut it.
    pasted_.reset();
    if (slot && slot->getCount() > 0) {
        ECutResult content = slot->rangeToSelection(0, slot->getCount())->cut();
        pasted_ = caret_->paste(content.first);
    }
    setSelection(pasted_ ? pasted_->postPasteForm() : caret_);
}

void AEReduce::undo()
{
    TClipping content;
    EEditorSelectionPtr at = caret_;
    if (pasted_) {
        ECutResult gone = pasted_->cut();
        content = gone.first;
        // The component must go back where its content stood, which is the caret this cut leaves.
        at = gone.second;
    }
    auto* structure = dynamic_cast<EStructComp*>(removed_);
    if (ECompList* slot = structure ? structure->getComponentList(0) : nullptr)
        if (!content.isEmpty())
            slot->positionToInsertion(0)->paste(content);
    auto* insertion = static_cast<ETextInsertion*>(at.get());
    range_ = boost::static_pointer_cast<ETextRange>(insertion->insertComponent(removed_));
    removed_ = nullptr;
    setSelection(range_);
}

int AEReduce::id() const
{
    return UndoId::Reduce;
}
