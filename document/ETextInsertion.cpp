// The shared caret of paragraphs and component lists. Pasting moves the
// payload's components into the container; the payload gives them up so that
// they are not freed twice.
#include "document/ETextInsertion.h"

#include "document/ASelectionAction.h"
#include "document/EEditorCommands.h"
#include "document/EGraphics.h"
#include "document/EStandIns.h"
#include "document/EStyleEntry.h"
#include "document/ETextClipData.h"
#include "document/ETextContainer.h"
#include "framework/ABeep.h"
#include "framework/TCommandTable.h"

// Implements a caret at a position between the components of a text container, together with the
// style for typing there. The container does the geometry and builds the carets and ranges that
// the methods answer, so the concrete selection type is its choice. Paste and insertComponent
// change the container first, then mark it changed and ask for the range over what went in.
ETextInsertion::ETextInsertion(ETextContainer* c, int p) : container_(c), position_(c->clampPosition(p))
{
    // The style comes from the component in front of the caret, so position 3 takes that of
    // component 2; at position 0 the container's default serves.
    style_ = position_ < 1 ? c->getDefaultStyle() : c->getComponent(position_ - 1)->getStyle();
    EStandIns::note(this, c);
}

void ETextInsertion::movePlaces(const ETextContainer* container, int after, int by)
{
    // A caret exactly at after stays put. With after 4 and by 2, position 4 remains and 5 becomes
    // 7.
    if (container == container_ && position_ > after)
        position_ += by;
}

TTarvolinCommand* ETextInsertion::reactToDoubleClick(TView*, const QPoint&)
{
    return new ASSelectWord(self());
}

TTarvolinCommand* ETextInsertion::reactToCommand(int id)
{
    // Restyling a caret to the style it already types in changes nothing.
    const EEditorCommandHandler* handler = nullptr;
    const TCommandDescriptor* row = TCommandTable::rowFor(id, &handler);
    // The argument is compared only for rows of the character style handler; every other command
    // goes to the base class.
    if (row && handler == &EEditorCommands::characterStyle() && style_ == row->argument)
        return new ABeep;
    return EEditorSelection::reactToCommand(id);
}

QRect ETextInsertion::rectForm() const
{
    QRect r = container_->positionToRect(position_);
    // Equal left and right edges make a QRect one pixel wide.
    r.setRight(r.left());
    return r;
}

void ETextInsertion::draw(EGraphics* g) const
{
    if (isVisible())
        g->drawBlackRegion(QRegion(rectForm()));
}

boost::shared_ptr<ESelection> ETextInsertion::extend(const QPoint& point)
{
    return container_->expandToRange(position_, point);
}

bool ETextInsertion::canPaste(const TClipping& clipping) const
{
    return offers(clipping, gTagText);
}

EEditorSelectionPtr ETextInsertion::paste(TClipping& clipping)
{
    TClipping text = clipping.convertTo(gTagText);
    auto* data = dynamic_cast<ETextClipData*>(text.peek());
    // An empty answer means that nothing was inserted.
    if (!data)
        return {};
    const int n = data->getSize();
    for (int i = 0; i < n; ++i)
        container_->insertElement(position_ + i, data->getItem(i));
    data->releaseData();
    container_->markChanged(true);
    return container_->rangeToSelection(position_, position_ + n);
}

bool ETextInsertion::matches(const boost::shared_ptr<ESelection>& other) const
{
    auto* o = dynamic_cast<ETextInsertion*>(other.get());
    return o && !o->isExtended() && o->container_ == container_ && o->position_ == position_;
}

void ETextInsertion::setStyle(EStyleEntry* entry)
{
    // Only the caret's own style changes, no component does, so the container is not marked as
    // changed.
    if (entry)
        style_ = entry->getId();
}

EEditorSelectionPtr ETextInsertion::moveToHome()
{
    return container_->positionToInsertion(0);
}

EEditorSelectionPtr ETextInsertion::moveToEnd()
{
    return container_->positionToInsertion(container_->getCount());
}

EEditorSelectionPtr ETextInsertion::insertComponent(ETextComp* component)
{
    container_->insertElement(position_, component);
    container_->markChanged(true);
    return container_->rangeToSelection(position_, position_ + 1);
}

EEditorSelectionPtr ETextInsertion::selectWord()
{
    const int count = container_->getCount();
    if (count == 0)
        return container_->rangeToSelection(0, 0);
    // Behind the last component there is nothing to look at, so the last one is used: with 5
    // components, position 5 looks at 4.
    const int a = position_ < count ? position_ : count - 1;
    const auto inWord = [this](int i) {
        ETextComp* c = container_->getComponent(i);
        return c->isCharacter() && !c->isWhitespace();
    };
    if (!inWord(a))
        return container_->rangeToSelection(a, a + 1);
    // start is the first component of the word and end the one after its last. In "ab cd" with the
    // caret at 4, start goes back to 3 and end stays 5.
    int start = a;
    while (start > 0 && inWord(start - 1))
        --start;
    int end = a + 1;
    while (end < count && inWord(end))
        ++end;
    return container_->rangeToSelection(start, end);
}
