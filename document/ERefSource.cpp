// Numbering and drawing of a paragraph label. A label is renumbered on every
// layout pass of its flow; only a real change of its code notifies references,
// so a pass over an unchanged document costs no re-layout of references.
#include "document/ERefSource.h"

#include "document/EGraphics.h"
#include "document/EParFormat.h"
#include "document/EParagraph.h"
#include "document/EReference.h"
#include "document/ETeXWriter.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"

ERefSource::~ERefSource()
{
    if (!TPublisher::closing_)
        return; // the publisher part tells every reference at once
    // References of the closing document left the list when they died, so
    // every one still listed is alive: a copy pasted into another document,
    // one on the clipboard, or one of this document not yet destroyed (which
    // cancels its deferred notice when it goes).
    const std::vector<TSubscriber*> followers = getSubscribers();
    for (TSubscriber* s : followers) {
        removeSubscriber(s);
        s->TSubscriber::removePublisher();
        TPublisher::deferRemoval(s);
    }
}

TTypeDescriptor ERefSource::variety() const
{
    return gTagRSrc;
}

void ERefSource::setParent(EContainer* c)
{
    parent = c ? c->getParagraph() : nullptr;
}

EContainer* ERefSource::getParent() const
{
    return parent;
}

void ERefSource::writeTo(TOutStream* out)
{
    out->writeQString(text);
}

void ERefSource::readFrom(TInStream* in)
{
    text = in->readQString();
}

void ERefSource::exportToTeX(ETeXWriter* out) const
{
    out->writeString("\\label{");
    exportLabelText(out);
    out->writeString("} ");
}

void ERefSource::exportLabelText(ETeXWriter* out) const
{
    out->writeString(out->labelKey(this));
}

QString ERefSource::getLabelText() const
{
    return parent ? text : QStringLiteral("[") + text + QStringLiteral("]");
}

void ERefSource::advanceSectionCode(ESectionCode& running)
{
    const EParFormat* format = parent ? parent->getFormat() : nullptr;
    if (format)
        format->advanceSectionCode(running);
    if (running == code && !text.isNull())
        return;
    code = running;
    text = format ? format->makeLabelText(code) : QString();
    notifySubscribers();
    if (parent)
        parent->markChanged(false);
}

void ERefSource::computeLayout(EGraphics* g)
{
    g->pushDownSize(0);
    if (parent)
        g->setStyle(parent->getFormat()->getLabelStyle());
    const QRect frame = g->textFrame(getLabelText());
    ascent = frame.top();
    descent = frame.bottom();
    width = frame.right() - frame.left() + 1;
    g->popDownSize();
}

bool ERefSource::containsPoint(const QPoint& p) const
{
    return p.x() >= basepoint.x() && p.x() <= basepoint.x() + width - 1 && p.y() >= basepoint.y() + ascent
           && p.y() <= basepoint.y() + descent - 1;
}

QRect ERefSource::getCoreLocation() const
{
    return QRect(QPoint(basepoint.x(), basepoint.y() + ascent),
                 QPoint(basepoint.x() + width, basepoint.y() + descent));
}

void ERefSource::draw(EGraphics* g)
{
    g->pushDownSize(0);
    if (parent)
        g->setStyle(parent->getFormat()->getLabelStyle());
    g->movePen(basepoint);
    g->drawText(getLabelText());
    g->popDownSize();
}

EReference* ERefSource::makeReference()
{
    return new EReference(this);
}
