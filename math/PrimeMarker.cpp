// A prime is raised like an exponent; after a word its height is taken from
// the word's ink rather than from the font's line ascent.
#include "math/PrimeMarker.h"
#include "math/MScriptForms.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptPrimeObject.h"
#include "mathmodel/ScriptString.h"

#include "document/EGraphics.h"
#include "document/TextStream.h"
#include "document/WordLayout.h"
#include "export/ETeXStream.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"

#include <algorithm>

void PrimeMarker::writeTo(TOutStream* out)
{
    out->writeBoolean(prime == QChar(0x2032));
}

void PrimeMarker::readFrom(TInStream* in)
{
    if (!in->readBoolean())
        prime = QChar(0x2033);
}

void PrimeMarker::writeToText(TextStream* out)
{
    out->writeQCharacter(prime);
}

void PrimeMarker::exportToTeX(ETeXStream* out)
{
    out->writeString(prime == QChar(0x2032) ? "'" : "''");
}

void PrimeMarker::computeLayoutWithPredecessor(EGraphics* g, ETextLayout* previous)
{
    g->setStyle(3);
    EFontBox frame;
    g->tightFrameChar(prime, frame);
    coreWidth = frame.width + 1;
    int r = -(2 * frame.top) / 3;
    int h = g->defaultHeight();
    if (previous) {
        int t = previous->getAscent();
        if (dynamic_cast<WordLayout*>(previous))
            t = -previous->getCoreHeight();
        raise = r + std::min(h, t);
    } else {
        raise = h + r;
    }
    coreAscent = raise + frame.top;
    coreDescent = 0;
    changed = false;
    resetToCore();
}

void PrimeMarker::draw(EGraphics* g)
{
    g->setStyle(3);
    g->movePen(QPoint(basepoint.x(), basepoint.y() + raise));
    g->drawText(QString(prime));
}

ScriptObject* PrimeMarker::getScriptForm(ScriptPosition* position)
{
    const char* order = getPrime() == QChar(0x2033) ? "2" : "1";
    return new ScriptPrimeObject(position, new ScriptNumberObject(position, new ScriptString(order)));
}
