// The between-blocks caret. It is drawn as a line under the block before it
// and does not blink, so it stays visible beside the blinking text caret.
#include "document/ETextFlowInsertion.h"

#include "document/AEInsertParagraph.h"
#include "document/ASelectionAction.h"
#include "document/EBlockSpanRange.h"
#include "document/EDocClipData.h"
#include "document/EGraphics.h"
#include "document/EParagraph.h"
#include "document/ETextFlow.h"
#include "document/ETextFlowRange.h"
#include "framework/ABeep.h"

// Implements a caret that stands in front of block index_ of a flow, so index_ runs from 0 to the
// block count and the block above the caret is index_ - 1. Moving and extending leave this object
// as it is and answer a new caret or a block range one step away. Return and Backspace answer
// commands that are given this caret, while paste puts blocks into the flow at once and answers
// the range over them.
ETextFlowInsertion::ETextFlowInsertion(ETextFlow* f, int i) : flow_(f), index_(f->clampPosition(i)) {}

TTarvolinCommand* ETextFlowInsertion::reactToKey(int key, const QString& text, bool shift, bool control)
{
    if (TTarvolinCommand* c = EEditorSelection::reactToKey(key, text, shift, control))
        return c;
    switch (key) {
    case Qt::Key_Return: {
        // Stays displayed unless the block above is a paragraph; then the format that follows that
        // paragraph's format decides, and control has a say in which one that is.
        EParFormat::ParKind kind = EParFormat::kDisplayed;
        EDocBlock* before = flow_->getElement(index_ - 1);
        if (before && before->isParagraph())
            kind = static_cast<EParagraph*>(before)->getFormat()->getNextFormat(control)->getKind();
        return new AEInsertParagraph(boost::static_pointer_cast<ETextFlowInsertion>(self()), kind);
    }
    // Nothing is deleted from the bare caret. At index 0 there is no block above to take, so the
    // key does nothing.
    case Qt::Key_Backspace: return index_ == 0 ? nullptr : new ASExtendUp(self());
    case Qt::Key_Shift:
    case Qt::Key_Control: return nullptr;
    default: return new ABeep;
    }
}

QRect ETextFlowInsertion::rectForm() const
{
    if (index_ > 0) {
        EDocBlock* b = flow_->getElement(index_ - 1);
        const QRect r = b->getCoreLocation();
        // QRect::bottom() is the last row inside the rectangle: for a block with top 10 and height
        // 20 the line is at 29 under a paragraph and at 30, just outside, under any other block.
        const int y = r.bottom() + (b->isParagraph() ? 0 : 1);
        return QRect(QPoint(r.left(), y), QPoint(r.right(), y));
    }
    const QRect r = flow_->getCoreLocation();
    return QRect(QPoint(r.left(), r.top()), QPoint(r.right(), r.top()));
}

void ETextFlowInsertion::draw(EGraphics* g) const
{
    g->drawBlackRegion(QRegion(rectForm()));
}

boost::shared_ptr<ESelection> ETextFlowInsertion::extend(const QPoint& point)
{
    return EBlockSpanRange::expandFromFlow(flow_, index_, point);
}

bool ETextFlowInsertion::canPaste(const TClipping& clipping) const
{
    return offers(clipping, gTagDocu);
}

EEditorSelectionPtr ETextFlowInsertion::paste(TClipping& clipping)
{
    TClipping docu = clipping.convertTo(gTagDocu);
    auto* data = dynamic_cast<EDocClipData*>(docu.peek());
    if (!data)
        return {};
    const int n = data->getSize();
    // Counting the index up keeps the payload's order: three blocks pasted at 2 go to 2, 3 and 4,
    // and the range answered is 2 to 5.
    for (int i = 0; i < n; ++i)
        flow_->insertElement(index_ + i, data->getItem(i));
    flow_->markChanged(true);
    // The flow holds the blocks from here on, so the payload must give them up.
    data->releaseData();
    return EEditorSelectionPtr(new ETextFlowRange(flow_, index_, index_ + n));
}

EContainer* ETextFlowInsertion::getContainer() const
{
    return flow_;
}

bool ETextFlowInsertion::matches(const boost::shared_ptr<ESelection>& other) const
{
    auto* o = dynamic_cast<ETextFlowInsertion*>(other.get());
    return o && o->flow_ == flow_ && o->index_ == index_;
}

EEditorSelectionPtr ETextFlowInsertion::moveToHome()
{
    return EEditorSelectionPtr(new ETextFlowInsertion(flow_, 0));
}

EEditorSelectionPtr ETextFlowInsertion::moveToEnd()
{
    return EEditorSelectionPtr(new ETextFlowInsertion(flow_, flow_->getCount()));
}

EEditorSelectionPtr ETextFlowInsertion::moveUp()
{
    return EEditorSelectionPtr(new ETextFlowInsertion(flow_, index_ > 0 ? index_ - 1 : 0));
}

EEditorSelectionPtr ETextFlowInsertion::moveDown()
{
    return EEditorSelectionPtr(
        new ETextFlowInsertion(flow_, index_ < flow_->getCount() ? index_ + 1 : index_));
}

EEditorSelectionPtr ETextFlowInsertion::extendUp()
{
    // At the top there is no block to take in, so the answer is a caret and not an empty range.
    if (index_ == 0)
        return EEditorSelectionPtr(new ETextFlowInsertion(flow_, 0));
    return EEditorSelectionPtr(new ETextFlowRange(flow_, index_ - 1, index_));
}

EEditorSelectionPtr ETextFlowInsertion::extendDown()
{
    if (index_ < flow_->getCount())
        return EEditorSelectionPtr(new ETextFlowRange(flow_, index_, index_ + 1));
    return EEditorSelectionPtr(new ETextFlowInsertion(flow_, index_));
}
