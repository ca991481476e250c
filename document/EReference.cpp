// Showing, storing and copying cross-references. A reference stores only its
// label, as a shared element of the stream; its text is fetched from the label
// at the next layout, so a file never disagrees with the numbering.
#include "document/EReference.h"
#include "document/EDocument.h"
#include "document/EParagraphRegistry.h"
#include "document/TLegacyInStream.h"

#include "document/EGraphics.h"
#include "document/EHTMLWriter.h"
#include "document/ERefSource.h"
#include "document/ETeXWriter.h"
#include "document/TextStream.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"
#include "framework/TPublisher.h"
#include "framework/TResolver.h"
#include "mathmodel/ScriptString.h"
#include "mathmodel/ScriptSymbolObject.h"

EReference::EReference(ERefSource* label) : TSubscriber(label) {}

EReference::~EReference()
{
    TPublisher::cancelDeferredRemoval(this);
    if (strayElement_)
        strayElement_->free();
    ERefSource* label = getLabel();
    if (!label)
        return;
    // Leave the label's list even while a document closes: the label may
    // live on in another document or die later in the same teardown, and
    // must not reach a freed reference then. A dying label forgets its
    // references in turn, so the label is alive here.
    detach();
    if (ownsOrphanLabel_) {
        label->setOrphanOwner(nullptr);
        delete label;
    }
}

ERefSource* EReference::getLabel() const
{
    return static_cast<ERefSource*>(getPublisher());
}

TTypeDescriptor EReference::variety() const
{
    return gTagERef;
}

EElement* EReference::clone(TResolver* resolver)
{
    ERefSource* label = getLabel();
    auto* copy = new EReference(label);
    // A reference that lost its label keeps showing so in its copies.
    if (!label)
        copy->text_ = text_;
    if (resolver && label)
        resolver->resolveChange(label, copy);
    return copy;
}

void EReference::writeTo(TOutStream* out)
{
    out->writeReference(getLabel());
}

void EReference::readFrom(TInStream* in)
{
    const qint64 before = in->pos();
    EElement* e = in->readReference();
    // A number met before takes only its four bytes; the first reading of a
    // number also reads the element, which then belongs to this reader.
    const bool firstReading = in->pos() - before > 4;
    if (!e)
        return;
    // Only a label may be followed; anything else is kept only to be freed.
    if (e->variety() != gTagRSrc) {
        if (firstReading && !strayElement_)
            strayElement_ = e;
        return;
    }
    auto* label = static_cast<ERefSource*>(e);
    if (getPublisher())
        changePublisher(label);
    else
        setPublisher(label);
    if (!label->getParagraph() && !label->getOrphanOwner()) {
        label->setOrphanOwner(this);
        ownsOrphanLabel_ = true;
    }
}

void EReference::writeToText(TextStream* out) const
{
    for (QChar c : text_)
        out->writeCharacter(c.unicode() > 0xFF ? char(0) : char(c.unicode()));
}

void EReference::exportToTeX(ETeXWriter* out) const
{
    if (ERefSource* label = getLabel())
        out->writeReference(label, !label->isLocal());
    else
        out->writeQString(text_);
}

ScriptObject* EReference::getScriptForm(ScriptPosition* position)
{
    // A number shown in an equation has no value a calculation could use: it
    // stands for an unknown symbol, so the rest of the equation still parses.
    return new ScriptSymbolObject(position, new ScriptString("unknown"));
}

void EReference::computeLayout(EGraphics* g)
{
    if (text_.isEmpty() && getLabel())
        text_ = getLabel()->getLabelText();
    g->pushDownSize(downSize_);
    g->setStyle(0);
    const QRect frame = g->textFrame(text_);
    coreAscent_ = frame.top();
    coreDescent_ = frame.bottom();
    coreWidth_ = frame.right() - frame.left();
    resetToCore();
    g->popDownSize();
}

void EReference::draw(EGraphics* g)
{
    g->pushDownSize(downSize_);
    g->setStyle(0);
    g->movePen(basepoint_);
    g->drawText(text_);
    g->popDownSize();
}

void EReference::notify()
{
    if (ERefSource* label = getLabel())
        text_ = label->getLabelText();
    // Renumbering happens in the layout pass and follows from a change that
    // marked the document already (or from the first layout after opening):
    // the reference needs layout, but its document is not modified by it.
    markChanged(false);
}

void EReference::removePublisher()
{
    TSubscriber::removePublisher();
    ownsOrphanLabel_ = false;
    // Escaped so that the question marks never read as a trigraph.
    text_ = QStringLiteral("(\?\?)");
    markChanged(true);
}

bool EReference::matchesReference(const ETextComp* other) const
{
    auto* ref = dynamic_cast<const EReference*>(other);
    return ref && ref->text_ == text_;
}

void EReference::writeHTML(EHTMLWriter* out) const
{
    out->writeText(text_);
}

void EReference::readFromLegacy(TLegacyInStream* in)
{
    const int id = in->readLong();
    // The text is fetched from the label at the next layout.
    in->readQString(false);
    if (in->getDocument())
        in->getDocument()->getRegistry()->addReferenceRequest(this, id);
}
