// Gap walking shared by the row, column and delta carets. A caret never
// points outside 0 .. item count: at the ends it leaves the structure or
// stays where it is.
#include "math/EItemInsertion.h"

#include "document/EStructComp.h"
#include "document/ETextContainer.h"

#include <typeinfo>

EContainer* EItemInsertion::getContainer() const
{
    return structure();
}

bool EItemInsertion::matches(boost::shared_ptr<ESelection> const& other) const
{
    // The dynamic_cast turns a null or foreign selection into no match, and the typeid test keeps
    // a row caret from matching a column caret at the same gap.
    auto* o = dynamic_cast<EItemInsertion*>(other.get());
    return o && typeid(*o) == typeid(*this) && o->structure() == structure() && o->index_ == index_;
}

EEditorSelectionPtr EItemInsertion::besideStructure(bool after) const
{
    EStructComp* s = structure();
    auto* holder = s ? dynamic_cast<ETextContainer*>(s->getParent()) : nullptr;
    if (!holder)
        return {};
    // If the structure is component 4 of its holder, the caret before it is asked for at 4 and the
    // one after it at 5.
    const int i = holder->indexOf(s);
    if (i < 0)
        return holder->positionToInsertion(0);
    return holder->positionToInsertion(after ? i + 1 : i);
}

EEditorSelectionPtr EItemInsertion::stepBack()
{
    if (index_ >= 1)
        return caretAt(index_ - 1);
    // At gap 0 a caret that may not leave, or whose structure is in no text container, answers
    // itself, so a move at the end does not come back null.
    EEditorSelectionPtr out = leavesAtEnds() ? besideStructure(false) : EEditorSelectionPtr();
    return out ? out : self();
}

EEditorSelectionPtr EItemInsertion::stepForward()
{
    if (index_ < itemCount())
        return caretAt(index_ + 1);
    EEditorSelectionPtr out = leavesAtEnds() ? besideStructure(true) : EEditorSelectionPtr();
    return out ? out : self();
}

EEditorSelectionPtr EItemInsertion::extendBack()
{
    return index_ >= 1 ? rangeOver(index_ - 1, index_) : self();
}

EEditorSelectionPtr EItemInsertion::extendForward()
{
    return index_ < itemCount() ? rangeOver(index_, index_ + 1) : self();
}
