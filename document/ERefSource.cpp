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
    parent_ = c ? c->getParagraph() : nullptr;
}

EContainer* ERefSource::getParent() const
{
    return parent_;
}

void ERefSource::writeTo(TOutStream* out)
{
    out->writeQString(text_);
}

void ERefSource::readFrom(TInStream* in)
{
    text_ = in->readQString();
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
    return parent_ ? text_ : QStringLiteral("[") + text_ + QStringLiteral("]");
}

void ERefSource::advanceSectionCode(ESectionCode& running)
{
    const EParFormat* format = parent_ ? parent_->getFormat() : nullptr;
    if (format)
        format->advanceSectionCode(running);
    if (running == code_ && !text_.isNull())
        return;
    code_ = running;
    text_ = format ? format->makeLabelText(code_) : QString();
    notifySubscribers();
    if (parent_)
        parent_->markChanged(false);
}

void ERefSource::computeLayout(EGraphics* g)
{
    g->pushDownSize(0);
    if (parent_)
        g->setStyle(parent_->getFormat()->getLabelStyle());
    const QRect frame = g->textFrame(getLabelText());
    ascent_ = frame.top();
    descent_ = frame.bottom();
    width_ = frame.right() - frame.left() + 1;
    g->popDownSize();
}

bool ERefSource::containsPoint(const QPoint& p) const
{
    return p.x() >= basepoint_.x() && p.x() <= basepoint_.x() + width_ - 1
           && p.y() >= basepoint_.y() + ascent_ && p.y() <= basepoint_.y() + descent_ - 1;
}

QRect ERefSource::getCoreLocation() const
{
    return QRect(QPoint(basepoint_.x(), basepoint_.y() + ascent_),
                 QPoint(basepoint_.x() + width_, basepoint_.y() + descent_));
}

void ERefSource::draw(EGraphics* g)
{
    g->pushDownSize(0);
    if (parent_)
        g->setStyle(parent_->getFormat()->getLabelStyle());
    g->movePen(basepoint_);
    g->drawText(getLabelText());
    g->popDownSize();
}

EReference* ERefSource::makeReference()
{
    return new EReference(this);
}
