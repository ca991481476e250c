// Bounded-symbol layout: the symbol is measured two levels above the
// construct's own level, the bounds three levels below it, each bound s away
// from the symbol's ink.
#include "math/BoundedSymbol.h"
#include "document/ECompList.h"
#include "document/TLegacyInStream.h"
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

// The upper bound is the first argument, although the lower one is declared first and has list
// index 0. Both have the same type, so swapped arguments would still compile.
BoundedSymbol::BoundedSymbol(ECompList* u, ECompList* l)
    : lower_(MSlot::adopt(l, this, kGrayFrameBox)), upper_(MSlot::adopt(u, this, kGrayFrameBox))
{}

BoundedSymbol::~BoundedSymbol()
{
    delete lower_;
    delete upper_;
}

// The upper bound goes first, and readFrom must keep that order or the bounds would change places
// when a document is read back.
void BoundedSymbol::writeTo(TOutStream* out)
{
    upper_->writeTo(out);
    lower_->writeTo(out);
}

void BoundedSymbol::readFrom(TInStream* in)
{
    upper_->readFrom(in);
    lower_->readFrom(in);
}

void BoundedSymbol::writeToText(TextStream* out) const
{
    // Both bounds: the plain text is the clipboard's text flavour, and a sum
    // without its upper bound would be another sum.
    out->writeString(getTextFormOfSymbol());
    // Bounds whose text is i=1 and n give Sigma_(i=1)^(n) for a sum.
    out->writeString("_(");
    lower_->writeToText(out);
    out->writeString(")^(");
    upper_->writeToText(out);
    out->writeString(") ");
}

void BoundedSymbol::exportToTeX(ETeXWriter* out) const
{
    writeTeXName(out);
    out->writeCharacter('_');
    MSlot::exportToTeX(lower_, out, true);
    out->writeCharacter('^');
    MSlot::exportToTeX(upper_, out, true);
    out->writeCharacter(' ');
}

ECompList* BoundedSymbol::getComponentList(int i) const
{
    return i == 0 ? lower_ : (i == 1 ? upper_ : nullptr);
}

// The walk runs from lower to upper. Null as the argument enters the construct at its first list,
// and null as the result means the walk leaves it; before does the same in reverse.
ECompList* BoundedSymbol::after(ECompList* list)
{
    if (!list)
        return lower_;
    return list == lower_ ? upper_ : nullptr;
}

ECompList* BoundedSymbol::before(ECompList* list)
{
    if (!list)
        return upper_;
    return list == upper_ ? lower_ : nullptr;
}

ECompList* BoundedSymbol::above(ECompList* list)
{
    return list == lower_ ? upper_ : nullptr;
}

ECompList* BoundedSymbol::below(ECompList* list)
{
    return list == upper_ ? lower_ : nullptr;
}

void BoundedSymbol::setDownSize(short level)
{
    ownLevel_ = level;
    lower_->setDownSize(short(level + 3));
    upper_->setDownSize(short(level + 3));
}

void BoundedSymbol::computeLayout(EGraphics* g)
{
    // While the stamp holds, the measured symbol and core sizes are reused and the bounds are not
    // laid out again.
    if (MSlot::layoutStillValid(this, g, layoutStamp_)) {
        resetToCore();
        return;
    }
    // The bounds are laid out first because the core sizes below are computed from their widths,
    // ascents and descents.
    upper_->computeLayout(g);
    lower_->computeLayout(g);
    {
        MSlot::LevelScope level(g, ownLevel_);
        spacing_ = g->spacing();
        g->setStyle(3);
        symbol_.character = getSymbol();
        g->measureBigChar(symbol_);
    }
    int s = spacing_, T = symbol_.ascent, B = symbol_.descent;
    coreWidth_ = std::max({symbol_.width, upper_->getWidth(), lower_->getWidth()});
    // Y grows downward, so ascents are negative. With T = -20, an upper bound of ascent -8 and
    // descent 2, and s = 3, the top is -20 - 8 - 2 - 3 = -33.
    coreAscent_ = T + upper_->getAscent() - upper_->getDescent() - s;
    coreDescent_ = B + lower_->getDescent() - lower_->getAscent() + s;
    layoutStamp_.record(g);
    changed_ = false;
    resetToCore();
}

void BoundedSymbol::setBasepoint(QPoint const& p)
{
    ELineLayout::setBasepoint(p);
    int x0 = basepoint_.x(), y0 = basepoint_.y(), s = spacing_, W = coreWidth_;
    // These offsets must agree with the core sizes from computeLayout. With the numbers there, the
    // upper baseline lies at -20 - 3 - 2 = -25, and its ascent of -8 reaches the top at -33. A
    // bound 10 wide in a core 30 wide starts 10 to the right.
    upper_->setBasepoint(
        QPoint(x0 + (W - upper_->getWidth()) / 2, y0 + symbol_.ascent - s - upper_->getDescent()));
    lower_->setBasepoint(
        QPoint(x0 + (W - lower_->getWidth()) / 2, y0 + symbol_.descent + s - lower_->getAscent()));
}

void BoundedSymbol::draw(EGraphics* g)
{
    {
        MSlot::LevelScope level(g, ownLevel_);
        g->movePen(QPoint(basepoint_.x() + (coreWidth_ - symbol_.width) / 2, basepoint_.y()));
        g->setStyle(3);
        g->drawBigChar(symbol_);
    }
    lower_->draw(g);
    upper_->draw(g);
}

// Until the new element adopts them, the copies belong to this function, so the upper copy is
// deleted if cloning the lower one throws.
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
    // The list stays empty when the lower bound is no composite or has no arguments, so the one
    // size test below covers those cases too. For i=1 the sides are i and 1.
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

// The legacy format also holds the upper bound first.
void BoundedSymbol::readFromLegacy(TLegacyInStream* in)
{
    upper_->readFromLegacy(in);
    lower_->readFromLegacy(in);
}
