// The exponent's baseline sits at the top of its base (or at the default
// height of a character of the base's size, whichever is higher), lowered by a
// quarter of the exponent's own ascent.
#include "math/Exponent.h"
#include "document/EHTMLWriter.h"
#include "math/MScriptForms.h"
#include "mathmodel/ScriptExponentObject.h"

#include "document/ECharacterComp.h"
#include "document/EGraphics.h"
#include "document/EStyleDictionary.h"
#include "document/EStyleEntry.h"
#include "document/ETeXWriter.h"
#include "document/TextStream.h"
#include "math/MSlot.h"

#include <algorithm>

Exponent::Exponent() : MOneSlotConstruct(nullptr) {}

Exponent::Exponent(ECompList* exponent) : MOneSlotConstruct(exponent) {}

Exponent::Exponent(QChar c) : MOneSlotConstruct(nullptr)
{
    slot->appendElement(gStyles->findEntry(3)->getComponent(c));
}

EElement* Exponent::clone(TResolver* resolver)
{
    return new Exponent(MSlot::clone(slot, resolver));
}

void Exponent::writeToText(TextStream* out) const
{
    out->writeCharacter('^');
    MSlot::writeParenthesized(slot, out);
}

void Exponent::exportToTeX(ETeXWriter* out) const
{
    out->writeCharacter('^');
    MSlot::exportToTeX(slot, out, true);
}

bool Exponent::hasHTMLForm() const
{
    return slot->hasHTMLForm();
}

void Exponent::writeHTML(EHTMLWriter* out) const
{
    out->writeStartTag("sup");
    slot->writeHTML(out);
    out->writeEndTag("sup");
}

void Exponent::setDownSize(short level)
{
    slot->setDownSize(short(level + 2));
}

int Exponent::getLexemeCode() const
{
    if (slot->getCount() == 1) {
        QChar c = slot->getComponent(0)->getCharacter();
        if (c == QLatin1Char('+'))
            return 9;
        if (c == QLatin1Char('-'))
            return 10;
    }
    return 1;
}

void Exponent::computeLayoutWithPredecessor(EGraphics* g, ETextLayout* previous)
{
    // The raise follows the top of the base's last glyph (the x of "dx"), so
    // that top is part of the stamp.
    int base = previous ? previous->getLastInkTop(g) : 1;
    if (MSlot::layoutStillValid(this, g, layoutStamp, base)) {
        resetToCore();
        return;
    }
    slot->computeLayout(g);
    coreWidth = slot->getWidth();
    int a = slot->getAscent();
    int r = -(a / 4);
    int h;
    {
        MSlot::LevelScope level(g, short(slot->getDownSize() - 2));
        h = g->defaultHeight();
    }
    raise = previous ? r + std::min(h, base) : h + r;
    coreAscent = raise + a;
    coreDescent = 0;
    layoutStamp.record(g, base);
    changed = false;
    resetToCore();
}

void Exponent::setBasepoint(QPoint const& p)
{
    ELineLayout::setBasepoint(p);
    slot->setBasepoint(QPoint(basepoint.x(), basepoint.y() + raise));
}

void Exponent::draw(EGraphics* g)
{
    slot->draw(g);
}

// The base is attached by the grammar.
ScriptObject* Exponent::getScriptForm(ScriptPosition* position)
{
    return new ScriptExponentObject(position, MScriptForms::parse(getSlot()));
}
