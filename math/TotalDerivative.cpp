// The numerator's power is an exact copy of the delta's power, structures
// included, so d^2 f / d x^2 shows the same 2 twice.
#include "math/TotalDerivative.h"

#include "document/TLegacyInStream.h"
#include "math/MScriptForms.h"
#include "mathmodel/ScriptDerivativeObject.h"

#include "document/ECompList.h"
#include "document/EGraphics.h"
#include "document/ETeXWriter.h"
#include "document/TextStream.h"
#include "framework/TResolver.h"
#include "math/Delta.h"
#include "math/MSlot.h"

#include <algorithm>

// Joins an argument and a single delta, the denominator's variable and power, into one fraction.
// The delta's power is the source for the order shown in the numerator: computeLayout copies it,
// measures the numerator and then the delta, and setBasepoint and draw use those measurements. The
// caret methods walk the same three slots, and getScriptForm reads them back by slot number.
TotalDerivative::TotalDerivative() : TotalDerivative(nullptr, nullptr) {}

TotalDerivative::TotalDerivative(TotalDelta* d) : TotalDerivative(nullptr, d) {}

// Takes over the delta and makes a new one when given null, so delta_ is set in each construction
// path and the other methods use it without a test.
TotalDerivative::TotalDerivative(ECompList* a, TotalDelta* d)
    : Derivative(a), delta_(d ? d : new TotalDelta())
{
    delta_->setParent(this);
}

TotalDerivative::~TotalDerivative()
{
    delete delta_;
}

EElement* TotalDerivative::clone(TResolver* resolver)
{
    TotalDelta* d = delta_->clone(resolver);
    ECompList* a = nullptr;
    // Until the new derivative exists nothing else owns d, so a failure while the argument is
    // copied must free it here.
    try {
        a = MSlot::clone(argument_, resolver);
    } catch (...) {
        delete d;
        throw;
    }
    return new TotalDerivative(a, d);
}

// The argument goes before the delta, and both read methods depend on that order. The numerator's
// power is not written, since computeLayout makes it again from the delta.
void TotalDerivative::writeTo(TOutStream* out)
{
    argument_->writeTo(out);
    delta_->writeTo(out);
}

void TotalDerivative::readFrom(TInStream* in)
{
    argument_->readFrom(in);
    delta_->readFrom(in);
}

void TotalDerivative::readFromLegacy(TLegacyInStream* in)
{
    argument_->readFromLegacy(in);
    delta_->readFromLegacy(in);
}

QString TotalDerivative::totalOrderText() const
{
    return delta_->getPower()->stringForm();
}

void TotalDerivative::writeToText(TextStream* out) const
{
    writeNumeratorText(out);
    delta_->writeToText(out);
}

void TotalDerivative::exportToTeX(ETeXWriter* out) const
{
    exportNumeratorToTeX(out, "\\frac{d");
    delta_->exportToTeX(out);
    out->writeCharacter('}');
}

int TotalDerivative::getLexemeCode() const
{
    // The code changes with the argument because the empty form is an operator still waiting for
    // its operand. getScriptForm draws the same line.
    return argument_->isEmpty() ? 3 : 11;
}

Delta* TotalDerivative::getDelta(int) const
{
    return delta_;
}

QRect TotalDerivative::getDeltaLocation(int) const
{
    return delta_->getExtendedLocation();
}

ECompList* TotalDerivative::getComponentList(int i) const
{
    // getScriptForm asks for slots 0 and 1 as variable and power, so these numbers cannot be
    // changed here alone.
    switch (i) {
    case 0: return delta_->getVariable();
    case 1: return delta_->getPower();
    case 2: return argument_;
    default: return nullptr;
    }
}

ECompList* TotalDerivative::after(ECompList* list)
{
    // Null stands for entering from outside. The caret then goes from variable to power to
    // argument, and a null result lets it leave; before runs the same path backwards.
    if (!list)
        return delta_->getVariable();
    if (list == delta_->getVariable())
        return delta_->getPower();
    if (list == delta_->getPower())
        return argument_;
    return nullptr;
}

ECompList* TotalDerivative::before(ECompList* list)
{
    if (!list)
        return argument_;
    if (list == argument_)
        return delta_->getPower();
    if (list == delta_->getPower())
        return delta_->getVariable();
    return nullptr;
}

// Follows the page and not the reading order: from the variable up to its power, from there up to
// the argument. Null means there is nothing higher.
ECompList* TotalDerivative::above(ECompList* list)
{
    if (list == delta_->getPower())
        return argument_;
    if (list == delta_->getVariable())
        return delta_->getPower();
    return nullptr;
}

ECompList* TotalDerivative::below(ECompList* list)
{
    if (list == argument_)
        return delta_->getPower();
    if (list == delta_->getPower())
        return delta_->getVariable();
    return nullptr;
}

void TotalDerivative::setDownSize(short level)
{
    argument_->setDownSize(level);
    totalPower_->setDownSize(short(level + 2));
    delta_->setDownSize(level);
}

void TotalDerivative::invalidateLayout()
{
    argument_->invalidateLayout();
    totalPower_->invalidateLayout();
    delta_->invalidateLayout();
    changed_ = true;
}

void TotalDerivative::totalPowers()
{
    copyTotalPower(delta_->getPower());
}

void TotalDerivative::computeLayout(EGraphics* g)
{
    if (MSlot::layoutStillValid(this, g, layoutStamp_)) {
        resetToCore();
        return;
    }
    // The copy must be fresh before the numerator is measured, or a changed power would be laid
    // out with its old width.
    totalPowers();
    layOutNumerator(g, QChar('d'), 0);
    delta_->computeLayout(g);
    // With midline_ -4, a numerator box from -12 to 3, halfSpacing_ 2 and a delta 20 high, the
    // ascent is -4 - 12 - 3 - 2 = -21 and the descent -4 + 20 + 4 = 20.
    coreAscent_ = midline_ + numeratorBox_.top() - numeratorBox_.bottom() - halfSpacing_;
    coreDescent_ = midline_ + delta_->getHeight() + 2 * halfSpacing_;
    coreWidth_ = std::max(numeratorBox_.right(), delta_->getWidth()) + 2 * halfSpacing_;
    layoutStamp_.record(g);
    changed_ = false;
    resetToCore();
}

void TotalDerivative::setBasepoint(QPoint const& p)
{
    ELineLayout::setBasepoint(p);
    placeNumerator();
    // Centres the delta and puts its top two half spacings below the midline. Its lower edge then
    // falls exactly on coreDescent_, so the two formulas have to change together.
    delta_->setBasepoint(QPoint(basepoint_.x() + (coreWidth_ - delta_->getWidth()) / 2,
                                basepoint_.y() + midline_ + 2 * halfSpacing_ - delta_->getAscent()));
}

void TotalDerivative::draw(EGraphics* g)
{
    drawNumerator(g, QChar('d'), 0);
    delta_->draw(g);
}

// With an empty argument the operator form d/dx, which the grammar applies to
// what follows it.
ScriptObject* TotalDerivative::getScriptForm(ScriptPosition* position)
{
    ScriptNode* variableTree = MScriptForms::parse(getComponentList(0));
    ECompList* power = getComponentList(1);
    // An empty power is not parsed; unitPower supplies the node in its place, so a plain first
    // derivative needs no written power.
    ScriptNode* powerTree =
        power->getCount() > 0 ? MScriptForms::parse(power) : MScriptForms::unitPower(power);
    if (argument_->getCount() == 0)
        return new ScriptDerivativeObject(position, variableTree, powerTree);
    return new ScriptDerivativeObject(position, MScriptForms::parse(argument_), variableTree, powerTree);
}
