// Inline box arithmetic. Rectangles are built from inclusive corners, so a
// box reaches exactly to basepoint x + width and to its descent.
#include "document/ELineLayout.h"

QRect ELineLayout::getCoreLocation() const
{
    return QRect(QPoint(basepoint_.x(), basepoint_.y() + coreAscent_),
                 QPoint(basepoint_.x() + coreWidth_, basepoint_.y() + coreDescent_));
}

QRect ELineLayout::getExtendedLocation() const
{
    return QRect(QPoint(basepoint_.x() - leftExtension_, basepoint_.y() + ascent_),
                 QPoint(basepoint_.x() + width_, basepoint_.y() + descent_));
}

bool ELineLayout::containsPoint(const QPoint& p) const
{
    return basepoint_.x() - leftExtension_ <= p.x() && p.x() <= basepoint_.x() + width_
           && basepoint_.y() + ascent_ <= p.y() && p.y() <= basepoint_.y() + descent_;
}

void ELineLayout::setBasepoint(const QPoint& p)
{
    basepoint_ = QPoint(p.x() + leftExtension_, p.y());
}

void ELineLayout::resetToCore()
{
    ascent_ = coreAscent_;
    descent_ = coreDescent_;
    width_ = coreWidth_;
    leftExtension_ = 0;
}
