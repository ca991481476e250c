// Delta layout: the power is raised from the sign's ink top by a quarter of
// its own ascent, or to the variable's top when that is higher.
#include "math/Delta.h"

#include "document/TLegacyInStream.h"

#include "document/ECompList.h"
#include "document/EGraphics.h"
#include "document/ETeXWriter.h"
#include "document/TextStream.h"

#include <algorithm>

// Takes ownership of the lists. A missing one is replaced by an empty list, so the other methods
// use both without null checks.
Delta::Delta(ECompList* v, ECompList* p) : variable_(v ? v : new ECompList()), power_(p ? p : new ECompList())
{
    variable_->setBoxType(kGrayFrameBox);
    power_->setBoxType(kInvisibleBox);
}

Delta::~Delta()
{
    delete power_;
    delete variable_;
}

ECompList* Delta::getComponentList(int i) const
{
    return i == 0 ? variable_ : (i == 1 ? power_ : nullptr);
}

// The walk goes from variable to power; null enters it, and a null result means it leaves the
// delta.
ECompList* Delta::after(ECompList* list) const
{
    if (!list)
        return variable_;
    return list == variable_ ? power_ : nullptr;
}

ECompList* Delta::before(ECompList* list) const
{
    if (!list)
        return power_;
    return list == power_ ? variable_ : nullptr;
}

ECompList* Delta::above(ECompList* list) const
{
    return list == variable_ ? power_ : nullptr;
}

ECompList* Delta::below(ECompList* list) const
{
    return list == power_ ? variable_ : nullptr;
}

void Delta::setDownSize(short n)
{
    // At level 0 the variable stays at 0 and the power goes to 2.
    variable_->setDownSize(n);
    power_->setDownSize(short(n + 2));
}

void Delta::setParent(EContainer* derivative)
{
    // The lists get the derivative itself as parent, so going up from a list does not pass through
    // this object.
    variable_->setParent(derivative);
    power_->setParent(derivative);
}

void Delta::invalidateLayout()
{
    variable_->invalidateLayout();
    power_->invalidateLayout();
}

void Delta::writeTo(TOutStream* out) const
{
    variable_->writeTo(out);
    power_->writeTo(out);
}

void Delta::readFrom(TInStream* in)
{
    variable_->readFrom(in);
    power_->readFrom(in);
}

void Delta::readFromLegacy(TLegacyInStream* in)
{
    variable_->readFromLegacy(in);
    power_->readFromLegacy(in);
}

// An empty power counts as 1, and 0 stands for a power with no usable number: "12" gives 12, while
// "n", "-1" and a number too large for an int give 0. A written 0 gives 0 as well.
int Delta::powerValueOf(QString const& text, bool empty)
{
    if (empty)
        return 1;
    if (text.isEmpty())
        return 0;
    // toInt alone would also accept a sign or surrounding blanks; this test turns them down.
    for (QChar c : text)
        if (!c.isDigit())
            return 0;
    bool ok = false;
    int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

int Delta::getPowerValue() const
{
    // Emptiness is passed apart from the text, so a power that has content but no text form gives
    // 0 and not 1.
    return powerValueOf(power_->stringForm(), power_->isEmpty());
}

QString Delta::getPowerName() const
{
    return power_->stringForm();
}

TTracker* Delta::reactToMouse(TView* view, QPoint const& point, bool shift, bool command)
{
    // The power is tried first, but an empty one is passed over, so a click on it reaches the
    // variable if that contains the point.
    if (!power_->isEmpty() && power_->containsPoint(point))
        return power_->reactToMouse(view, point, shift, command);
    if (variable_->containsPoint(point))
        return variable_->reactToMouse(view, point, shift, command);
    return nullptr;
}

void Delta::computeLayout(EGraphics* g)
{
    power_->computeLayout(g);
    variable_->computeLayout(g);
    // Set after the lists have used g, because the sign's measurements below depend on the style.
    g->setStyle(signStyle());
    EFontBox frame;
    g->tightFrameChar(sign(), frame);
    // A sign without an ink width falls back to its measured string width, so the variable does
    // not overlap it.
    int right = frame.width > 0 ? frame.width : g->measureString(QString(sign()));
    int h = g->spacing() / 2;
    variableOffset_ = right + h;
    // Ascents are negative, so min picks the higher place. With frame.top -12 and a power ascent
    // of -8, the second value is -12 + 2 = -10; a variable ascent of -9 leaves -10, one of -14
    // wins.
    powerRaise_ = std::min(variable_->getAscent(), frame.top - power_->getAscent() / 4);
    coreWidth_ = variableOffset_ + variable_->getWidth() + power_->getWidth();
    // Continuing those numbers with h = 2, the power's top is -10 - 8 - 2 = -20. An empty power
    // adds no gap h.
    coreAscent_ = std::min(
        {powerRaise_ + power_->getAscent() - (power_->isEmpty() ? 0 : h), variable_->getAscent(), frame.top});
    coreDescent_ = variable_->getDescent();
    resetToCore();
}

void Delta::setBasepoint(QPoint const& p)
{
    ELineLayout::setBasepoint(p);
    int x = basepoint_.x() + variableOffset_;
    variable_->setBasepoint(QPoint(x, basepoint_.y()));
    // Uses the offset and raise from computeLayout, which must have run before.
    power_->setBasepoint(QPoint(x + variable_->getWidth(), basepoint_.y() + powerRaise_));
}

void Delta::draw(EGraphics* g)
{
    // Must be the style the sign was measured in, or variableOffset_ would not fit the drawn sign.
    g->setStyle(signStyle());
    g->movePen(basepoint_);
    g->drawText(QString(sign()));
    variable_->draw(g);
    power_->draw(g);
}

void Delta::exportToTeX(ETeXWriter* out) const
{
    out->writeString(texSign());
    out->startGroup(false);
    // Plain characters are written with their own style, while structures export themselves; the
    // power below goes out only as its string form.
    for (ETextComp* c : variable_->getElements()) {
        if (c->isCharacter())
            out->writeComponent(c->getCharacter(), c->getStyle());
        else
            c->exportToTeX(out);
    }
    out->endGroup(false);
    if (power_->isEmpty()) {
        out->writeCharacter(' ');
        return;
    }
    out->writeCharacter('^');
    out->startGroup(true);
    out->writeQString(power_->stringForm());
    out->endGroup(true);
}

void Delta::writeToText(TextStream* out) const
{
    // A power 2 on x reads "d^2 x", and without a power "d x".
    out->writeCharacter('d');
    if (!power_->isEmpty()) {
        out->writeCharacter('^');
        power_->writeToText(out);
    }
    out->writeCharacter(' ');
    variable_->writeToText(out);
}

// Returns the variable's copy first, although the power is cloned first. If cloning the variable
// throws, the power's copy is deleted, as nothing owns it yet.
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
    auto lists = cloneLists(variable_, power_, resolver);
    return new TotalDelta(lists.first, lists.second);
}

PartialDelta* PartialDelta::clone(TResolver* resolver) const
{
    auto lists = cloneLists(variable_, power_, resolver);
    return new PartialDelta(lists.first, lists.second);
}
