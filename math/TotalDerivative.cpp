// The numerator's power is an exact copy of the delta's power, structures
// included, so d^2 f / d x^2 shows the same 2 twice.
#include "math/TotalDerivative.h"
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

TotalDerivative::TotalDerivative() : TotalDerivative(nullptr, nullptr) {}

TotalDerivative::TotalDerivative(TotalDelta* d) : TotalDerivative(nullptr, d) {}

TotalDerivative::TotalDerivative(ECompList* a, TotalDelta* d) : Derivative(a), delta(d ? d : new TotalDelta())
{
    delta->setParent(this);
}

TotalDerivative::~TotalDerivative()
{
    delete delta;
}

EElement* TotalDerivative::clone(TResolver* resolver)
{
    TotalDelta* d = delta->clone(resolver);
    ECompList* a = nullptr;
    try {
        a = MSlot::clone(argument, resolver);
    } catch (...) {
        delete d;
        throw;
    }
    return new TotalDerivative(a, d);
}

void TotalDerivative::writeTo(TOutStream* out)
{
    argument->writeTo(out);
    delta->writeTo(out);
}

void TotalDerivative::readFrom(TInStream* in)
{
    argument->readFrom(in);
    delta->readFrom(in);
}

QString TotalDerivative::totalOrderText() const
{
    return delta->getPower()->stringForm();
}

void TotalDerivative::writeToText(TextStream* out) const
{
    writeNumeratorText(out);
    delta->writeToText(out);
}

void TotalDerivative::exportToTeX(ETeXWriter* out) const
{
    exportNumeratorToTeX(out, "\\frac{d");
    delta->exportToTeX(out);
    out->writeCharacter('}');
}

int TotalDerivative::getLexemeCode() const
{
    return argument->isEmpty() ? 3 : 11;
}

Delta* TotalDerivative::getDelta(int) const
{
    return delta;
}

QRect TotalDerivative::getDeltaLocation(int) const
{
    return delta->getExtendedLocation();
}

ECompList* TotalDerivative::getComponentList(int i) const
{
    switch (i) {
    case 0: return delta->getVariable();
    case 1: return delta->getPower();
    case 2: return argument;
    default: return nullptr;
    }
}

ECompList* TotalDerivative::after(ECompList* list)
{
    if (!list)
        return delta->getVariable();
    if (list == delta->getVariable())
        return delta->getPower();
    if (list == delta->getPower())
        return argument;
    return nullptr;
}

ECompList* TotalDerivative::before(ECompList* list)
{
    if (!list)
        return argument;
    if (list == argument)
        return delta->getPower();
    if (list == delta->getPower())
        return delta->getVariable();
    return nullptr;
}

ECompList* TotalDerivative::above(ECompList* list)
{
    if (list == delta->getPower())
        return argument;
    if (list == delta->getVariable())
        return delta->getPower();
    return nullptr;
}

ECompList* TotalDerivative::below(ECompList* list)
{
    if (list == argument)
        return delta->getPower();
    if (list == delta->getPower())
        return delta->getVariable();
    return nullptr;
}

void TotalDerivative::setDownSize(short level)
{
    argument->setDownSize(level);
    totalPower->setDownSize(short(level + 2));
    delta->setDownSize(level);
}

void TotalDerivative::invalidateLayout()
{
    argument->invalidateLayout();
    totalPower->invalidateLayout();
    delta->invalidateLayout();
    changed = true;
}

void TotalDerivative::totalPowers()
{
    copyTotalPower(delta->getPower());
}

void TotalDerivative::computeLayout(EGraphics* g)
{
    if (MSlot::layoutStillValid(this, g, layoutStamp)) {
        resetToCore();
        return;
    }
    totalPowers();
    layOutNumerator(g, QChar('d'), 0);
    delta->computeLayout(g);
    coreAscent = midline + numeratorBox.top() - numeratorBox.bottom() - halfSpacing;
    coreDescent = midline + delta->getHeight() + 2 * halfSpacing;
    coreWidth = std::max(numeratorBox.right(), delta->getWidth()) + 2 * halfSpacing;
    layoutStamp.record(g);
    changed = false;
    resetToCore();
}

void TotalDerivative::setBasepoint(QPoint const& p)
{
    ELineLayout::setBasepoint(p);
    placeNumerator();
    delta->setBasepoint(QPoint(basepoint.x() + (coreWidth - delta->getWidth()) / 2,
                               basepoint.y() + midline + 2 * halfSpacing - delta->getAscent()));
}

void TotalDerivative::draw(EGraphics* g)
{
    drawNumerator(g, QChar('d'), 0);
    delta->draw(g);
}

// With an empty argument the operator form d/dx, which the grammar applies to
// what follows it.
ScriptObject* TotalDerivative::getScriptForm(ScriptPosition* position)
{
    ScriptNode* variableTree = MScriptForms::parse(getComponentList(0));
    ECompList* power = getComponentList(1);
    ScriptNode* powerTree =
        power->getCount() > 0 ? MScriptForms::parse(power) : MScriptForms::unitPower(power);
    if (argument->getCount() == 0)
        return new ScriptDerivativeObject(position, variableTree, powerTree);
    return new ScriptDerivativeObject(position, MScriptForms::parse(argument), variableTree, powerTree);
}
