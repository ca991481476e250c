// Fraction layout. The vertical form puts the numerator's bottom s + 1 pixels
// above the math axis and the denominator's top 2s - s/2 below it, the bar
// leaving s/2 free at either end; the linear form keeps one baseline.
#include "math/Fraction.h"
#include "document/EHTMLWriter.h"
#include "math/MScriptForms.h"
#include "mathmodel/ScriptFractionObject.h"

#include "document/EGraphics.h"
#include "document/ETeXWriter.h"
#include "document/TextStream.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"
#include "math/MSlot.h"

#include <algorithm>

Fraction::Fraction()
    : numerator(MSlot::make(this, kGrayFrameBox)), denominator(MSlot::make(this, kGrayFrameBox))
{}

Fraction::Fraction(ECompList* n, ECompList* d)
    : numerator(MSlot::adopt(n, this, kGrayFrameBox)), denominator(MSlot::adopt(d, this, kGrayFrameBox))
{}

Fraction::~Fraction()
{
    delete numerator;
    delete denominator;
}

EElement* Fraction::clone(TResolver* resolver)
{
    ECompList* n = MSlot::clone(numerator, resolver);
    ECompList* d = nullptr;
    try {
        d = MSlot::clone(denominator, resolver);
    } catch (...) {
        delete n;
        throw;
    }
    auto* copy = new Fraction(n, d);
    copy->format = format;
    return copy;
}

void Fraction::writeTo(TOutStream* out)
{
    numerator->writeTo(out);
    denominator->writeTo(out);
    out->writeShort(format);
}

void Fraction::readFrom(TInStream* in)
{
    numerator->readFrom(in);
    denominator->readFrom(in);
    if (in->getVersion() >= 2200) {
        short f = in->readShort();
        // An unknown format would fall through every test of the form; keep
        // the default instead of guessing.
        format = (f >= kVertical && f <= kByParagraph) ? f : short(kByParagraph);
    }
}

void Fraction::writeToText(TextStream* out) const
{
    MSlot::writeParenthesized(numerator, out);
    out->writeCharacter('/');
    MSlot::writeParenthesized(denominator, out);
}

void Fraction::exportToTeX(ETeXWriter* out) const
{
    out->writeString("\\frac");
    MSlot::exportToTeX(numerator, out, true);
    MSlot::exportToTeX(denominator, out, true);
}

bool Fraction::hasHTMLForm() const
{
    if (hasVerticalFormat())
        return false;
    return numerator->hasHTMLForm() && denominator->hasHTMLForm();
}

void Fraction::writeHTML(EHTMLWriter* out) const
{
    // A compound numerator or denominator needs its parentheses in HTML as
    // much as in plain text: "a+b/2" would read as a + b/2.
    auto part = [out](ECompList* list) {
        const bool parenthesize = list->containsSeparator();
        if (parenthesize)
            out->writeRaw('(');
        list->writeHTML(out);
        if (parenthesize)
            out->writeRaw(')');
    };
    part(numerator);
    out->writeRaw('/');
    part(denominator);
}

ECompList* Fraction::getComponentList(int i) const
{
    return i == 0 ? numerator : (i == 1 ? denominator : nullptr);
}

ECompList* Fraction::after(ECompList* list)
{
    if (!list)
        return numerator;
    return list == numerator ? denominator : nullptr;
}

ECompList* Fraction::before(ECompList* list)
{
    if (!list)
        return denominator;
    return list == denominator ? numerator : nullptr;
}

ECompList* Fraction::above(ECompList* list)
{
    return list == denominator ? numerator : nullptr;
}

ECompList* Fraction::below(ECompList* list)
{
    return list == numerator ? denominator : nullptr;
}

bool Fraction::hasVerticalFormat() const
{
    if (format == kVertical)
        return true;
    if (format == kLinear)
        return false;
    return MSlot::allowsVerticalFormat(this);
}

void Fraction::computeLayout(EGraphics* g)
{
    if (MSlot::layoutStillValid(this, g, layoutStamp)) {
        resetToCore();
        return;
    }
    numerator->computeLayout(g);
    denominator->computeLayout(g);
    MSlot::LevelScope level(g, numerator);
    spacing = g->spacing();
    int s = spacing;
    vertical = hasVerticalFormat();
    if (vertical) {
        midline = g->midlineHeight();
        coreAscent = midline - (numerator->getHeight() + 2 * s) - 1;
        coreDescent = midline + denominator->getHeight() + 2 * s - s / 2;
        coreWidth = std::max(numerator->getWidth(), denominator->getWidth()) + 2 * s;
    } else {
        coreAscent = std::min(numerator->getAscent(), denominator->getAscent());
        coreDescent = std::max(numerator->getDescent(), denominator->getDescent());
        g->setStyle(3);
        slashWidth = g->measureString(QStringLiteral("/"), 1);
        coreWidth = numerator->getWidth() + slashWidth + denominator->getWidth() + s;
    }
    layoutStamp.record(g);
    changed = false;
    resetToCore();
}

void Fraction::setBasepoint(QPoint const& p)
{
    ELineLayout::setBasepoint(p);
    int x0 = basepoint.x(), y0 = basepoint.y(), s = spacing;
    if (vertical) {
        numerator->setBasepoint(QPoint(x0 + (coreWidth - numerator->getWidth()) / 2,
                                       y0 + midline - s - numerator->getDescent() - 1));
        denominator->setBasepoint(QPoint(x0 + (coreWidth - denominator->getWidth()) / 2,
                                         y0 + midline + 2 * s - s / 2 - denominator->getAscent()));
    } else {
        numerator->setBasepoint(QPoint(x0, y0));
        denominator->setBasepoint(QPoint(x0 + numerator->getWidth() + slashWidth + s, y0));
    }
}

void Fraction::draw(EGraphics* g)
{
    int x0 = basepoint.x(), y0 = basepoint.y(), s = spacing;
    if (vertical) {
        denominator->draw(g);
        numerator->draw(g);
        g->movePen(QPoint(x0 + s / 2, y0 + midline - s / 2));
        g->drawLine(coreWidth - s, 0);
    } else {
        numerator->draw(g);
        g->movePen(QPoint(x0 + numerator->getWidth() + s / 2, y0));
        MSlot::LevelScope level(g, numerator);
        g->setStyle(3);
        g->drawText(QStringLiteral("/"));
        denominator->draw(g);
    }
}

ScriptObject* Fraction::getScriptForm(ScriptPosition* position)
{
    ScriptNode* top = MScriptForms::parse(getComponentList(0));
    ScriptNode* bottom = MScriptForms::parse(getComponentList(1));
    return new ScriptFractionObject(position, top, bottom);
}
