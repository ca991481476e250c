// A prime is raised like an exponent: its top lines up with the top of the
// unit it follows (the ink of a word's last glyph, not the font's line
// ascent), or with the default height of a letter when that unit is lower, so
// that it sits close to its letter as a superscript prime does.
#include "math/PrimeMarker.h"
#include "math/MScriptForms.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptPrimeObject.h"
#include "mathmodel/ScriptString.h"

#include "document/EGraphics.h"
#include "document/ETeXWriter.h"
#include "document/TextStream.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"

#include <algorithm>

void PrimeMarker::writeTo(TOutStream* out)
{
    out->writeBoolean(prime_ == QChar(0x2032));
}

void PrimeMarker::readFrom(TInStream* in)
{
    if (!in->readBoolean())
        prime_ = QChar(0x2033);
}

void PrimeMarker::writeToText(TextStream* out) const
{
    out->writeQCharacter(prime_);
}

void PrimeMarker::exportToTeX(ETeXWriter* out) const
{
    out->writeString(prime_ == QChar(0x2032) ? "'" : "''");
}

void PrimeMarker::computeLayoutWithPredecessor(EGraphics* g, ETextLayout* previous)
{
    const int base = previous ? previous->getLastInkTop(g) : 0;
    g->setStyle(3);
    EFontBox frame;
    g->tightFrameChar(prime_, frame);
    coreWidth_ = frame.width + 1;
    // The prime glyph already stands high in its em box; placing its ink top
    // on the base's top keeps it attached. Raising it by the base's whole
    // height (ink top less descent) would leave it floating above letters
    // with descenders, such as an italic f.
    const int h = g->defaultHeight();
    const int top = previous ? std::min(h, base) : h;
    raise_ = top - frame.top;
    coreAscent_ = raise_ + frame.top;
    coreDescent_ = 0;
    changed_ = false;
    resetToCore();
}

void PrimeMarker::draw(EGraphics* g)
{
    g->setStyle(3);
    g->movePen(QPoint(basepoint_.x(), basepoint_.y() + raise_));
    g->drawText(QString(prime_));
}

ScriptObject* PrimeMarker::getScriptForm(ScriptPosition* position)
{
    const char* order = getPrime() == QChar(0x2033) ? "2" : "1";
    return new ScriptPrimeObject(position, new ScriptNumberObject(position, new ScriptString(order)));
}
