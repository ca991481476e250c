// The structure is held by the command while it is out of the document.
#include "document/AEReduce.h"

#include "document/ECompList.h"
#include "document/EStructComp.h"
#include "document/ETextInsertion.h"
#include "document/ETextRange.h"
#include "framework/TCommandIds.h"

AEReduce::AEReduce(boost::shared_ptr<ETextRange> r) : TTarvolinCommand(QStringLiteral("Reduce"), r), range(r)
{}

AEReduce::~AEReduce()
{
    if (removed)
        removed->free();
}

void AEReduce::redo()
{
    auto out = range->removeComponent();
    removed = out.first;
    caret = out.second;
    auto* structure = dynamic_cast<EStructComp*>(removed);
    ECompList* slot = structure ? structure->getComponentList(0) : nullptr;
    pasted.reset();
    if (slot && slot->getCount() > 0) {
        ECutResult content = slot->rangeToSelection(0, slot->getCount())->cut();
        pasted = caret->paste(content.first);
    }
    setSelection(pasted ? pasted->postPasteForm() : caret);
}

void AEReduce::undo()
{
    TClipping content;
    EEditorSelectionPtr at = caret;
    if (pasted) {
        ECutResult gone = pasted->cut();
        content = gone.first;
        at = gone.second;
    }
    auto* structure = dynamic_cast<EStructComp*>(removed);
    if (ECompList* slot = structure ? structure->getComponentList(0) : nullptr)
        if (!content.isEmpty())
            slot->positionToInsertion(0)->paste(content);
    auto* insertion = static_cast<ETextInsertion*>(at.get());
    range = boost::static_pointer_cast<ETextRange>(insertion->insertComponent(removed));
    removed = nullptr;
    setSelection(range);
}

int AEReduce::id() const
{
    return UndoId::Reduce;
}
