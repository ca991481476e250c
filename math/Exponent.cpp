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
    slot_->appendElement(gStyles->findEntry(3)->getComponent(c));
}

EElement* Exponent::clone(TResolver* resolver)
{
    return new Exponent(MSlot::clone(slot_, resolver));
}

void Exponent::writeToText(TextStream* out) const
{
    out->writeCharacter('^');
    MSlot::writeParenthesized(slot_, out);
}

void Exponent::exportToTeX(ETeXWriter* out) const
{
    out->writeCharacter('^');
    MSlot::exportToTeX(slot_, out, true);
}

bool Exponent::hasHTMLForm() const
{
    return slot_->hasHTMLForm();
}

void Exponent::writeHTML(EHTMLWriter* out) const
{
    out->writeStartTag("sup");
    slot_->writeHTML(out);
    out->writeEndTag("sup");
}

void Exponent::setDownSize(short level)
{
    slot_->setDownSize(short(level + 2));
}

int Exponent::getLexemeCode() const
{
    if (slot_->getCount() == 1) {
        QChar c = slot_->getComponent(0)->getCharacter();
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
    if (MSlot::layoutStillValid(this, g, layoutStamp_, base)) {
        resetToCore();
        return;
    }
    slot_->computeLayout(g);
    coreWidth_ = slot_->getWidth();
    int a = slot_->getAscent();
    int r = -(a / 4);
    int h;
    {
        MSlot::LevelScope level(g, short(slot_->getDownSize() - 2));
        h = g->defaultHeight();
    }
    raise_ = previous ? r + std::min(h, base) : h + r;
    coreAscent_ = raise_ + a;
    coreDescent_ = 0;
    layoutStamp_.record(g, base);
    changed_ = false;
    resetToCore();
}

void Exponent::setBasepoint(QPoint const& p)
{
    ELineLayout::setBasepoint(p);
    slot_->setBasepoint(QPoint(basepoint_.x(), basepoint_.y() + raise_));
}

void Exponent::draw(EGraphics* g)
{
    slot_->draw(g);
}

// The base is attached by the grammar.
ScriptObject* Exponent::getScriptForm(ScriptPosition* position)
{
    return new ScriptExponentObject(position, MScriptForms::parse(getSlot()));
}
