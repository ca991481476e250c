// Numerator layout shared by the derivatives: the sign, the total order raised
// by half its ascent, then the argument; the numerator's bottom lies half a
// spacing above the math axis.
#include "math/Derivative.h"

#include "document/ECompList.h"
#include "document/EGraphics.h"
#include "document/ETeXWriter.h"
#include "document/TextStream.h"
#include "framework/TResolver.h"
#include "math/Delta.h"
#include "math/MSlot.h"

#include <algorithm>

Derivative::Derivative() : Derivative(nullptr) {}

Derivative::Derivative(ECompList* a)
    : argument(MSlot::adopt(a, this, kInvisibleBox)), totalPower(MSlot::make(this, kInvisibleBox)),
      numeratorBox(0, 0, 0, 0)
{}

Derivative::~Derivative()
{
    delete argument;
    delete totalPower;
}

boost::shared_ptr<EEditorSelection> Derivative::getPreferredInsertion()
{
    if (getDerivCount() < 1)
        return EStructComp::getPreferredInsertion();
    return getDelta(0)->getVariable()->positionToInsertion(0);
}

void Derivative::setTotalPower(ECompList* list)
{
    delete totalPower;
    totalPower = MSlot::adopt(list, this, kInvisibleBox);
    totalPower->setDownSize(short(argument->getDownSize() + 2));
}

void Derivative::copyTotalPower(ECompList* power)
{
    TResolver resolver;
    auto* copy = static_cast<ECompList*>(power->clone(&resolver));
    resolver.resolveAll();
    setTotalPower(copy);
}

void Derivative::exportNumeratorToTeX(ETeXWriter* out, const char* opening) const
{
    // Derived from the deltas, as the text form does, so that a copy not yet
    // laid out exports its order too.
    const QString order = totalOrderText();
    out->writeString(opening);
    if (order.isEmpty()) {
        out->writeCharacter(' ');
    } else {
        out->writeCharacter('^');
        out->startGroup(true);
        out->writeQString(order);
        out->endGroup(true);
    }
    if (!argument->isEmpty())
        MSlot::exportToTeX(argument, out, false);
    out->writeString("}{");
}

void Derivative::layOutNumerator(EGraphics* g, QChar sign, short signStyle)
{
    totalPower->computeLayout(g);
    argument->computeLayout(g);
    MSlot::LevelScope level(g, argument);
    halfSpacing = g->spacing() / 2;
    g->setStyle(signStyle);
    EFontBox frame;
    g->tightFrameChar(sign, frame);
    signOffset = halfSpacing + frame.width;
    totalPowerRaise = frame.top - totalPower->getAscent() / 2;
    int numeratorWidth = signOffset + totalPower->getWidth() + argument->getWidth();
    int numeratorAscent = std::min(frame.top + totalPower->getAscent() / 2, argument->getAscent());
    numeratorBox = QRect(QPoint(0, numeratorAscent), QPoint(numeratorWidth, argument->getDescent()));
    midline = g->midlineHeight();
}

void Derivative::placeNumerator()
{
    int nx = basepoint.x() + (coreWidth - numeratorBox.right()) / 2;
    int ny = basepoint.y() + midline - halfSpacing - numeratorBox.bottom();
    totalPower->setBasepoint(QPoint(nx + signOffset, ny + totalPowerRaise));
    argument->setBasepoint(QPoint(nx + signOffset + totalPower->getWidth(), ny));
}

void Derivative::drawNumerator(EGraphics* g, QChar sign, short signStyle)
{
    {
        MSlot::LevelScope level(g, argument);
        g->movePen(QPoint(basepoint.x() + (coreWidth - numeratorBox.right()) / 2,
                          basepoint.y() + midline - halfSpacing - numeratorBox.bottom()));
        g->setStyle(signStyle);
        g->drawText(QString(sign));
    }
    g->movePen(QPoint(basepoint.x() + halfSpacing / 2, basepoint.y() + midline + halfSpacing));
    g->drawLine(coreWidth - halfSpacing, 0);
    totalPower->draw(g);
    argument->draw(g);
}

void Derivative::writeNumeratorText(TextStream* out) const
{
    // The order is derived from the deltas here rather than read from the
    // last layout, so that a copy not yet laid out writes it too.
    out->writeCharacter('d');
    QString order = totalOrderText();
    if (!order.isEmpty()) {
        out->writeCharacter('^');
        out->writeQString(order);
    }
    if (!argument->isEmpty()) {
        out->writeCharacter(' ');
        argument->writeToText(out);
    }
    out->writeCharacter('/');
}
