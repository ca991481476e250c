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

// The paragraph is the only state kept here. getSource asks it for its label at each use, so
// rectForm and copy act on the label of the moment and answer empty when there is none. Keys and
// moves leave the label for the paragraph, and Copy makes a fresh reference. The source passed in
// must not be null.
EReferenceSelection::EReferenceSelection(ERefSource* s) : paragraph_(s->getParagraph()) {}

ERefSource* EReferenceSelection::getSource() const
{
    return paragraph_ ? paragraph_->getReference() : nullptr;
}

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
    ERefSource* label = getSource();
    return label ? label->getCoreLocation() : QRect();
}

TClipping EReferenceSelection::copy(TResolver*)
{
    ERefSource* label = getSource();
    if (!label)
        return TClipping();
    // A label was found, so paragraph_ cannot be null here; the paragraph's kind travels with the
    // reference.
    return TClipping(new ETextClipData({label->makeReference()}, paragraph_->getParKind()));
}

EContainer* EReferenceSelection::getContainer() const
{
    return paragraph_;
}

short EReferenceSelection::getStyle() const
{
    return paragraph_ ? paragraph_->getDefaultStyle() : 0;
}

bool EReferenceSelection::matches(const boost::shared_ptr<ESelection>& other) const
{
    auto* o = dynamic_cast<EReferenceSelection*>(other.get());
    // Comparing paragraphs, not labels, keeps two selections equal after the label is replaced; a
    // null or different kind of selection fails the cast.
    return o && o->paragraph_ == paragraph_;
}

EEditorSelectionPtr EReferenceSelection::besideLabel()
{
    if (!paragraph_)
        return self();
    return paragraph_->positionToInsertion(
        paragraph_->getFormat()->putsLabelOnRight() ? paragraph_->getCount() : 0);
}
