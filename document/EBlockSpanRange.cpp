// Cutting, copying, styling and stepping of the ranges across blocks. A cut
// keeps the paragraph at the range's end alive and moves into it the head of
// the paragraph at the start; the pieces of split paragraphs travel as
// fragment paragraphs, which a paste joins back to the paragraph at the caret.
#include "document/EBlockSpanRange.h"

#include "document/AEBreakParagraph.h"
#include "document/AEDeleteFirst.h"
#include "document/AETyping.h"
#include "document/EDocClipData.h"
#include "document/EParParRange.h"
#include "document/EParagraph.h"
#include "document/EParagraphInsertion.h"
#include "document/EStandIns.h"
#include "document/ETextFlow.h"
#include "document/ETextFlowInsertion.h"
#include "document/ETextFlowRange.h"
#include "framework/TResolver.h"

#include <algorithm>

namespace {

// Serves a selection whose two ends lie in different paragraphs, or one in a paragraph and one at
// a boundary between blocks. Copying and styling treat it as three pieces: the tail of the start
// paragraph, the blocks strictly between, and the head of the end paragraph; a flow end has no
// piece of its own. The extending methods leave the range as it is and build a new selection,
// mainly through make, where the kinds of the two ends decide the class. The ends must stand in
// document order and at least one must be a paragraph end, which cut and the Return key rely on.
EParagraph* asParagraph(EDocBlock* b)
{
    return b && b->isParagraph() ? static_cast<EParagraph*>(b) : nullptr;
}

// Moves components a .. b - 1 of one paragraph to another at a position.
void moveComponents(EParagraph* from, int a, int b, EParagraph* to, int at)
{
    // The source index stays at a because each removal shifts the rest down, while the target
    // index advances. Moving 2 .. 4 to position 0 removes index 2 three times and inserts at 0, 1
    // and 2, so the order is kept.
    for (int i = a; i < b; ++i)
        to->insertElement(at + (i - a), from->removeElement(a));
    from->markChanged(true);
    to->markChanged(true);
}

// Copies components a .. b - 1 into a new paragraph of the same kind and leaves p untouched. With
// a equal to b the result is an empty fragment.
EParagraph* cloneFragment(EParagraph* p, int a, int b, TResolver* resolver)
{
    auto* n = new EParagraph(p->getParKind());
    for (int i = a; i < b; ++i)
        n->appendComponent(static_cast<ETextComp*>(p->getComponent(i)->clone(resolver)));
    n->setFragment();
    return n;
}

EDocBlock* cloneBlock(EDocBlock* b, TResolver* resolver)
{
    // Gives null when the clone is not a block; copy leaves such a block out.
    return dynamic_cast<EDocBlock*>(b->clone(resolver));
}

// The index of the block whose vertical extent holds the point's height,
// the first or last block when the point lies above or below them all.
int blockAt(ETextFlow* flow, const QPoint& point)
{
    const int n = flow->getCount();
    for (int i = 0; i < n; ++i)
        if (point.y() <= flow->getElement(i)->getExtendedLocation().bottom())
            return i;
    // An empty flow gives -1, which the callers test for before they fetch an element.
    return n - 1;
}

} // namespace

// Takes a first style from the end paragraph, or else from the start paragraph. It stands until
// getStyle finds one style shared by the whole range, and it is also the answer when there is
// nothing to ask.
EBlockSpanRange::EBlockSpanRange(ETextFlow* f, End s, End e) : flow_(f), start_(s), end_(e)
{
    EParagraph* p = e.paragraph ? e.paragraph : s.paragraph;
    style_ = p ? p->getDefaultStyle() : 3;
    for (EParagraph* end : {s.paragraph, e.paragraph})
        if (end)
            EStandIns::note(this, end);
}

void EBlockSpanRange::movePlaces(const ETextContainer* container, int after, int by)
{
    // Shifts the paragraph ends that lie in the changed container beyond the given place. With
    // after 4 and by 2, an end at 5 moves to 7 and an end at 4 stays. Flow ends count blocks, not
    // components, and are left alone.
    for (End* end : {&start_, &end_})
        if (end->paragraph && static_cast<const ETextContainer*>(end->paragraph) == container
            && end->position > after)
            end->position += by;
}

int EBlockSpanRange::indexOf(const End& e) const
{
    // For a flow end this is the boundary itself, for a paragraph end the index of its block. As
    // an exclusive loop limit both leave out the end paragraph, which the callers treat
    // separately.
    return e.isFlow() ? e.position : flow_->indexOf(e.paragraph);
}

TTarvolinCommand* EBlockSpanRange::reactToKey(int key, const QString& text, bool shift, bool control)
{
    // The base class has the first say; the keys below are reached only when it returns no
    // command.
    if (TTarvolinCommand* c = EEditorSelection::reactToKey(key, text, shift, control))
        return c;
    switch (key) {
    // With Control, Tab is a command where one takes it, and types nothing.
    case Qt::Key_Tab: return control ? nullptr : new AETyping(QString(QChar(9)), self());
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // One of the two is set, since a range with two flow ends is built as another class. The
        // new paragraph's kind follows from the start paragraph when there is one.
        EParagraph* p = start_.paragraph ? start_.paragraph : end_.paragraph;
        return new AEBreakParagraph(self(), p->getFormat()->getNextFormat(control)->getKind());
    }
    case Qt::Key_Backspace: return new AEDelete(self());
    default: break;
    }
    // Keys without text and control characters type nothing, so they must not replace the selected
    // range.
    if (text.isEmpty() || !text.at(0).isPrint())
        return nullptr;
    return new AETyping(text, self());
}

// Builds up to three bands: from the start caret to the right edge, the full rows between, and
// from the left edge to the end caret. A flow end adds no band of its own and just sets where the
// middle begins or stops.
QRegion EBlockSpanRange::regionForm() const
{
    // Right of the page's edge only the lines that run on past it are
    // selected: the rows reach as far as the widest of them and are cut back.
    const QRect page = flow_->getCoreLocation();
    QRegion overlong;
    // The upper limit is exclusive, so a paragraph end adds one to take in its own block, while a
    // flow end is already the boundary after the last block.
    if (flow_->getWidestBlock() > page.width())
        overlong = flow_->overlongParts(indexOf(start_), end_.paragraph ? indexOf(end_) + 1 : end_.position);
    QRect f = page;
    f.setRight(std::max(page.right(), overlong.boundingRect().right()));
    QRegion region;
    int middleTop = 0;
    int middleBottom = 0;
    if (start_.paragraph) {
        const QRect c = start_.paragraph->positionToRect(start_.position);
        region += QRect(QPoint(c.left(), c.top()), QPoint(f.right(), c.bottom()));
        middleTop = c.bottom();
    } else if (EDocBlock* b = flow_->getElement(start_.position)) {
        middleTop = b->getCoreLocation().top();
    }
    if (end_.paragraph) {
        const QRect c = end_.paragraph->positionToRect(end_.position);
        region += QRect(QPoint(f.left(), c.top()), QPoint(c.left(), c.bottom()));
        middleBottom = c.top();
    } else if (EDocBlock* b = flow_->getElement(end_.position - 1)) {
        middleBottom = b->getCoreLocation().bottom();
    }
    // When the end line directly follows the start line, nothing lies between them and no middle
    // band is added.
    if (middleBottom > middleTop)
        region += QRect(QPoint(f.left(), middleTop), QPoint(f.right(), middleBottom));
    if (overlong.isEmpty())
        return region;
    // Up to the page's edge the whole region is kept; beyond it only what also belongs to an
    // overlong line survives. Without this cut, short lines would be marked as far out as the
    // widest one.
    QRect onPage = region.boundingRect();
    onPage.setRight(page.right());
    return region & (QRegion(onPage) + overlong);
}

boost::shared_ptr<ESelection> EBlockSpanRange::extend(const QPoint& point)
{
    EDocBlock* startBlock = flow_->getElement(indexOf(start_));
    // A point above the start block turns the range around: the end becomes the fixed side and the
    // start follows the pointer. Otherwise the start stays fixed.
    const bool above = startBlock && point.y() <= startBlock->getExtendedLocation().top();
    const End anchor = above ? end_ : start_;
    if (anchor.paragraph)
        return expandFromParagraph(anchor.paragraph, anchor.position, point);
    return expandFromFlow(flow_, anchor.position, point);
}

bool EBlockSpanRange::canPaste(const TClipping& clipping) const
{
    return offers(clipping, gTagText) || offers(clipping, gTagDocu);
}

EEditorSelectionPtr EBlockSpanRange::postPasteForm()
{
    if (end_.paragraph)
        return end_.paragraph->positionToInsertion(end_.position);
    return EEditorSelectionPtr(new ETextFlowInsertion(flow_, end_.position));
}

EContainer* EBlockSpanRange::getContainer() const
{
    return flow_;
}

int EBlockSpanRange::getNextPositionInFlow() const
{
    // The boundary just after the range: an end paragraph in block 4 gives 5, a flow end at 5
    // gives 5 as well.
    return end_.isFlow() ? end_.position : indexOf(end_) + 1;
}

std::vector<EParagraph*> EBlockSpanRange::getAllParagraphs()
{
    std::vector<EParagraph*> out;
    if (start_.paragraph)
        out.push_back(start_.paragraph);
    // The start paragraph has been added already, so the loop begins one block later. Blocks in
    // between are asked for their own paragraphs, as one block may hold several.
    const int a = start_.paragraph ? indexOf(start_) + 1 : start_.position;
    const int b = indexOf(end_);
    for (int i = a; i < b; ++i)
        for (EParagraph* p : flow_->getElement(i)->getAllParagraphs())
            out.push_back(p);
    if (end_.paragraph)
        out.push_back(end_.paragraph);
    return out;
}

// Takes the range out of the flow and answers the removed blocks in document order together with
// the caret left behind. Which paragraph survives depends on the kind of the end: the end
// paragraph if there is one, otherwise the start paragraph.
ECutResult EBlockSpanRange::cut()
{
    std::vector<EDocBlock*> items;
    EEditorSelectionPtr remainder;
    if (end_.paragraph) {
        EParagraph* p2 = end_.paragraph;
        const int k2 = indexOf(end_);
        auto* n = new EParagraph(p2->getParKind());
        // The selected head must leave p2 before p1's head is moved in, because end_.position
        // counts components of p2 as it stood. An end at position 0 yields an empty fragment.
        moveComponents(p2, 0, end_.position, n, 0);
        n->setFragment();
        int firstIndex = start_.position;
        int s = 0;
        if (start_.paragraph) {
            EParagraph* p1 = start_.paragraph;
            firstIndex = indexOf(start_);
            s = start_.position;
            // With s at 0 the start paragraph is selected whole, so it goes out unsplit and is not
            // marked as a fragment.
            if (s > 0) {
                moveComponents(p1, 0, s, p2, 0);
                p1->setFragment();
            }
        } else {
            p2->setFragment();
        }
        // Removes the blocks before p2, always at the same index as the rest move up. With the
        // start at 3 in block 1 and the end in block 4, blocks 1, 2 and 3 go; block 1 now holds
        // just its tail, since its first three components are in p2.
        for (int i = firstIndex; i < k2; ++i)
            items.push_back(flow_->removeElement(firstIndex));
        items.push_back(n);
        p2->markChanged(true);
        // The caret lands behind the s components taken over from the start paragraph, or at 0
        // when the range began at a block boundary.
        remainder = p2->positionToInsertion(s);
    } else {
        EParagraph* p = start_.paragraph;
        const int k = indexOf(start_);
        auto* n = new EParagraph(p->getParKind());
        // The range ends at a block boundary, so no end paragraph can take over the head. The
        // start paragraph keeps it in place and gives up its tail.
        moveComponents(p, start_.position, p->getCount(), n, 0);
        n->setFragment();
        p->setFragment();
        items.push_back(n);
        // The start paragraph at k stays, so removal begins behind it. With k at 1 and the end at
        // boundary 4, blocks 2 and 3 are taken, both at index 2.
        for (int i = k + 1; i < end_.position; ++i)
            items.push_back(flow_->removeElement(k + 1));
        p->markChanged(true);
        remainder = p->positionToInsertion(start_.position);
    }
    flow_->markChanged(true);
    return ECutResult(TClipping(new EDocClipData(items)), remainder);
}

// Collects the same pieces as a cut, tail, whole blocks and head in document order, but as clones,
// so the flow and the range are not changed.
TClipping EBlockSpanRange::copy(TResolver* resolver)
{
    std::vector<EDocBlock*> items;
    int a = start_.position;
    if (start_.paragraph) {
        items.push_back(
            cloneFragment(start_.paragraph, start_.position, start_.paragraph->getCount(), resolver));
        a = indexOf(start_) + 1;
    }
    const int b = indexOf(end_);
    for (int i = a; i < b; ++i)
        if (EDocBlock* c = cloneBlock(flow_->getElement(i), resolver))
            items.push_back(c);
    if (end_.paragraph)
        items.push_back(cloneFragment(end_.paragraph, 0, end_.position, resolver));
    return TClipping(new EDocClipData(items));
}

short EBlockSpanRange::getStyle() const
{
    // A style found to be uniform is remembered. The mixed answer is not, so it is worked out
    // again on the next call.
    if (styleKnown_)
        return style_;
    std::vector<short> parts;
    int a = start_.position;
    if (start_.paragraph) {
        // The end paragraphs are asked just for their selected parts; style outside the range has
        // no say.
        parts.push_back(start_.paragraph->getRangeStyle(start_.position, start_.paragraph->getCount()));
        a = indexOf(start_) + 1;
    }
    const int b = indexOf(end_);
    for (int i = a; i < b; ++i)
        parts.push_back(flow_->getElement(i)->getStyle());
    if (end_.paragraph)
        parts.push_back(end_.paragraph->getRangeStyle(0, end_.position));
    if (parts.empty())
        return style_;
    for (short s : parts)
        if (s != parts.front())
            return 5;
    // A piece that is mixed in itself reports 5. If every piece does so they agree with one
    // another, yet the answer must remain mixed and must not be remembered as a style.
    if (parts.front() == 5)
        return 5;
    style_ = parts.front();
    styleKnown_ = true;
    return style_;
}

void EBlockSpanRange::setStyle(EStyleEntry* entry)
{
    if (!entry)
        return;
    int a = start_.position;
    if (start_.paragraph) {
        // Style reaches the selected components alone in the two end paragraphs, while blocks in
        // between take it whole.
        start_.paragraph->setRangeStyle(entry, start_.position, start_.paragraph->getCount());
        a = indexOf(start_) + 1;
    }
    const int b = indexOf(end_);
    for (int i = a; i < b; ++i)
        flow_->getElement(i)->setStyle(entry);
    if (end_.paragraph)
        end_.paragraph->setRangeStyle(entry, 0, end_.position);
    flow_->markChanged(true);
}

void EBlockSpanRange::setFormat(const EParFormat* format)
{
    int a = start_.position;
    if (start_.paragraph) {
        // A format belongs to a whole paragraph, so the end paragraphs change entirely even if a
        // single component of them is selected.
        start_.paragraph->setFormat(format);
        a = indexOf(start_) + 1;
    }
    const int b = indexOf(end_);
    for (int i = a; i < b; ++i)
        flow_->getElement(i)->setFormat(format);
    if (end_.paragraph)
        end_.paragraph->setFormat(format);
    flow_->markChanged(true);
}

EEditorSelectionPtr EBlockSpanRange::moveToHome()
{
    // An empty flow has no first paragraph either and falls through to a caret at boundary 0.
    if (EParagraph* p = asParagraph(flow_->getElement(0)))
        return p->positionToInsertion(0);
    return EEditorSelectionPtr(new ETextFlowInsertion(flow_, 0));
}

EEditorSelectionPtr EBlockSpanRange::moveToEnd()
{
    if (EParagraph* p = asParagraph(flow_->getElement(flow_->getCount() - 1)))
        return p->positionToInsertion(p->getCount());
    return EEditorSelectionPtr(new ETextFlowInsertion(flow_, flow_->getCount()));
}

EEditorSelectionPtr EBlockSpanRange::moveLeft(bool)
{
    // Moving without extending collapses the range to its start. A start at a block boundary has
    // no text position to go to, so the range stays as it is.
    return start_.paragraph ? start_.paragraph->positionToInsertion(start_.position) : self();
}

EEditorSelectionPtr EBlockSpanRange::moveRight(bool)
{
    return end_.paragraph ? end_.paragraph->positionToInsertion(end_.position) : self();
}

EEditorSelectionPtr EBlockSpanRange::moveUp()
{
    if (start_.paragraph)
        return start_.paragraph->positionToInsertion(start_.position);
    // Unlike moving left, moving up also collapses a start at a block boundary, to a caret between
    // blocks.
    return EEditorSelectionPtr(new ETextFlowInsertion(flow_, start_.position));
}

EEditorSelectionPtr EBlockSpanRange::moveDown()
{
    if (end_.paragraph)
        return end_.paragraph->positionToInsertion(end_.position);
    return EEditorSelectionPtr(new ETextFlowInsertion(flow_, end_.position));
}

EEditorSelectionPtr EBlockSpanRange::extendLeft()
{
    // Sideways steps go by text position, so a start at a block boundary does not move; moving it
    // takes extendUp.
    return start_.paragraph ? stepStartLeft(start_.paragraph, start_.position, end_, self()) : self();
}

EEditorSelectionPtr EBlockSpanRange::extendUp()
{
    if (start_.paragraph)
        return stepStartUp(start_.paragraph, start_.position, end_, self());
    // A boundary start takes in one more whole block for each step until it reaches the top of the
    // flow.
    return start_.position == 0 ? self() : make(flow_, End::atFlow(start_.position - 1), end_);
}

EEditorSelectionPtr EBlockSpanRange::extendRight()
{
    return end_.paragraph ? stepEndRight(start_, end_.paragraph, end_.position, self()) : self();
}

EEditorSelectionPtr EBlockSpanRange::extendDown()
{
    if (end_.paragraph)
        return stepEndDown(start_, end_.paragraph, end_.position, self());
    return end_.position >= flow_->getCount() ? self() : make(flow_, start_, End::atFlow(end_.position + 1));
}

bool EBlockSpanRange::matches(const boost::shared_ptr<ESelection>& other) const
{
    // The cast gives null for an empty pointer and for other kinds of selection, and both count as
    // no match.
    auto* o = dynamic_cast<EBlockSpanRange*>(other.get());
    return o && o->flow_ == flow_ && o->start_.paragraph == start_.paragraph
           && o->start_.position == start_.position && o->end_.paragraph == end_.paragraph
           && o->end_.position == end_.position;
}

EEditorSelectionPtr EBlockSpanRange::make(ETextFlow* flow, End s, End e)
{
    if (s.isFlow() && e.isFlow()) {
        // Equal boundaries enclose no block and become a caret between blocks.
        if (s.position < e.position)
            return EEditorSelectionPtr(new ETextFlowRange(flow, s.position, e.position));
        return EEditorSelectionPtr(new ETextFlowInsertion(flow, s.position));
    }
    if (s.paragraph && s.paragraph == e.paragraph) {
        // Within one paragraph the ends may come in either order, which lets a drag cross its own
        // anchor. For 7 and 3 the range is 3 to 7. Ends in different blocks are not sorted, so
        // there the caller must pass the earlier one first.
        const int a = std::min(s.position, e.position);
        const int b = std::max(s.position, e.position);
        return a == b ? s.paragraph->positionToInsertion(a) : s.paragraph->rangeToSelection(a, b);
    }
    if (s.paragraph && e.paragraph)
        return EEditorSelectionPtr(new EParParRange(s.paragraph, s.position, e.paragraph, e.position));
    if (s.paragraph)
        return EEditorSelectionPtr(new EParFlowRange(s.paragraph, s.position, flow, e.position));
    return EEditorSelectionPtr(new EFlowParRange(flow, s.position, e.paragraph, e.position));
}

EEditorSelectionPtr EBlockSpanRange::expandFromParagraph(EParagraph* a, int position, const QPoint& point)
{
    ETextFlow* flow = a->getFlow();
    // A paragraph outside a flow can be selected only within itself.
    if (!flow)
        return a->rangeToSelection(position, a->shallowLocatePoint(point));
    const int ka = flow->indexOf(a);
    const int k = blockAt(flow, point);
    if (k < 0 || k == ka)
        return make(flow, End::inParagraph(a, position), End::inParagraph(a, a->shallowLocatePoint(point)));
    if (EParagraph* q = asParagraph(flow->getElement(k))) {
        const int qp = q->shallowLocatePoint(point);
        if (ka < k)
            return make(flow, End::inParagraph(a, position), End::inParagraph(q, qp));
        return make(flow, End::inParagraph(q, qp), End::inParagraph(a, position));
    }
    // A block that is not a paragraph is taken whole, so the boundary on its far side is used.
    // From an anchor in block 2, a point in block 5 ends the range at boundary 6, and one in block
    // 0 starts it at boundary 0.
    if (ka < k)
        return make(flow, End::inParagraph(a, position), End::atFlow(k + 1));
    return make(flow, End::atFlow(k), End::inParagraph(a, position));
}

EEditorSelectionPtr EBlockSpanRange::expandFromFlow(ETextFlow* flow, int index, const QPoint& point)
{
    const int k = blockAt(flow, point);
    if (k < 0)
        return EEditorSelectionPtr(new ETextFlowInsertion(flow, index));
    if (EParagraph* q = asParagraph(flow->getElement(k))) {
        const int qp = q->shallowLocatePoint(point);
        // The index is a boundary, so block index - 1 lies above it and block index below. From
        // boundary 3, a point in block 2 gives 2 to 3 and one in block 3 gives 3 to 4; at least
        // one block is selected.
        if (k < index)
            return make(flow, End::inParagraph(q, qp), End::atFlow(index));
        return make(flow, End::atFlow(index), End::inParagraph(q, qp));
    }
    if (k < index)
        return make(flow, End::atFlow(k), End::atFlow(index));
    return make(flow, End::atFlow(index), End::atFlow(k + 1));
}

EEditorSelectionPtr EBlockSpanRange::stepStartLeft(EParagraph* p, int s, End e, EEditorSelectionPtr fallback)
{
    ETextFlow* flow = p->getFlow();
    if (!flow)
        return fallback;
    if (s > 0)
        return make(flow, End::inParagraph(p, s - 1), e);
    const int k = flow->indexOf(p);
    // No block precedes the first one, so the caller's fallback stands.
    if (k <= 0)
        return fallback;
    // Crossing into the previous paragraph is a step of its own and lands behind its last
    // component.
    if (EParagraph* q = asParagraph(flow->getElement(k - 1)))
        return make(flow, End::inParagraph(q, q->getCount()), e);
    // The block above is not text, so the start moves to the boundary before p. That block itself
    // is not yet included; the next step up takes it in.
    return make(flow, End::atFlow(k), e);
}

EEditorSelectionPtr EBlockSpanRange::stepStartUp(EParagraph* p, int s, End e, EEditorSelectionPtr fallback)
{
    ETextFlow* flow = p->getFlow();
    if (!flow)
        return fallback;
    const QRect r = p->positionToRect(s);
    // Keeps the caret's horizontal place, so the start enters the previous paragraph near the same
    // column.
    const QPoint probe(r.left(), r.top() - 2);
    const int inside = lineAbove(p, s);
    // Position 0 is a valid hit; only a negative answer means that the paragraph has no line
    // above.
    if (inside >= 0)
        return make(flow, End::inParagraph(p, inside), e);
    const int k = flow->indexOf(p);
    if (k <= 0)
        return fallback;
    if (EParagraph* q = asParagraph(flow->getElement(k - 1)))
        return make(flow, End::inParagraph(q, q->shallowLocatePoint(probe)), e);
    return make(flow, End::atFlow(k), e);
}

EEditorSelectionPtr EBlockSpanRange::stepEndRight(End s, EParagraph* p, int t, EEditorSelectionPtr fallback)
{
    ETextFlow* flow = p->getFlow();
    if (!flow)
        return fallback;
    if (t < p->getCount())
        return make(flow, s, End::inParagraph(p, t + 1));
    const int k = flow->indexOf(p);
    if (k < 0 || k + 1 >= flow->getCount())
        return fallback;
    if (EParagraph* q = asParagraph(flow->getElement(k + 1)))
        return make(flow, s, End::inParagraph(q, 0));
    // Boundary k + 1 lies directly behind p, so p is covered to its end while the block that
    // follows stays outside.
    return make(flow, s, End::atFlow(k + 1));
}

EEditorSelectionPtr EBlockSpanRange::stepEndDown(End s, EParagraph* p, int t, EEditorSelectionPtr fallback)
{
    ETextFlow* flow = p->getFlow();
    if (!flow)
        return fallback;
    const QRect r = p->positionToRect(t);
    const QPoint probe(r.left(), r.bottom() + 2);
    const int inside = lineBelow(p, t);
    // The paragraph's own lines come first; the next block is tried once p's last line is reached.
    if (inside >= 0)
        return make(flow, s, End::inParagraph(p, inside));
    const int k = flow->indexOf(p);
    if (k < 0 || k + 1 >= flow->getCount())
        return fallback;
    if (EParagraph* q = asParagraph(flow->getElement(k + 1)))
        return make(flow, s, End::inParagraph(q, q->shallowLocatePoint(probe)));
    return make(flow, s, End::atFlow(k + 1));
}

// Carets on one line share their top; a probe just above or below the caret
// that lands on the same line means there is no line there.
int EBlockSpanRange::lineAbove(EParagraph* p, int position)
{
    const QRect r = p->positionToRect(position);
    // Without a rectangle there is nothing to probe from, and the caller goes on to the
    // neighbouring block.
    if (r.isNull())
        return -1;
    const int q = p->shallowLocatePoint(QPoint(r.left(), r.top() - 2));
    // For a caret top of 40 the probe is at 38. A hit with its top at 20 is a line above; a hit
    // whose top is still 40 is the same line and gives -1.
    return p->positionToRect(q).top() < r.top() ? q : -1;
}

int EBlockSpanRange::lineBelow(EParagraph* p, int position)
{
    const QRect r = p->positionToRect(position);
    if (r.isNull())
        return -1;
    const int q = p->shallowLocatePoint(QPoint(r.left(), r.bottom() + 2));
    // The tops are compared here too, although the probe starts from the bottom edge, so a hit on
    // the same line is not taken for a lower one.
    return p->positionToRect(q).top() > r.top() ? q : -1;
}
