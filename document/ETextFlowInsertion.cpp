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

ETextFlowInsertion::ETextFlowInsertion(ETextFlow* f, int i) : flow(f), index(f->clampPosition(i)) {}

TTarvolinCommand* ETextFlowInsertion::reactToKey(int key, const QString& text, bool shift, bool control)
{
    if (TTarvolinCommand* c = EEditorSelection::reactToKey(key, text, shift, control))
        return c;
    switch (key) {
    case Qt::Key_Return: {
        EParFormat::ParKind kind = EParFormat::kDisplayed;
        EDocBlock* before = flow->getElement(index - 1);
        if (before && before->isParagraph())
            kind = static_cast<EParagraph*>(before)->getFormat()->getNextFormat(control)->getKind();
        return new AEInsertParagraph(boost::static_pointer_cast<ETextFlowInsertion>(self()), kind);
    }
    case Qt::Key_Backspace: return index == 0 ? nullptr : new ASExtendUp(self());
    case Qt::Key_Shift:
    case Qt::Key_Control: return nullptr;
    default: return new ABeep;
    }
}

QRect ETextFlowInsertion::rectForm() const
{
    if (index > 0) {
        EDocBlock* b = flow->getElement(index - 1);
        const QRect r = b->getCoreLocation();
        const int y = r.bottom() + (b->isParagraph() ? 0 : 1);
        return QRect(QPoint(r.left(), y), QPoint(r.right(), y));
    }
    const QRect r = flow->getCoreLocation();
    return QRect(QPoint(r.left(), r.top()), QPoint(r.right(), r.top()));
}

void ETextFlowInsertion::draw(EGraphics* g) const
{
    g->drawBlackRegion(QRegion(rectForm()));
}

boost::shared_ptr<ESelection> ETextFlowInsertion::extend(const QPoint& point)
{
    return EBlockSpanRange::expandFromFlow(flow, index, point);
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
    for (int i = 0; i < n; ++i)
        flow->insertElement(index + i, data->getItem(i));
    flow->markChanged(true);
    data->releaseData();
    return EEditorSelectionPtr(new ETextFlowRange(flow, index, index + n));
}

EContainer* ETextFlowInsertion::getContainer() const
{
    return flow;
}

bool ETextFlowInsertion::matches(const boost::shared_ptr<ESelection>& other) const
{
    auto* o = dynamic_cast<ETextFlowInsertion*>(other.get());
    return o && o->flow == flow && o->index == index;
}

EEditorSelectionPtr ETextFlowInsertion::moveToHome()
{
    return EEditorSelectionPtr(new ETextFlowInsertion(flow, 0));
}

EEditorSelectionPtr ETextFlowInsertion::moveToEnd()
{
    return EEditorSelectionPtr(new ETextFlowInsertion(flow, flow->getCount()));
}

EEditorSelectionPtr ETextFlowInsertion::moveUp()
{
    return EEditorSelectionPtr(new ETextFlowInsertion(flow, index > 0 ? index - 1 : 0));
}

EEditorSelectionPtr ETextFlowInsertion::moveDown()
{
    return EEditorSelectionPtr(new ETextFlowInsertion(flow, index < flow->getCount() ? index + 1 : index));
}

EEditorSelectionPtr ETextFlowInsertion::extendUp()
{
    if (index == 0)
        return EEditorSelectionPtr(new ETextFlowInsertion(flow, 0));
    return EEditorSelectionPtr(new ETextFlowRange(flow, index - 1, index));
}

EEditorSelectionPtr ETextFlowInsertion::extendDown()
{
    if (index < flow->getCount())
        return EEditorSelectionPtr(new ETextFlowRange(flow, index, index + 1));
    return EEditorSelectionPtr(new ETextFlowInsertion(flow, index));
}
