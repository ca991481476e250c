// Integral layout. The limit column is as wide as the wider limit, the lower
// limit starting further left under the slant of the sign (the overhang);
// limits that would collide are pushed apart.
#include "math/Integral.h"
#include "math/MScriptForms.h"
#include "mathmodel/ScriptIntegralObject.h"

#include "document/ETeXWriter.h"
#include "document/TextStream.h"
#include "math/MSlot.h"

#include <algorithm>

Integral::Integral() : Integral(nullptr, nullptr, nullptr, nullptr) {}

Integral::Integral(ECompList* i, ECompList* v) : Integral(i, v, nullptr, nullptr) {}

Integral::Integral(ECompList* i, ECompList* v, ECompList* u, ECompList* l)
    : integrand(MSlot::adopt(i, this, kGrayFrameBox)), variable(MSlot::adopt(v, this, kGrayFrameBox)),
      lower(MSlot::adopt(l, this, kInvisibleBox)), upper(MSlot::adopt(u, this, kInvisibleBox))
{
    sign.character = QChar(0x222B);
}

Integral::~Integral()
{
    delete integrand;
    delete variable;
    delete lower;
    delete upper;
}

EElement* Integral::clone(TResolver* resolver)
{
    std::vector<ECompList*> copies;
    try {
        for (ECompList* list : {integrand, variable, upper, lower})
            copies.push_back(MSlot::clone(list, resolver));
    } catch (...) {
        for (ECompList* list : copies)
            delete list;
        throw;
    }
    return new Integral(copies[0], copies[1], copies[2], copies[3]);
}

void Integral::writeTo(TOutStream* out)
{
    integrand->writeTo(out);
    variable->writeTo(out);
    upper->writeTo(out);
    lower->writeTo(out);
}

void Integral::readFrom(TInStream* in)
{
    integrand->readFrom(in);
    variable->readFrom(in);
    upper->readFrom(in);
    lower->readFrom(in);
}

void Integral::writeToText(TextStream* out) const
{
    // The limits belong in the text: the plain flavour of the clipboard must
    // not turn a definite integral into an indefinite one.
    out->writeCharacter('I');
    if (!lower->isEmpty() || !upper->isEmpty()) {
        out->writeString("_(");
        lower->writeToText(out);
        out->writeString(")^(");
        upper->writeToText(out);
        out->writeCharacter(')');
    }
    out->writeCharacter(' ');
    integrand->writeToText(out);
    out->writeString(" d");
    variable->writeToText(out);
}

void Integral::exportToTeX(ETeXWriter* out) const
{
    out->writeString("\\int");
    if (!lower->isEmpty()) {
        out->writeCharacter('_');
        MSlot::exportToTeX(lower, out, true);
    }
    if (!upper->isEmpty()) {
        out->writeCharacter('^');
        MSlot::exportToTeX(upper, out, true);
    }
    out->writeCharacter(' ');
    MSlot::exportToTeX(integrand, out, false);
    out->writeString(" d ");
    MSlot::exportToTeX(variable, out, false);
}

ECompList* Integral::getComponentList(int i) const
{
    switch (i) {
    case 0: return integrand;
    case 1: return variable;
    case 2: return lower;
    case 3: return upper;
    default: return nullptr;
    }
}

ECompList* Integral::after(ECompList* list)
{
    if (!list)
        return integrand;
    if (list == integrand)
        return variable;
    if (list == variable)
        return lower;
    if (list == lower)
        return upper;
    return nullptr;
}

ECompList* Integral::before(ECompList* list)
{
    if (!list)
        return upper;
    if (list == upper)
        return lower;
    if (list == lower)
        return variable;
    if (list == variable)
        return integrand;
    return nullptr;
}

ECompList* Integral::above(ECompList* list)
{
    if (list == lower)
        return integrand;
    if (list == integrand)
        return upper;
    return nullptr;
}

ECompList* Integral::below(ECompList* list)
{
    if (list == upper)
        return integrand;
    if (list == integrand)
        return lower;
    return nullptr;
}

void Integral::setDownSize(short level)
{
    integrand->setDownSize(level);
    variable->setDownSize(level);
    short limits = short(level + (MSlot::allowsVerticalFormat(this) ? 2 : 3));
    lower->setDownSize(limits);
    upper->setDownSize(limits);
}

void Integral::computeLayout(EGraphics* g)
{
    if (MSlot::layoutStillValid(this, g, layoutStamp)) {
        resetToCore();
        return;
    }
    integrand->computeLayout(g);
    variable->computeLayout(g);
    upper->computeLayout(g);
    lower->computeLayout(g);
    int s, dW, space;
    {
        MSlot::LevelScope level(g, integrand);
        s = g->spacing();
        g->setStyle(0);
        dW = g->textFrame(QStringLiteral("d")).right();
        sign.character = QChar(0x222B);
        g->setStyle(3);
        g->measureBigChar(sign);
        space = g->measureString(QStringLiteral(" "), 1);
    }
    int T = sign.ascent, B = sign.descent, Wb = sign.width;
    if (MSlot::allowsVerticalFormat(this)) {
        upperBaseline = T - upper->getAscent() / 2;
        lowerBaseline = B - lower->getAscent() / 2;
    } else {
        upperBaseline = T - upper->getAscent();
        lowerBaseline = B;
    }
    int gap = (3 * space) / 4;
    int o = upperBaseline + upper->getDescent() - (lowerBaseline + lower->getAscent());
    if (o > 0) {
        upperBaseline -= o / 2 + s / 2;
        lowerBaseline += o / 2;
    }
    overhang = Wb / 2 + 1;
    int L = upper->getWidth() + overhang > lower->getWidth() - overhang ? upper->getWidth() + overhang / 2
                                                                        : lower->getWidth() - overhang;
    integrandOffset = s / 2 + L + Wb;
    dOffset = integrandOffset + gap + integrand->getWidth();
    variableOffset = dW + gap + dOffset;
    coreAscent =
        std::min({integrand->getAscent(), variable->getAscent(), upperBaseline + upper->getAscent()});
    coreDescent =
        std::max({integrand->getDescent(), variable->getDescent(), lowerBaseline + lower->getDescent()});
    coreWidth = variableOffset + variable->getWidth();
    layoutStamp.record(g);
    changed = false;
    resetToCore();
}

void Integral::setBasepoint(QPoint const& p)
{
    ELineLayout::setBasepoint(p);
    int x0 = basepoint.x(), y0 = basepoint.y(), Wb = sign.width;
    upper->setBasepoint(QPoint(x0 + Wb + 2, y0 + upperBaseline));
    lower->setBasepoint(QPoint(x0 + Wb + 2 - overhang, y0 + lowerBaseline));
    integrand->setBasepoint(QPoint(x0 + integrandOffset, y0));
    variable->setBasepoint(QPoint(x0 + variableOffset, y0));
}

void Integral::draw(EGraphics* g)
{
    int x0 = basepoint.x(), y0 = basepoint.y();
    {
        MSlot::LevelScope level(g, integrand);
        g->movePen(basepoint);
        g->setStyle(3);
        g->drawBigChar(sign);
    }
    upper->draw(g);
    lower->draw(g);
    integrand->draw(g);
    {
        MSlot::LevelScope level(g, integrand);
        g->movePen(QPoint(x0 + dOffset, y0));
        g->setStyle(0);
        g->drawText(QStringLiteral("d"));
    }
    variable->draw(g);
}

// An upper limit makes the integral definite, whatever the lower one holds.
ScriptObject* Integral::getScriptForm(ScriptPosition* position)
{
    ScriptNode* integrandTree = MScriptForms::parse(integrand);
    ScriptNode* variableTree = MScriptForms::parse(variable);
    if (upper->getCount() == 0)
        return new ScriptIntegralObject(position, integrandTree, variableTree);
    ScriptNode* upperTree = MScriptForms::parse(upper);
    ScriptNode* lowerTree = MScriptForms::parse(lower);
    return new ScriptIntegralObject(position, integrandTree, variableTree, lowerTree, upperTree);
}
