// The subscript's ascent is always the default height of its base's size, so
// a line never gets shorter because of a subscript.
#include "math/Subscript.h"
#include "document/EHTMLWriter.h"
#include "math/MScriptForms.h"
#include "mathmodel/ScriptPairObject.h"
#include "mathmodel/ScriptSubscriptObject.h"
#include "parsers/PMathParser.h"

#include "document/EGraphics.h"
#include "document/ETeXWriter.h"
#include "document/TextStream.h"
#include "math/MSlot.h"

// Sets one slot below the baseline and hands text, TeX, HTML and script output on to that slot,
// each with its own subscript mark or node around it. The slot's level must be set through
// setDownSize before computeLayout, which works out the base's size from it. computeLayout leaves
// the offset in drop_, setBasepoint uses it to place the slot, and draw relies on that placement.
Subscript::Subscript() : MOneSlotConstruct(nullptr) {}

Subscript::Subscript(ECompList* subscript) : MOneSlotConstruct(subscript) {}

EElement* Subscript::clone(TResolver* resolver)
{
    return new Subscript(MSlot::clone(slot_, resolver));
}

void Subscript::writeToText(TextStream* out) const
{
    out->writeCharacter('_');
    MSlot::writeParenthesized(slot_, out);
}

void Subscript::exportToTeX(ETeXWriter* out) const
{
    out->writeCharacter('_');
    MSlot::exportToTeX(slot_, out, true);
}

bool Subscript::hasHTMLForm() const
{
    return slot_->hasHTMLForm();
}

void Subscript::writeHTML(EHTMLWriter* out) const
{
    out->writeStartTag("sub");
    slot_->writeHTML(out);
    out->writeEndTag("sub");
}

void Subscript::setDownSize(short level)
{
    slot_->setDownSize(short(level + 2));
}

void Subscript::computeLayout(EGraphics* g)
{
    if (MSlot::layoutStillValid(this, g, layoutStamp_)) {
        resetToCore();
        return;
    }
    slot_->computeLayout(g);
    // Ascents are negative above the baseline, hence the sign: a slot ascent of -10 gives a drop_
    // of 5, and with a slot descent of 3 coreDescent_ becomes 8.
    drop_ = -(slot_->getAscent() / 2);
    int h;
    {
        // Undoes the two levels that setDownSize adds, so that the height measured is the base's
        // and not the slot's.
        MSlot::LevelScope level(g, short(slot_->getDownSize() - 2));
        h = g->defaultHeight();
    }
    coreAscent_ = h;
    coreDescent_ = slot_->getDescent() + drop_;
    coreWidth_ = slot_->getWidth();
    layoutStamp_.record(g);
    changed_ = false;
    resetToCore();
}

void Subscript::setBasepoint(QPoint const& p)
{
    ELineLayout::setBasepoint(p);
    slot_->setBasepoint(QPoint(basepoint_.x(), basepoint_.y() + drop_));
}

void Subscript::draw(EGraphics* g)
{
    slot_->draw(g);
}

// An index or an index pair "i, j"; the grammar attaches the name before it.
ScriptObject* Subscript::getScriptForm(ScriptPosition* position)
{
    ScriptNode* index = PMathSubscriptParser(getSlot(), false).doParse();
    if (auto* pair = dynamic_cast<ScriptPairObject*>(index))
        return new ScriptSubscriptObject(position, pair->getFirst(), pair->getSecond());
    return new ScriptSubscriptObject(position, index);
}
