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

Subscript::Subscript() : MOneSlotConstruct(nullptr) {}

Subscript::Subscript(ECompList* subscript) : MOneSlotConstruct(subscript) {}

EElement* Subscript::clone(TResolver* resolver)
{
    return new Subscript(MSlot::clone(slot, resolver));
}

void Subscript::writeToText(TextStream* out) const
{
    out->writeCharacter('_');
    MSlot::writeParenthesized(slot, out);
}

void Subscript::exportToTeX(ETeXWriter* out) const
{
    out->writeCharacter('_');
    MSlot::exportToTeX(slot, out, true);
}

bool Subscript::hasHTMLForm() const
{
    return slot->hasHTMLForm();
}

void Subscript::writeHTML(EHTMLWriter* out) const
{
    out->writeStartTag("sub");
    slot->writeHTML(out);
    out->writeEndTag("sub");
}

void Subscript::setDownSize(short level)
{
    slot->setDownSize(short(level + 2));
}

void Subscript::computeLayout(EGraphics* g)
{
    if (MSlot::layoutStillValid(this, g, layoutStamp)) {
        resetToCore();
        return;
    }
    slot->computeLayout(g);
    drop = -(slot->getAscent() / 2);
    int h;
    {
        MSlot::LevelScope level(g, short(slot->getDownSize() - 2));
        h = g->defaultHeight();
    }
    coreAscent = h;
    coreDescent = slot->getDescent() + drop;
    coreWidth = slot->getWidth();
    layoutStamp.record(g);
    changed = false;
    resetToCore();
}

void Subscript::setBasepoint(QPoint const& p)
{
    ELineLayout::setBasepoint(p);
    slot->setBasepoint(QPoint(basepoint.x(), basepoint.y() + drop));
}

void Subscript::draw(EGraphics* g)
{
    slot->draw(g);
}

// An index or an index pair "i, j"; the grammar attaches the name before it.
ScriptObject* Subscript::getScriptForm(ScriptPosition* position)
{
    ScriptNode* index = PMathSubscriptParser(getSlot(), false).doParse();
    if (auto* pair = dynamic_cast<ScriptPairObject*>(index))
        return new ScriptSubscriptObject(position, pair->getFirst(), pair->getSecond());
    return new ScriptSubscriptObject(position, index);
}
