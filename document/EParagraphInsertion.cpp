// Keys, block pastes and cross-block moves of the paragraph caret. A pasted
// block payload splits the paragraph at the caret; fragment paragraphs at the
// payload's ends join the two halves, so the answer always selects exactly
// the pasted material.
#include "document/EParagraphInsertion.h"

#include "document/AEBreakParagraph.h"
#include "document/AEDeleteFirst.h"
#include "document/AETyping.h"
#include "document/AEUnbreak.h"
#include "document/ASelectionAction.h"
#include "document/EBlockSpanRange.h"
#include "document/ECompList.h"
#include "document/EDocClipData.h"
#include "document/EParagraph.h"
#include "document/EStructComp.h"
#include "document/EStyleDictionary.h"
#include "document/EStyleEntry.h"
#include "document/ETextFlow.h"
#include "document/ETextFlowInsertion.h"
#include "framework/ABeep.h"

namespace {

// Answers null both for a null block and for a block of another kind, so callers use one call as
// test and cast. The static cast rests on isParagraph() alone.
EParagraph* asParagraph(EDocBlock* b)
{
    return b && b->isParagraph() ? static_cast<EParagraph*>(b) : nullptr;
}

} // namespace

// The position counts components: 0 stands before the first, getCount() after the last.
EParagraphInsertion::EParagraphInsertion(EParagraph* p, int at) : ETextInsertion(p, at) {}

EParagraph* EParagraphInsertion::getParagraph() const
{
    // The constructor takes nothing but an EParagraph as container, which is what makes this
    // downcast hold.
    return static_cast<EParagraph*>(container_);
}

TTarvolinCommand* EParagraphInsertion::reactToKey(int key, const QString& text, bool shift, bool control)
{
    // The general selection sees the key first, and a command from it wins over the paragraph's
    // own keys below.
    if (TTarvolinCommand* c = EEditorSelection::reactToKey(key, text, shift, control))
        return c;
    EParagraph* p = getParagraph();
    // Tab and Return need cases of their own: their characters are control characters, which the
    // isPrint() test at the end would turn down.
    switch (key) {
    // With Control, Tab is a command where one takes it, and types nothing.
    case Qt::Key_Tab: return control ? nullptr : new AETyping(QString(QChar(9)), self());
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The new paragraph's kind comes from the current format, which may answer differently
        // when Control is held.
        return new AEBreakParagraph(self(), p->getFormat()->getNextFormat(control)->getKind());
    case Qt::Key_Backspace: {
        if (position_ > 0) {
            if (p->getComponent(position_ - 1)->canReduce())
                return new ASExtendLeft(self());
            return new AEDelete(self());
        }
        ETextFlow* flow = p->getFlow();
        const int k = flow ? flow->indexOf(p) : -1;
        // At position 0 there is no component to delete, so Backspace joins this paragraph with
        // the one before. The first block, a paragraph outside a flow and one that follows another
        // kind of block have nothing to join with and beep.
        if (k > 0 && asParagraph(flow->getElement(k - 1)))
            return new AEUnbreak(boost::static_pointer_cast<EParagraphInsertion>(self()));
        return new ABeep;
    }
    default: break;
    }
    // Keys that bring no text, or text starting with an unprintable character, make no command.
    // Only the first character is tested.
    if (text.isEmpty() || !text.at(0).isPrint())
        return nullptr;
    return new AETyping(text, self());
}

bool EParagraphInsertion::canPaste(const TClipping& clipping) const
{
    return offers(clipping, gTagText) || offers(clipping, gTagDocu);
}

EEditorSelectionPtr EParagraphInsertion::paste(TClipping& clipping)
{
    // Text is tried before blocks, so a clipping that converts to both goes in as text and leaves
    // the paragraph whole.
    if (clipping.canConvertTo(gTagText))
        return ETextInsertion::paste(clipping);
    if (clipping.canConvertTo(gTagDocu))
        return pasteBlocks(clipping);
    return {};
}

// Chooses among three cases by the caret's place and the fragments at the payload's ends: append
// after P, insert before P, or split P. The checks for data, flow and an empty payload come before
// the first edit, so a null answer leaves the document as it was.
EEditorSelectionPtr EParagraphInsertion::pasteBlocks(TClipping& clipping)
{
    TClipping docu = clipping.convertTo(gTagDocu);
    auto* data = dynamic_cast<EDocClipData*>(docu.peek());
    EParagraph* P = getParagraph();
    ETextFlow* F = P->getFlow();
    if (!data || !F)
        return {};
    const int n = data->getSize();
    if (n == 0)
        return {};
    const int k = F->indexOf(P);
    int p = position_;
    EParagraph* first = asParagraph(data->getItem(0));
    EParagraph* last = asParagraph(data->getItem(n - 1));
    const bool firstFragment = first && first->isFragment();
    // A payload of one fragment counts as the first only. Otherwise the same paragraph would be
    // merged at both ends, although the first merge deletes it.
    const bool lastFragment = last && last->isFragment() && (n > 1 || !firstFragment);
    EEditorSelectionPtr answer;

    if (p == P->getCount() && !lastFragment) {
        int inserted = 0;
        int from = 0;
        // The caret's paragraph takes the fragment in and stays: the view's
        // selection and the commands kept for undo and redo name it, and its
        // label and identifier are what references and slides know it by.
        if (firstFragment) {
            P->appendParagraph(first);
            from = 1;
        }
        // An appended fragment is deleted by now, so the loop starts behind it. With three items,
        // the first a fragment, items 1 and 2 land at k + 1 and k + 2, and the selection runs from
        // the old end of P to flow position k + 3.
        for (int i = from; i < n; ++i)
            F->insertElement(k + 1 + inserted++, data->getItem(i));
        F->markChanged(true);
        answer = EBlockSpanRange::make(F, EBlockSpanRange::End::inParagraph(P, p),
                                       EBlockSpanRange::End::atFlow(k + 1 + inserted));
    } else if (p == 0 && !firstFragment) {
        int to = n;
        if (lastFragment) {
            // The count is read before the merge, which deletes the fragment. Its components go in
            // front of P's, so the pasted part ends at this position.
            p = last->getCount();
            P->mergeParagraph(last);
            to = n - 1;
        }
        for (int i = 0; i < to; ++i)
            F->insertElement(k + i, data->getItem(i));
        F->markChanged(true);
        // Each insertion at k + i pushes P down by one, so its index less the number inserted is
        // where the paste begins. With three items, the last a fragment of 4 components, two
        // blocks go in, P moves to k + 2, and the selection runs from flow position k to position
        // 4 in P.
        answer = EBlockSpanRange::make(F, EBlockSpanRange::End::atFlow(F->indexOf(P) - to),
                                       EBlockSpanRange::End::inParagraph(P, p));
    } else {
        // The components before the caret move to a new paragraph placed in front; P keeps the
        // rest and moves to k + 1.
        EParagraph* head = P->breakParagraph(p);
        F->insertElement(k, head);
        int used = 0;
        int usedAtEnd = 0;
        if (firstFragment) {
            // The merge deletes head, so it leaves the flow first. The fragment then takes its
            // place, with head's components in front, and the pasted part still starts at p.
            F->removeElement(k);
            first->mergeParagraph(head);
            F->insertElement(k, first);
            used = 1;
        } else {
            head->clearFragment();
        }
        int m = 0;
        if (lastFragment && n - 1 >= used) {
            // Stays 0 without a closing fragment, so the selection then ends at the very start of
            // P.
            m = last->getCount();
            P->mergeParagraph(last);
            usedAtEnd = 1;
        } else {
            P->clearFragment();
        }
        // The remaining items go between the two halves. With three items and fragments at both
        // ends, only item 1 is inserted, at k + 1, and P ends up at k + 2.
        int at = k + 1;
        for (int i = used; i < n - usedAtEnd; ++i)
            F->insertElement(at++, data->getItem(i));
        F->markChanged(true);
        answer = EBlockSpanRange::make(F, EBlockSpanRange::End::inParagraph(asParagraph(F->getElement(k)), p),
                                       EBlockSpanRange::End::inParagraph(P, m));
    }
    // Every item now either stands in the flow or has been merged and deleted, so the clip data
    // must not go on holding them.
    data->releaseData();
    return answer;
}

void EParagraphInsertion::setFormat(const EParFormat* format)
{
    getParagraph()->setFormat(format);
    // The default style depends on the format, so it is read after the change; otherwise the caret
    // would keep the style of the old format.
    style_ = getParagraph()->getDefaultStyle();
}

EEditorSelectionPtr EParagraphInsertion::moveRight(bool stepInto)
{
    EParagraph* p = getParagraph();
    if (position_ < p->getCount()) {
        auto* s = dynamic_cast<EStructComp*>(p->getComponent(position_));
        // A structure that offers no list to enter is stepped over like any other component.
        if (stepInto && s)
            if (ECompList* list = s->after(nullptr))
                return list->positionToInsertion(0);
        return p->positionToInsertion(position_ + 1);
    }
    ETextFlow* f = p->getFlow();
    const int k = f ? f->indexOf(p) : -1;
    if (!f || k + 1 >= f->getCount())
        return self();
    if (EParagraph* q = asParagraph(f->getElement(k + 1)))
        return q->positionToInsertion(0);
    // A block that is no paragraph cannot take this caret, so it goes into the flow, in the gap
    // between the two blocks.
    return EEditorSelectionPtr(new ETextFlowInsertion(f, k + 1));
}

EEditorSelectionPtr EParagraphInsertion::moveLeft(bool stepInto)
{
    EParagraph* p = getParagraph();
    if (position_ > 0) {
        auto* s = dynamic_cast<EStructComp*>(p->getComponent(position_ - 1));
        // Entering from the right puts the caret at the end of the list, the mirror of moveRight.
        if (stepInto && s)
            if (ECompList* list = s->before(nullptr))
                return list->positionToInsertion(list->getCount());
        return p->positionToInsertion(position_ - 1);
    }
    ETextFlow* f = p->getFlow();
    const int k = f ? f->indexOf(p) : -1;
    if (!f || k <= 0)
        return self();
    if (EParagraph* q = asParagraph(f->getElement(k - 1)))
        return q->positionToInsertion(q->getCount());
    // Flow position k is the gap just in front of this paragraph, behind the block at k - 1.
    return EEditorSelectionPtr(new ETextFlowInsertion(f, k));
}

EEditorSelectionPtr EParagraphInsertion::moveUp()
{
    EParagraph* p = getParagraph();
    const QRect r = p->positionToRect(position_);
    // The point matters only when the caret leaves the paragraph: it carries the horizontal place
    // over to the neighbour. For a caret rectangle with top 100 it lies at height 98.
    const QPoint t(r.left(), r.top() - 2);
    const int inside = EBlockSpanRange::lineAbove(p, position_);
    if (inside >= 0)
        return p->positionToInsertion(inside);
    ETextFlow* f = p->getFlow();
    const int k = f ? f->indexOf(p) : -1;
    if (!f || k <= 0)
        return self();
    if (EParagraph* q = asParagraph(f->getElement(k - 1)))
        return q->positionToInsertion(q->shallowLocatePoint(t));
    return EEditorSelectionPtr(new ETextFlowInsertion(f, k));
}

EEditorSelectionPtr EParagraphInsertion::moveDown()
{
    EParagraph* p = getParagraph();
    const QRect r = p->positionToRect(position_);
    // QRect::bottom() is the last row inside the rectangle: with top 100 and height 20 it is 119,
    // and the point lies at 121.
    const QPoint t(r.left(), r.bottom() + 2);
    const int inside = EBlockSpanRange::lineBelow(p, position_);
    // A negative answer means no line below within the paragraph, and only then does the caret go
    // on to the next block.
    if (inside >= 0)
        return p->positionToInsertion(inside);
    ETextFlow* f = p->getFlow();
    const int k = f ? f->indexOf(p) : -1;
    if (!f || k < 0 || k + 1 >= f->getCount())
        return self();
    if (EParagraph* q = asParagraph(f->getElement(k + 1)))
        return q->positionToInsertion(q->shallowLocatePoint(t));
    return EEditorSelectionPtr(new ETextFlowInsertion(f, k + 1));
}

EEditorSelectionPtr EParagraphInsertion::extendLeft()
{
    EParagraph* p = getParagraph();
    if (position_ > 0)
        return p->rangeToSelection(position_ - 1, position_);
    // At the paragraph's start there is no component to take in, so the selection has to reach
    // across the block boundary, with the caret's place as its other end.
    return EBlockSpanRange::stepStartLeft(p, 0, EBlockSpanRange::End::inParagraph(p, 0), self());
}

EEditorSelectionPtr EParagraphInsertion::extendRight()
{
    EParagraph* p = getParagraph();
    if (position_ < p->getCount())
        return p->rangeToSelection(position_, position_ + 1);
    return EBlockSpanRange::stepEndRight(EBlockSpanRange::End::inParagraph(p, position_), p, position_,
                                         self());
}

EEditorSelectionPtr EParagraphInsertion::extendUp()
{
    EParagraph* p = getParagraph();
    // Unlike extendLeft, this has no case for staying inside the paragraph: the block range gets
    // the step from any position.
    return EBlockSpanRange::stepStartUp(p, position_, EBlockSpanRange::End::inParagraph(p, position_),
                                        self());
}

EEditorSelectionPtr EParagraphInsertion::extendDown()
{
    EParagraph* p = getParagraph();
    return EBlockSpanRange::stepEndDown(EBlockSpanRange::End::inParagraph(p, position_), p, position_,
                                        self());
}
