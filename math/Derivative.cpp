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
    : argument_(MSlot::adopt(a, this, kInvisibleBox)), totalPower_(MSlot::make(this, kInvisibleBox)),
      numeratorBox_(0, 0, 0, 0)
{}

Derivative::~Derivative()
{
    delete argument_;
    delete totalPower_;
}

boost::shared_ptr<EEditorSelection> Derivative::getPreferredInsertion()
{
    if (getDerivCount() < 1)
        return EStructComp::getPreferredInsertion();
    return getDelta(0)->getVariable()->positionToInsertion(0);
}

void Derivative::setTotalPower(ECompList* list)
{
    delete totalPower_;
    totalPower_ = MSlot::adopt(list, this, kInvisibleBox);
    totalPower_->setDownSize(short(argument_->getDownSize() + 2));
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
    if (!argument_->isEmpty())
        MSlot::exportToTeX(argument_, out, false);
    out->writeString("}{");
}

void Derivative::layOutNumerator(EGraphics* g, QChar sign, short signStyle)
{
    totalPower_->computeLayout(g);
    argument_->computeLayout(g);
    MSlot::LevelScope level(g, argument_);
    halfSpacing_ = g->spacing() / 2;
    g->setStyle(signStyle);
    EFontBox frame;
    g->tightFrameChar(sign, frame);
    signOffset_ = halfSpacing_ + frame.width;
    totalPowerRaise_ = frame.top - totalPower_->getAscent() / 2;
    int numeratorWidth = signOffset_ + totalPower_->getWidth() + argument_->getWidth();
    int numeratorAscent = std::min(frame.top + totalPower_->getAscent() / 2, argument_->getAscent());
    numeratorBox_ = QRect(QPoint(0, numeratorAscent), QPoint(numeratorWidth, argument_->getDescent()));
    midline_ = g->midlineHeight();
}

void Derivative::placeNumerator()
{
    int nx = basepoint_.x() + (coreWidth_ - numeratorBox_.right()) / 2;
    int ny = basepoint_.y() + midline_ - halfSpacing_ - numeratorBox_.bottom();
    totalPower_->setBasepoint(QPoint(nx + signOffset_, ny + totalPowerRaise_));
    argument_->setBasepoint(QPoint(nx + signOffset_ + totalPower_->getWidth(), ny));
}

void Derivative::drawNumerator(EGraphics* g, QChar sign, short signStyle)
{
    {
        MSlot::LevelScope level(g, argument_);
        g->movePen(QPoint(basepoint_.x() + (coreWidth_ - numeratorBox_.right()) / 2,
                          basepoint_.y() + midline_ - halfSpacing_ - numeratorBox_.bottom()));
        g->setStyle(signStyle);
        g->drawText(QString(sign));
    }
    g->movePen(QPoint(basepoint_.x() + halfSpacing_ / 2, basepoint_.y() + midline_ + halfSpacing_));
    g->drawLine(coreWidth_ - halfSpacing_, 0);
    totalPower_->draw(g);
    argument_->draw(g);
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
    if (!argument_->isEmpty()) {
        out->writeCharacter(' ');
        argument_->writeToText(out);
    }
    out->writeCharacter('/');
}
