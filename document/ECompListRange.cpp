// Keys, geometry and extensions of a range inside a slot; its jumps are the
// caret's, taken from the range's ends.
#include "document/ECompListRange.h"

#include "document/AEDeleteFirst.h"
#include "document/AEReduce.h"
#include "document/AETyping.h"
#include "document/ECompList.h"
#include "document/ECompListInsertion.h"
#include "document/EStructComp.h"

// Answers keys and supplies geometry for a run of components selected in one slot. Typing and
// deleting become commands on the range itself, while Tab and Return are offered to the owning
// structure first. Jumps use the static helpers of ECompListInsertion, and extending sideways asks
// the list for a range one component longer.
ECompListRange::ECompListRange(ECompList* list, int start, int end) : ETextRange(list, start, end) {}

ECompList* ECompListRange::getList() const
{
    return static_cast<ECompList*>(container_);
}

TTarvolinCommand* ECompListRange::reactToKey(int key, const QString& text, bool shift, bool control)
{
    if (TTarvolinCommand* c = EEditorSelection::reactToKey(key, text, shift, control))
        return c;
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter)
        if (auto* owner = dynamic_cast<EStructComp*>(getList()->getParent()))
            if (TTarvolinCommand* c = owner->reactToInternalKey(self(), key, shift, control))
                return c;
    if (key == Qt::Key_Backspace) {
        // The length is tested first, so an empty range at the list's end never asks for a
        // component there. The range 2 to 3 reduces component 2 if it can; longer ranges are
        // deleted.
        if (to_ == from_ + 1 && container_->getComponent(from_)->canReduce())
            return new AEReduce(boost::static_pointer_cast<ETextRange>(self()));
        return new AEDelete(self());
    }
    if (text.isEmpty() || (!text.at(0).isPrint() && text.at(0) != QChar(9)))
        return nullptr;
    return new AETyping(text, self());
}

QRect ECompListRange::rectForm() const
{
    const QRect a = container_->positionToRect(from_);
    const QRect b = container_->positionToRect(to_);
    // The height comes from the caret rectangle at from_ alone. QRect counts both corners, so left
    // edges at 10 and 30 give a width of 21.
    return QRect(QPoint(a.left(), a.top()), QPoint(b.left(), a.bottom()));
}

boost::shared_ptr<ESelection> ECompListRange::extend(const QPoint& point)
{
    // The end away from the pointer stays fixed. A point at or left of the range's left edge keeps
    // to_, so the selection then grows leftwards.
    const int anchor = point.x() > rectForm().left() ? from_ : to_;
    return container_->expandToRange(anchor, point);
}

EEditorSelectionPtr ECompListRange::postPasteForm()
{
    return container_->positionToInsertion(to_);
}

EEditorSelectionPtr ECompListRange::jumpForward()
{
    auto* owner = dynamic_cast<EStructComp*>(getList()->getParent());
    // Unlike the caret's jumpForward, this asks for a range even when the next slot is empty.
    if (owner)
        if (ECompList* l = owner->after(getList()))
            return ECompListInsertion::wholeList(l, true);
    EEditorSelectionPtr out = ECompListInsertion::besideOwner(getList(), true);
    return out ? out : self();
}

EEditorSelectionPtr ECompListRange::jumpBack()
{
    auto* owner = dynamic_cast<EStructComp*>(getList()->getParent());
    if (owner)
        if (ECompList* l = owner->before(getList()))
            return ECompListInsertion::wholeList(l, true);
    EEditorSelectionPtr out = ECompListInsertion::besideOwner(getList(), false);
    return out ? out : self();
}

EEditorSelectionPtr ECompListRange::extendLeft()
{
    return from_ > 0 ? container_->rangeToSelection(from_ - 1, to_) : self();
}

EEditorSelectionPtr ECompListRange::extendRight()
{
    return to_ < container_->getCount() ? container_->rangeToSelection(from_, to_ + 1) : self();
}

EEditorSelectionPtr ECompListRange::extendDown()
{
    // Borrows the caret's search for the owner's range. The held pointer owns the temporary caret
    // until the return, and comparing with it shows that no owner was found; the range then
    // answers with itself and not with that caret.
    auto* caret = new ECompListInsertion(getList(), from_);
    EEditorSelectionPtr held(caret);
    EEditorSelectionPtr out = caret->extendDown();
    return out == held ? self() : out;
}

EEditorSelectionPtr ECompListRange::extendUp()
{
    return extendDown();
}
