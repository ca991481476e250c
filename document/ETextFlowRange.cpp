// The range of whole blocks. Cutting takes the blocks out of the flow into a
// "Docu" payload, and pasting that payload back at the caret the cut left
// gives the same range again, which the undo of cuts and deletions relies on.
// An empty range (first equal to end) has no block to measure or style.
#include "document/ETextFlowRange.h"

#include "document/AEDeleteFirst.h"
#include "document/AEInsertParagraph.h"
#include "document/EBlockSpanRange.h"
#include "document/EDocClipData.h"
#include "document/EParParRange.h"
#include "document/EParagraph.h"
#include "document/ETextFlow.h"
#include "document/ETextFlowInsertion.h"
#include "document/ElementRun.h"
#include "framework/ABeep.h"

#include <algorithm>

// Implements a selection of whole neighbouring blocks, kept as a half-open pair of indices into
// one flow. The constructor sorts and clamps the two, so they may be given in either order.
// Measuring, cutting and copying walk the blocks here, while paragraph lists, styles and formats
// go through ElementRun with the same bounds. Cutting leaves the indices of this object unchanged
// although the blocks are gone, so a caller goes on with the caret in the result.
ETextFlowRange::ETextFlowRange(ETextFlow* f, int a, int b)
    : flow_(f), first_(f->clampPosition(std::min(a, b))), end_(f->clampPosition(std::max(a, b)))
{}

TTarvolinCommand* ETextFlowRange::reactToKey(int key, const QString& text, bool shift, bool control)
{
    if (TTarvolinCommand* c = EEditorSelection::reactToKey(key, text, shift, control))
        return c;
    switch (key) {
    case Qt::Key_Return:
        // Unlike the caret between blocks, a range does not look at the block above: control alone
        // chooses between a displayed and a text paragraph.
        return new AEInsertParagraph(boost::static_pointer_cast<ETextFlowRange>(self()),
                                     control ? EParFormat::kDisplayed : EParFormat::kText);
    case Qt::Key_Backspace: return new AEDelete(self());
    case Qt::Key_Shift:
    case Qt::Key_Control: return nullptr;
    default: return new ABeep;
    }
}

QRect ETextFlowRange::rectForm() const
{
    // Must come first: with first_ equal to end_, the element at end_ - 1 would lie outside the
    // range.
    if (first_ >= end_)
        return QRect();
    const QRect a = flow_->getElement(first_)->getCoreLocation();
    const QRect b = flow_->getElement(end_ - 1)->getCoreLocation();
    // Left and right come from the first block alone and the bottom from the last, so a wider
    // block further down does not widen this rectangle; regionForm adds such parts.
    return QRect(a.topLeft(), QPoint(a.right(), b.bottom()));
}

QRegion ETextFlowRange::regionForm() const
{
    const QRect r = rectForm();
    const QRect page = flow_->getCoreLocation();
    // While no block is wider than the page, the plain rectangle is already the whole region.
    if (r.isNull() || flow_->getWidestBlock() <= page.width())
        return QRegion(r);
    // Right of the page's edge only the blocks whose lines run on past it.
    return QRegion(QRect(r.topLeft(), QPoint(std::min(r.right(), page.right()), r.bottom())))
           + flow_->overlongParts(first_, end_);
}

boost::shared_ptr<ESelection> ETextFlowRange::extend(const QPoint& point)
{
    EDocBlock* b = flow_->getElement(first_);
    // The end away from the point stays fixed, so the blocks already selected stay in. For the
    // range 2 to 5, a point below the top of block 2 extends from 2, and one above it extends from
    // 5.
    const int anchor = b && point.y() > b->getExtendedLocation().top() ? first_ : end_;
    return EBlockSpanRange::expandFromFlow(flow_, anchor, point);
}

bool ETextFlowRange::canPaste(const TClipping& clipping) const
{
    return offers(clipping, gTagDocu);
}

EEditorSelectionPtr ETextFlowRange::postPasteForm()
{
    // After a paste the caret goes behind the last block of the range, so the blocks do not stay
    // selected.
    return EEditorSelectionPtr(new ETextFlowInsertion(flow_, end_));
}

EContainer* ETextFlowRange::getContainer() const
{
    return flow_;
}

std::vector<EParagraph*> ETextFlowRange::getAllParagraphs()
{
    return ElementRun::paragraphs(*flow_, first_, end_);
}

bool ETextFlowRange::matches(const boost::shared_ptr<ESelection>& other) const
{
    auto* o = dynamic_cast<ETextFlowRange*>(other.get());
    return o && o->flow_ == flow_ && o->first_ == first_ && o->end_ == end_;
}

ECutResult ETextFlowRange::cut()
{
    std::vector<EDocBlock*> items;
    // Each removal moves the later blocks down by one, so the index stays at first_ and i only
    // counts. For the range 2 to 5, index 2 is removed three times, which yields the former blocks
    // 2, 3 and 4 in order.
    for (int i = first_; i < end_; ++i)
        items.push_back(flow_->removeElement(first_));
    flow_->markChanged(true);
    return ECutResult(TClipping(new EDocClipData(items)),
                      EEditorSelectionPtr(new ETextFlowInsertion(flow_, first_)));
}

TClipping ETextFlowRange::copy(TResolver* resolver)
{
    std::vector<EDocBlock*> items;
    // The flow keeps its own blocks and the payload gets clones; a clone that is not a block is
    // left out.
    for (int i = first_; i < end_; ++i)
        if (auto* b = dynamic_cast<EDocBlock*>(flow_->getElement(i)->clone(resolver)))
            items.push_back(b);
    return TClipping(new EDocClipData(items));
}

short ETextFlowRange::getStyle() const
{
    return ElementRun::style(*flow_, first_, end_, style_, styleKnown_);
}

void ETextFlowRange::setStyle(EStyleEntry* entry)
{
    // Without an entry the flow is not marked as changed.
    if (!entry)
        return;
    ElementRun::setStyle(*flow_, first_, end_, entry);
    flow_->markChanged(true);
    // The style found before may no longer hold for these blocks.
    styleKnown_ = false;
}

void ETextFlowRange::setFormat(const EParFormat* format)
{
    ElementRun::setFormat(*flow_, first_, end_, format);
    flow_->markChanged(true);
}

EEditorSelectionPtr ETextFlowRange::moveToHome()
{
    return EEditorSelectionPtr(new ETextFlowInsertion(flow_, 0));
}

EEditorSelectionPtr ETextFlowRange::moveToEnd()
{
    return EEditorSelectionPtr(new ETextFlowInsertion(flow_, flow_->getCount()));
}

EEditorSelectionPtr ETextFlowRange::moveUp()
{
    // Moving drops the range and leaves a caret at its near edge: from 2 to 5, up gives 2 and down
    // gives 5.
    return EEditorSelectionPtr(new ETextFlowInsertion(flow_, first_));
}

EEditorSelectionPtr ETextFlowRange::moveDown()
{
    return EEditorSelectionPtr(new ETextFlowInsertion(flow_, end_));
}

EEditorSelectionPtr ETextFlowRange::extendUp()
{
    // Extending up moves only first_ and extending down only end_, so neither ever shrinks the
    // range. At the edge of the flow the same selection is answered.
    return first_ == 0 ? self() : EEditorSelectionPtr(new ETextFlowRange(flow_, first_ - 1, end_));
}

EEditorSelectionPtr ETextFlowRange::extendDown()
{
    return end_ >= flow_->getCount() ? self()
                                     : EEditorSelectionPtr(new ETextFlowRange(flow_, first_, end_ + 1));
}

EEditorSelectionPtr ETextFlowRange::coveringSelection(ETextFlow* flow)
{
    const int n = flow->getCount();
    if (n == 0)
        return EEditorSelectionPtr(new ETextFlowInsertion(flow, 0));
    using End = EBlockSpanRange::End;
    EDocBlock* a = flow->getElement(0);
    EDocBlock* b = flow->getElement(n - 1);
    // An end that falls on a paragraph is given as a place in its text, any other as a place
    // between blocks. A flow of a section and then a paragraph of 12 components runs from flow
    // position 0 to position 12 in that paragraph.
    const End start = a->isParagraph() ? End::inParagraph(static_cast<EParagraph*>(a), 0) : End::atFlow(0);
    auto* last = b->isParagraph() ? static_cast<EParagraph*>(b) : nullptr;
    const End finish = last ? End::inParagraph(last, last->getCount()) : End::atFlow(n);
    return EBlockSpanRange::make(flow, start, finish);
}
