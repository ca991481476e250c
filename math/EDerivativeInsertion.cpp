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
    return derivative;
}
int EDerivativeInsertion::itemCount() const
{
    return derivative->getDerivCount();
}

EEditorSelectionPtr EDerivativeInsertion::caretAt(int gap) const
{
    return boost::make_shared<EDerivativeInsertion>(derivative, gap);
}

EEditorSelectionPtr EDerivativeInsertion::rangeOver(int f, int l) const
{
    return boost::make_shared<EDerivativeRange>(derivative, f, l);
}

TTarvolinCommand* EDerivativeInsertion::reactToKey(int key, QString const& text, bool shift, bool control)
{
    if (TTarvolinCommand* c = EEditorSelection::reactToKey(key, text, shift, control))
        return c;
    if (key == Qt::Key_Tab)
        return control ? new AEInsertDelta(self()) : nullptr;
    if (key == Qt::Key_Backspace)
        return index >= 1 ? new ASExtendLeft(self()) : nullptr;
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
    const QRect loc = derivative->getDeltaLocation(index);
    return QRect(QPoint(loc.left(), loc.top()), QPoint(loc.left() + 1, loc.bottom()));
}

boost::shared_ptr<ESelection> EDerivativeInsertion::extend(QPoint const& point)
{
    return derivative->expandToDerivativeRange(index, point);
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
    const int n = data->getSize();
    for (int i = 0; i < n; ++i)
        derivative->addDerivative(index + i, data->getItem(i));
    data->releaseData();
    derivative->markChanged(true);
    return rangeOver(index, index + n);
}

EEditorSelectionPtr EDerivativeInsertion::insertItem()
{
    derivative->addDerivative(index, new PartialDelta());
    derivative->markChanged(true);
    return rangeOver(index, index + 1);
}

// ---- range ----

EStructComp* EDerivativeRange::structure() const
{
    return derivative;
}
int EDerivativeRange::itemCount() const
{
    return derivative->getDerivCount();
}

EEditorSelectionPtr EDerivativeRange::caretAt(int gap) const
{
    return boost::make_shared<EDerivativeInsertion>(derivative, gap);
}

EEditorSelectionPtr EDerivativeRange::rangeOver(int f, int l) const
{
    return boost::make_shared<EDerivativeRange>(derivative, f, l);
}

TTarvolinCommand* EDerivativeRange::reactToKey(int key, QString const& text, bool shift, bool control)
{
    if (TTarvolinCommand* c = EEditorSelection::reactToKey(key, text, shift, control))
        return c;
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
    const QRect a = derivative->getDeltaLocation(first);
    const QRect b = derivative->getDeltaLocation(last - 1);
    return QRect(QPoint(a.left(), a.top()), QPoint(b.right(), a.bottom()));
}

boost::shared_ptr<ESelection> EDerivativeRange::extend(QPoint const& point)
{
    return derivative->expandToDerivativeRange(rectForm().left() < point.x() ? first : last, point);
}

ECutResult EDerivativeRange::cut()
{
    if (coversEverything())
        return ECutResult(TClipping(), self());
    std::vector<PartialDelta*> removed = derivative->removeDeltas(first, last);
    if (removed.empty())
        return ECutResult(TClipping(), self());
    derivative->markChanged(true);
    return ECutResult(TClipping(new EDerivClipData(removed)), caretAt(first));
}

TClipping EDerivativeRange::copy(TResolver* resolver)
{
    std::vector<PartialDelta*> copies;
    try {
        for (int i = first; i < last && i < derivative->getDerivCount(); ++i)
            copies.push_back(derivative->getPartialDelta(i)->clone(resolver));
    } catch (...) {
        for (PartialDelta* d : copies)
            delete d;
        throw;
    }
    return TClipping(new EDerivClipData(copies));
}

bool EDerivativeRange::canPaste(TClipping const& clipping) const
{
    return !coversEverything() && offers(clipping, gTagDeri);
}

void EDerivativeRange::setStyle(EStyleEntry* entry)
{
    for (int i = first; i < last && i < derivative->getDerivCount(); ++i) {
        derivative->getDelta(i)->getVariable()->setStyle(entry);
        derivative->getDelta(i)->getPower()->setStyle(entry);
    }
    derivative->markChanged(true);
}

EEditorSelectionPtr EDerivativeRange::removeItems()
{
    for (PartialDelta* d : derivative->removeDeltas(first, last))
        delete d;
    derivative->markChanged(true);
    return caretAt(first);
}
