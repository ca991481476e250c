// Delta carets and ranges. Deltas move between derivatives and the payload
// whole, never copied on the way; the derivative that takes them parents
// their lists.
#include "math/EDerivativeInsertion.h"

#include "document/ASelectionAction.h"
#include "document/ECompList.h"
#include "document/EGraphics.h"
#include "framework/ABeep.h"
#include "framework/TClipping.h"
#include "framework/TCommandIds.h"
#include "math/AEInsertItem.h"
#include "math/Delta.h"
#include "math/EDerivClipData.h"
#include "math/PartialDerivative.h"

#include <boost/make_shared.hpp>

// ---- caret ----

EStructComp* EDerivativeInsertion::structure() const
{
    return derivative_;
}
int EDerivativeInsertion::itemCount() const
{
    return derivative_->getDerivCount();
}

// Gap i lies before delta i, so a derivative of n deltas has gaps 0 to n.
EEditorSelectionPtr EDerivativeInsertion::caretAt(int gap) const
{
    return boost::make_shared<EDerivativeInsertion>(derivative_, gap);
}

EEditorSelectionPtr EDerivativeInsertion::rangeOver(int f, int l) const
{
    return boost::make_shared<EDerivativeRange>(derivative_, f, l);
}

TTarvolinCommand* EDerivativeInsertion::reactToKey(int key, QString const& text, bool shift, bool control)
{
    // The base class sees the key first; the cases below apply only when it gives no command.
    if (TTarvolinCommand* c = EEditorSelection::reactToKey(key, text, shift, control))
        return c;
    if (key == Qt::Key_Tab)
        return control ? new AEInsertDelta(self()) : nullptr;
    // At gap 0 no delta stands before the caret, so Backspace gives no command there.
    if (key == Qt::Key_Backspace)
        return index_ >= 1 ? new ASExtendLeft(self()) : nullptr;
    return new ABeep;
}

bool EDerivativeInsertion::respondsToCommand(int id)
{
    if (id == CommandId::InsertDerivative)
        return true;
    return EEditorSelection::respondsToCommand(id);
}

TTarvolinCommand* EDerivativeInsertion::reactToCommand(int id)
{
    if (id == CommandId::InsertDerivative)
        return new AEInsertDelta(self());
    return EEditorSelection::reactToCommand(id);
}

void EDerivativeInsertion::draw(EGraphics* g) const
{
    g->highlightRegion(regionForm(), !isActive());
}

QRect EDerivativeInsertion::rectForm() const
{
    // At the gap after the last delta index_ equals the delta count, so getDeltaLocation is then
    // asked for one place past the last delta.
    const QRect loc = derivative_->getDeltaLocation(index_);
    // QRect takes both corners as inside, so a left edge of 40 gives a caret two pixels wide,
    // covering 40 and 41.
    return QRect(QPoint(loc.left(), loc.top()), QPoint(loc.left() + 1, loc.bottom()));
}

boost::shared_ptr<ESelection> EDerivativeInsertion::extend(QPoint const& point)
{
    // The caret's own gap is the fixed end of the new range; the point decides the other end.
    return derivative_->expandToDerivativeRange(index_, point);
}

bool EDerivativeInsertion::canPaste(TClipping const& clipping) const
{
    return offers(clipping, gTagDeri);
}

EEditorSelectionPtr EDerivativeInsertion::paste(TClipping& clipping)
{
    if (!offers(clipping, gTagDeri))
        return {};
    TClipping form = clipping.convertTo(gTagDeri);
    auto* data = dynamic_cast<EDerivClipData*>(form.peek());
    if (!data)
        return {};
    // Read before releaseData empties the payload, because the returned range still needs the
    // number.
    const int n = data->getSize();
    // Each delta goes in one place after the one before: two deltas pasted at gap 1 become deltas
    // 1 and 2, and the range returned is 1 to 3, its end exclusive.
    for (int i = 0; i < n; ++i)
        derivative_->addDerivative(index_ + i, data->getItem(i));
    // The derivative holds these deltas now. Without this the payload's destructor would delete
    // them while they are in use.
    data->releaseData();
    derivative_->markChanged(true);
    return rangeOver(index_, index_ + n);
}

EEditorSelectionPtr EDerivativeInsertion::insertItem()
{
    derivative_->addDerivative(index_, new PartialDelta());
    derivative_->markChanged(true);
    // The new delta comes back selected, not with a caret beside it.
    return rangeOver(index_, index_ + 1);
}

// ---- range ----

EStructComp* EDerivativeRange::structure() const
{
    return derivative_;
}
int EDerivativeRange::itemCount() const
{
    return derivative_->getDerivCount();
}

EEditorSelectionPtr EDerivativeRange::caretAt(int gap) const
{
    return boost::make_shared<EDerivativeInsertion>(derivative_, gap);
}

EEditorSelectionPtr EDerivativeRange::rangeOver(int f, int l) const
{
    return boost::make_shared<EDerivativeRange>(derivative_, f, l);
}

TTarvolinCommand* EDerivativeRange::reactToKey(int key, QString const& text, bool shift, bool control)
{
    if (TTarvolinCommand* c = EEditorSelection::reactToKey(key, text, shift, control))
        return c;
    // Unlike at a caret, Tab ignores control here and never inserts a delta.
    if (key == Qt::Key_Tab)
        return new ASMoveRight(self(), false);
    if (key == Qt::Key_Backspace)
        return deleteKey();
    return nullptr;
}

bool EDerivativeRange::respondsToCommand(int id)
{
    if (id == CommandId::InsertDerivative)
        return true;
    return EItemRange::respondsToCommand(id);
}

TTarvolinCommand* EDerivativeRange::reactToCommand(int id)
{
    if (id == CommandId::InsertDerivative)
        return new AEInsertDelta(self());
    return EItemRange::reactToCommand(id);
}

QRect EDerivativeRange::rectForm() const
{
    const QRect a = derivative_->getDeltaLocation(first_);
    // last_ is exclusive, so a range 1 to 3 ends with delta 2. The range must hold at least one
    // delta, and its height is taken from the first alone.
    const QRect b = derivative_->getDeltaLocation(last_ - 1);
    return QRect(QPoint(a.left(), a.top()), QPoint(b.right(), a.bottom()));
}

boost::shared_ptr<ESelection> EDerivativeRange::extend(QPoint const& point)
{
    // The end away from the point stays fixed. With the left edge at 40, a point at 60 keeps
    // first_ and a point at 40 or less keeps last_.
    return derivative_->expandToDerivativeRange(rectForm().left() < point.x() ? first_ : last_, point);
}

ECutResult EDerivativeRange::cut()
{
    // A range over all the deltas is not cut: the clipping comes back empty and the selection
    // stays, so the derivative is not left without a denominator.
    if (coversEverything())
        return ECutResult(TClipping(), self());
    std::vector<PartialDelta*> removed = derivative_->removeDeltas(first_, last_);
    if (removed.empty())
        return ECutResult(TClipping(), self());
    derivative_->markChanged(true);
    // The removed deltas themselves pass to the payload, which owns them from here on; the caret
    // goes to the gap they left.
    return ECutResult(TClipping(new EDerivClipData(removed)), caretAt(first_));
}

TClipping EDerivativeRange::copy(TResolver* resolver)
{
    std::vector<PartialDelta*> copies;
    try {
        for (int i = first_; i < last_ && i < derivative_->getDerivCount(); ++i)
            copies.push_back(derivative_->getPartialDelta(i)->clone(resolver));
    } catch (...) {
        // The copies have no owner until the payload is built, so a failed clone frees the earlier
        // ones.
        for (PartialDelta* d : copies)
            delete d;
        throw;
    }
    return TClipping(new EDerivClipData(copies));
}

bool EDerivativeRange::canPaste(TClipping const& clipping) const
{
    // Refused for a range over everything, the same case that cut leaves untouched.
    return !coversEverything() && offers(clipping, gTagDeri);
}

void EDerivativeRange::setStyle(EStyleEntry* entry)
{
    // Both lists of each delta take the style. The numerator's order is not set here, since it is
    // derived from the deltas' powers at layout.
    for (int i = first_; i < last_ && i < derivative_->getDerivCount(); ++i) {
        derivative_->getDelta(i)->getVariable()->setStyle(entry);
        derivative_->getDelta(i)->getPower()->setStyle(entry);
    }
    derivative_->markChanged(true);
}

EEditorSelectionPtr EDerivativeRange::removeItems()
{
    // Deletes the deltas for good, where cut keeps them in a payload. There is no test for a range
    // over everything here, so that check rests with the caller.
    for (PartialDelta* d : derivative_->removeDeltas(first_, last_))
        delete d;
    derivative_->markChanged(true);
    // After deltas 1 and 2 of four are removed, gap 1 lies just before the former delta 3.
    return caretAt(first_);
}
