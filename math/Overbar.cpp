// The bar stands 2s above the slot's top, s being the spacing at its level,
// and spans the slot's ink, so that over an italic letter it follows the
// letter's lean instead of its advance box.
#include "math/Overbar.h"

#include "document/EGraphics.h"
#include "document/EHTMLWriter.h"
#include "document/ETeXWriter.h"
#include "document/TextStream.h"
#include "math/MInk.h"
#include "math/MSlot.h"

#include <algorithm>

// Keeps a bar over one slot through layout, drawing and export to plain text, TeX and HTML.
// computeLayout measures the slot and its ink and stores the bar's ends and height relative to the
// basepoint. setBasepoint and draw only add those numbers to the basepoint, so a layout has to
// come before either.
Overbar::Overbar() : MOneSlotConstruct(nullptr) {}

Overbar::Overbar(ECompList* contents) : MOneSlotConstruct(contents) {}

EElement* Overbar::clone(TResolver* resolver)
{
    return new Overbar(MSlot::clone(slot_, resolver));
}

void Overbar::writeToText(TextStream* out) const
{
    out->writeString("Conjugate(");
    slot_->writeToText(out);
    out->writeCharacter(')');
}

void Overbar::exportToTeX(ETeXWriter* out) const
{
    out->writeString("\\overline");
    MSlot::exportToTeX(slot_, out, true);
}

bool Overbar::hasHTMLForm() const
{
    return slot_->hasHTMLForm();
}

void Overbar::writeHTML(EHTMLWriter* out) const
{
    out->beginStartTag("span");
    out->writeAttribute("style", "text-decoration: overline;");
    out->finishTag();
    slot_->writeHTML(out);
    out->writeEndTag("span");
}

bool Overbar::wantsToGrab() const
{
    return slot_->isEmpty();
}

bool Overbar::canReduce() const
{
    return !slot_->isEmpty();
}

void Overbar::computeLayout(EGraphics* g)
{
    if (MSlot::layoutStillValid(this, g, layoutStamp_)) {
        resetToCore();
        return;
    }
    slot_->computeLayout(g);
    const MInk::Span ink = MInk::ofSlot(slot_);
    // Ink from -3 to 12 in a slot 10 wide gives a shift of 3, a bar from 0 to 15 and a width of
    // 15, as the bar ends beyond the shifted slot's 13. The bar is at least one unit long even
    // when there is no ink to span.
    slotShift_ = std::max(0, -ink.left);
    barLeft_ = slotShift_ + ink.left;
    barRight_ = std::max(barLeft_ + 1, slotShift_ + ink.right);
    coreWidth_ = std::max(slotShift_ + slot_->getWidth(), barRight_);
    coreDescent_ = slot_->getDescent();
    {
        // The spacing depends on the level, so it is read inside the scope. Offsets grow
        // downwards: subtracting from the ascent moves the bar up.
        MSlot::LevelScope level(g, slot_);
        barOffset_ = slot_->getAscent() - 2 * g->spacing();
    }
    coreAscent_ = barOffset_ - 2;
    layoutStamp_.record(g);
    changed_ = false;
    resetToCore();
}

void Overbar::setBasepoint(QPoint const& p)
{
    ELineLayout::setBasepoint(p);
    slot_->setBasepoint(QPoint(basepoint_.x() + slotShift_, basepoint_.y()));
}

void Overbar::draw(EGraphics* g)
{
    slot_->draw(g);
    g->movePen(QPoint(basepoint_.x() + barLeft_, basepoint_.y() + barOffset_));
    g->drawLineTo(QPoint(basepoint_.x() + barRight_, basepoint_.y() + barOffset_));
}
