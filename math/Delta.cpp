// Delta layout: the power is raised from the sign's ink top by a quarter of
// its own ascent, or to the variable's top when that is higher.
#include "math/Delta.h"

#include "document/ECompList.h"
#include "document/EGraphics.h"
#include "document/ETeXWriter.h"
#include "document/TextStream.h"

#include <algorithm>

Delta::Delta(ECompList* v, ECompList* p) : variable(v ? v : new ECompList()), power(p ? p : new ECompList())
{
    variable->setBoxType(kGrayFrameBox);
    power->setBoxType(kInvisibleBox);
}

Delta::~Delta()
{
    delete power;
    delete variable;
}

ECompList* Delta::getComponentList(int i) const
{
    return i == 0 ? variable : (i == 1 ? power : nullptr);
}

ECompList* Delta::after(ECompList* list) const
{
    if (!list)
        return variable;
    return list == variable ? power : nullptr;
}

ECompList* Delta::before(ECompList* list) const
{
    if (!list)
        return power;
    return list == power ? variable : nullptr;
}

ECompList* Delta::above(ECompList* list) const
{
    return list == variable ? power : nullptr;
}

ECompList* Delta::below(ECompList* list) const
{
    return list == power ? variable : nullptr;
}

void Delta::setDownSize(short n)
{
    variable->setDownSize(n);
    power->setDownSize(short(n + 2));
}

void Delta::setParent(EContainer* derivative)
{
    variable->setParent(derivative);
    power->setParent(derivative);
}

void Delta::invalidateLayout()
{
    variable->invalidateLayout();
    power->invalidateLayout();
}

void Delta::writeTo(TOutStream* out) const
{
    variable->writeTo(out);
    power->writeTo(out);
}

void Delta::readFrom(TInStream* in)
{
    variable->readFrom(in);
    power->readFrom(in);
}

int Delta::powerValueOf(QString const& text, bool empty)
{
    if (empty)
        return 1;
    if (text.isEmpty())
        return 0;
    for (QChar c : text)
        if (!c.isDigit())
            return 0;
    bool ok = false;
    int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

int Delta::getPowerValue() const
{
    return powerValueOf(power->stringForm(), power->isEmpty());
}

QString Delta::getPowerName() const
{
    return power->stringForm();
}

TTracker* Delta::reactToMouse(TView* view, QPoint const& point, bool shift, bool command)
{
    if (!power->isEmpty() && power->containsPoint(point))
        return power->reactToMouse(view, point, shift, command);
    if (variable->containsPoint(point))
        return variable->reactToMouse(view, point, shift, command);
    return nullptr;
}

void Delta::computeLayout(EGraphics* g)
{
    power->computeLayout(g);
    variable->computeLayout(g);
    g->setStyle(signStyle());
    EFontBox frame;
    g->tightFrameChar(sign(), frame);
    int right = frame.width > 0 ? frame.width : g->measureString(QString(sign()));
    int h = g->spacing() / 2;
    variableOffset = right + h;
    powerRaise = std::min(variable->getAscent(), frame.top - power->getAscent() / 4);
    coreWidth = variableOffset + variable->getWidth() + power->getWidth();
    coreAscent = std::min(
        {powerRaise + power->getAscent() - (power->isEmpty() ? 0 : h), variable->getAscent(), frame.top});
    coreDescent = variable->getDescent();
    resetToCore();
}

void Delta::setBasepoint(QPoint const& p)
{
    ELineLayout::setBasepoint(p);
    int x = basepoint.x() + variableOffset;
    variable->setBasepoint(QPoint(x, basepoint.y()));
    power->setBasepoint(QPoint(x + variable->getWidth(), basepoint.y() + powerRaise));
}

void Delta::draw(EGraphics* g)
{
    g->setStyle(signStyle());
    g->movePen(basepoint);
    g->drawText(QString(sign()));
    variable->draw(g);
    power->draw(g);
}

void Delta::exportToTeX(ETeXWriter* out) const
{
    out->writeString(texSign());
    out->startGroup(false);
    for (ETextComp* c : variable->getElements()) {
        if (c->isCharacter())
            out->writeComponent(c->getCharacter(), c->getStyle());
        else
            c->exportToTeX(out);
    }
    out->endGroup(false);
    if (power->isEmpty()) {
        out->writeCharacter(' ');
        return;
    }
    out->writeCharacter('^');
    out->startGroup(true);
    out->writeQString(power->stringForm());
    out->endGroup(true);
}

void Delta::writeToText(TextStream* out) const
{
    out->writeCharacter('d');
    if (!power->isEmpty()) {
        out->writeCharacter('^');
        power->writeToText(out);
    }
    out->writeCharacter(' ');
    variable->writeToText(out);
}

static std::pair<ECompList*, ECompList*> cloneLists(ECompList* variable, ECompList* power,
                                                    TResolver* resolver)
{
    auto* p = static_cast<ECompList*>(power->clone(resolver));
    try {
        return {static_cast<ECompList*>(variable->clone(resolver)), p};
    } catch (...) {
        delete p;
        throw;
    }
}

TotalDelta* TotalDelta::clone(TResolver* resolver) const
{
    auto lists = cloneLists(variable, power, resolver);
    return new TotalDelta(lists.first, lists.second);
}

PartialDelta* PartialDelta::clone(TResolver* resolver) const
{
    auto lists = cloneLists(variable, power, resolver);
    return new PartialDelta(lists.first, lists.second);
}
