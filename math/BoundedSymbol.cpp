// Bounded-symbol layout: the symbol is measured two levels above the
// construct's own level, the bounds three levels below it, each bound s away
// from the symbol's ink.
#include "math/BoundedSymbol.h"
#include "math/MScriptForms.h"
#include "mathmodel/ScriptCompositeObject.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptSummationObject.h"

#include "document/ETeXWriter.h"
#include "document/TextStream.h"
#include "math/MSlot.h"

#include <algorithm>

char const* const Summation::gTextFormOfSymbol = "Sigma";
char const* const Product::gTextFormOfSymbol = "Pi";

BoundedSymbol::BoundedSymbol(ECompList* u, ECompList* l)
    : lower(MSlot::adopt(l, this, kGrayFrameBox)), upper(MSlot::adopt(u, this, kGrayFrameBox))
{}

BoundedSymbol::~BoundedSymbol()
{
    delete lower;
    delete upper;
}

void BoundedSymbol::writeTo(TOutStream* out)
{
    upper->writeTo(out);
    lower->writeTo(out);
}

void BoundedSymbol::readFrom(TInStream* in)
{
    upper->readFrom(in);
    lower->readFrom(in);
}

void BoundedSymbol::writeToText(TextStream* out) const
{
    // Both bounds: the plain text is the clipboard's text flavour, and a sum
    // without its upper bound would be another sum.
    out->writeString(getTextFormOfSymbol());
    out->writeString("_(");
    lower->writeToText(out);
    out->writeString(")^(");
    upper->writeToText(out);
    out->writeString(") ");
}

void BoundedSymbol::exportToTeX(ETeXWriter* out) const
{
    writeTeXName(out);
    out->writeCharacter('_');
    MSlot::exportToTeX(lower, out, true);
    out->writeCharacter('^');
    MSlot::exportToTeX(upper, out, true);
    out->writeCharacter(' ');
}

ECompList* BoundedSymbol::getComponentList(int i) const
{
    return i == 0 ? lower : (i == 1 ? upper : nullptr);
}

ECompList* BoundedSymbol::after(ECompList* list)
{
    if (!list)
        return lower;
    return list == lower ? upper : nullptr;
}

ECompList* BoundedSymbol::before(ECompList* list)
{
    if (!list)
        return upper;
    return list == upper ? lower : nullptr;
}

ECompList* BoundedSymbol::above(ECompList* list)
{
    return list == lower ? upper : nullptr;
}

ECompList* BoundedSymbol::below(ECompList* list)
{
    return list == upper ? lower : nullptr;
}

void BoundedSymbol::setDownSize(short level)
{
    ownLevel = level;
    lower->setDownSize(short(level + 3));
    upper->setDownSize(short(level + 3));
}

void BoundedSymbol::computeLayout(EGraphics* g)
{
    if (MSlot::layoutStillValid(this, g, layoutStamp)) {
        resetToCore();
        return;
    }
    upper->computeLayout(g);
    lower->computeLayout(g);
    {
        MSlot::LevelScope level(g, ownLevel);
        spacing = g->spacing();
        g->setStyle(3);
        symbol.character = getSymbol();
        g->measureBigChar(symbol);
    }
    int s = spacing, T = symbol.ascent, B = symbol.descent;
    coreWidth = std::max({symbol.width, upper->getWidth(), lower->getWidth()});
    coreAscent = T + upper->getAscent() - upper->getDescent() - s;
    coreDescent = B + lower->getDescent() - lower->getAscent() + s;
    layoutStamp.record(g);
    changed = false;
    resetToCore();
}

void BoundedSymbol::setBasepoint(QPoint const& p)
{
    ELineLayout::setBasepoint(p);
    int x0 = basepoint.x(), y0 = basepoint.y(), s = spacing, W = coreWidth;
    upper->setBasepoint(
        QPoint(x0 + (W - upper->getWidth()) / 2, y0 + symbol.ascent - s - upper->getDescent()));
    lower->setBasepoint(
        QPoint(x0 + (W - lower->getWidth()) / 2, y0 + symbol.descent + s - lower->getAscent()));
}

void BoundedSymbol::draw(EGraphics* g)
{
    {
        MSlot::LevelScope level(g, ownLevel);
        g->movePen(QPoint(basepoint.x() + (coreWidth - symbol.width) / 2, basepoint.y()));
        g->setStyle(3);
        g->drawBigChar(symbol);
    }
    lower->draw(g);
    upper->draw(g);
}

static EElement* cloneBounds(BoundedSymbol* from, TResolver* resolver, bool product)
{
    ECompList* u = MSlot::clone(from->getUpperBound(), resolver);
    ECompList* l = nullptr;
    try {
        l = MSlot::clone(from->getLowerBound(), resolver);
    } catch (...) {
        delete u;
        throw;
    }
    if (product)
        return new Product(u, l);
    return new Summation(u, l);
}

EElement* Summation::clone(TResolver* resolver)
{
    return cloneBounds(this, resolver, false);
}

EElement* Product::clone(TResolver* resolver)
{
    return cloneBounds(this, resolver, true);
}

void Summation::writeTeXName(ETeXWriter* out) const
{
    out->writeString("\\sum");
}

void Product::writeTeXName(ETeXWriter* out) const
{
    out->writeString("\\prod");
}

// The lower bound reads as index = start: the index and the start are the
// two sides of that equation. Anything else has no summation meaning.
ScriptObject* Summation::getScriptForm(ScriptPosition* position)
{
    ScriptNode* lowerTree = MScriptForms::parse(getComponentList(0));
    ScriptNode* upperTree = MScriptForms::parse(getComponentList(1));
    auto* equation = dynamic_cast<ScriptCompositeObject*>(lowerTree);
    const std::vector<ScriptNode*> sides =
        equation && equation->getArgs() ? equation->getArgs()->elements() : std::vector<ScriptNode*>();
    if (sides.size() < 2)
        return MScriptForms::unknown(position);
    return new ScriptSummationObject(position, sides[0], sides[1], upperTree);
}

// A product has no calculable meaning here; its lexeme code keeps it out of
// every parse.
ScriptObject* Product::getScriptForm(ScriptPosition* position)
{
    return MScriptForms::unknown(position);
}
