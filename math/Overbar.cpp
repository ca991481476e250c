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

Overbar::Overbar() : MOneSlotConstruct(nullptr) {}

Overbar::Overbar(ECompList* contents) : MOneSlotConstruct(contents) {}

EElement* Overbar::clone(TResolver* resolver)
{
    return new Overbar(MSlot::clone(slot, resolver));
}

void Overbar::writeToText(TextStream* out) const
{
    out->writeString("Conjugate(");
    slot->writeToText(out);
    out->writeCharacter(')');
}

void Overbar::exportToTeX(ETeXWriter* out) const
{
    out->writeString("\\overline");
    MSlot::exportToTeX(slot, out, true);
}

bool Overbar::hasHTMLForm() const
{
    return slot->hasHTMLForm();
}

void Overbar::writeHTML(EHTMLWriter* out) const
{
    out->beginStartTag("span");
    out->writeAttribute("style", "text-decoration: overline;");
    out->finishTag();
    slot->writeHTML(out);
    out->writeEndTag("span");
}

bool Overbar::wantsToGrab() const
{
    return slot->isEmpty();
}

bool Overbar::canReduce() const
{
    return !slot->isEmpty();
}

void Overbar::computeLayout(EGraphics* g)
{
    if (MSlot::layoutStillValid(this, g, layoutStamp)) {
        resetToCore();
        return;
    }
    slot->computeLayout(g);
    const MInk::Span ink = MInk::ofSlot(slot);
    slotShift = std::max(0, -ink.left);
    barLeft = slotShift + ink.left;
    barRight = std::max(barLeft + 1, slotShift + ink.right);
    coreWidth = std::max(slotShift + slot->getWidth(), barRight);
    coreDescent = slot->getDescent();
    {
        MSlot::LevelScope level(g, slot);
        barOffset = slot->getAscent() - 2 * g->spacing();
    }
    coreAscent = barOffset - 2;
    layoutStamp.record(g);
    changed = false;
    resetToCore();
}

void Overbar::setBasepoint(QPoint const& p)
{
    ELineLayout::setBasepoint(p);
    slot->setBasepoint(QPoint(basepoint.x() + slotShift, basepoint.y()));
}

void Overbar::draw(EGraphics* g)
{
    slot->draw(g);
    g->movePen(QPoint(basepoint.x() + barLeft, basepoint.y() + barOffset));
    g->drawLineTo(QPoint(basepoint.x() + barRight, basepoint.y() + barOffset));
}
