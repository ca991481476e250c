// Keys, Copy and moves of the label selection. Only Copy is offered: a label
// belongs to its paragraph's kind and cannot be cut, typed over or pasted on.
#include "document/EReferenceSelection.h"

#include "document/ACutCommand.h"
#include "document/ASelectionAction.h"
#include "document/EParagraph.h"
#include "document/ERefSource.h"
#include "document/EReference.h"
#include "document/ETextClipData.h"
#include "framework/TCommandIds.h"

EReferenceSelection::EReferenceSelection(ERefSource* s) : source_(s) {}

TTarvolinCommand* EReferenceSelection::reactToKey(int key, const QString&, bool, bool)
{
    return stepOutOfWholeObject(self(), key);
}

bool EReferenceSelection::respondsToCommand(int id)
{
    return id == CommandId::Copy;
}

TTarvolinCommand* EReferenceSelection::reactToCommand(int id)
{
    if (id == CommandId::Copy)
        return new ACopyCommand(self());
    return TEventLocus::reactToCommand(id);
}

QRect EReferenceSelection::rectForm() const
{
    return source_->getCoreLocation();
}

TClipping EReferenceSelection::copy(TResolver*)
{
    EParagraph* p = source_->getParagraph();
    const EParFormat::ParKind kind = p ? p->getParKind() : EParFormat::kText;
    return TClipping(new ETextClipData({source_->makeReference()}, kind));
}

EContainer* EReferenceSelection::getContainer() const
{
    return source_->getParagraph();
}

short EReferenceSelection::getStyle() const
{
    EParagraph* p = source_->getParagraph();
    return p ? p->getDefaultStyle() : 0;
}

bool EReferenceSelection::matches(const boost::shared_ptr<ESelection>& other) const
{
    auto* o = dynamic_cast<EReferenceSelection*>(other.get());
    return o && o->source_ == source_;
}

EEditorSelectionPtr EReferenceSelection::besideLabel()
{
    EParagraph* p = source_->getParagraph();
    if (!p)
        return self();
    return p->positionToInsertion(p->getFormat()->putsLabelOnRight() ? p->getCount() : 0);
}
